#pragma once
// Formations: six places around a flight's leader, as offsets in the leader's level frame (x to the side, y
// up, z forward; place 0 is the leader's), scaled by the flight's largest ship. "DefaultShipFormation" and
// "shipFormation" are built in; any other name is a script function that, given the largest ship size and
// the ship count, returns the six offsets as Vector3 tables. A script formation asks the scripts again only
// when the size or the count changed; a missing function or a result that is no Vector3 is reported by the
// script call and gives the zero offset (the leader's own place). Main thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "core/Quaternion.h"
#include "core/String.h"
#include "core/Vec3.h"

using FormationPlaces = std::array<Vec3, 6>;

class FlightFormation {
public:
    virtual ~FlightFormation() = default;
    // The six offsets for the flight's largest ship size and ship count.
    virtual void GetPlaces(float size, int32_t count, FormationPlaces& places) = 0;

    // The first count places in the world: each offset turned by the orientation and moved to the leader.
    // Places past the six continue the line behind the sixth, one sixth-place step further each.
    static void ComputePlaces(FlightFormation& formation, const Quaternion& orientation, const Vec3& leader,
                              int32_t count, float size, std::vector<Vec3>& out);
};

class DefaultFlightFormation : public FlightFormation {
public:
    void GetPlaces(float size, int32_t count, FormationPlaces& places) override;
};

class ScriptFlightFormation : public FlightFormation {
public:
    explicit ScriptFlightFormation(const char* function) : m_function(function) {}
    void GetPlaces(float size, int32_t count, FormationPlaces& places) override;
    const String& GetFunction() const { return m_function; }

private:
    String m_function;
    float m_size = 0.0f;
    int32_t m_count = 0;
    bool m_filled = false;
    FormationPlaces m_places{};
};
