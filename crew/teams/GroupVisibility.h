#pragma once
// What a group sees. GroupVisibility, the group's first component, keeps the flights in sight and the group's
// radars. The list is rebuilt on demand once it has been marked stale, which happens on a fixed period: every
// flight with a ship that one of the group's ships sees with its own sensor, or that a radar reports, is in
// sight. A radar is a MapRadar, a fixed sensor in space with a position, a range and an angular resolution,
// or a ShipAttachedRadar, a beacon on one ship that always reports it. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_set>

#include "core/EngineList.h"
#include "core/Serializable.h"
#include "core/StoredVariable.h"
#include "core/Vec3.h"
#include "crew/teams/ComponentHost.h"
#include "crew/teams/PointerList.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"

class BaseCarcass;
class ShipCarcass;
class ShipFlight;
class ShipGroup;

class MapRadarInterface : public Serializable {
public:
    static constexpr int32_t kClassID = 199;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    // Appends what the radar reports (ships, or null entries for slots without ship).
    virtual int32_t Collect(EngineList& out) = 0;
};

class MapRadar : public MapRadarInterface {
public:
    static constexpr int32_t kClassID = 200;
    MapRadar() = default;
    MapRadar(const Vec3& where, float reach, float resolution)
        : position(where), range(reach), angle(resolution) {}
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    // Every ship in the collision world within range whose signature the radar resolves brings its whole
    // flight: each slot's ship, a null entry for a slot without one. 1.
    int32_t Collect(EngineList& out) override;
    // Whether the radar sees the ship (null: no).
    bool Detects(ShipCarcass* ship) const;
    // Position, range, angle as floats; the same layout both ways.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    Vec3 position{0.0f, 0.0f, 0.0f};
    float range = 0.0f;
    float angle = 0.0f;  // degrees
};

class ShipAttachedRadar : public MapRadarInterface {
public:
    static constexpr int32_t kClassID = 201;
    explicit ShipAttachedRadar(BaseCarcass* bound = nullptr);
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    // The ship while it lives (1); nothing once it is gone (0).
    int32_t Collect(EngineList& out) override;
    // The ship's counted pointer.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    GamePointer ship;
};

class GroupVisibility : public KindComponent<kComponentGroupVisibility> {
public:
    GroupVisibility();
    // Frees the flight list and deletes the radars that are still kept.
    ~GroupVisibility() override;

    // The frame: counts towards the next stale mark ({7, 0} to the group when it comes) and towards the next
    // purge of deleted flights.
    void Update(float seconds);
    // Builds the list anew when it is stale: the flights of what the group's ships see, then of what the
    // radars report, in key order, each once.
    void Rebuild();
    // false for null without a rebuild; otherwise after the rebuild whether the flight is in sight.
    bool IsVisible(const ShipFlight* flight);
    // After the rebuild, every live flight in sight in order; 1.
    int32_t GetVisibleFlights(EngineList& out);
    // The same flights handed to the visitor, which must not change the group's sight.
    void ForEachVisibleFlight(const std::function<void(ShipFlight&)>& visit);
    // The list as it stands (counted pointers).
    EngineList& GetVisibleList() { return m_visibleFlights; }

    // Keeps the radar (owned from now on) under a new key drawn from the UniqID counter; the key.
    uint32_t AddRadar(MapRadarInterface* radar);
    // Deletes the radar of the key; a key without radar changes nothing.
    void DeleteRadar(uint32_t key);
    // Deletes every radar.
    void ClearRadars();
    MapRadarInterface* FindRadar(uint32_t key) const;
    int32_t GetRadarCount() const { return static_cast<int32_t>(m_radars.size()); }

    // What the group saves as the component's stored variables: separator, the three variables, separator,
    // the flights in sight (count and ids, after dropping deleted ones), separator, the radars (count, then
    // key, class id and the radar's own form each), separator. The load fails on a wrong separator; a radar
    // that cannot be made is skipped and fails the load once the rest is read.
    VarStruct& GetSavedVars() { return m_saved; }

    StoredFloat sinceRefresh;
    StoredBool dirty{1};
    StoredFloat sinceCheck;

private:
    class SavedVars : public VarStruct {
    public:
        explicit SavedVars(GroupVisibility& sight) : m_sight(sight) {}
        int Save(OutputStream& stream) override { return m_sight.SaveAll(stream); }
        int Load(InputStream& stream) override { return m_sight.LoadAll(stream); }
        int SaveMembers(OutputStream& stream) { return VarStruct::Save(stream); }
        int LoadMembers(InputStream& stream) { return VarStruct::Load(stream); }

    private:
        GroupVisibility& m_sight;
    };

    ShipGroup* GetGroup() const;
    void PurgeDeleted();
    // Appends the flight of every ship of the list that has a live pilot with a flight, each once.
    void AddFlightsOf(EngineList& found);
    int SaveAll(OutputStream& stream);
    int LoadAll(InputStream& stream);

    // The ids of the flights of the list, for the pilots' many questions whether a flight is in sight;
    // filled again from the list after it changed.
    const std::unordered_set<uint32_t>& VisibleIds();

    PointerList m_visibleFlights;
    std::unordered_set<uint32_t> m_visibleIds;
    bool m_idsValid = false;
    std::map<uint32_t, MapRadarInterface*> m_radars;
    SavedVars m_saved{*this};
};
