#pragma once
// The opening and closing show of a portal: three glow meshes that appear and turn slowly, a screen flash, a
// particle system and a turning one; after the open time the outer glow goes, the inner one spins fast and
// both shrink away within a second. A layer object of LAYER_OBJECTS that makes, drives and deletes these
// pieces and draws nothing itself. Main thread only.
#include <cstdint>

#include "core/Quaternion.h"
#include "core/String.h"
#include "core/Vec3.h"
#include "render/LayerObject.h"

class MeshObject;
class SceneNode;

// The object a glow belongs to, held by one counted reference that Release gives back: the game's portal
// carcass, or the placeholder carcass a script makes for a free-standing glow.
class PortalGlowOwner {
public:
    virtual ~PortalGlowOwner() = default;
    // Deleted, or flagged as deleted.
    virtual int32_t IsGone() const = 0;
    virtual SceneNode* GetMeshNode() const = 0;
    virtual const char* GetOwnerName() const = 0;
    virtual void FlagDeleted() = 0;
    virtual void Release() = 0;
};

class PortalGlow : public LayerObject {
public:
    enum Phase : int32_t { kWaiting = 0, kOpen, kClosing, kDone };

    // On the owner's mesh (the scene's world node without an owner); the owner's reference is given back at
    // once when there is no node to hang the pieces under.
    PortalGlow(PortalGlowOwner* owner, float openTime, const char* systemName, const char* spinSystemName,
               float startDelay);
    // Deletes the glow meshes still held and gives the owner back.
    ~PortalGlow() override;

    void Update2(float dt) override;

    // Every glow whose owner is gone gives the owner back at once, as its next update would: a clean-up
    // that purges the deleted objects before any further frame finds them free.
    static void ReleaseGoneOwners();

    int32_t GetPhase() const { return m_phase; }
    MeshObject* GetGlow(int32_t i) const { return i == 0 ? m_glow1 : i == 1 ? m_glow2 : m_glow3; }

private:
    void ReleaseOwner();
    // Gives a gone owner back and marks the glow for deletion; 1 when it did.
    int32_t DropGoneOwner();

    PortalGlowOwner* m_owner = nullptr;
    int32_t m_hasOwner = 0;
    SceneNode* m_parent = nullptr;
    float m_elapsed = 0.0f;
    Vec3 m_offset;
    Quaternion m_rotation = Quaternion::Identity;
    MeshObject* m_glow1 = nullptr;
    MeshObject* m_glow2 = nullptr;
    MeshObject* m_glow3 = nullptr;
    String m_systemName;
    String m_spinSystemName;
    float m_startDelay = 0.0f;
    float m_openTime = 0.0f;
    int32_t m_phase = kWaiting;
};
