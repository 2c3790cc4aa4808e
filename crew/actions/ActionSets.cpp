/*
 * Keeps the specials held at run time in two maps keyed by type id, which own their objects.
 * Everything enters through Add, whether cloned from a template, stepped down a level or read from
 * a save, so a later object of a type replaces the earlier one. Saving writes a count, then each
 * object's class id and state; loading empties the map first and lets LoadFamily check the family
 * of what it reads.
 */
#include "crew/actions/ActionSets.h"

#include "core/Root.h"
#include "core/Stream.h"
#include "crew/actions/Catalog.h"

namespace {

// Reads count objects of the family into add; 0 when one is of another family or cannot be read (reading
// stops there: the stream is out of step).
template <class T, class Add>
int LoadFamily(InputStream& stream, int32_t count, int32_t familyId, Add add) {
    int result = 1;
    for (int32_t i = 0; i < count; ++i) {
        Serializable* loaded = Serializable::LoadObject(stream);
        if (!loaded) return 0;
        // Nothing has taken this object yet, so it is deleted here. The loop goes on: if the
        // second of three is of another family, the first and third are still added and the answer
        // is 0.
        if (!loaded->Is_A(familyId)) {
            delete loaded;
            result = 0;
            continue;
        }
        add(static_cast<T*>(loaded));
    }
    return result;
}

}  // namespace

void SpecialActionsContainer::Add(BaseSpecialAction* action) {
    if (!action) return;
    action->SetOwner(m_owner);
    // An action already held under this type is deleted here, so pointers to it from Find end with
    // this line.
    m_actions[action->GetType()].reset(action);
}

int32_t SpecialActionsContainer::AddFromTemplate(const BaseSpecialAction& templ) {
    if (!templ.CanAcquire(*this)) return 0;
    Add(templ.Clone());
    return 1;
}

BaseSpecialAction* SpecialActionsContainer::Find(int32_t type) const {
    auto found = m_actions.find(type);
    return found == m_actions.end() ? nullptr : found->second.get();
}

BaseSpecialAction* SpecialActionsContainer::FindByTypeName(const char* name) const {
    for (const auto& [type, action] : m_actions)
        if (action->GetTypeName().EqualsText(name)) return action.get();
    return nullptr;
}

void SpecialActionsContainer::Update(float dt) {
    for (const auto& [type, action] : m_actions) action->UpdateRecharge(dt);
}

void SpecialActionsContainer::RechargeAll() {
    for (const auto& [type, action] : m_actions) action->Recharge();
}

// Compares the held level with the template's own level. With a level 3 template, an action held
// at 2 stays, while one held at 3 or 4 gives way to a clone of the level 2 template.
int32_t SpecialActionsContainer::Downgrade(const BaseSpecialAction& templ) {
    auto held = m_actions.find(templ.GetType());
    if (held == m_actions.end() || held->second->GetLevel() < templ.GetLevel()) return 1;
    if (templ.GetLevel() == 1) {
        m_actions.erase(held);
        return 1;
    }
    const SpecialsManager* specials = Root::GetSpecialsManager();
    // The lookup comes before any change, so a missing lower template leaves the held action in
    // place.
    const BaseSpecialAction* lower =
        specials ? specials->FindSpecialActionLevel(templ.GetType(), templ.GetLevel() - 1) : nullptr;
    if (!lower) return 0;
    Add(lower->Clone());
    return 1;
}

int SpecialActionsContainer::SaveState(OutputStream& stream) {
    int result = WriteInt32(stream, m_reserved);
    result &= WriteInt32(stream, GetCount());
    for (const auto& [type, action] : m_actions) {
        WriteInt32(stream, *action->GetClassID());
        result &= action->SaveState(stream);
    }
    return result;
}

int SpecialActionsContainer::LoadState(InputStream& stream) {
    int result = ReadInt32(stream, m_reserved);
    m_actions.clear();
    int32_t count = 0;
    if (!ReadInt32(stream, count)) return 0;
    if (count < 1) return result;
    // The owner is set by Add, not taken from the stream. Two saved actions of one type leave only
    // the later one.
    return result & LoadFamily<BaseSpecialAction>(stream, count, BaseSpecialAction::kClassID,
                                                  [this](BaseSpecialAction* action) { Add(action); });
}

void SpecialImplementationsContainer::Add(BaseSpecialImplementation* effect) {
    if (!effect) return;
    // Null is refused above because operator[] would leave an empty slot here, which Update would
    // dereference.
    auto& slot = m_effects[effect->GetType()];
    // The old effect goes first: its end may undo what the new one starts on the same ship.
    slot.reset();
    slot.reset(effect);
}

BaseSpecialImplementation* SpecialImplementationsContainer::Find(int32_t type) const {
    auto found = m_effects.find(type);
    return found == m_effects.end() ? nullptr : found->second.get();
}

// Expiry alone does not take an effect out of the map, so Find can still return one that Update
// has yet to remove.
BaseSpecialImplementation* SpecialImplementationsContainer::FindActive(int32_t type) const {
    BaseSpecialImplementation* effect = Find(type);
    return effect && !effect->IsExpired() ? effect : nullptr;
}

void SpecialImplementationsContainer::Remove(int32_t type) {
    m_effects.erase(type);
}

void SpecialImplementationsContainer::Update(float dt) {
    auto effect = m_effects.begin();
    while (effect != m_effects.end()) {
        effect->second->Update(dt);
        if (effect->second->IsExpired()) {
            // Erasing destroys the effect and invalidates its iterator, so the walk restarts at
            // the first. With types 2, 4 and 6 held and 4 expiring, 2 is advanced by dt again
            // before 6 gets its turn.
            m_effects.erase(effect);
            effect = m_effects.begin();
        } else {
            ++effect;
        }
    }
}

int SpecialImplementationsContainer::SaveState(OutputStream& stream) {
    int result = WriteInt32(stream, GetCount());
    for (const auto& [type, effect] : m_effects) {
        WriteInt32(stream, *effect->GetClassID());
        result &= effect->SaveState(stream);
    }
    return result;
}

int SpecialImplementationsContainer::LoadState(InputStream& stream) {
    m_effects.clear();
    int32_t count = 0;
    if (!ReadInt32(stream, count)) return 0;
    if (count < 1) return 1;
    return LoadFamily<BaseSpecialImplementation>(stream, count, BaseSpecialImplementation::kClassID,
                                                 [this](BaseSpecialImplementation* effect) { Add(effect); });
}
