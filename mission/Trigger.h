#pragma once
// A mission trigger as the game's frame sees it until missions are built: a game object in LAYER_TRIGGERS
// whose condition the frame checks every half second of game time. Main thread only.
#include <cstdint>

#include "world/GameObject.h"

class Trigger : public GameObject {
public:
    static constexpr int32_t kClassID = 65;

    // Joins LAYER_TRIGGERS, creating the layer when it does not exist yet (not without a layer manager).
    Trigger();
    const int32_t* GetClassID() const override { return &s_classID; }

    // Evaluates the condition; dt is always 0.5. The result is not used by the frame.
    virtual int32_t UpdateTriggerState(float dt) = 0;

private:
    static inline const int32_t s_classID = kClassID;
};
