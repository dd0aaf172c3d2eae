// First cut: the classes construct and register; their behaviour is written on the actors' branches.
#include "game/actors/coins_letters.h"

CCoin::CCoin(CLevel* level, float x, float y, float vx, float vy) : CPersonage(level, KIND_COIN) {}
CCoin::~CCoin() = default;
void CCoin::Update() {}
CLetter::CLetter(CLevel* level, float x, float y, float vx, float vy, int32_t letterIndex) : CPersonage(level, KIND_LETTER) {}
CLetter::~CLetter() = default;
void CLetter::Update() {}
void CLetter::SetState(int32_t s, int32_t duration) { state = s; }
bool CLetter::Expired() const { return false; }
void CLetter::Collect() {}
void CLetter::FlyUp() {}
void CLetter::WordComplete() {}
