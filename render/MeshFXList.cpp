#include "render/MeshFXList.h"

MeshFXList::~MeshFXList() {
    m_effects.DeleteAll();
}

void MeshFXList::AddFX(MeshFX* effect) {
    if (effect) m_effects.Append(effect);
}

void MeshFXList::UpdateFX(float timeStep) {
    for (int32_t i = 0; i < m_effects.Count();) {
        MeshFX* effect = m_effects.GetAt(i);
        if (effect->Update(timeStep)) {
            ++i;
        } else {
            m_effects.RemoveAt(i);
            delete effect;
        }
    }
}
