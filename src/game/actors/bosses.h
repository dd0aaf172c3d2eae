// The five bosses: each moves between the level's waypoints in its own way,
// attacks, loses a life per explosion and dies in a shower of coins.
#pragma once

#include "effects/effect.h"
#include "game/actors/personage.h"

// Boss states.
enum : int32_t {
  BS_GONE = 0,
  BS_BORN = 1,
  BS_FIGHTING = 2,
  BS_DYING = 3,
};

class CBoss : public CPersonage {
public:
  CBoss(CLevel* level, int32_t lives);
  ~CBoss() override;
  // The base part; every boss runs its own fighting behaviour first.
  void Update() override;
  int32_t TraceState() const override { return state; }
  virtual void SetState(int32_t s);

  int32_t lives = 0;
  int32_t state = 0;
  int32_t stateTime = 0;
};

class CBoss1 : public CBoss {
public:
  explicit CBoss1(CLevel* level);
  void Update() override;
  void SetState(int32_t s) override;
};

class CBoss2 : public CBoss {
public:
  explicit CBoss2(CLevel* level);
  void Update() override;
  void SetState(int32_t s) override;
};

class CBoss3 : public CBoss {
public:
  explicit CBoss3(CLevel* level);
  void Update() override;
  void SetState(int32_t s) override;
};

class CBoss4 : public CBoss {
public:
  explicit CBoss4(CLevel* level);
  ~CBoss4() override;
  void Update() override;
  void SetState(int32_t s) override;
};

class CBoss5 : public CBoss {
public:
  explicit CBoss5(CLevel* level);
  ~CBoss5() override;
  void Update() override;
  void SetState(int32_t s) override;
};
