// First cut: the classes construct and register; their behaviour is written on the actors' branches.
#include "game/actors/monsters.h"

CMonster::CMonster(CLevel* level, CEffectData* bornEffect, uint8_t kind) : CPersonage(level, kind) {}
CMonster::~CMonster() = default;
void CMonster::Update() {}
void CMonster::SetState(int32_t s) { state = s; }
void CMonster::Kill(bool drop) {}
void CMonster::Freeze() {}
void CMonster::Magnetize() {}
CMonsterP1::CMonsterP1(CLevel* level, int32_t y, int32_t x, int32_t patrolEndX) : CMonster(level, nullptr, KIND_MONSTER_PASSIVE_1) {}
void CMonsterP1::Update() {}
CMonsterP2::CMonsterP2(CLevel* level, int32_t y, int32_t x, int32_t patrolEndX) : CMonster(level, nullptr, KIND_MONSTER_PASSIVE_2) {}
void CMonsterP2::Update() {}
CMonsterFly1::CMonsterFly1(CLevel* level, int32_t x, int32_t y) : CMonster(level, nullptr, KIND_MONSTER_FLY_1) {}
void CMonsterFly1::Update() {}
CMonsterFly2::CMonsterFly2(CLevel* level, int32_t x, int32_t y) : CMonster(level, nullptr, KIND_MONSTER_FLY_2) {}
CMonsterFly2::~CMonsterFly2() = default;
void CMonsterFly2::Update() {}
CMonsterSprite::CMonsterSprite(CLevel* level) : CMonster(level, nullptr, KIND_MONSTER_SPRITE) {}
void CMonsterSprite::Update() {}
CMonsterFly2Bomb::CMonsterFly2Bomb(CLevel* level, int32_t x, int32_t y) : CPersonage(level, KIND_ENEMY_SHOT) {}
CMonsterFly2Bomb::~CMonsterFly2Bomb() = default;
void CMonsterFly2Bomb::Update() {}
