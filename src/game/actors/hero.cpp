// First cut: the classes construct and register; their behaviour is written on the actors' branches.
#include "game/actors/hero.h"

CHero::CHero(CLevel* level, int32_t column, int32_t row) : CPersonage(level, KIND_HERO) { x = column * 32 + 16.0f; y = row * 32 + 31.0f; }
CHero::~CHero() = default;
void CHero::Update() {}
void CHero::SetState(int32_t s) { state = s; }
void CHero::Die() {}
void CHero::LevelUp() {}
void CHero::Win() {}
void CHero::GiveJumper() {}
void CHero::GiveSpeed() {}
void CHero::GiveFire() {}
void CHero::GiveShield() {}
void CHero::ShowExtraLife() {}
