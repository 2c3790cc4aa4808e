#pragma once
// The special-ability manager, the holders of the abilities a pilot has learned and of the special effects
// that act on a pilot or a group. Until special actions are built, an action is known by its type, level and
// lookup name only, the manager knows the actions named to it with AddSpecialAction, every action accepts
// every holder, and using them creates nothing. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/String.h"

class InputStream;
class OutputStream;

// A special action as the pilots see it: its type (its class's kind), its level and its lookup name.
struct SpecialAction {
    int32_t type = 0;
    int32_t level = 1;
    String internal_name;
};

class SpecialsManager {
public:
    SpecialsManager() = default;
    ~SpecialsManager() = default;
    SpecialsManager(const SpecialsManager&) = delete;
    SpecialsManager& operator=(const SpecialsManager&) = delete;

    // The action of the lookup name; null for none.
    const SpecialAction* FindSpecialAction(const char* name) const;
    // The action of the type one level below; null for none.
    const SpecialAction* FindSpecialActionLevel(int32_t type, int32_t level) const;
    void AddSpecialAction(const SpecialAction& action);

private:
    std::vector<SpecialAction> m_actions;
};

// The abilities a pilot has learned: at most one action of each type, with its level.
class SpecialAbilityHolder {
public:
    // A copy of the action takes the place of the one of its type; 1.
    int32_t AddAction(const SpecialAction& action);
    // The held ability of the type; null for none.
    const SpecialAction* FindByType(int32_t type) const;
    // 1 when nothing of the type is held or it is held below the action's level; an action of level 1 is
    // removed; otherwise it falls back to the action of its type one level lower (0 when the manager has
    // none).
    int32_t TakeBack(const SpecialAction& action);
    int32_t Update(float dt) { return 0; }
    int32_t GetCount() const { return static_cast<int32_t>(m_abilities.size()); }

    // int32 count, then for each: type, level, lookup name.
    int Save(OutputStream& stream) const;
    int Load(InputStream& stream);

private:
    std::map<int32_t, SpecialAction> m_abilities;
};

// A special effect: kind, duration and remaining time (seconds), up to three values.
struct SpecialEffect {
    int32_t kind = 0;
    float duration = 0.0f;
    float remaining = 0.0f;
    float values[3] = {};

    int32_t IsExpired() const { return remaining <= 0.0f ? 1 : 0; }
};

// The effects acting on a pilot or a group: at most one of each kind.
class SpecialEffectHolder {
public:
    // Replaces the effect of the same kind.
    void AddEffect(const SpecialEffect& effect);
    // The effect of the kind (expired or not); null for none.
    const SpecialEffect* FindByKind(int32_t kind) const;
    // The effect of the kind while it has not run out; null otherwise.
    const SpecialEffect* FindActive(int32_t kind) const;
    // Lowers every remaining time by dt and removes the effects that have run out.
    void Update(float dt);
    int32_t GetCount() const { return static_cast<int32_t>(m_effects.size()); }

    // int32 count, then for each: its kind as class id, kind, duration, remaining time, the three values.
    int Save(OutputStream& stream) const;
    int Load(InputStream& stream);

private:
    std::map<int32_t, SpecialEffect> m_effects;
};
