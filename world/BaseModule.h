#pragma once
// The base of every module that can be fitted to a hull (weapons, system modules, rocket launchers and quest
// objects): the attach type that says which hulls may carry it, the record that ties a fitted module to its
// hull, a command port whose accept mask joins the hull's when fitted, and the notifications a module gets
// when it is fitted or removed. Main thread only.
#include "world/AbstractModule.h"
#include "world/CommandPort.h"
#include "world/GamePointer.h"

class BaseCarcass;
class ShipCarcass;

class ModuleAttachInfo;

// What the module arrays' short form keeps of a rocket launcher: its rockets and how many it holds at most.
class RocketStock {
public:
    virtual ~RocketStock() = default;
    virtual int32_t GetRocketCount() const = 0;
    virtual void SetRocketCount(int32_t count) = 0;
    virtual int32_t GetRocketCapacity() const = 0;
    // count kept between 0 and capacity on whichever side of 0 the capacity lies: a magazine size read as
    // negative from data is kept, and the bounds must still be in order.
    static int32_t ClampRocketCount(int32_t count, int32_t capacity);
    // Whether the launcher launches a guided rocket now, and its range then (0 otherwise).
    virtual int IsGuidedLauncherReady() const { return 0; }
    virtual float GetGuidedLaunchRange() const { return 0.0f; }
    // The launcher's loaded flag (the game states load and unload a side's launchers).
    virtual void SetLoaded(int32_t on) {}
};

// What an inventory keeps of a rescue pod: the pilot it carries and the names it shows.
class PodPassenger {
public:
    virtual ~PodPassenger() = default;
    virtual GameObject* GetPilot() const = 0;
    virtual void ClearPilot() = 0;
    virtual const String& GetPilotName() const = 0;
    virtual const String& GetPilotCallsign() const = 0;
    // The names read back from a short form, which carries no pilot; the callsign becomes the pod's name.
    virtual void SetPilotNames(const String& name, const String& callsign) = 0;
};

// The parameters a system module lends its ship (energy, speed, steering, sensors); each answers the neutral
// value unless the module's kind says otherwise.
class ModuleParameters {
public:
    virtual ~ModuleParameters() = default;
    virtual float GetShieldEnergy() const { return 0.0f; }
    virtual float GetShieldRestore() const { return 0.0f; }
    // The speed factor of engines and of speed-and-steering modules.
    virtual float GetValue() const { return 1.0f; }
    // Percent of steering added by maneuverability modules.
    virtual float GetRateOfManeuverability() const { return 0.0f; }
    virtual float ModifySteering(float steering) const { return steering; }
    // A radar's range, and whether it sees a signature of the size at the distance.
    virtual float GetMaxDistance() const { return 0.0f; }
    virtual int CanSee(float size, float distance) const { return 0; }
    // Percent of laser damage a dissipator takes away.
    virtual float GetDamageReduceRatio() const { return 0.0f; }
    // A jammer's power with its pilot's skills.
    virtual float GetJammerPower() const { return 0.0f; }
    // Percent of cargo capacity a cargo expander adds.
    virtual float GetCapacityBonus() const { return 0.0f; }
    // What a cloak leaves of the signature x.
    virtual float ModifyValue(float x) const { return x; }
};

// What the in-flight screen's system buttons drive on a module that works for a while once switched on.
class LimitedUse {
public:
    virtual ~LimitedUse() = default;
    virtual void Activate() = 0;
    virtual int IsActive() const = 0;
    // The whole working time and the time left, seconds.
    virtual float GetDuration() const = 0;
    virtual float GetRemainingTime() const = 0;
};

class BaseModule : public AbstractModule, public CommandPort {
public:
    static constexpr int32_t kClassID = 14;

    // The attach type table.
    static constexpr int32_t ALL_SHIPS = 0;
    static constexpr int32_t NOT_ALLOWED = 1;
    static constexpr int32_t ONLY_FIGHTER = 2;
    static constexpr int32_t ONLY_BIGSHIP = 3;

    // No name, accept mask 0, not fitted, attach type ALL_SHIPS.
    BaseModule();

    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The game object's forms followed by the attach type. The short save first gives the module its full
    // hit points, so a module restored from the short form is always whole.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    int MinimalSaveState(OutputStream& stream) override;
    int MinimalLoadState(InputStream& stream) override;

    // Whether fitting builds a mesh of the module's own at the hull's reference point.
    virtual int HasOwnMesh() const { return 0; }
    // 1 unless the module belongs on big ships only.
    virtual int CanDropToSpace() const { return m_attachType != ONLY_BIGSHIP; }
    // The limited-use interface of modules that run for a while when activated; null here.
    virtual LimitedUse* GetLimitedUseInterface() { return nullptr; }
    // A launcher's rockets; null for other modules.
    virtual RocketStock* GetRocketStock() { return nullptr; }
    // A rescue pod's passenger; null for other modules.
    virtual PodPassenger* GetPodPassenger() { return nullptr; }
    // What the module lends its ship; null for modules that lend nothing.
    virtual const ModuleParameters* GetParameters() const { return nullptr; }
    // After the module arrays linked the module to its hull, and before they unlink it.
    virtual void OnAttach() {}
    virtual void OnDetach() {}

    // The technology, then "attach_type" (a missing key gives ONLY_FIGHTER, an unknown one keeps the value).
    int OnParsed(XML::XMLElement* element) override;

    // The hull the module is fitted to when it is a live ship; null otherwise.
    ShipCarcass* GetCarcass() const;
    // The same without the class check.
    BaseCarcass* GetOwnerCarcass() const;

    int32_t GetAttachType() const { return m_attachType; }
    void SetAttachType(int32_t type) { m_attachType = type; }
    ModuleAttachInfo* GetAttachInfo() const { return m_attachInfo; }
    void SetAttachInfo(ModuleAttachInfo* info) { m_attachInfo = info; }

private:
    ModuleAttachInfo* m_attachInfo = nullptr;  // not owned
    int32_t m_attachType = ALL_SHIPS;
};

// An item that can be carried in inventories and named in the databases; nothing of its own.
class QuestObject : public BaseModule {
public:
    static constexpr int32_t kClassID = 48;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};
