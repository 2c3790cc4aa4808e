/*
 * Runs a mesh's effects on each update and deletes those that have ended, while RemoveFX only
 * unlinks an effect and leaves the caller to delete it.
 */
#include "render/MeshFXList.h"

MeshFXList::~MeshFXList() {
    DeleteAllFX();
}

void MeshFXList::DeleteAllFX() {
    // An effect's destructor may look at the list: take each out before it goes.
    while (m_effects.Count() > 0) delete m_effects.RemoveAt(m_effects.Count() - 1);
}

MeshFX* MeshFXList::FindShaderFX() {
    for (int32_t i = 0; i < m_effects.Count(); ++i)
        if (!m_effects.GetAt(i)->IsOtherKind()) return m_effects.GetAt(i);
    return nullptr;
}

int32_t MeshFXList::RemoveFX(MeshFX* effect) {
    return effect && m_effects.Remove(effect) ? 1 : 0;
}

void MeshFXList::AddFX(MeshFX* effect) {
    if (effect) m_effects.Append(effect);
}

void MeshFXList::UpdateFX(float timeStep) {
    for (int32_t i = 0; i < m_effects.Count();) {
        MeshFX* effect = m_effects.GetAt(i);
        if (effect->Update(timeStep)) {
            // The index moves on only past a kept effect; after a removal the same place is looked
            // at again.
            ++i;
        } else {
            m_effects.RemoveAt(i);
            delete effect;
        }
    }
}
