#pragma once
// What a pilot can do from the in-flight screen besides flying and shooting. Every action is first a template
// read from "DATA\GAME\specials.xml" by the specials manager; pilots hold clones. An action has charges, a
// recharge time between two uses, an aura shown on the user's ship and a kind-specific effect. Simple actions
// are used without a target, complex ones on a target ship.
//
// The effects of the kinds that last a while (BaseSpecialImplementation) live in the effect set of a pilot or
// of a ship group until their time runs out; pilots, ships and weapons read their values there.
//
// An action may ask for conditions on the other actions of its pilot, read with the action and travelling
// with it.
//
// Saved forms (little-endian): an action is the separator, name, description, icon, aura name (String forms),
// level, charges, max charges (int32), recharge time and timer (float32), its prerequisites (count, then per
// condition its class id and separator, type name, level), then the fields of its family and kind. The
// internal name, the upgrade cost and the owner are not saved. An effect is the separator, duration,
// remaining time (float32) and the fields of its kind.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Serializable.h"
#include "core/String.h"

namespace XML {
class XMLElement;
}
class GameObject;
class GamePilot;
class ShipCarcass;
class ShipGroup;
class SpecialActionsContainer;

// The readers of one child element's value, with the messages every reader of the specials logs. ok is
// cleared on failure.
namespace SpecialParams {
// A missing child fails; an empty one gives the empty text, unless requireText (then it fails too).
String ReadText(XML::XMLElement* element, const char* name, const char* prefix, int& ok,
                bool requireText = false);
// "%i" (hexadecimal and octal forms too); the child must hold text. Always reported as the common reader.
int32_t ReadInt(XML::XMLElement* element, const char* name, int& ok);
// "%f"; the child must hold text.
float ReadFloat(XML::XMLElement* element, const char* name, const char* prefix, int& ok);
}  // namespace SpecialParams

class AbstractPrerequisite : public Serializable {
public:
    static constexpr int32_t kClassID = 182;

    // Separator, the action type name, the level.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    virtual AbstractPrerequisite* Clone() const = 0;
    // 1 when the pilot's set meets the condition.
    virtual int32_t IsSatisfied(const SpecialActionsContainer& set) const = 0;
    virtual int32_t InitParams(XML::XMLElement* element) = 0;

    const String& GetSpecialActionType() const { return m_type; }
    int32_t GetSpecialActionLevel() const { return m_level; }

protected:
    // The two children "specialActionType" and "specialActionLevel", reported under the class's name.
    int32_t ReadParams(XML::XMLElement* element, const char* className);
    // The level of the set's action of the type name; -1 when the set has none.
    int32_t HeldLevel(const SpecialActionsContainer& set) const;

    String m_type;
    int32_t m_level = 0;
};

// The pilot holds the type at least at the level.
class AtLeast : public AbstractPrerequisite {
public:
    static constexpr int32_t kClassID = 183;
    const int32_t* GetClassID() const override;
    AbstractPrerequisite* Clone() const override { return new AtLeast(*this); }
    int32_t IsSatisfied(const SpecialActionsContainer& set) const override;
    int32_t InitParams(XML::XMLElement* element) override { return ReadParams(element, "AtLeast"); }
};

// The pilot lacks the type or holds it at most at the level.
class AtMost : public AbstractPrerequisite {
public:
    static constexpr int32_t kClassID = 184;
    const int32_t* GetClassID() const override;
    AbstractPrerequisite* Clone() const override { return new AtMost(*this); }
    int32_t IsSatisfied(const SpecialActionsContainer& set) const override;
    int32_t InitParams(XML::XMLElement* element) override { return ReadParams(element, "AtMost"); }
};

// The same test as AtLeast, under its own name.
class Parent : public AbstractPrerequisite {
public:
    static constexpr int32_t kClassID = 185;
    const int32_t* GetClassID() const override;
    AbstractPrerequisite* Clone() const override { return new Parent(*this); }
    int32_t IsSatisfied(const SpecialActionsContainer& set) const override;
    int32_t InitParams(XML::XMLElement* element) override { return ReadParams(element, "Parent"); }
};

// An action's conditions, in document order; copying clones each.
class PrerequisitesContainer : public Storable {
public:
    PrerequisitesContainer() = default;
    PrerequisitesContainer(const PrerequisitesContainer& other);
    PrerequisitesContainer& operator=(const PrerequisitesContainer& other);
    ~PrerequisitesContainer() override = default;

