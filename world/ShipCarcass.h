#pragma once
// The hulls that a pilot flies, and their small kinds: interceptors and corvettes (the big ones are in
// BigCarcass.h). A ship adds to the hull its parameters read from the object
// database (energy, speed, steering, sensors, threat, slot mapping) and the slot counts of its module arrays;
// an energy pool that regenerates every second and a hull regeneration while it is stored; the counted link
// to its pilot and through it to its flight; its seven module arrays with the fitting rules, the queries over
// its modules and the values derived from them; the signature that sensors see (speed, clouds and cloaks
// change it); the selection mark; the engine sound; what its loss tells the flight and the player; and the
// ship part of the saved forms. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/PeriodicGain.h"
#include "core/String.h"
#include "world/BaseCarcass.h"
#include "world/GamePointer.h"

class AuraFX;
class BaseModule;
class EngineList;
class MeshFX;
class ModuleArray;
class MeshObject;
class ModuleAttachInfo;
class NullCarcass;
class ParticleSystem;
class PilotlessSign;
class SelectionMark;
class ShipFlight;
class SoundObject;

// Whether a signature of the size fills at least the width that the angle (radians) spans at the distance:
// 2 * distance * sin(angle / 2) <= size, in single precision.
bool IsWithinApparentSize(float angle, float distance, float size);

// The slot screen of a ship type (made by the module manager); the ship owns it and has it forget its cached
// modules whenever the fitting changes.
class ShipSlotLayout {
public:
    virtual ~ShipSlotLayout() = default;
    virtual void ResetSlots() = 0;
};

// The capacities of a ship's module arrays, read from the element "HolderProperties".
class HolderProperties : public VarStruct {
public:
    HolderProperties();

    StoredInt big_guns;
    StoredInt small_guns;
    StoredInt rockets;
    StoredInt systems;
    StoredInt turrets;
    StoredInt gk_guns;
    StoredInt gk_turrets;
};

class ShipCarcass : public BaseCarcass {
public:
    static constexpr int32_t kClassID = 3;
    // The kinds a ship takes for itself: shot at and bombarded.
    static constexpr uint32_t kOwnCommandKinds = 0x10000800;

    // The seven array kinds, in creation order.
    enum ArrayKind : int32_t {
        kTurrets,
        kBigGuns,
        kSmallGuns,
        kRockets,
        kSystems,
        kGKGuns,
        kGKTurrets,
        kArrayKinds
    };

    ShipCarcass();
    // Deletes the module arrays (and the modules in them) and the slot mapping, and lets the pilot go.
    ~ShipCarcass() override;

    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The ship parts of the saved forms (see the .cpp for their layout); the concrete hulls call them.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    int MinimalSaveState(OutputStream& stream) override;
    int MinimalLoadState(InputStream& stream) override;
    // Shows or hides after the flags, links the modules back to their arrays; the AND of the relinks.
    int OnAfterMinimalLoad() override;
    // The hull's after-load step, then the stored selection mark shown again; 1.
    int OnAfterLoad() override;

    // The hull's set-up, the module arrays and system points, a full energy pool; 0 when the hull's failed.
    int InitInstance() override;
    // The module base's after-parse, the parsed mass to the body and the signature's base value.
    int OnParsed(XML::XMLElement* element) override;
    // Disabled, with the hull regeneration started.
    void OnPutIntoInventory(GameModules::Inventory* inventory) override;
    void SetEnabled(int32_t on, int32_t force) override;
    // The signature: the stored value, grown while the ship is fast, shrunk inside a cloud, then passed
    // through every cloaking module; the result is kept as the value (the stored copy keeps the base).
    float GetEPR() override;
    // The new base of the signature.
    void SetEPR(float value) override;
    // The reference-point effects take the flight's colour (none without a flight).
    void ResetRefPointEffects() override;
    // Whether the player sees the ship: always the player's own and one marked always visible; with a
    // flight, whether the player's team sees the flight; without one, the hull's answer. 0 while deleted or
    // disabled.
    int IsMeshShown() const override;
    // The flight hears that it lost a ship; the player's pilot says so and the game may pause (as the
    // profile asks); the mark goes; then the hull's explosion. 0 when the hull had exploded already.
    int Explode() override;
    // The selection mark and the engine sound go before the mesh they hang under.
    int ReleaseMesh() override;
    // "SYSTEM" gives the ship's system points; "UNKNOWN" the mesh's unknown points and then those.
    int GetRefpoints(const InternedString& type, std::vector<RefPoint*>& out) override;
    // The mesh's points, then the system points; names compared upper-cased and trimmed.
    RefPoint* FindRefpoint(const char* name) override;
    // Module extraction: each module that may drop is thrown out into space unless the wreck keeps it.
    int OnDestroyed() override;
    // Regeneration of energy and hull, then the hull's update.
    void Update2(float dt) override;
    // The engine sound and the mark go; lets the modules, the slot mapping and the pilot go (the pilot is
    // deleted); the flight hears that it lost a ship; then the hull's deletion.
    void OnDelete() override;
    // 0 while disabled or deleted; 1 for no command; otherwise the pilot's AI has the command first (1 when
    // it took it), being shot at or bombarded is answered by the ship's reaction to the attack, and any
    // other kind gives 0 (the fitted modules hear a command only through PostToModules).
    int PostCommand(const Command* command) override;
    // The ship's damage pipeline: critical hits and perks, laser dissipators, the energy pool before the hull
    // (poison goes straight to the hull). The hit points left; 0 once a hit destroyed the ship.
    float ApplyDamage(float damage, int32_t kind, const Vec3& direction, const CollisionInfo* hit,
                      GameObject* pilot) override;
    // A shield flare where the hit struck (for collisions: on the ship's far side from the direction); 0 for
    // another kind without a hit record.
    int ShowShieldHit(float damage, int32_t kind, const Vec3& direction, const CollisionInfo* hit);

