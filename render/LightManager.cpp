/*
 * Shares a fixed table of device slots among the lights of one layer. A slot and its light point
 * at each other through m_slots and m_deviceSlot, and both sides must change together. Assignment
 * walks the layer, finds slots for changed, enabled lights that have none, and lets each slotted
 * one write itself to the device. ComputeWeights has to run before AssignSlotsByWeight, which
 * compares the weights stored in the lights. DisableAll and EnableAll form a pair around drawing
 * that should do without the ordinary lights.
 */
#include "render/LightManager.h"

#include "core/Root.h"
#include "render/Camera.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/Light.h"
#include "render/SceneRoot.h"

namespace {

Light* AsLight(LayerObject* object) {
    return dynamic_cast<Light*>(object);
}

}  // namespace

LightManager::LightManager() {
    if (LayerManager* layers = Root::GetLayerManager()) {
        m_lightLayer = layers->GetLayer(LAYER_LIGHT);
        if (!m_lightLayer) m_lightLayer = layers->CreateLayer(LAYER_LIGHT, nullptr, nullptr, 1, 1, 0);
    }
    const Engine3D* engine = Root::GetEngine3D();
    // Without an engine or with a limit of 0 the table is empty, the slot searches return -1 and
    // no light gets a slot.
    m_slots.assign(engine && engine->m_usedLightLimit > 0 ? static_cast<size_t>(engine->m_usedLightLimit) : 0,
                   nullptr);
}

LightManager::~LightManager() {
    // Deleted lights call ReleaseSlot on the current scene root's manager, so this has to happen
    // in the destructor body, while m_slots still exists.
    DeleteAllLights();
}

void LightManager::DeleteAllLights() {
    if (m_lightLayer) m_lightLayer->DeleteAllObjects();
}

void LightManager::ReleaseSlot(int32_t slot, const Light* light) {
    // The holder is compared so that a light can't clear a slot that has since passed to another.
    if (slot >= 0 && slot < static_cast<int32_t>(m_slots.size()) && m_slots[slot] == light)
        m_slots[slot] = nullptr;
}

// Links both sides but does not unlink an earlier holder; the slot must come from one of the Find
// methods, which return it already empty.
void LightManager::Assign(int32_t slot, Light* light) {
    m_slots[slot] = light;
    light->m_deviceSlot = slot;
}

// The device is not told: its slot keeps the old light's data until the new holder's Apply
// overwrites it.
void LightManager::Evict(int32_t slot) {
    if (Light* holder = m_slots[slot]) holder->m_deviceSlot = -1;
    m_slots[slot] = nullptr;
}

