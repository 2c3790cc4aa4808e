/*
 * Turns a formation's six offsets into world places for a flight's ships. ComputePlaces asks the
 * formation through the virtual GetPlaces, rotates each offset and adds the leader's position. The
 * built-in shape is computed anew on each call, while the script shape is kept until its size or
 * count changes.
 */
#include "crew/FlightFormation.h"

#include "world/ScriptParam.h"

void FlightFormation::ComputePlaces(FlightFormation& formation, const Quaternion& orientation,
                                    const Vec3& leader, int32_t count, float size, std::vector<Vec3>& out) {
    FormationPlaces offsets{};
    formation.GetPlaces(size, count, offsets);
    out.clear();
    for (int32_t i = 0; i < count; ++i) {
        const size_t last = offsets.size() - 1;
        // With last = 5, index 6 gets twice the sixth offset and index 7 three times it.
        Vec3 offset = i < static_cast<int32_t>(offsets.size())
                          ? offsets[static_cast<size_t>(i)]
                          : offsets[last] * static_cast<float>(i - static_cast<int32_t>(last) + 1);
        Quaternion::RotateVector(orientation, offset);
        out.push_back(leader + offset);
    }
}

void DefaultFlightFormation::GetPlaces(float size, int32_t, FormationPlaces& places) {
    const float a = 2.0f * size;
    places = {Vec3{0.0f, 0.0f, 0.0f},   Vec3{a, 0.0f, -1.5f * a},         Vec3{-a, 0.0f, -2.0f * a},
              Vec3{0.0f, a, -3.0f * a}, Vec3{0.0f, -0.5f * a, -3.5f * a}, Vec3{0.0f, 0.0f, -5.0f * a}};
}

void ScriptFlightFormation::GetPlaces(float size, int32_t count, FormationPlaces& places) {
    // m_filled forces the first script call even when the arguments equal the initial zeros.
    if (!m_filled || size != m_size || count != m_count) {
        ScriptParam call(static_cast<int32_t>(m_places.size()), m_function.Text(), 2);
        call.PushNumber(size);
        call.PushNumber(static_cast<float>(count));
        call.Execute();
        m_size = size;
        m_count = count;
        m_filled = true;
        for (size_t i = 0; i < m_places.size(); ++i)
            call.GetVector3(static_cast<int32_t>(i) + 1, m_places[i]);
    }
    places = m_places;
}
