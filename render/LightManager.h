#pragma once
// The scene root's device light slots. Until the scene root is built this stand-in holds what the lights keep
// up to date: the number of enabled lights, the light in each device slot (as many slots as Engine3D's used
// light limit when it is made) and the changed flag.
#include <cstddef>
#include <cstdint>
#include <vector>

class Light;

class LightManager {
public:
    LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Empties the slot when the light holds it.
    void ReleaseSlot(int32_t slot, const Light* light);
    // Every light in a slot, and the manager, must write its record again. Returns 1.
    int32_t MarkAllChanged();

    int32_t m_enabledCount = 0;
    std::vector<Light*> m_slots;
    int32_t m_changed = 1;
};
