// First cut: the classes construct and register; their behaviour is written on the actors' branches.
#include "game/actors/bosses.h"

CBoss::CBoss(CLevel* level, int32_t lives) : CPersonage(level, KIND_BOSS), lives(lives) {}
CBoss::~CBoss() = default;
void CBoss::Update() {}
void CBoss::SetState(int32_t s) { state = s; }
CBoss1::CBoss1(CLevel* level) : CBoss(level, 1) {}
void CBoss1::Update() {}
void CBoss1::SetState(int32_t s) { CBoss::SetState(s); }
CBoss2::CBoss2(CLevel* level) : CBoss(level, 1) {}
void CBoss2::Update() {}
void CBoss2::SetState(int32_t s) { CBoss::SetState(s); }
CBoss3::CBoss3(CLevel* level) : CBoss(level, 1) {}
void CBoss3::Update() {}
void CBoss3::SetState(int32_t s) { CBoss::SetState(s); }
CBoss4::CBoss4(CLevel* level) : CBoss(level, 1) {}
void CBoss4::Update() {}
void CBoss4::SetState(int32_t s) { CBoss::SetState(s); }
CBoss5::CBoss5(CLevel* level) : CBoss(level, 1) {}
void CBoss5::Update() {}
void CBoss5::SetState(int32_t s) { CBoss::SetState(s); }
CBoss4::~CBoss4() = default;
CBoss5::~CBoss5() = default;
