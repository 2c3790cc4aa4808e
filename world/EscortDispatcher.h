#pragma once
// The escort places around one hull: every escorting AI registers with the dispatcher of the hull it escorts,
// gets an escorter id and asks each update for its place and the hull's velocity; it unregisters when it
// stops escorting. Eighteen places in three rings around and behind the hull come first, then two trailing
// columns; with the script perks on (the AI parameters' useLUAPerkProcessor), the script function
// "escortDispatcher" gives the places instead.
//
// Offsets are in the hull's frame: x to the side, y up, z forward (negative z is behind). Every hull owns one
// and saves it inside its own full form, without separator: a count, then per entry in ascending id order the
// id and the escorter's size. Main thread only.
#include <cstdint>
#include <map>

#include "core/Vec3.h"

class BaseCarcass;
class InputStream;
class OutputStream;

class EscortDispatcher {
public:
    // The distance added to half the hull's size for the rings, and the columns' spacing.
    static constexpr float kRingMargin = 18.0f;
    static constexpr float kColumnSpacing = 36.0f;
    static constexpr int32_t kRingPlaces = 18;

    EscortDispatcher() = default;

    // A new escorter id (taken from the global UniqID counter) for an escorter of the size.
    int32_t Register(float size);
    // An id that is not registered changes nothing.
    void Unregister(int32_t id);
    int32_t GetCount() const { return static_cast<int32_t>(m_escorters.size()); }
    // The escorter's place in ascending id order; -1, logged, for an id not registered.
    int32_t GetEscorterIndex(int32_t id) const;
    // The largest escorter's size; 0 when none is larger.
    float GetLargestEscorterSize() const;
    // The escorter's place in the world and the hull's velocity. Without an owner, logged, both stay as they
    // are; an escorter not registered is given the hull's own position.
    void QueryEscorterPositionAndVelocity(int32_t id, Vec3& place, Vec3& velocity) const;
    // The built-in offset of the index for a hull of the size; zero for -1.
    static Vec3 GetPlaceOffset(int32_t index, float ownerSize);

    // The form above, without separator; the AND of every transfer. Load reads entries one by one, so a
    // count the stream cannot back fails at the stream's end.
    int SaveState(OutputStream& stream) const;
    int LoadState(InputStream& stream);

    void SetOwner(BaseCarcass* owner) { m_owner = owner; }
    BaseCarcass* GetOwner() const { return m_owner; }

private:
    BaseCarcass* m_owner = nullptr;
    std::map<int32_t, float> m_escorters;
};
