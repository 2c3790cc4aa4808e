/*
 * Keeps a list of known actions, a map of learned abilities by type and a map of effects by kind,
 * so a new ability or effect replaces the one under its key. Taking an ability back goes through
 * the manager that Root holds, which has to know the action one level lower. A holder's Save and
 * Load must go through the same fields in the same order, or later values are read from the wrong
 * place.
 */
#include "crew/SpecialAbilities.h"

#include "core/Root.h"
#include "core/Stream.h"

const SpecialAction* SpecialsManager::FindSpecialAction(const char* name) const {
    if (!name || !*name) return nullptr;
    for (const SpecialAction& action : m_actions)
        if (action.internal_name.EqualsText(name)) return &action;
    return nullptr;
}

const SpecialAction* SpecialsManager::FindSpecialActionLevel(int32_t type, int32_t level) const {
    for (const SpecialAction& action : m_actions)
        if (action.type == type && action.level == level) return &action;
    return nullptr;
}

void SpecialsManager::AddSpecialAction(const SpecialAction& action) {
    // The Find methods return pointers into this vector, and push_back may move its storage, so a
    // pointer found earlier must not be used after this call.
    m_actions.push_back(action);
}

// ---- abilities

int32_t SpecialAbilityHolder::AddAction(const SpecialAction& action) {
    m_abilities[action.type] = action;
    return 1;
}

const SpecialAction* SpecialAbilityHolder::FindByType(int32_t type) const {
    auto found = m_abilities.find(type);
    return found == m_abilities.end() ? nullptr : &found->second;
}

int32_t SpecialAbilityHolder::TakeBack(const SpecialAction& action) {
    auto held = m_abilities.find(action.type);
    if (held == m_abilities.end() || held->second.level < action.level) return 1;
    if (action.level <= 1) {
        m_abilities.erase(held);
        return 1;
    }
    const SpecialsManager* specials = Root::GetSpecialsManager();
    const SpecialAction* lower =
        specials ? specials->FindSpecialActionLevel(action.type, action.level - 1) : nullptr;
    // Taking back level 3 from a held level 3 looks up level 2 and copies it over the held one.
    // When that is not found, the held ability stays unchanged.
    if (!lower) return 0;
    held->second = *lower;
    return 1;
}

int SpecialAbilityHolder::Save(OutputStream& stream) const {
    int result = WriteInt32(stream, GetCount());
    for (const auto& [type, action] : m_abilities) {
        result &= WriteInt32(stream, type);
        result &= WriteInt32(stream, action.level);
        result &= action.internal_name.WriteToStream(stream);
    }
    return result;
}

// The old abilities are gone even when loading fails, and a failure partway leaves the entries
// read so far.
int SpecialAbilityHolder::Load(InputStream& stream) {
    m_abilities.clear();
    int32_t count = 0;
    if (!ReadInt32(stream, count) || count < 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        SpecialAction action;
        if (!ReadInt32(stream, action.type) || !ReadInt32(stream, action.level) ||
            !action.internal_name.ReadFromStream(stream))
            return 0;
        m_abilities[action.type] = action;
    }
    return 1;
}

// ---- effects

void SpecialEffectHolder::AddEffect(const SpecialEffect& effect) {
    m_effects[effect.kind] = effect;
}

const SpecialEffect* SpecialEffectHolder::FindByKind(int32_t kind) const {
    auto found = m_effects.find(kind);
    return found == m_effects.end() ? nullptr : &found->second;
}

// An effect added with no time left stays in the map until the next Update, so expiry is tested
// here too.
const SpecialEffect* SpecialEffectHolder::FindActive(int32_t kind) const {
    const SpecialEffect* effect = FindByKind(kind);
    return effect && !effect->IsExpired() ? effect : nullptr;
}

void SpecialEffectHolder::Update(float dt) {
    for (auto effect = m_effects.begin(); effect != m_effects.end();) {
        effect->second.remaining -= dt;
        // erase hands back the next entry, as the erased iterator can no longer be stepped. With
        // 0.5 left and a dt of 0.6, remaining falls to -0.1 and the effect goes.
        effect = effect->second.IsExpired() ? m_effects.erase(effect) : std::next(effect);
    }
}

int SpecialEffectHolder::Save(OutputStream& stream) const {
    int result = WriteInt32(stream, GetCount());
    for (const auto& [kind, effect] : m_effects) {
        result &= WriteInt32(stream, kind);
        result &= WriteInt32(stream, effect.kind);
        result &= WriteFloat(stream, effect.duration);
        result &= WriteFloat(stream, effect.remaining);
        for (float value : effect.values) result &= WriteFloat(stream, value);
    }
    return result;
}

int SpecialEffectHolder::Load(InputStream& stream) {
    m_effects.clear();
    int32_t count = 0;
    if (!ReadInt32(stream, count) || count < 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        // Save writes the kind twice. This first copy is read only to keep the stream in step; the
        // second becomes the key.
        int32_t classId = 0;
        SpecialEffect effect;
        if (!ReadInt32(stream, classId) || !ReadInt32(stream, effect.kind) ||
            !ReadFloat(stream, effect.duration) || !ReadFloat(stream, effect.remaining) ||
            !ReadFloat(stream, effect.values[0]) || !ReadFloat(stream, effect.values[1]) ||
            !ReadFloat(stream, effect.values[2]))
            return 0;
        m_effects[effect.kind] = effect;
    }
    return 1;
}