    // Called whenever the fitted modules change; big hulls recompute their cargo capacity.
    virtual void UpdateCargoCapacity() {}
    // Whether a rocket launcher of the ship launches a guided rocket now, and the longest range among those
    // that do (0 when none does).
    virtual int HasReadyRocketLauncher() const;
    virtual float GetMaxRocketRange() const;
    // Deletes every module array and the slot mapping.
    virtual void ReleaseModuleArrays();
    // The engines' thrust: 0.28 of the vector to the body's first point, 0.12 to each of the other six.
    virtual void ApplyThrust(const Vec3& vector);

    // Pilot (a GamePilot): read by the liveness rule; setting one takes it out of any other ship.
    GameObject* GetPilot() const { return pilot.Get(); }
    void SetPilot(GameObject* newPilot);
    // The flight of the ship's pilot; null without a pilot, or when the pilot or the flight is marked
    // deleted.
    static ShipFlight* GetFlight(const ShipCarcass& ship);
    // A pilot's flight as the pilots' library answers it (pilots are built on the world's objects); the game
    // installs it, and without it a ship has no flight.
    using PilotFlightSource = ShipFlight* (*)(GameObject* pilot);
    static void SetPilotFlightSource(PilotFlightSource source);

    // Energy and the values derived from the fitted system modules.
    float GetEnergy();
    float GetMaxEnergy();
    float GetEnergyRestore();
    float GetMaxSpeed();
    float GetSteeringPower();
    float GetManeuverability();
    float GetSensorLength();
    // 1.0 without a pilot; else 1 + 0.01 x the pilot's fire rate of the bonuses.
    float GetRateOfFireFactor() const;
    // The pilot's reload time of x (x without a pilot).
    float ApplyReloadPerk(float x);
    // The pilot's id; 0 without a pilot.
    uint32_t GetPilotID() const;
    // The percent the weapon boosters add to the rate of fire while they work.
    float GetRateOfFireBonus() const { return m_rateOfFireBonus; }
    void AddRateOfFireBonus(float percent) { m_rateOfFireBonus += percent; }
    // The cached perk modifiers: a repeated input gives the stored result while the cell lives and the
    // game runs.
    float ModifyShipMaxSpeed(float x) { return ModifyByPerks(0, x); }
    float ModifyShieldRestoreSpeed(float x) { return ModifyByPerks(1, x); }
    float ModifyShipSteeringPower(float x) { return ModifyByPerks(2, x); }
    // Poison: the record's second value as damage per second, its third as the time left; the mesh shows
    // "Poisoned.pst" at its origin for that time.
    static void ApplyPoison(ShipCarcass& ship, const float poison[3]);
    float GetPoisonTimeLeft() const { return m_poison[1]; }
    // A timed aura of the ".afx" file around the ship (named "AURAFX@<file>"), half the bounding radius in
    // size; a lifetime of 0 or less is warned about. 0 without a mesh or a name, or for an aura of no quads.
    static int ApplyAuraFX(ShipCarcass& ship, const char* name, float lifetime);
    // The particles of "<name>.pst" at every fire point of the mesh, each at the point's place and turned as
    // it is; 0 when the particles cannot be loaded, 1 otherwise (also without a mesh or a name). The time is
    // not applied to them.
    static int ApplyFireParticles(const char* name, ShipCarcass& ship, float time);
    // Counted switches of the repair, cloak and engine boost effects. The repair ("RepairerReflection.shfx")
    // and the cloak ("Cloaking.shfx") share the ship's one shader effect: the one switched on first shows,
    // and when it ends the other shows if it still counts. 0 when the slot was taken, else 1.
    int SetRepairEffect(int32_t on);
    int SetCloakEffect(int32_t on);
    int SetBoostEffect(int32_t on);
    int32_t GetRepairCount() const { return m_repairCount; }
    int32_t GetCloakEffectCount() const { return m_cloakEffectCount; }
    int32_t IsCloaked() const { return m_cloaked; }
    // The ship's own shader effect while the mesh still shows it; else null.
    MeshFX* GetShownShaderEffect() { return IsShaderSlotShown() ? m_shaderSlot : nullptr; }
    // The auras and particle systems attached by name ("AURAFX@..." and "BROCKENENGINE@...").
    void CollectEffects(std::vector<AuraFX*>& auras, std::vector<ParticleSystem*>& particles);
    // Their saved form (see the .cpp); loading attaches them again and skips a particle file that cannot be
    // read. 0 at the first failed transfer.
    int SaveEffects(OutputStream& stream);
    int LoadEffects(InputStream& stream);
    // (The largest + the sum of the jammers' powers) / 2.
    static float GetJammerPower(ShipCarcass& ship);
    // The interface's name for the current energy.
    static float GetArmor(ShipCarcass& ship) { return ship.GetEnergy(); }

