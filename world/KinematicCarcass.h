#pragma once
// The physics body of every hull: a rigid body of seven point masses in a ParticleSet, held together by all
// 21 pairwise distance constraints. Impulses are accumulated per point between steps and applied at the start
// of the next Step, which then advances the set in fixed-size sub-steps. The centre point is the body's
// position; the directions from the centre to the +Z and +Y tips give its orientation. A body whose watched
// points have averaged out over the last 30 sub-steps is stopped outright; one knocked into a tangle its
// constraints cannot undo is laid out anew.
//
// Points: 0 centre (0.28 of the mass), 1 +Z tip, 2 -Z, 3 -X, 4 +X, 5 +Y, 6 -Y (0.12 each); tips lie at half
// the body's size along their axis. Main thread only.
#include <cstdint>
#include <memory>

#include "core/Quaternion.h"
#include "core/StoredVariable.h"
#include "world/ParticleSet.h"

class KinematicCarcass : public VarStruct {
public:
    static constexpr int kPointCount = 7;
    static constexpr int kRingLength = 30;
    // The longest frame stepped in one piece, and the sub-step of longer frames.
    static constexpr double kSingleStepLimit = 0.04766666666666667;
    static constexpr double kSubStep = 0.03666666666666667;

    // A mass of 0 or less is infinite: such a body never moves.
    KinematicCarcass(const Vec3d& position, float mass, float damping, float sizeZ, float sizeX, float sizeY,
                     float limit, float restSpeed);
    ~KinematicCarcass() override;

    // The centre point's position.
    Vec3d GetPosition() const;
    // The rotation whose Z and Y axes point from the centre to the +Z and +Y tips, normalised.
    Quaternion GetOrientation() const;
    double GetTotalMass() const;
    // The centre takes 0.28 of the mass, each tip 0.12; 0 or less is infinite.
    void SetMass(float mass);
    void SetDamping(float damping);
    // Puts the tips at half the sizes from the centre (each opposite tip along its partner's reversed
    // direction) and rebuilds the constraints.
    void SetSize(float sizeZ, float sizeX, float sizeY);
    // Moves every point by the offset to the new centre (nothing below 0.001); velocities stay.
    void SetPosition(const Vec3d& position);
    // Lays the points out anew about the centre (nothing for a turn below 0.1 degree); velocities stay.
    void SetOrientation(const Quaternion& rotation);
    // Lays the points out around the position with the rotation, clears the impulses, stops every point and
    // restarts the rest detection from nothing.
    void Place(const Vec3d& position, const Quaternion& rotation);
    void StopAllPoints();
    // Empties every point's impulse accumulator.
    void ClearImpulses();
    void StopPoint(int point);
    // Adds to one point's accumulator; a point number outside 0..6 is ignored.
    void AddImpulseToPoint(int point, const Vec3d& impulse);
    // The whole impulse goes to the point nearest to the position, given in the body's own frame (ties: the
    // lower number). A NaN impulse is logged and applied all the same.
    void ApplyImpulseAtPosition(const Vec3d& impulse, const Vec3d& position);
    // Advances the body by dt (> 0) seconds; an infinite body keeps its impulses and does not move.
    void Step(float dt);

    // The particle id of a point 0..5; any other number gives point 6's.
    uint32_t GetPointParticle(int point) const;
    const PhysicsParticle& GetPoint(int point) const;
    const ParticleSet& GetParticleSet() const { return *m_set; }
    const Vec3d& GetImpulse(int point) const { return m_impulses[point]; }
    float GetSizeZ() const { return m_sizeZ.Get(); }
    float GetSizeX() const { return m_sizeX.Get(); }
    float GetSizeY() const { return m_sizeY.Get(); }

    // The rest rings' state; the hull resets it after repairing a broken transformation.
    StoredBool m_ringFull;
    StoredInt m_ringIndex{-1};
    // Set and cleared by the pilot AI; the body only saves it.
    StoredBool m_aiFlag;

    // The stream form: the members, the running sums, the accumulators, the rings, the point ids and the
    // particle set. Load fails on a ring position outside the rings and on a point id the loaded set does
    // not hold, so a loaded body never reaches an unknown particle.
    int Save(OutputStream& stream) override;
    int Load(InputStream& stream) override;

private:
    void BuildBody(const Vec3d& position, float mass, float damping, float limit, float restSpeed);
    void BuildConstraints();
    // Writes the layout of the sizes around centre with the rotation into every point's position and
    // predicted position.
    void LayOut(const Vec3d& centre, const Quaternion& rotation);
    int LoadChecked(InputStream& stream);
    void SubStep(double h);
    void DetectRest();
    // Whether a constraint's length is far from its rest length after a step.
    bool IsTangled() const;
    // A hard knock can push a tip through the centre into a flattened tangle that the constraints hold in
    // place: it shakes there for ever, and the hull's orientation with it, which no steering can right. Such
    // a body is laid out anew about its centre with the orientation its tips give, and moves on with its
    // momentum and no spin.
    void RestoreTangledShape();
    // Finds the seven points' particles again after the set was built or replaced.
    void CachePoints();
    PhysicsParticle& Point(int point) { return *m_points[point]; }
    const PhysicsParticle& Point(int point) const { return *m_points[point]; }

    StoredFloat m_sizeZ;
    StoredFloat m_sizeX;
    StoredFloat m_sizeY;
    std::unique_ptr<ParticleSet> m_set;
    uint32_t m_ids[kPointCount] = {};
    // The particles of the points: the set adds no particle after the body is built, so they stay put.
    PhysicsParticle* m_points[kPointCount] = {};
    Vec3d m_impulses[kPointCount];
    // Rest detection of points 1, 4 and 0, in that order: running sums and rings of samples, the three
    // samples of a step side by side (a step reads and writes one of each ring).
    Vec3d m_sums[3];
    Vec3d m_rings[kRingLength][3];
    int32_t m_serial;  // names the body in log lines
};
