#pragma once
// The solver under every physics body: point masses ("particles") with unsigned 32-bit ids, distance
// constraints between pairs of them, and a position-based step in four phases (integrate, satisfy the
// constraints, recompute the velocities, commit). Everything is in double precision and every phase visits
// the particles in ascending id order. Ids are handed out by a counter that is never reset; particles are
// never removed.
//
// Unknown ids and an exhausted counter throw the physics exceptions below; callers pass only ids the set
// returned. A stream whose constraints name a particle it does not hold fails to load, so a loaded set never
// throws. Main thread only.
#include <cstdint>
#include <vector>

#include "world/Vec3d.h"

class InputStream;
class OutputStream;

namespace Physics::Exceptions {
class PhysicsException {};
class BadParticleID : public PhysicsException {};
class ParticleLimitReached : public PhysicsException {};
}  // namespace Physics::Exceptions

// One point as the set keeps it; its thirteen doubles go to the stream in this order.
struct PhysicsParticle {
    double mass = 0.0;       // may be +infinity
    double damping = 0.0;    // fraction of the velocity removed per second
    double limit = 0.0;      // kept with the particle; nothing reads it
    double restSpeed = 0.0;  // at or below this speed a recomputed velocity becomes zero
    Vec3d position;          // committed
    Vec3d predicted;         // being solved in the current step
    Vec3d velocity;
};

// The copy handed in and out of the set.
struct ParticleInfo {
    double mass = 0.0;
    Vec3d position;
    Vec3d velocity;
    double damping = 0.0;
    double restSpeed = 0.0;
    double limit = 0.0;
};

struct DistanceConstraint {
    uint32_t first = 0;
    uint32_t second = 0;
    double restLength = 0.0;
};

class ParticleSet {
public:
    static constexpr int32_t kDefaultMaxPasses = 32;

    explicit ParticleSet(double tolerance);

    // The new particle's id: the counter's value, which then rises. Throws ParticleLimitReached when the
    // counter is 0xFFFFFFFF.
    uint32_t AddParticle(const ParticleInfo& info);
    // Appends a constraint after removing every one that already joins the two ids (in either order).
    // Throws BadParticleID when either particle is missing.
    void AddConstraint(uint32_t first, uint32_t second, double restLength);
    // Removes every constraint joining the two ids, in either order.
    void RemoveConstraints(uint32_t first, uint32_t second);
    // The particle with its committed position; throws BadParticleID for an unknown id.
    ParticleInfo GetParticle(uint32_t id) const;
    // Overwrites mass, damping, limit, rest speed and velocity; the position goes into both the position and
    // the predicted position. Throws BadParticleID for an unknown id.
    void SetParticle(uint32_t id, const ParticleInfo& info);
    // 1 when a particle has the id.
    int HasParticle(uint32_t id) const { return Find(id) != nullptr; }

    // The four phases of one step of h seconds, always in this order.
    void Integrate(double h);
    void SatisfyConstraints();
    void UpdateVelocities(double h);
    void CommitPositions();

    // Empties the particle tables and the constraint list; the id counter is kept.
    void ClearParticlesAndConstraints();

    // The stream form; the AND of every transfer. Load empties each table before reading it; entries are
    // read one by one (nothing is allocated for a count the stream cannot back), the first failed read ends
    // the load with 0, and so does a constraint that names a particle the stream did not hold.
    int Save(OutputStream& stream) const;
    int Load(InputStream& stream);

    // Direct reads of the solver's state, for bodies and tests.
    const PhysicsParticle* Find(uint32_t id) const;
    PhysicsParticle* Find(uint32_t id);
    int32_t GetParticleCount() const { return static_cast<int32_t>(m_particles.size()); }
    const std::vector<DistanceConstraint>& GetConstraints() const { return m_constraints; }
    uint32_t GetIdCounter() const { return m_idCounter; }
    double GetTolerance() const { return m_tolerance; }
    int32_t GetMaxPasses() const { return m_maxPasses; }
    void SetMaxPasses(int32_t passes) { m_maxPasses = passes; }
    int32_t GetForwardOrder() const { return m_forwardOrder; }
    void SetForwardOrder(int32_t forward) { m_forwardOrder = forward; }
    // The passes the last SatisfyConstraints ran.
    int32_t GetLastPassCount() const { return m_lastPassCount; }

private:
    struct Entry {
        uint32_t id;
        PhysicsParticle particle;
    };
    // A constraint with the positions of its two particles in the table, found once when it is added, and
    // its rest length: all the relaxation reads of a constraint, in one array.
    struct Link {
        uint32_t first;
        uint32_t second;
        double restLength;
    };

    // The first table position whose id is not below id.
    size_t LowerBound(uint32_t id) const;
    size_t IndexOf(uint32_t id) const;  // throws BadParticleID
    void RebuildLinks();
    Link LinkOf(const DistanceConstraint& c) const;  // throws BadParticleID

    uint32_t m_idCounter = 0;
    std::vector<Entry> m_particles;    // ascending id
    std::vector<Entry> m_secondTable;  // filled by nothing; kept for the stream form
    std::vector<DistanceConstraint> m_constraints;
    std::vector<Link> m_links;  // one per constraint
    double m_tolerance;
    int32_t m_maxPasses = kDefaultMaxPasses;
    int32_t m_forwardOrder = 1;
    int32_t m_lastPassCount = 0;
};
