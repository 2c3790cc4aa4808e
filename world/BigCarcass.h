#pragma once
// The big hulls: ships that carry cargo (BigCarcass), carriers that also carry other ships in a hangar
// (BigShip, the player's mothership among them), and stations (Station, TradeStation with its two docking
// points). A big hull owns its cargo inventory, whose capacity cargo expanders raise; when it dies the cargo
// is spilled into space in floating containers, part of it lost. A carrier's hangar is a fixed row of slots
// holding docked ships by counted pointers, saved with the carrier; a ship that docks is re-armed from the
// carrier's cargo.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "world/ShipCarcass.h"

class BigShip;
class HangarImplementation;
namespace GameModules {
class Inventory;
}

class BigCarcass : public ShipCarcass {
public:
    static constexpr int32_t kClassID = 4;

    // An empty cargo.
    BigCarcass();
    ~BigCarcass() override;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The ship's set-up; an empty destroyed_mesh_name becomes mesh_name + "_destroyed" and the cargo's
    // capacity limit becomes cargoCapacity. 0 when the ship's failed.
    int InitInstance() override;
    // The ship's after-parse, then the cargo's own values from the same element.
    int OnParsed(XML::XMLElement* element) override;
    // The ship's forms followed by the cargo's (full: by object id) and cargoCapacity.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    int MinimalSaveState(OutputStream& stream) override;
    int MinimalLoadState(InputStream& stream) override;
    // A flame of the explosion script's fire stage where the hit struck; 0 without one.
    int SpawnHeavyDamageFX(int32_t kind, const Vec3& argument, const CollisionInfo* hit) override;
    // The pilot leaves its flight and goes with the ship; then the ship's explosion.
    int Explode() override;
    const String& GetDestroyedMeshName() const override { return destroyed_mesh_name.Get(); }
    // The cargo into space: each stack survives with the chance 1 - PercentToExcludeInventory; modules float
    // away in containers, hulls as themselves; the rest is deleted.
    int OnDestroyed() override;
    // The cargo's capacity: its limit raised by the fitted cargo expanders' bonuses (percent).
    void UpdateCargoCapacity() override;
    // The cargo goes, with what it holds; then the ship's deletion.
    void OnDelete() override;
    // 1 for any module but a cargo expander; an expander only when its mass is below the capacity the ship
    // would have without it.
    int CanRemoveModule(BaseModule* module);

    GameModules::Inventory* GetCargo() const { return m_cargo.get(); }
    // The cargo replaced by another inventory (the old one goes with what it holds), which takes the ship's
    // cargo capacity.
    void ReplaceCargo(std::unique_ptr<GameModules::Inventory> cargo);
    // The sum of the fitted cargo expanders' bonuses.
    float GetCargoBonus();

    StoredString destroyed_mesh_name;
    StoredFloat cargoCapacity;

private:
    void DeleteCargo();

    std::unique_ptr<GameModules::Inventory> m_cargo;
};

// A carrier's row of hangar slots. Every slot operation works on the slots 0 .. hangar_count - 1.
class BigShipHangar : public VarStruct {
public:
    explicit BigShipHangar(BigShip* owner);
    ~BigShipHangar() override;
    BigShipHangar(const BigShipHangar&) = delete;
    BigShipHangar& operator=(const BigShipHangar&) = delete;

    // Reads "max_hangar_count" from the element (0 when it is missing): the number of slots.
    int OnParsed(XML::XMLElement* element) override;

    // The slot's ship by the liveness rule; null for an empty slot or an index out of range.
    ShipCarcass* GetShip(int32_t index);
    // 1 when a slot in use is empty or holds a deleted ship (that one is released).
    int HasFreeSlot();
    // The slot's ship, and the slot is emptied; null out of range.
    ShipCarcass* TakeShip(int32_t index);
    // Docks the ship in the slot: the carrier's docking hand-over (voice, re-arming) runs. 0 for a null ship,
    // an index out of range, a slot holding a live ship or a ship already here.
    int PlaceShip(int32_t index, ShipCarcass* ship, int32_t quiet);
    // The first free slot takes the ship; without one, the first ship without a live pilot makes room and
    // goes into the player's mothership's cargo (refused, 0, when there is no mothership cargo). 0 when
    // every docked ship has a live pilot.
    int ReplacePilotlessShip(ShipCarcass* ship, int32_t quiet);
    // Hands the slot's ship to the hangar's launch list; 0 out of range, for an empty slot or a ship without
    // a live pilot.
    int LaunchShip(int32_t index);
    // The slot of the ship, -1 when it is not here or null.
    int32_t FindShip(ShipCarcass* ship);
    // The first slot whose ship lives without a live pilot; -1 when none.
    int32_t FindPilotlessShip();
    // 1 when a live docked ship has exactly the name.
    int HasShipNamed(const InternedString& name);
    // Deletes every docked ship and empties the slots.
    void DeleteAllShips();
    // The hangar's traffic goes with the carrier.
    void DeleteImplementation();

