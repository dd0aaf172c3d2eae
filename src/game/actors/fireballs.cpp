// First cut: the classes construct and register; their behaviour is written on the actors' branches.
#include "game/actors/fireballs.h"

CFireball::CFireball(CLevel* level, float x, float y, float vx, float vy) : CPersonage(level, KIND_ENEMY_SHOT) {}
CFireball::~CFireball() = default;
void CFireball::Update() {}
CSmartFireball::CSmartFireball(CLevel* level, float x, float y, float vx, float vy) : CPersonage(level, KIND_ENEMY_SHOT) {}
CSmartFireball::~CSmartFireball() = default;
void CSmartFireball::Update() {}
CBlueFireball::CBlueFireball(CLevel* level, float x, float y, float vx, float vy) : CPersonage(level, KIND_BLUE_FIREBALL) {}
CBlueFireball::~CBlueFireball() = default;
void CBlueFireball::Update() {}
