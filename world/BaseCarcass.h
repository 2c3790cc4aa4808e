#pragma once
// The hull: every object that flies or floats in a location (ships, stations, portals, loose objects,
// rockets, wreckage). It joins a description record read from the object databases with a mesh in the world
// scene, a seven-point physics body, a command port, a working sound, attached effects, in-flight markers and
// a destruction sequence.
//
// Each frame (the second layer pass) the hull steps its body, repairs a broken transformation and leaves a
// pending move for the collision pass, which moves the mesh (ApplyPendingMove). Damage lowers the hit points;
// at 0 the hull explodes through its explosion script (splinters, a burning stage, wreck pieces) and deletes
// itself. Every hull is a member of LAYER_GAMECARCAS.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Quaternion.h"
#include "world/AbstractModule.h"
#include "world/CommandPort.h"
#include "world/EscortDispatcher.h"
#include "world/Vec3d.h"

class CarcassExplosionParams;
class HudMarker;
class InternedString;
class KinematicCarcass;
class MeshObject;
class RefPoint;
class SceneNode;
class SoundObject;
struct CollisionInfo;

class BaseCarcass : public AbstractModule, public CommandPort {
public:
    static constexpr int32_t kClassID = 2;
    // How far the NaN repair looks for a free place along +Z, in steps of the hull's size.
    static constexpr int32_t kFreePlaceSteps = 512;

    // The body at the origin (damping 0.35, sizes 1, limit 200, rest speed 0.0001), no mesh; joins
    // LAYER_GAMECARCAS.
    BaseCarcass();
    // Lets the mesh go (its layer deletes it) and deletes the body, markers, working sound and explosion
    // parameters.
    ~BaseCarcass() override;

    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // Saved forms (see the .cpp for their layout). The short forms keep no position: they serve for hulls
    // kept out of space, and a hull comes back from one with full hit points and its enabled state.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    // Completes explosion_script with ".esc"; 1.
    int OnAfterLoad() override;
    int MinimalSaveState(OutputStream& stream) override;
    int MinimalLoadState(InputStream& stream) override;
    // Shows or hides the hull after its enabled and shown flags; 1.
    int OnAfterMinimalLoad() override;

    // A new id, full hit points and the mesh of mesh_name; 0 when the mesh name was missing. Then the
    // working sound and the completed explosion script.
    int InitInstance() override;
    // The body's total mass.
    float GetMass() const override;
    // Stores the value and gives it to the body (0 or less: infinite).
    void SetMass(float mass) override;
    // A hull put into an inventory is disabled.
    void OnPutIntoInventory(GameModules::Inventory* inventory) override;
    // The base's parse, then the mass goes to the body.
    int OnParsed(XML::XMLElement* element) override;

    // The signature sensors see: the stored value here (ships work theirs out from it).
    virtual float GetEPR() { return m_epr.Get(); }
    virtual void SetEPR(float value) { m_epr.Set(value); }
    // Moves the mesh (with flag, its world transform at once) and the body.
    virtual void SetPosition(const Vec3& position, int32_t flag);
    virtual void SetOrientation(const Quaternion& rotation, int32_t flag);
    // Nothing when unchanged unless forced; otherwise enabled and collidable take the value, the body stops
    // and the mesh's effects follow.
    virtual void SetEnabled(int32_t on, int32_t force);
    virtual void ResetRefPointEffects();

    // Damage (see the .cpp). ApplyDamage returns the hit points left (0 once exploding).
    virtual float ApplyDamage(float amount, int32_t kind, const Vec3& argument, const CollisionInfo* hit,
                              GameObject* pilot);
    virtual void AddCollisionDamage(float amount) { m_collisionDamage.Set(m_collisionDamage.Get() + amount); }
    virtual int SpawnHeavyDamageFX(int32_t kind, const Vec3& argument, const CollisionInfo* hit);
    virtual float ApplyDamageSimple(float amount, const Vec3& argument, GameObject* source);

    // Every reference point of the type; 0 without a mesh.
    virtual int GetRefpoints(const InternedString& type, std::vector<RefPoint*>& out);
    // The point named so after trimming and upper-casing; null for an empty name or none.
    virtual RefPoint* FindRefpoint(const char* name);

    // Plays the explosion script; 1 when a burning stage started, 0 when the hull went at once or was already
    // exploding.
    virtual int Explode();
    // Takes the mesh of the name (or the prepared one); 0 when the name was empty ("empty_mesh" is used).
    virtual int InitCarcass(const char* meshName);
    // Lets the mesh go; 1.
    virtual int ReleaseMesh();
    virtual const String& GetExplosionScriptText() const { return m_explosionScript.Get(); }
    // The name the wreck's mesh is made from.
    virtual const String& GetDestroyedMeshName() const { return m_explosionScript.Get(); }
    // Called just before the hull deletes itself at the end of a destruction; 0 here.
    virtual int OnDestroyed() { return 0; }
    // The mesh's shown state for a live, enabled hull with a mesh, else 0.
    virtual int IsMeshShown() const;
    virtual int Show();
    virtual int Hide();
    // 0 keeps the wreck in one piece.
    virtual int SplitsWreck() const { return 1; }