    // Reads the children of the element named exactly "prerequisites"; 0 when it is missing, misnamed or a
    // child names no prerequisite class (those read so far stay).
    virtual int32_t InitPrerequisites(XML::XMLElement* element);
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    int32_t GetCount() const { return static_cast<int32_t>(m_list.size()); }
    const AbstractPrerequisite& GetAt(int32_t i) const { return *m_list[static_cast<size_t>(i)]; }

private:
    std::vector<std::unique_ptr<AbstractPrerequisite>> m_list;
};

class BaseSpecialAction : public Serializable {
public:
    static constexpr int32_t kClassID = 162;

    BaseSpecialAction() = default;
    ~BaseSpecialAction() override = default;

    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    // A new action of the same class with every field copied (the owner too).
    virtual BaseSpecialAction* Clone() const = 0;
    // The type id: the key under which pilots hold the action and groups and pilots its effect.
    virtual int32_t GetType() const = 0;
    // The class name ("Boost", "HackShip", ...).
    virtual String GetTypeName() const = 0;
    virtual int32_t GetSpecialization() const = 0;

    int32_t GetLevel() const { return m_level; }
    int32_t GetCharges() const { return m_charges; }
    int32_t GetMaxCharges() const { return m_maxCharges; }
    const String& GetName() const { return m_name; }
    const String& GetInternalName() const { return m_internalName; }
    const String& GetDescription() const { return m_description; }
    const String& GetIcon() const { return m_icon; }
    const String& GetAuraFX() const { return m_auraFX; }
    int32_t GetUpgradeCost() const { return m_upgradeCost; }
    const PrerequisitesContainer& GetPrerequisites() const { return m_prerequisites; }

    // Full charges, ready at once.
    void Recharge();
    // Whether the action may join the set: always.
    virtual int32_t CanAcquire(const SpecialActionsContainer& set) const { return 1; }
    // Charges left, recharged and held by a pilot.
    int32_t CanUse() const;
    float GetRechargeTime() const { return m_rechargeTime; }
    float GetRechargeTimer() const { return m_rechargeTimer; }
    // Counts the recharge timer down to 0.
    void UpdateRecharge(float dt);
    // Reads the element's children; 1 when all were there. What was read before a failure stays.
    virtual int32_t InitParams(XML::XMLElement* element);

    GamePilot* GetOwner() const { return m_owner; }
    void SetOwner(GamePilot* owner) { m_owner = owner; }

protected:
    // The owner's live ship, or null.
    ShipCarcass* GetUserShip() const;
    // Spends a charge and starts the recharge.
    void Spend();

    String m_internalName;
    String m_name;
    String m_description;
    String m_icon;
    String m_auraFX;
    int32_t m_level = 0;
    int32_t m_charges = 0;
    int32_t m_maxCharges = 0;
    float m_rechargeTime = 0.0f;
    float m_rechargeTimer = 0.0f;
    PrerequisitesContainer m_prerequisites;
    int32_t m_upgradeCost = 0;
    GamePilot* m_owner = nullptr;
};

// An action used without a target.
class SimpleSpecialAction : public BaseSpecialAction {
public:
    static constexpr int32_t kClassID = 164;
    // The common part: when usable, a charge is spent, the recharge starts and the aura (lifetime: the
    // recharge time) shows on the user's ship; 1, with or without a ship. 0 when not usable.
    virtual int32_t Use();
};

// An action used on a target; its aura lasts auraFXDuration.
class ComplexSpecialAction : public BaseSpecialAction {
public:
    static constexpr int32_t kClassID = 165;

    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    int32_t InitParams(XML::XMLElement* element) override;
    // The common part: 0 for a null target or when not usable; else a charge is spent, the recharge starts
    // and a named aura shows on the user's ship for the aura duration; 1.
    virtual int32_t Use(GameObject* target);

    float GetAuraDuration() const { return m_auraDuration; }

protected:
    float m_auraDuration = 0.0f;
};

class BaseSpecialImplementation : public Serializable {
public:
    static constexpr int32_t kClassID = 186;

    BaseSpecialImplementation() = default;
    explicit BaseSpecialImplementation(float duration) : m_duration(duration), m_remaining(duration) {}

    // Separator, duration, remaining time.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    // The type id of the kind that made it.
    virtual int32_t GetType() const = 0;
    int32_t IsExpired() const { return m_remaining <= 0.0f ? 1 : 0; }
    virtual void Update(float dt) { m_remaining -= dt; }
    // The damage a kind's effect lets through; unchanged unless the kind says otherwise.
    virtual float Modify(float value) { return value; }
    // The kind's i-th value (in the order of its element's children); 0 beyond them.
    virtual float GetValue(int32_t i) const { return 0.0f; }

    float GetDuration() const { return m_duration; }
    float GetRemainingTime() const { return m_remaining; }

protected:
    float m_duration = 0.0f;
    float m_remaining = 0.0f;
};
