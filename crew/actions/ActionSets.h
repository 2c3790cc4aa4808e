#pragma once
// The two run-time holders of specials. A pilot's action set holds at most one action per type id,
// each a clone of a specials template at some level; an effect set holds at most one running effect per type
// id (every pilot has one, and every ship group). Both own what they hold and iterate in ascending type id.
//
// Saved forms: the action set is a reserved int32 word, the count and, per action, its class id and its form;
// the effect set is the count and, per effect, its class id and its form. Main thread only.
#include <cstdint>
#include <map>
#include <memory>

#include "core/Serializable.h"
#include "crew/actions/Action.h"

class SpecialActionsContainer : public Storable {
public:
    explicit SpecialActionsContainer(GamePilot* owner = nullptr) : m_owner(owner) {}
    SpecialActionsContainer(const SpecialActionsContainer&) = delete;
    SpecialActionsContainer& operator=(const SpecialActionsContainer&) = delete;

    int SaveState(OutputStream& stream) override;
    // Replaces what is held; an object of another family is dropped and the answer is 0.
    int LoadState(InputStream& stream) override;
    // Every action's recharge counts down.
    virtual void Update(float dt);

    // Takes the action under its type (deleting one held there) and gives it the set's owner.
    void Add(BaseSpecialAction* action);
    // A clone of the template when it may join; 1 then.
    int32_t AddFromTemplate(const BaseSpecialAction& templ);
    BaseSpecialAction* Find(int32_t type) const;
    // The first action, by type id, whose type name is the name exactly.
    BaseSpecialAction* FindByTypeName(const char* name) const;
    // Every action at full charges.
    void RechargeAll();
    // Takes the owner below the template's level: nothing held of the type or held below it: 1. Level 1
    // removes the action; otherwise the template one level lower takes its place (0, unchanged, when the
    // specials manager has none).
    int32_t Downgrade(const BaseSpecialAction& templ);

    int32_t GetCount() const { return static_cast<int32_t>(m_actions.size()); }
    const std::map<int32_t, std::unique_ptr<BaseSpecialAction>>& GetActions() const { return m_actions; }
    GamePilot* GetOwner() const { return m_owner; }

private:
    std::map<int32_t, std::unique_ptr<BaseSpecialAction>> m_actions;
    int32_t m_reserved = 0;  // written and read back, used by nothing
    GamePilot* m_owner;
};

class SpecialImplementationsContainer : public Storable {
public:
    SpecialImplementationsContainer() = default;
    SpecialImplementationsContainer(const SpecialImplementationsContainer&) = delete;
    SpecialImplementationsContainer& operator=(const SpecialImplementationsContainer&) = delete;

    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    // Takes the effect under its type, deleting one held there.
    void Add(BaseSpecialImplementation* effect);
    // The effect of the type, expired or not; null for none.
    BaseSpecialImplementation* Find(int32_t type) const;
    // The effect of the type while it has not expired; null otherwise.
    BaseSpecialImplementation* FindActive(int32_t type) const;
    void Remove(int32_t type);
    // Advances every effect; an expired one is removed and the pass starts again from the first.
    void Update(float dt);
    // Drops every effect.
    void Clear() { m_effects.clear(); }

    int32_t GetCount() const { return static_cast<int32_t>(m_effects.size()); }

private:
    std::map<int32_t, std::unique_ptr<BaseSpecialImplementation>> m_effects;
};
