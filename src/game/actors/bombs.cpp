// First cut: the classes construct and register; their behaviour is written on the actors' branches.
#include "game/actors/bombs.h"

CBomb1::CBomb1(CLevel* level, int32_t x, int32_t y, int32_t facing) : CPersonage(level, KIND_BOMB_1) {}
CBomb1::~CBomb1() = default;
void CBomb1::Update() {}
CBomb2::CBomb2(CLevel* level, int32_t x, int32_t y, int32_t facing) : CPersonage(level, KIND_BOMB_2) {}
CBomb2::~CBomb2() = default;
void CBomb2::Update() {}
CBomb3::CBomb3(CLevel* level, int32_t x, int32_t y, int32_t facing) : CPersonage(level, KIND_BOMB_3_4) {}
CBomb3::~CBomb3() = default;
void CBomb3::Update() {}
CBomb4::CBomb4(CLevel* level, int32_t x, int32_t y, int32_t facing) : CPersonage(level, KIND_BOMB_3_4) {}
CBomb4::~CBomb4() = default;
void CBomb4::Update() {}
CBomb5::CBomb5(CLevel* level, int32_t x, int32_t y, int32_t facing) : CPersonage(level, KIND_BOMB_5) {}
CBomb5::~CBomb5() = default;
void CBomb5::Update() {}
CSmoke::CSmoke(CLevel* level, int32_t x, int32_t y, int32_t facing) : CPersonage(level, KIND_SMOKE) {}
CSmoke::~CSmoke() = default;
void CSmoke::Update() {}
CSmokeHero::CSmokeHero(CLevel* level, int32_t x, int32_t y, int32_t facing) : CPersonage(level, KIND_SMOKE) {}
CSmokeHero::~CSmokeHero() = default;
void CSmokeHero::Update() {}
CBoom::CBoom(CLevel* level, int32_t x, int32_t y) : CPersonage(level, KIND_BOOM) {}
CBoom::~CBoom() = default;
void CBoom::Update() {}
CPersonageTemp::CPersonageTemp(CLevel* level, int32_t x, int32_t y, CEffectData* effect, int32_t lifetime) : CPersonage(level, KIND_INERT) {}
CPersonageTemp::~CPersonageTemp() = default;
void CPersonageTemp::Update() {}
