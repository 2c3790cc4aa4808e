#include "render/LightManager.h"

#include "render/Engine3D.h"
#include "render/Light.h"

LightManager::LightManager() {
    const Engine3D* engine = Engine3D::Get();
    const int32_t slots = engine ? engine->m_usedLightLimit : 8;
    m_slots.assign(slots > 0 ? static_cast<size_t>(slots) : 0, nullptr);
}

void LightManager::ReleaseSlot(int32_t slot, const Light* light) {
    if (slot >= 0 && static_cast<size_t>(slot) < m_slots.size() &&
        m_slots[static_cast<size_t>(slot)] == light)
        m_slots[static_cast<size_t>(slot)] = nullptr;
}

int32_t LightManager::MarkAllChanged() {
    for (Light* light : m_slots)
        if (light) light->m_changed = 1;
    m_changed = 1;
    return 1;
}
