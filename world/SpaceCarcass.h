#pragma once
// A passive object in space: splinters and wreck pieces that burn out after a life time, and the base of
// portals. Its command port takes the attack commands (a shot or a bombardment), which turn the attacker's
// group hostile to it. Main thread only.
#include "world/BaseCarcass.h"

class SpaceCarcass : public BaseCarcass {
public:
    static constexpr int32_t kClassID = 10;
    static constexpr float kNoLifeTime = -1.0f;

    SpaceCarcass();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The hull's update; then, while enabled with a life time, the time runs down and at its end the object
    // explodes (once).
    void Update2(float dt) override;
    // 1 for no command; the attack commands get the reaction to being attacked; 0 for any other kind.
    int PostCommand(const Command* command) override;

    float GetLifeTime() const { return m_lifeTime.Get(); }
    void SetLifeTime(float seconds) { m_lifeTime.Set(seconds); }

    StoredFloat m_lifeTime{kNoLifeTime};
};
