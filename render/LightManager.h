#pragma once
// The scene root's device light slots: which light holds which of the device's light slots. While the device
// has enough slots they are handed out first come, first served; with more enabled lights than slots the
// lights are weighed by how much they light the visible meshes near the camera, and the heavier ones win.
// The far objects are drawn with every slotted light off except the excluded ones (the suns). Main thread
// only.
#include <cstdint>
#include <vector>

class Layer;
class Light;

class LightManager {
public:
    // Takes the light layer (LAYER_LIGHT, made when missing) and as many slots as Engine3D's used light
    // limit.
    LightManager();
    // Deletes every light of the light layer.
    ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Deletes every light of the light layer now (they give their slots up).
    void DeleteAllLights();
    // Each enabled light's weight: its influence on the visible meshes, weighted by their nearness to the
    // active camera and the light's weight factor.
    void ComputeWeights();
    // Changed lights without a slot take a free one (or one of a disabled light); then they are applied.
    void AssignFreeSlots();
    // The first empty slot, else the first slot of a disabled light (which loses it); -1 when none.
    int32_t FindFreeSlot();
    // As AssignFreeSlots, but a light may also take the slot of a lighter one.
    void AssignSlotsByWeight();
    // As FindFreeSlot, else the slot of the lightest light when it is lighter than the weight (that light
    // loses it and looks again at the next assignment); -1 when none.
    int32_t FindSlotByWeight(float weight);
    // Turns off every slotted light that is not excluded, remembering whether it was on.
    void DisableAll();
    // Turns on again the lights DisableAll turned off.
    void EnableAll();
    // Every light in a slot, and the manager, must write its record again. Returns 1.
    int32_t MarkAllChanged();
    // Empties the slot when the light holds it.
    void ReleaseSlot(int32_t slot, const Light* light);

    Layer* GetLightLayer() const { return m_lightLayer; }

    Layer* m_lightLayer = nullptr;
    int32_t m_enabledCount = 0;
    std::vector<Light*> m_slots;
    int32_t m_changed = 1;

private:
    // Gives the slot to the light, taking it from the light that held it.
    void Assign(int32_t slot, Light* light);
    // The light loses its slot.
    void Evict(int32_t slot);
    template <class FindSlot>
    void AssignSlots(FindSlot find);
};
