#pragma once
// Triggers that watch hostility: the relation between two groups taking a value, and a group attacking a
// carcass. Both report at most once in their life. An attack trigger counts itself among the carcass's
// watchers, so the carcass records the groups that hit it; the record is emptied once every watcher has
// looked at it, that is once per tick.
//
// Main thread only.
#include <cstdint>

#include "core/String.h"
#include "mission/Trigger.h"

class TriggerGroupRelation final : public Trigger {
public:
    static constexpr int32_t kClassID = 204;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    String group1;
    String group2;
    int32_t relation = 0;
};

class TriggerAttackCarcass final : public Trigger {
public:
    static constexpr int32_t kClassID = 206;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    // The previous target (when it still exists) loses this watcher, the new one gains it.
    void SetTarget(GameObject* carcass);
    // The target loses this watcher.
    void OnDelete() override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    GamePointer target;
    String attackerGroup;
};