    // The frame update (the second layer pass).
    void Update2(float dt) override;
    // Deletion: leaves the camera targets, lets the mesh go, into LAYER_GAMETRASH, markers deleted.
    void OnDelete() override;
    // The command port: 1 when the command's kind shares a bit with the mask.
    int PostCommand(const Command* command) override;

    // The collision pass's side of the pending move.
    void ApplyPendingMove();
    void SetPendingDisplacement(const Vec3& displacement) {
        m_pendingDisplacement = displacement;
        m_pendingDisplacementFlag.Set(1);
    }
    // With the flag 0 the rotation becomes the identity.
    void SetPendingRotation(const Quaternion& rotation, int32_t flag);
    const Quaternion& GetPendingRotation() const { return m_pendingRotation; }
    // A random unit vector from the engine's generator (+Z when the draw is the zero vector).
    static Vec3 RandomDirection();
    void OnCollision(const CollisionInfo& info);
    // 1 when the hull's mesh, moved to the position, overlaps no other live and collidable hull (the mesh
    // goes back afterwards); 0 without a mesh.
    int IsPositionFree(const Vec3& position);

    // Effects attached by scripts: "BOUNDELLIPSEFX", "PARTICLESYSTEM", "FLASHFX" or "EXPLOSION"; 0 without
    // a mesh or for another kind.
    int AttachEffect(const char* kind, const char* effectName, const Vec3& position);
    // Deletes the attached effect nodes whose names contain the text; 1 when one went.
    int RemoveEffects(const char* text);

    // Markers of the in-flight interface.
    void ShowHudMarker(int32_t on);
    void SetHudMarkerMode(int32_t mode);
    void ShowHudOverlay(int32_t on);
    HudMarker* GetHudOverlay() const { return m_hudOverlay; }
    void SetMarkerTime(float seconds) { m_markerTime = seconds; }
    // The marker and the overlay look at the hull again now (its relation to the player, its flight).
    void RefreshMarkers();

    // The mesh's world position; logged and the zero vector without a mesh.
    Vec3 GetPosition() const;
    Quaternion GetOrientation() const;
    // Body readings in floats: the centre's velocity, one point's position and velocity.
    Vec3 GetBodyVelocity() const;
    Vec3 GetPointPosition(int point) const;
    Vec3 GetPointVelocity(int point) const;
    void AddImpulseToPoint(const Vec3& impulse, int point);
    void ApplyImpulseAtPosition(const Vec3& impulse, const Vec3& position);
    // The display name; for a ship with a live pilot and none of its own, the pilot's group.
    String GetDisplayName();
    // The group name shown for the hull (scripts set it).
    void SetDisplayName(const char* text) { m_displayName.Set(String(text)); }
    // The slot-type name of a module by its class; "UNKNOWN" for anything else.
    static InternedString GetModuleSlotType(const GameObject* module);

    // What the camera and labels read.
    SceneNode* GetSceneNode() const override;
    float GetRadius() const override { return m_size; }
    int32_t IsActive() const override { return m_enabled.Get(); }

    MeshObject* GetMesh() const { return m_mesh; }
    // A mesh made by whoever built the hull, adopted by the next InitCarcass.
    void SetPreparedMesh(MeshObject* mesh) { m_preparedMesh = mesh; }
    KinematicCarcass& GetBody() const { return *m_body; }
    float GetSize() const { return m_size; }
    // The radius of the mesh's bounding sphere: half the size.
    float GetBoundingRadius() const { return m_size * 0.5f; }
    int32_t IsEnabled() const { return m_enabled.Get(); }
    int32_t IsCollidable() const { return m_collidable.Get(); }
    void SetCollidable(int32_t on) { m_collidable.Set(on); }
    int32_t IsShown() const { return m_shown.Get(); }
    int32_t IsExplosionRunning() const { return m_explosionRunning; }
    float GetExplosionTimer() const { return m_explosionTimer; }
    float GetCollisionDamage() const { return m_collisionDamage.Get(); }
    int32_t IsInvulnerable() const { return m_invulnerable; }
    void SetInvulnerable(int32_t on) { m_invulnerable = on; }
    void SetAttackWatchCount(int32_t count) { m_attackWatchCount = count; }
    int32_t GetAttackWatchCount() const { return m_attackWatchCount; }
    // The watchers' evaluations since the attacking groups were last emptied; every watcher evaluates once
    // per trigger tick, so it is back at 0 between ticks and is not saved.
    int32_t& AttackTicks() { return m_attackTicks; }
    const std::vector<InternedString>& GetAttackingGroups() const { return m_attackingGroups; }
    std::vector<InternedString>& AttackingGroups() { return m_attackingGroups; }
    EscortDispatcher& GetEscortDispatcher() { return m_escortDispatcher; }
    int32_t HasPendingDisplacement() const { return m_pendingDisplacementFlag.Get(); }
    const Vec3& GetPendingDisplacement() const { return m_pendingDisplacement; }
    int32_t HasPendingRotation() const { return m_pendingRotationFlag.Get(); }
    int32_t GetUpdateSlot() const { return m_updateSlot; }
    HudMarker* GetHudMarker() const { return m_hudMarker; }

