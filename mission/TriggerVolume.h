#pragma once
// Triggers that report a ship entering (or leaving) a sphere: one ship or a flight against a fixed sphere or
// one carried by another object, and every ship of a side (team) or a group against a sphere, or two groups
// coming closer than a distance. A ship is inside when its world bounding sphere touches the volume; a ship
// without a scene node is outside. Candidates of the side and group kinds are the live, enabled ships of
// LAYER_GAMECARCAS in layer order; names compare exactly. Two groups' nearest pair is the first in the
// order of the first group's members, then the second's, among the pairs at the least distance.
//
// Main thread only.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Sphere.h"
#include "core/String.h"
#include "core/Vec3.h"
#include "mission/PointGrid.h"
#include "mission/Trigger.h"

class ShipCarcass;

// The sphere record: radius then centre, 16 bytes.
int WriteVolume(OutputStream& stream, const Sphere& volume);
int ReadVolume(InputStream& stream, Sphere& volume);
// 1 when the object's world bounding sphere touches the volume; 0 without an object or a scene node.
int32_t IsInsideVolume(GameObject* object, const Sphere& volume);

class TriggerInsideVolume final : public Trigger {
public:
    static constexpr int32_t kClassID = 66;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    // Activating also starts again from state 0.
    void SetInactive(int32_t flag) override;
    void OnDelete() override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    GamePointer target;
    Sphere volume;
    int32_t insideFlag = 1;
};

class TriggerInsideObjectVolume final : public Trigger {
public:
    static constexpr int32_t kClassID = 70;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    void OnDelete() override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    GamePointer target;
    GamePointer centreObject;
    Sphere volume;
    int32_t insideFlag = 1;
};

class TriggerFlightInsideVolume final : public Trigger {
public:
    static constexpr int32_t kClassID = 77;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    void OnDelete() override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    GamePointer flight;
    Sphere volume;
    int32_t insideFlag = 1;
    int32_t reserved = 0;
};

class TriggerFlightInsideObjectVolume final : public Trigger {
public:
    static constexpr int32_t kClassID = 78;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    void OnDelete() override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    GamePointer flight;
    GamePointer centreObject;
    Sphere volume;
};

// The walk every side and group kind shares: the group mode rules over a sphere, fixed or carried by a
// centre object.
class TriggerMembersInVolume : public Trigger {
public:
    enum Mode : int32_t { kModeEnters = 1, kModeAllInside = 2, kModeSomeOutside = 3, kModeAllOutside = 4 };

    void OnDelete() override;

    GamePointer foundShip;
    GamePointer centreObject;  // only the object-carried kinds use it
    Sphere volume;

protected:
    // The walk with the membership name and rule; the event of the kind when it reports.
    int32_t Evaluate(const String& name, bool bySide, int32_t mode, int32_t negate, int32_t eventKind,
                     bool keepFoundShip);
};

class TriggerSideInsideVolume final : public TriggerMembersInVolume {
public:
    static constexpr int32_t kClassID = 76;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    String side;
    int32_t insideFlag = 1;
};

class TriggerSideInsideObjectVolume final : public TriggerMembersInVolume {
public:
    static constexpr int32_t kClassID = 73;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    String side;
};

class TriggerGroupInsideVolume final : public TriggerMembersInVolume {
public:
    static constexpr int32_t kClassID = 207;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    String group;
    int32_t mode = kModeEnters;
};

class TriggerGroupInsideObjectVolume final : public TriggerMembersInVolume {
public:
    static constexpr int32_t kClassID = 208;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    String group;
    int32_t mode = kModeEnters;
};

class TriggerGroupInsideGroupVolume final : public Trigger {
public:
    static constexpr int32_t kClassID = 209;
    enum Mode : int32_t { kModeCloser = 1, kModeFarther = 2 };
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t UpdateTriggerState(float dt) override;
    void OnDelete() override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    GamePointer ship1;
    GamePointer ship2;
    String group1;
    String group2;
    float length = 0.0f;
    int32_t mode = kModeCloser;
};

// Helpers the trigger kinds share.
namespace TriggerSupport {

// The pointer's object when it exists and is not marked deleted; the pointer is emptied otherwise.
GameObject* Live(GamePointer& pointer);
// The carcass's position; the zero vector (and the carcass's own error line) without a mesh.
Vec3 PositionOf(GameObject* object);
// The candidate ships (those of LAYER_GAMECARCAS that are not marked deleted and are enabled) in layer
// order, with their pilots' side and group names, so that a side or group kind reads its members instead of
// asking every ship for its pilot's team. Within Trigger::UpdateAll one table serves the walk until a trigger
// reports: handlers and scripts may then delete, move, disable or regroup ships, so the next question makes
// it anew (and a deleted ship is never touched). Outside a tick every question makes it anew.
class ShipTable {
public:
    // The members of the side (or group) named, as indices in layer order; a ship without a pilot, or a
    // pilot without a side (group), belongs to the empty name. Names compare exactly.
    const std::vector<int32_t>& Members(const String& name, bool bySide) const;
    ShipCarcass* Ship(int32_t index) const { return m_entries[index].ship; }
    // IsInsideVolume of the ship, its world bounding sphere taken once per table.
    int32_t IsInside(int32_t index, const Sphere& volume);
    // The ship's position, taken once per table.
    const Vec3& Position(int32_t index);
    // The positions of the group's members in a grid, made once per table; a point's rank is its place in
    // Members(name, false).
    const PointGrid& GroupGrid(const String& name);

    // The table for the question being asked.
    static ShipTable& Current();
    // The walk of one tick begins or ends; a report makes the table stale.
    static void BeginTick();
    static void EndTick();
    static void MakeStale();

private:
    struct Entry {
        ShipCarcass* ship = nullptr;
        int8_t bound = -1;  // -1 not taken yet, 0 no scene node, 1 taken
        bool hasPosition = false;
        Sphere sphere;
        Vec3 position;
    };
    void Rebuild();

    std::vector<Entry> m_entries;
    std::unordered_map<std::string_view, std::vector<int32_t>> m_sides;
    std::unordered_map<std::string_view, std::vector<int32_t>> m_groups;
    std::unordered_map<std::string_view, PointGrid> m_groupGrids;
};

}  // namespace TriggerSupport