    // Whether the observer sees the target: within its sensor range and the target's signature at least the
    // width the sensor resolves at that distance. 0 for a null target.
    static int CanSeeTarget(BaseCarcass* target, const ShipCarcass& observer);
    // Fills the list with the ships in the collision world within the ship's sensor range that it sees; the
    // list is left as it is when the pilot is in base or the ship is disabled or deleted. A ship the caller
    // does not want (wanted given and false) is dropped before the sight check, the costly part. 1.
    static int CollectVisibleShips(EngineList& list, ShipCarcass& ship,
                                   const std::function<bool(ShipCarcass&)>& wanted = nullptr);
    // The selection mark's kind (0 none, 1 selected): unless forced, the same kind changes nothing. The kind
    // is kept; any mark goes, and for a kind other than 0 a ship with a mesh shows a green ring under it
    // (the node "mark").
    void SetSelectionMark(int32_t kind, int32_t forced);
    int32_t GetSelectionMarkKind() const { return m_selectionMarkKind.Get(); }
    SelectionMark* GetSelectionMarkNode() const { return m_selectionMark; }
    // Whether the ship's flight's group sees the target: 0 for no target, a ship without a flight or group,
    // either ship disabled, a pilot in base, or a target beyond the range (0: any distance); 1 for a target
    // without a flight.
    static int IsTargetVisible(ShipCarcass& ship, ShipCarcass* target, float range);
    // Whether the ship's flight belongs to the team "Player"; 0 without a flight.
    static int IsPlayerShip(const ShipCarcass& ship);

    // The engine sound's volume moves towards the target, 0 .. 1, a little every frame.
    void SetEngineSoundTarget(float target);
    // The mesh's engines burn with the power, and the engine sound follows it.
    void SetEnginePower(float power);
    float GetEngineSoundLevel() const { return m_engineSoundLevel; }
    float GetEngineSoundTarget() const { return m_engineSoundTarget; }
    SoundObject* GetEngineSound() const { return m_engineSound; }

    // The display name of the player's base: the localised short name of the mothership's hull; logged and
    // empty when the hull's database element or its short name is missing.
    static String GetBaseName();
    // The base name the in-flight interface shows: every ship saves it, and each full load of a ship reads
    // it back.
    static const String& GetCachedBaseName();
    static void SetCachedBaseName(const String& name);