int32_t LightManager::FindFreeSlot() {
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (!m_slots[i]) return static_cast<int32_t>(i);
    // The first loop has shown that no slot is empty, so the pointers can be used here without a
    // null test.
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (!m_slots[i]->m_enabled) {
            Evict(static_cast<int32_t>(i));
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t LightManager::FindSlotByWeight(float weight) {
    const int32_t free = FindFreeSlot();
    if (free >= 0 || m_slots.empty()) return free;
    size_t lightest = 0;
    for (size_t i = 1; i < m_slots.size(); ++i)
        if (m_slots[i]->m_weight < m_slots[lightest]->m_weight) lightest = i;
    Light* holder = m_slots[lightest];
    // Only a strictly heavier light displaces the holder, so equal lights don't keep swapping.
    // With holders at 0.9, 0.2 and 0.5, a weight of 0.4 takes slot 1, while 0.2 gets -1.
    if (!(holder->m_weight < weight)) return -1;
    Evict(static_cast<int32_t>(lightest));
    // It looks for a slot again at the next assignment.
    holder->m_changed = 1;
    m_changed = 1;
    return static_cast<int32_t>(lightest);
}

template <class FindSlot>
void LightManager::AssignSlots(FindSlot find) {
    if (!m_lightLayer) return;
    LayerIterator walk(m_lightLayer);
    while (LayerObject* object = walk.Next()) {
        Light* light = AsLight(object);
        // A light that finds no slot never reaches Apply, so it stays changed and is tried again
        // in the next walk.
        if (!light || !light->m_changed) continue;
        if (light->m_deviceSlot < 0) {
            if (!light->m_enabled) continue;
            const int32_t slot = find(light);
            // No slot now: the light stays dark until a later assignment.
            if (slot < 0) continue;
            Assign(slot, light);
        }
        light->Apply();
    }
}

void LightManager::AssignFreeSlots() {
    AssignSlots([this](Light*) { return FindFreeSlot(); });
}

void LightManager::AssignSlotsByWeight() {
    AssignSlots([this](Light* light) { return FindSlotByWeight(light->m_weight); });
}

// All weights are cleared before the camera is looked up, so without a camera or mesh layer they
// are all 0 and no light displaces another. The cost grows with enabled lights times meshes.
void LightManager::ComputeWeights() {
    if (!m_lightLayer) return;
    {
        LayerIterator walk(m_lightLayer);
        while (LayerObject* object = walk.Next())
            if (Light* light = AsLight(object)) light->m_weight = 0.0f;
    }
    SceneRoot* root = SceneRoot::Current();
    Camera* camera = root ? root->GetActiveCamera() : nullptr;
    Layer* meshes = root ? root->GetAllMeshesLayer() : nullptr;
    if (!camera || !meshes) return;
    const Vec3 cameraPosition = camera->GetWorldPosition();

    LayerIterator lights(m_lightLayer);
    while (LayerObject* lightObject = lights.Next()) {
        Light* light = AsLight(lightObject);
        if (!light || !light->m_enabled) continue;
        LayerIterator walk(meshes);
        while (LayerObject* object = walk.Next()) {
            auto* mesh = dynamic_cast<SceneNode*>(object);
            if (!mesh || mesh->GetKind() != SceneNode::kKindMesh || !object->GetVisibleMark()) continue;
            const Vec3 toMesh = mesh->GetWorldPosition() - cameraPosition;
            const float q = Vec3::LengthSquared(toMesh);
            // The direction runs from the camera to the mesh, so a light on the camera's side,
            // which lights the faces in view, counts most, and one behind the mesh counts least.
            const float term = light->Influence(*mesh, Vec3::Normalized(toMesh));
            // A mesh of radius 2 at distance 10 has a nearness of 4 / 100 = 0.04; an influence of
            // 0.5 and a factor of 1 then add 0.02.
            const float nearness = q < 1e-7f ? 3.0f : 2.0f * mesh->GetLocalBound().bound.radius / q;
            light->m_weight += term * nearness * light->m_weightFactor;
        }
    }
}

// The lights keep their slots, but a disabled holder counts as free, so an assignment before
// EnableAll may give those slots away. A second call before EnableAll would remember the lights as
// off.
void LightManager::DisableAll() {
    if (!m_lightLayer) return;
    LayerIterator walk(m_lightLayer);
    while (LayerObject* object = walk.Next()) {
        Light* light = AsLight(object);
        if (!light || light->m_deviceSlot < 0 || light->m_excluded) continue;
        light->m_rememberedEnabled = light->m_enabled;
        if (light->m_enabled) {
            --m_enabledCount;
            light->m_changed = 1;
            m_changed = 1;
        }
        light->m_enabled = 0;
        light->Apply();
    }
}

void LightManager::EnableAll() {
    if (!m_lightLayer) return;
    LayerIterator walk(m_lightLayer);
    while (LayerObject* object = walk.Next()) {
        Light* light = AsLight(object);
        if (!light || light->m_excluded || !light->m_rememberedEnabled) continue;
        // A light that is already on is not counted twice.
        if (!light->m_enabled) {
            ++m_enabledCount;
            light->m_changed = 1;
            m_changed = 1;
        }
        light->m_enabled = 1;
        // Does nothing for a light that has lost its slot meanwhile; its changed flag brings it
        // into the next assignment.
        light->Apply();
    }
}

int32_t LightManager::MarkAllChanged() {
    if (m_lightLayer) {
        LayerIterator walk(m_lightLayer);
        while (LayerObject* object = walk.Next()) {
            Light* light = AsLight(object);
            if (light && light->m_deviceSlot >= 0) light->m_changed = 1;
        }
    }
    m_changed = 1;
    return 1;
}
