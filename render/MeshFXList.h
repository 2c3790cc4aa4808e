#pragma once
// The effects attached to one mesh (shader and material effects, which the visual effects define); a base of
// every MeshObject. The list owns its effects. Main thread only.
#include <cstdint>

#include "core/EngineList.h"

// One effect on a mesh.
class MeshFX {
public:
    MeshFX() = default;
    virtual ~MeshFX() = default;
    MeshFX(const MeshFX&) = delete;
    MeshFX& operator=(const MeshFX&) = delete;

    // Advances the effect; 0 when it has ended and may be deleted.
    virtual int32_t Update(float timeStep) = 0;
    // 0 for a shader effect (a mesh holds one at most), nonzero for every other kind.
    virtual int32_t IsOtherKind() const { return 1; }
};

class MeshFXList {
public:
    MeshFXList() = default;
    // Deletes every effect left.
    virtual ~MeshFXList();
    MeshFXList(const MeshFXList&) = delete;
    MeshFXList& operator=(const MeshFXList&) = delete;

    // Takes the effect into the list (owned).
    void AddFX(MeshFX* effect);
    // Updates every effect; each whose update returns 0 is removed and deleted.
    void UpdateFX(float timeStep);
    // The first shader effect of the list; null when none.
    MeshFX* FindShaderFX();
    // Takes the effect out of the list (not deleted); 1 when it was there.
    int32_t RemoveFX(MeshFX* effect);
    // Deletes every effect: the mesh does so first thing in its destruction, while its sub-meshes exist.
    void DeleteAllFX();
    int32_t GetFXCount() const { return m_effects.Count(); }
    // The effect at an index; null outside 0..count-1.
    MeshFX* GetFX(int32_t i) { return m_effects.GetAt(i); }

private:
    EngineListOf<MeshFX> m_effects;
};