    // Module arrays and fitting. Every change of the fitting tells the ship's flight.
    void CreateModuleArrays();
    ModuleArray* AddModuleArray(int32_t classId, int32_t count);
    ModuleArray* FindModuleArray(int32_t classId);
    ModuleArray* GetModuleArray(ArrayKind kind) const { return m_arrays[kind]; }
    int32_t GetModuleArrayCount() const { return static_cast<int32_t>(m_arrayList.size()); }
    ModuleArray* GetModuleArrayAt(int32_t i) const { return m_arrayList[static_cast<size_t>(i)]; }
    static ModuleArray* FindArrayForModule(ShipCarcass& ship, BaseModule* module);
    static ModuleAttachInfo* FindModuleSlot(ShipCarcass& ship, RefPoint* point);
    static int CanAttachTo(const BaseModule* module, const BaseCarcass* hull);
    static int CanAttachModule(GameObject* object, ShipCarcass& ship);
    // Fits the module in the first array that takes it, at the named place; with checkAttachType the
    // module's attach type must allow the ship (else logged). 1 on success.
    static int AttachModule(BaseModule* module, ShipCarcass* ship, const char* place, int32_t checkAttachType,
                            int32_t addMass);
    static int DetachModule(ShipCarcass* ship, BaseModule* module);
    // Drops from the list the points that a fitted module takes; 1.
    static int RemoveFittedModules(std::vector<RefPoint*>& points, ShipCarcass& ship);
    // Offers the command to every fitted module whose accept mask has its kind; 1 when one took it.
    static int PostToModules(ShipCarcass& ship, const Command& command);
    // The accept mask of the ship's own kinds and every fitted module's.
    static void RebuildAcceptMask(ShipCarcass& ship);
    // A unit direction for something thrown out of a ship: two draws of the engine's generator (an angle in
    // whole degrees below 180, then one below 360).
    static Vec3 DrawThrowDirection();
    // Throws a fitted module out into space in a floating container; null when it is not fitted.
    static NullCarcass* ExcludeModuleToSpace(BaseModule* module, ShipCarcass& ship);
    // The loaded flag of every rocket launcher of the rockets array set or cleared.
    static void LoadRocketLaunchers(ShipCarcass& ship);
    static void UnloadRocketLaunchers(ShipCarcass& ship);
    // The auras, bound ellipses and effects under the ship's mesh switched off, as a ship placed in a
    // hangar has them.
    static void ResetMeshEffects(ShipCarcass& ship);
    // The same switched on again, as a ship leaving a hangar has them.
    static void TurnOnMeshEffects(ShipCarcass& ship);

    // Queries over the fitted modules.
    static int GetModulesOfClass(ShipCarcass& ship, EngineList& out, int32_t classId);
    int HasEmptyWeaponArrays() const;
    static int HasEmptyRocketLaunchers(ShipCarcass& ship);
    static int CountRockets(ShipCarcass& ship);
    // After a launch: the pilot says once that the rockets ran out, the moment their count falls to 0; 1.
    static int CheckRocketsLeft(ShipCarcass& ship);

    // The slot mapping (owned); replacing deletes the old one.
    void SetSlotMapping(ShipSlotLayout* mapping);
    ShipSlotLayout* GetSlotMapping() const { return m_slotMapping.get(); }
    const std::vector<std::unique_ptr<RefPoint>>& GetSystemRefpoints() const { return m_systemPoints; }
    PeriodicGain& GetEnergyRegenerator() { return m_energyRegenerator; }
    PeriodicGain& GetHullRegenerator() { return m_hullRegenerator; }
    // The hull regains hit points from a fresh period on (stored or docked), or stops regaining them.
    void RestartHullRegeneration(int32_t on);
    // The poison stops working (no time left).
    void CurePoison() { m_poison[1] = 0.0f; }

    // The stored variables, in their saved order after those of the hull.
    StoredFloat max_energy;
    StoredFloat energy_restore;
    StoredFloat max_speed;
    StoredFloat maneurability;
    StoredFloat steering_power;
    StoredFloat sensor_resolution;
    StoredFloat sensor_length;
    StoredFloat threat;
    StoredString mapping_name;
    StoredFloat m_reservedFireRate;  // nothing sets it; it counts in the rate-of-fire bonus
    HolderProperties m_holderProperties;
    StoredFloat energy;              // current energy
    StoredBool m_selectionMarkKind;  // kept for the interface
    StoredBool m_killExperiencePending;
    StoredString engine_sound;
    StoredString engine_start_sound;