    // The stored variables, in their saved order after those of the module base.
    StoredFloat m_epr;
    StoredBool m_pendingDisplacementFlag;
    StoredBool m_pendingRotationFlag;
    StoredBool m_collidable{1};
    StoredBool m_enabled{1};
    StoredBool m_shown{1};
    StoredString m_explosionScript;
    StoredBool m_silence;
    StoredString m_workSound;
    StoredBool m_alwaysVisible;  // the player sees a ship with this set wherever it is
    StoredFloat m_collisionDamage;
    StoredString m_displayName;

    // Tests: the global counter that hands out the reduced-rate update slots.
    static void ResetUpdateSlotsForTests();
    // Counts every change that may move a hull's mesh or add or remove a hull: while it stays the same, a
    // record of where the hulls are holds.
    static uint32_t GetPlacementCount();
    // The part of that count that moved this hull's own mesh or made or let go of it.
    uint32_t GetOwnPlacementCount() const { return m_ownPlacements; }

protected:
    // The explosion script's parameters, read once per script name; null without a script or when it
    // cannot be read.
    const CarcassExplosionParams* LoadExplosionParams();
    // Notes the attacker's group among those attacking the hull, while it is watched.
    void RecordAttack(const CollisionInfo* hit);

private:
    // Counts a placement, globally and as the hull's own.
    void NotePlacement();
    // Creates the working sound at the mesh; 0 when none was made.
    int CreateWorkSound();
    void DeleteWorkSound();
    // explosion_script gets ".esc" when it has no extension.
    void CompleteExplosionScript();
    void UpdateExplosion(float dt);
    // Places body and mesh at the position with the orientation and restarts the body's rest detection.
    void PlaceBodyAndMesh(const Vec3d& position, const Quaternion& rotation);
    void RepairBrokenTransformation();
    // The move that takes the mesh to the body's reading.
    void RecordPendingMove(const Vec3d& position, const Quaternion& rotation);
    void ThrowSplinters(int32_t meshCount, int32_t maxThrowCount, float lifeTime, const String& suffix,
                        const String& fireSystem, float baseScale, float addScale);
    // The wreck pieces; the first piece's mesh, null when none was made.
    MeshObject* LeaveWreck(const String& fireEffect, float fireLength, float randomAdd, int32_t flameCount,
                           float flameSize);
    void RandomKick();
    void DestroyMarkers();
    void LogBrokenTransformation(const char* verb);
    // Writes and reads the effects attached by scripts.
    int SaveAttachedEffects(OutputStream& stream);
    int LoadAttachedEffects(InputStream& stream);

    std::unique_ptr<KinematicCarcass> m_body;
    float m_markerTime = 0.0f;
    float m_explosionTimer = 0.0f;
    int32_t m_explosionRunning = 0;
    std::unique_ptr<CarcassExplosionParams> m_explosionParams;
    String m_explosionParamsName;
    MeshObject* m_mesh = nullptr;          // deleted through its layer
    MeshObject* m_preparedMesh = nullptr;  // adopted by the next InitCarcass
    float m_size = 0.1f;
    uint32_t m_ownPlacements = 0;
    EscortDispatcher m_escortDispatcher;
    Vec3 m_pendingDisplacement;
    Quaternion m_pendingRotation;
    float m_pendingExtra[3] = {1.0f, 1.0f, 1.0f};  // saved and loaded only
    int32_t m_pendingExtraInt = 0;
    int32_t m_collidedThisUpdate = 0;
    HudMarker* m_hudMarker = nullptr;   // owned
    HudMarker* m_hudOverlay = nullptr;  // owned
    int32_t m_overlayRequested = 0;
    int32_t m_markerShown = 0;
    int32_t m_markerMode = 0;
    int32_t m_markerRequested = 0;
    int32_t m_invulnerable = 0;
    int32_t m_mothershipLoss = 0;
    SoundObject* m_workSoundNode = nullptr;  // owned; a child of the mesh
    int32_t m_attackWatchCount = 0;
    int32_t m_attackTicks = 0;
    std::vector<InternedString> m_attackingGroups;
    int32_t m_updateSlot = -1;
    int32_t m_showSettleCount = 2;
};
