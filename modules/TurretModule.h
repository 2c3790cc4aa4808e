#pragma once
// Turrets: guns with moving meshes of their own. The turret body (the module's own mesh on the hull's
// turret point) turns about its vertical axis and the barrels mesh on it rises and falls between the limits
// its reference point names; each barrel has a gun point and the shots leave from them in turn. A turret
// picks its own target at random among the hostile ships it can reach unless it was given one, turns toward
// the lead-aimed point at its angular speeds and fires only while the barrels point at the target and clear
// of its own hull. TurretGK is the same on the GK turret points. Main thread only.
#include <vector>

#include "core/Transform.h"
#include "modules/GunModule.h"

class MeshObject;

// What the pilots' AI and the interface ask of a turret's targeting.
class TurretControl {
public:
    virtual ~TurretControl() = default;
    virtual void EnableAutoTargeting() = 0;
    virtual void DisableAutoTargeting() = 0;
};

class TurretModule : public GunModule, public TurretControl {
public:
    static constexpr int32_t kClassID = 21;

    TurretModule();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int HasOwnMesh() const override { return 1; }
    int IsReady() const override { return 1; }

    // The weapon's form, then the commanded target's id.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    // Both set the meshes up again at the next update.
    void OnAttach() override;
    int OnAfterMinimalLoad() override;

    // The current barrel's gun point; the weapon's own point without barrels.
    AttachPoint GetAttachPoint() const override;
    // Lead aiming from the barrels with the bullet's speed.
    void CalcPredictedPointToShoot() override;
    // The bullet from the current barrel; the next shot leaves from the next one.
    void Shoot(const AttachPoint& point, const Vec3& aimOffset, int32_t flag) override;
    float GetDamage() const override { return bulletParams.damage.Get(); }
    // The turning, the choice of targets and the fire cycle.
    void Update2(float dt) override;

    // Only keeps the commanded target; the next update chooses.
    GameObject* SetTarget(GameObject* target, int32_t mode, int32_t unused) override;
    void ClearTarget() override;
    void EnableAutoTargeting() override;
    void DisableAutoTargeting() override;

    // 0 when the current barrel points into the own hull.
    virtual int IsBarrelClear() const;
    // The barrels' world position; the origin when not set up on a live ship.
    virtual Vec3 GetTurretOrigin() const;

    // Takes the body, the barrels' limits and mesh and the gun points; logged failures still count as set up.
    void SetupMeshes();
    // The commanded target when it can be reached, else a random reachable hostile; 1 for a new choice.
    int ChooseTarget();
    // Whether the object can be met by a bullet within the barrels' limits and the range.
    int CanReach(GameObject* object);
    // Releases a target whose pilot's group is not hostile to the own pilot's group.
    void DropFriendlyTarget();
    // Whether the world point's elevation lies within the barrels' limits.
    int WithinElevation(const Vec3& point);

    // Angles (radians) from the rest position.
    float GetAzimuth() const;
    float GetElevation() const;
    // Turns toward the angles within one step of the angular speeds.
    void TurnStep(float azimuth, float elevation, float dt);
    void TurnTowards(const Vec3& point, float dt);
    void ApplyAngles(float azimuth, float elevation);

    float GetLowestElevation() const { return m_lowestElevation.Get(); }
    float GetHighestElevation() const { return m_highestElevation.Get(); }
    const String& GetBarrelsMeshName() const { return m_barrelsMeshName.Get(); }
    int32_t GetBarrelIndex() const { return m_barrelIndex.Get(); }
    int32_t GetGunPointCount() const { return static_cast<int32_t>(m_gunPoints.size()); }
    int32_t IsAutoTargeting() const { return m_autoTargeting.Get(); }
    MeshObject* GetBodyMesh() const { return m_body; }
    MeshObject* GetBarrelsMesh() const { return m_barrels; }
    GameObject* GetCommandedTarget() const { return m_commanded.Read(); }

    StoredFloat azimuth_rotation_speed;
    StoredFloat rise_angle_rotation_speed;
    BulletParams bulletParams;

protected:
    // The class's name in its log lines, and the gun-point message's prefix.
    virtual const char* GetLogName() const { return "TurretModule"; }
    virtual const char* GetGunPointLogPrefix() const { return ""; }

private:
    // The point carried into the barrels' rest frame.
    Vec3 ToBarrelsFrame(const Vec3& point);
    // The wanted azimuth and elevation of a point in the barrels' rest frame.
    static void DesiredAngles(const Vec3& p, float& azimuth, float& elevation);
    // The turret's ship when it is fitted to a live one.
    ShipCarcass* GetLiveShip() const;
    // The fire cycle of a gun with the turret's tests.
    void Fire(float dt);
    // A shot leaves only on a solution, with the current barrel clear of the own hull; the burst waits
    // otherwise.
    bool AimFirstShot(Vec3& offset) override;
    bool AimNextShot(Vec3& offset) override;
    void ResetSetup();

    StoredFloat m_lowestElevation;
    StoredFloat m_highestElevation;
    StoredString m_barrelsMeshName;
    StoredInt m_barrelIndex;
    StoredBool m_autoTargeting{1};
    StoredFloat m_switchTimer;

    MeshObject* m_body = nullptr;     // the module's own mesh (its record's)
    MeshObject* m_barrels = nullptr;  // a child of the body
    Transform m_bodyRest;
    Transform m_barrelsBase;
    std::vector<AttachPoint> m_gunPoints;
    GamePointer m_commanded;
    int32_t m_setUp = 0;
};

class TurretGK : public TurretModule {
public:
    static constexpr int32_t kClassID = 25;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

protected:
    const char* GetLogName() const override { return "TurretGK"; }
    const char* GetGunPointLogPrefix() const override { return "TurretGK::Update: "; }
};