    int32_t GetSlotCount() const { return hangar_count.Get(); }
    int32_t GetSlotCapacity() const { return static_cast<int32_t>(m_slots.size()); }
    HangarImplementation* GetImplementation() const { return m_implementation.get(); }

    // Full: the slot count, each slot's ship id, the hangar's traffic. Short: the slot count, per slot a
    // flag, then a pilotless ship whole (name and short form) or a ship's id.
    int Save(OutputStream& stream) override;
    int Load(InputStream& stream) override;
    int MinimalSaveState(OutputStream& stream);
    int MinimalLoadState(InputStream& stream);

    StoredInt hangar_count;

private:
    // Room for n slots (never fewer than there are), the ships held kept.
    void ResizeSlots(int32_t n);
    bool InUse(int32_t index) const {
        return index >= 0 && index < GetSlotCount() && index < GetSlotCapacity();
    }
    // A slot that is empty or holds a deleted ship (released); -1 when none.
    int32_t FindFreeSlot();

    BigShip* m_owner;
    std::unique_ptr<HangarImplementation> m_implementation;
    // Each pointer stays where it is: a loaded one may wait in the pending table.
    std::vector<std::unique_ptr<GamePointer>> m_slots;
};

class BigShip : public BigCarcass {
public:
    static constexpr int32_t kClassID = 5;

    BigShip();
    ~BigShip() override;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The big hull's after-parse, then the hangar's values from the child element "BigShipHangar".
    int OnParsed(XML::XMLElement* element) override;
    // The big hull's forms followed by the hangar's.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    int MinimalSaveState(OutputStream& stream) override;
    int MinimalLoadState(InputStream& stream) override;
    // A lost carrier's flight takes a new leader; then the cargo and the modules into space.
    int OnDestroyed() override;
    // The docked ships and the hangar go, then the big hull's deletion.
    void OnDelete() override;
    // The engines push only while the hangar's queue is in order and its gate is free.
    void ApplyThrust(const Vec3& vector) override;
    // The ship's update, then the hangar's launches.
    void Update2(float dt) override;

    // A ship docked: the voice for the player's carrier unless quiet, then re-arming from the cargo.
    void OnShipDocked(ShipCarcass* ship, int32_t quiet);
    BigShipHangar& GetHangar() { return m_hangar; }

private:
    BigShipHangar m_hangar;
};

// A big hull whose wreck stays in one piece.
class Station : public BigCarcass {
public:
    static constexpr int32_t kClassID = 8;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int SplitsWreck() const override { return 0; }
};

// A station with two docking points that the AI and the scripts ask for: the mesh's reference points
// "DOCKPOS" and "PREDOCKPOS", read on the first update or query and again whenever they are marked stale.
class TradeStation : public Station {
public:
    static constexpr int32_t kClassID = 9;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The big hull's full form, then the stale flag and both offsets (nothing more when the first part
    // fails).
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    // Reads the points when stale, then the ship's update.
    void Update2(float dt) override;

    // Clears the stale flag; 0, the offsets unchanged, when either point is missing.
    int LoadDockPoints();
    // The points in the world (the mesh's position when they were never found).
    Vec3& GetDockPosPoint(Vec3& out);
    Vec3& GetPreDockPosPoint(Vec3& out);
    int32_t ArePointsStale() const { return m_pointsStale; }
    void MarkPointsStale() { m_pointsStale = 1; }

private:
    Vec3& ToWorld(const Vec3& offset, Vec3& out);

    int32_t m_pointsStale = 1;
    Vec3 m_dockOffset;
    Vec3 m_preDockOffset;
};