    GamePointer pilot;
    String name;  // localisation key of the ship's name

private:
    int32_t IsShaderSlotShown();
    int SwitchShaderEffect(int32_t& count, const char* file, int32_t& otherCount,
                           int (ShipCarcass::*other)(int32_t), int32_t on);
    // A cloaking module of the ship's own (a flight's cloak is not one).
    int32_t HasOwnCloak() const;
    float SteeringWithModules(float steering);
    float ModifyByPerks(int32_t cell, float x);
    // The perk factor of a cached modifier for the pilot.
    float PerkFactor(int32_t cell, GameObject& pilot);
    // The system points "SYSTEM:SYSTEM<i>" for i from 1 to the systems array's capacity.
    void RebuildSystemRefpoints();
    void DeleteModuleArrays();
    // The engine sound made on the first step, then its volume moved towards the target.
    void UpdateEngineSound(float dt);
    void DeleteEngineSound();
    void DeleteSelectionMark();
    static void SetLaunchersLoaded(ShipCarcass& ship, int32_t on);
    // {kind, 0, ship} to the ship's flight, when it has one.
    void TellFlight(int32_t kind, ShipCarcass* subject);

    PeriodicGain m_energyRegenerator;  // over the current energy, enabled
    PeriodicGain m_hullRegenerator;    // over the current hit points, enabled while stored or docked
    ModuleArray* m_arrays[kArrayKinds] = {};
    std::vector<ModuleArray*> m_arrayList;  // owned, in creation order
    std::unique_ptr<ShipSlotLayout> m_slotMapping;
    std::vector<std::unique_ptr<RefPoint>> m_systemPoints;
    int32_t m_repairCount = 0;
    int32_t m_boostCount = 0;
    int32_t m_cloakEffectCount = 0;
    int32_t m_cloaked = 0;
    MeshFX* m_shaderSlot = nullptr;  // held by the mesh's effect list; never reached through unless listed
    int32_t m_rocketsLeft = 0;
    float m_rateOfFireBonus = 0.0f;
    float m_perkCache[3][3] = {};
    float m_poison[2] = {};
    SelectionMark* m_selectionMark = nullptr;  // owned; hangs under the mesh
    SoundObject* m_engineSound = nullptr;      // owned; hangs under the mesh
    float m_engineSoundLevel = 0.0f;
    float m_engineSoundTarget = 0.0f;
    float m_engineSoundRise = 1.0f;  // volume per second
    float m_engineSoundFall = 1.0f;
    int32_t m_engineSoundStarted = 0;
};

// The fighter a carrier launches and takes back (Interceptor.cpp): docked it is disabled, regenerating and
// linked to its carrier; launched it stays clear of collisions for a moment; it shows a sign while it has no
// pilot.
class Interceptor : public ShipCarcass {
public:
    static constexpr int32_t kClassID = 6;
    // Seconds a launched fighter stays clear of collisions.
    static constexpr float kLaunchGuardTime = 1.5f;

    Interceptor();
    ~Interceptor() override;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The ship's forms, then the carrier's id, the launch guard and the sign's flag (the short forms: the
    // carrier's id only).
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    int MinimalSaveState(OutputStream& stream) override;
    int MinimalLoadState(InputStream& stream) override;
    // The pilot's fate, then the module extraction.
    int OnDestroyed() override;
    // The ship's update, the launch guard and the pilotless sign.
    void Update2(float dt) override;

    // The database's level of a fighter hull: 100 for none (warned), 0 when its element or level is missing.
    static int32_t GetInterLevel(BaseCarcass* carcass);
    // Into the carrier's hangar: linked, at rest, regenerating, its member docked.
    static void DockToCarrier(BaseCarcass* carrier, Interceptor* interceptor);
    // Out of the carrier: unlinked, enabled, its member's role back.
    static void UndockFromCarrier(Interceptor* interceptor);
    // Makes the sign on the mesh unless the holder has one or there is no mesh.
    static void ShowPilotlessSign(PilotlessSign& sign, MeshObject* mesh);
    // Clear of collisions for kLaunchGuardTime.
    void StartLaunchGuard();

    BaseCarcass* GetCarrier() const { return m_carrier.GetAs<BaseCarcass>(); }
    int32_t IsLaunchGuardOn() const { return m_launchGuardOn; }
    float GetLaunchGuardTime() const { return m_launchGuardTime; }
    const PilotlessSign& GetPilotlessSign() const { return *m_pilotlessSign; }
    // Taken on board as cargo: the sign goes.
    void RemovePilotlessSign();

    StoredInt level;

private:
    GamePointer m_carrier;
    int32_t m_launchGuardOn = 0;
    float m_launchGuardTime = 0.0f;
    std::unique_ptr<PilotlessSign> m_pilotlessSign;
};

// The small hull with nothing but the ship's parts.
class Corvette : public ShipCarcass {
public:
    static constexpr int32_t kClassID = 7;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    // The pilot's fate, then the module extraction.
    int OnDestroyed() override;
};
