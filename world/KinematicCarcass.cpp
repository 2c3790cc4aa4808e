/*
 * Moves a rigid body of seven point masses whose particles and constraints live in a ParticleSet,
 * reached through cached pointers. Impulses gather in m_impulses until Step caps them, turns them
 * into point velocities and runs one or more sub-steps; a sub-step ends in DetectRest, and Step
 * ends by checking for a shape knocked out of true. The body keeps no separate position or
 * rotation: setters rewrite the points and getters read them back. Rest lengths are measured from
 * the points as they lie, so a change of size must move the points before BuildConstraints runs.
 */
#include "world/KinematicCarcass.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Log.h"
#include "core/Stream.h"

namespace {

// The shares cover the whole body, 0.28 + 6 * 0.12 = 1, so GetTotalMass gives back the mass that
// was set, up to rounding.
constexpr double kCentreShare = 0.28;
constexpr double kTipShare = 0.12;
// The tolerance of the body's constraints.
constexpr double kTolerance = 0.001;
// A length this far (as a share of its own) from its rest length after a whole step is one the relaxation
// cannot bring back: the body has been knocked into a tangle.
constexpr double kTangledShare = 0.05;
// An accumulated impulse is cut to this many times the body's total mass.
constexpr double kImpulseLimitPerMass = 50.0;
// What the remaining frame time loses per sub-step: the sub-step in single precision.
constexpr float kSubStepFloat = 0.036666665f;
// Tied to kRingLength: thirty samples of a thirtieth each add up to an average position, so the
// two must change together.
constexpr double kSampleFactor = 0.03333333333333333;  // one thirtieth: the ring's share of each sample
// Compared with the distances of the three watched points added together, not with that of a
// single point.
constexpr double kRestDistance = 0.009999999776482582;
constexpr double kMinMove = 0.001;
constexpr float kMinTurn = 0.001745329238474369f;  // 0.1 degree
// The watched points of the rest detection, in ring order.
constexpr int kWatched[3] = {1, 4, 0};
// The 21 constraints in their order of relaxation.
constexpr int kPairs[21][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {1, 5},
                               {1, 6}, {1, 3}, {1, 4}, {2, 5}, {2, 6}, {2, 3}, {2, 4},
                               {5, 3}, {4, 5}, {3, 6}, {6, 4}, {3, 4}, {5, 6}, {1, 2}};

// Counts up with each body constructed, so log lines can tell bodies apart.
int32_t g_kinematicCarcassNextSerial = 1;

// Infinity carries through what follows: a share of it is infinite and so is the sum, which is how
// Step recognises a body that must not move.
double MassOrInfinity(float mass) {
    return mass <= 0.0f ? std::numeric_limits<double>::infinity() : static_cast<double>(mass);
}

double Share(int point) {
    return point == 0 ? kCentreShare : kTipShare;
}

// The local offset of a point for the sizes.
Vec3 Offset(int point, float sizeZ, float sizeX, float sizeY) {
    // Offsets are in the body's own frame, before any rotation. With sizeZ = 4, point 1 lies at z
    // = 2 and point 2 at z = -2; the centre takes the default.
    switch (point) {
        case 1:
            return {0.0f, 0.0f, sizeZ / 2};
        case 2:
            return {0.0f, 0.0f, -sizeZ / 2};
        case 3:
            return {-sizeX / 2, 0.0f, 0.0f};
        case 4:
            return {sizeX / 2, 0.0f, 0.0f};
        case 5:
            return {0.0f, sizeY / 2, 0.0f};
        case 6:
            return {0.0f, -sizeY / 2, 0.0f};
        default:
            return {};
    }
}

}  // namespace

// The sizes and the set are ready before the constructor's body runs, because BuildBody reads
// both.
KinematicCarcass::KinematicCarcass(const Vec3d& position, float mass, float damping, float sizeZ, float sizeX,
                                   float sizeY, float limit, float restSpeed)
    : m_sizeZ(sizeZ),
      m_sizeX(sizeX),
      m_sizeY(sizeY),
      m_set(new ParticleSet(kTolerance)),
      m_serial(g_kinematicCarcassNextSerial++) {
    // Registered members travel through VarStruct's own Save and Load; the sums, impulses, rings,
    // ids and particle set are not registered and are written by hand in Save.
    AddMember(m_ringFull, "");
    AddMember(m_ringIndex, "");
    AddMember(m_aiFlag, "");
    AddMember(m_sizeZ, "");
    AddMember(m_sizeX, "");
    AddMember(m_sizeY, "");
    BuildBody(position, mass, damping, limit, restSpeed);
}

KinematicCarcass::~KinematicCarcass() = default;

// The body starts unrotated, its tips offset along the world axes from the given position.
void KinematicCarcass::BuildBody(const Vec3d& position, float mass, float damping, float limit,
                                 float restSpeed) {
    m_set->ClearParticlesAndConstraints();
    const double total = MassOrInfinity(mass);
    for (int point = 0; point < kPointCount; ++point) {
        ParticleInfo info;
        info.mass = total * Share(point);
        Vec3 offset = Offset(point, m_sizeZ.Get(), m_sizeX.Get(), m_sizeY.Get());
        info.position = position + Vec3d::FromFloat(offset);
        info.damping = damping;
        info.restSpeed = restSpeed;
        info.limit = limit;
        m_ids[point] = m_set->AddParticle(info);
    }
    // The pointers are taken once the last particle is in, and before BuildConstraints, which
    // measures its lengths through them.
    CachePoints();
    BuildConstraints();
}

void KinematicCarcass::CachePoints() {
    for (int point = 0; point < kPointCount; ++point) m_points[point] = m_set->Find(m_ids[point]);
}

// Rest lengths are the present distances between points. With sizeZ = 4 and sizeX = 2, tips 1 and
// 2 are held 4 apart, and tips 1 and 3 the square root of 2 * 2 + 1 * 1, about 2.236.
void KinematicCarcass::BuildConstraints() {
    // The list is rebuilt from nothing; AddConstraint would also drop an earlier pair, never one of these.
    ParticleSet& set = *m_set;
    for (const auto& pair : kPairs) set.RemoveConstraints(m_ids[pair[0]], m_ids[pair[1]]);
    for (const auto& pair : kPairs) {
        const double length = Vec3d::Length(Point(pair[1]).position - Point(pair[0]).position);
        set.AddConstraint(m_ids[pair[0]], m_ids[pair[1]], length);
    }
}

// Turning and shifting keep the distances between points, so the constraints stay valid as long as
// the sizes are those they were built with. Velocities are not touched.
void KinematicCarcass::LayOut(const Vec3d& centre, const Quaternion& rotation) {
    for (int point = 0; point < kPointCount; ++point) {
        Vec3 offset = Offset(point, m_sizeZ.Get(), m_sizeX.Get(), m_sizeY.Get());
        Quaternion::RotateVector(rotation, offset);
        PhysicsParticle& p = Point(point);
        p.position = centre + Vec3d::FromFloat(offset);
        p.predicted = p.position;
    }
}

Vec3d KinematicCarcass::GetPosition() const {
    return Point(0).position;
}

// Two tips are enough to fix the rotation: point 1 gives the Z axis and point 5 the Y axis, both
// measured from the centre in single precision.
Quaternion KinematicCarcass::GetOrientation() const {
    const Vec3 centre = Point(0).position.ToFloat();
    const Vec3 zAxis = Vec3::Normalized(Point(1).position.ToFloat() - centre);
    const Vec3 yAxis = Vec3::Normalized(Point(5).position.ToFloat() - centre);
    Quaternion q;
    NormalizeQuaternion(q, Quaternion::FromBasis(zAxis, yAxis));
    return q;
}

double KinematicCarcass::GetTotalMass() const {
    double total = 0.0;
    for (int point = 0; point < kPointCount; ++point) total += Point(point).mass;
    return total;
}

void KinematicCarcass::SetMass(float mass) {
    const double total = MassOrInfinity(mass);
    for (int point = 0; point < kPointCount; ++point) Point(point).mass = total * Share(point);
}

void KinematicCarcass::SetDamping(float damping) {
    for (int point = 0; point < kPointCount; ++point) Point(point).damping = damping;
}

// The body keeps its centre and its turn, since each axis direction is read from the tips as they
// lie and only the distance along it changes.
void KinematicCarcass::SetSize(float sizeZ, float sizeX, float sizeY) {
    m_sizeZ.Set(sizeZ);
    m_sizeX.Set(sizeX);
    m_sizeY.Set(sizeY);
    const Vec3d c = Point(0).position;
    // Each pair lies along its first tip's direction; the opposite tip takes the reversed one.
    const struct {
        int tip, opposite;
        float size;
    } axes[3] = {{1, 2, sizeZ}, {3, 4, sizeX}, {5, 6, sizeY}};
    for (const auto& axis : axes) {
        const Vec3d direction = Vec3d::Normalized(Point(axis.tip).position - c);
        const double half = axis.size / 2;
        for (int point : {axis.tip, axis.opposite}) {
            PhysicsParticle& p = Point(point);
            p.position = point == axis.tip ? c + direction * half : c - direction * half;
            p.predicted = p.position;
        }
    }
    BuildConstraints();
}

// The threshold is tested on the double difference, but the shift itself is rounded to single
// precision. Position and predicted position take the same shift, so the move adds no gap between
// them.
void KinematicCarcass::SetPosition(const Vec3d& position) {
    const Vec3d delta = position - Point(0).position;
    if (Vec3d::Length(delta) < kMinMove) return;
    const Vec3d offset = Vec3d::FromFloat(delta.ToFloat());
    for (int point = 0; point < kPointCount; ++point) {
        PhysicsParticle& p = Point(point);
        p.position += offset;
        p.predicted += offset;
    }
}

void KinematicCarcass::SetOrientation(const Quaternion& rotation) {
    const Quaternion current = GetOrientation();
    // A quaternion and its negative are the same rotation, hence the absolute value; the cap at 1
    // keeps a rounding error out of acos. A dot product of 0.7071 gives a turn of about 90
    // degrees.
    const float angle = 2.0f * std::acos(std::min(1.0f, std::fabs(Quaternion::Dot(rotation, current))));
    if (angle < kMinTurn) return;
    LayOut(Point(0).position, rotation);
}

// Unlike SetPosition and SetOrientation this has no threshold: even a tiny move is carried out and
// resets the motion state.
void KinematicCarcass::Place(const Vec3d& position, const Quaternion& rotation) {
    LayOut(position, rotation);
    for (int point = 0; point < kPointCount; ++point) {
        m_impulses[point] = {};
        Point(point).velocity = {};
    }
    // The rings restart empty, so their sums do too: an average is only meaningful over what the ring holds.
    for (Vec3d& sum : m_sums) sum = {};
    for (auto& samples : m_rings) std::fill(std::begin(samples), std::end(samples), Vec3d{});
    m_ringFull.Set(0);
    // DetectRest steps the index before it writes, so -1 makes slot 0 the first one filled.
    m_ringIndex.Set(-1);
}

void KinematicCarcass::StopAllPoints() {
    for (int point = 0; point < kPointCount; ++point) Point(point).velocity = {};
}

// The number goes through GetPointParticle, so one outside 0..5 stops point 6, whereas
// AddImpulseToPoint ignores a number outside 0..6.
void KinematicCarcass::StopPoint(int point) {
    m_set->Find(GetPointParticle(point))->velocity = {};
}

void KinematicCarcass::AddImpulseToPoint(int point, const Vec3d& impulse) {
    if (point < 0 || point >= kPointCount) return;
    m_impulses[point] += impulse;
}

void KinematicCarcass::ApplyImpulseAtPosition(const Vec3d& impulse, const Vec3d& position) {
    if (impulse.HasNaN())
        LogWrite("KinematicCarcass [%i] ApplyImpulseAtPosition((%f %f %f), pos)\n", m_serial, impulse.x,
                 impulse.y, impulse.z);
    // Distances are taken to the unrotated offsets, so the body's present turn plays no part. With
    // sizeZ = 4, a position at z = 1.2 is 1.2 from the centre and 0.8 from tip 1, which gets the
    // impulse; at z = 1 the two tie and the strict comparison keeps the centre.
    int nearest = 0;
    double best = std::numeric_limits<double>::infinity();
    for (int point = 0; point < kPointCount; ++point) {
        const Vec3d offset = Vec3d::FromFloat(Offset(point, m_sizeZ.Get(), m_sizeX.Get(), m_sizeY.Get()));
        const double distance = Vec3d::Length(position - offset);
        if (distance < best) {
            best = distance;
            nearest = point;
        }
    }
    m_impulses[nearest] += impulse;
}

uint32_t KinematicCarcass::GetPointParticle(int point) const {
    return point >= 0 && point <= 5 ? m_ids[point] : m_ids[6];
}

const PhysicsParticle& KinematicCarcass::GetPoint(int point) const {
    return *m_set->Find(GetPointParticle(point));
}

// The order matters: impulses are capped, then turned into velocity, then the sub-steps move the
// points, and the shape is checked once at the end of the frame rather than after each sub-step.
void KinematicCarcass::Step(float dt) {
    const double total = GetTotalMass();
    if (std::isinf(total)) return;
    // The cap applies to each point's accumulator separately. For a body of mass 2 it is 100, so
    // an impulse of length 250 is scaled by 0.4 and keeps its direction.
    const double limit = kImpulseLimitPerMass * total;
    for (int point = 0; point < kPointCount; ++point) {
        Vec3d& impulse = m_impulses[point];
        const double length = Vec3d::Length(impulse);
        if (length > limit) impulse = impulse * (limit / length);
    }
    for (int point = 0; point < kPointCount; ++point) {
        PhysicsParticle& p = Point(point);
        // Each point divides by its own mass, not the body's. At the cap a tip gains at most 50 /
        // 0.12, about 417, and the centre 50 / 0.28, about 179. Emptying the accumulator keeps the
        // impulse from acting again next frame.
        p.velocity += m_impulses[point] * (1.0 / p.mass);
        m_impulses[point] = {};
    }
    // A frame slightly longer than a sub-step still goes in one piece: 0.04 is a single step of
    // 0.04. A frame of 0.1 becomes 0.036667, 0.036667 and a last piece of about 0.026667.
    if (dt <= kSingleStepLimit) {
        SubStep(dt);
    } else {
        for (float remaining = dt; remaining > 0.0f; remaining = remaining - kSubStepFloat)
            SubStep(std::min(static_cast<double>(remaining), kSubStep));
    }
    RestoreTangledShape();
}

// The deviation counts both ways, stretched or squeezed. At a rest length of 2 the shape is
// tangled once a distance leaves 1.9 to 2.1.
bool KinematicCarcass::IsTangled() const {
    const ParticleSet& set = *m_set;
    for (const DistanceConstraint& c : set.GetConstraints()) {
        const PhysicsParticle* a = set.Find(c.first);
        const PhysicsParticle* b = set.Find(c.second);
        if (a && b &&
            std::fabs(Vec3d::Length(b->position - a->position) - c.restLength) > kTangledShare * c.restLength)
            return true;
    }
    return false;
}

void KinematicCarcass::RestoreTangledShape() {
    if (!IsTangled()) return;
    Quaternion rotation = GetOrientation();
    // Tips that give no usable rotation leave a NaN here. The Z direction alone is tried next,
    // with an up vector chosen for it; if that has no length either, the body is laid out
    // unrotated.
    if (std::isnan(rotation.x) || std::isnan(rotation.y) || std::isnan(rotation.z) ||
        std::isnan(rotation.w)) {
        const Vec3 forward = Vec3::Normalized(Point(1).position.ToFloat() - Point(0).position.ToFloat());
        rotation = Quaternion::Identity;
        if (Vec3::Length(forward) > 0.5f)
            NormalizeQuaternion(rotation, Quaternion::FromBasis(forward, Vec3::UpVectorFor(forward)));
    }
    // Giving all points the mass-weighted mean velocity keeps the total momentum. In a body of
    // mass 1 with only tip 1 moving, at 10, the momentum is 1.2 and every point ends with 1.2.
    Vec3d momentum;
    for (int point = 0; point < kPointCount; ++point) momentum += Point(point).velocity * Point(point).mass;
    const Vec3d velocity = momentum * (1.0 / GetTotalMass());
    LayOut(Point(0).position, rotation);
    for (int point = 0; point < kPointCount; ++point) Point(point).velocity = velocity;
    LogInfo("KinematicCarcass [%i]: a tangled shape was laid out anew\n", m_serial);
}

// DetectRest comes last, so it samples the positions this sub-step ends with, and velocities it
// clears stay cleared until the next one.
void KinematicCarcass::SubStep(double h) {
    ParticleSet& set = *m_set;
    set.Integrate(h);
    set.SatisfyConstraints();
    set.UpdateVelocities(h);
    set.CommitPositions();
    DetectRest();
}

void KinematicCarcass::DetectRest() {
    int32_t index = m_ringIndex.Get();
    // While the rings fill, samples are only gathered and the body is never stopped. Index runs
    // from -1 to 29, so the first test for rest comes on the 31st sub-step.
    if (!m_ringFull.Get()) {
        ++index;
        for (int ring = 0; ring < 3; ++ring) {
            const Vec3d sample = Point(kWatched[ring]).position * kSampleFactor;
            m_sums[ring] += sample;
            m_rings[index][ring] = sample;
        }
        m_ringIndex.Set(index);
        if (index == kRingLength - 1) m_ringFull.Set(1);
        return;
    }
    // Once full, the slot after the newest holds the oldest sample, and that one is replaced.
    index = index == kRingLength - 1 ? 0 : index + 1;
    m_ringIndex.Set(index);
    double drift = 0.0;
    for (int ring = 0; ring < 3; ++ring) {
        const Vec3d& position = Point(kWatched[ring]).position;
        const Vec3d sample = position * kSampleFactor;
        // The sample was stored already scaled, so the sum loses the same value it once gained and
        // stays the average without adding up all thirty again.
        m_sums[ring] -= m_rings[index][ring];
        m_rings[index][ring] = sample;
        m_sums[ring] += sample;
        // In steady motion the average trails the present position by 14.5 sub-steps. At speed 1
        // that is about 0.53 per point and 1.6 for the three, far above the limit.
        drift += Vec3d::Length(m_sums[ring] - position);
    }
    // Written as a negation so that a NaN drift also counts as not at rest.
    if (!(drift < kRestDistance)) return;
    double speeds = 0.0;
    for (int point = 0; point < kPointCount; ++point) speeds += Vec3d::Length(Point(point).velocity);
    // The sum of lengths is zero only when all points already stand still, so there is nothing to
    // clear.
    if (speeds == 0.0) return;
    for (int point : {1, 2, 3, 4, 5, 6, 0}) Point(point).velocity = {};
}

// The order of writing is the stream form and must match LoadChecked step by step. A failed write
// past the members does not stop the later ones; it only turns the result to 0.
int KinematicCarcass::Save(OutputStream& stream) {
    if (!VarStruct::Save(stream)) return 0;
    int result = 1;
    for (const Vec3d& sum : m_sums) result &= WriteVec3d(stream, sum);
    for (const Vec3d& impulse : m_impulses) result &= WriteVec3d(stream, impulse);
    for (int i = 0; i < kRingLength; ++i)
        for (int ring = 0; ring < 3; ++ring) result &= WriteVec3d(stream, m_rings[i][ring]);
    for (uint32_t id : m_ids) result &= WriteInt32(stream, static_cast<int32_t>(id));
    result &= m_set->Save(stream);
    return result;
}

int KinematicCarcass::Load(InputStream& stream) {
    // Everything is read aside and taken only when the whole form is sound, so a body whose load failed
    // still steps safely.
    const int result = LoadChecked(stream);
    if (!result) {
        m_ringFull.Set(0);
        m_ringIndex.Set(-1);
    }
    return result;
}

// The sums, impulses, rings, ids and set are held in locals until the last check has passed, while
// VarStruct::Load has by then already restored the registered members.
int KinematicCarcass::LoadChecked(InputStream& stream) {
    if (!VarStruct::Load(stream)) return 0;
    Vec3d sums[3];
    Vec3d impulses[kPointCount];
    Vec3d rings[kRingLength][3];
    uint32_t ids[kPointCount] = {};
    for (Vec3d& sum : sums)
        if (!ReadVec3d(stream, sum)) return 0;
    for (Vec3d& impulse : impulses)
        if (!ReadVec3d(stream, impulse)) return 0;
    for (auto& samples : rings)
        for (Vec3d& sample : samples)
            if (!ReadVec3d(stream, sample)) return 0;
    for (uint32_t& id : ids) {
        int32_t raw = 0;
        if (!ReadInt32(stream, raw)) return 0;
        id = static_cast<uint32_t>(raw);
    }
    auto set = std::make_unique<ParticleSet>(kTolerance);
    if (!set->Load(stream)) return 0;
    // A ring position outside the rings, or a point that names no particle of the set, would be reached
    // by the next step.
    const int32_t index = m_ringIndex.Get();
    // Rings still filling may stand at 28 at most, since the next sub-step writes to index + 1 and
    // 29 is the last slot. Full rings may stand at 29, because they wrap to 0.
    const int32_t last = m_ringFull.Get() ? kRingLength - 1 : kRingLength - 2;
    if (index < -1 || index > last) return 0;
    for (uint32_t id : ids)
        if (!set->HasParticle(id)) return 0;
    // Replacing the set destroys the old one and leaves m_points dangling, so the pointers must be
    // found again before a point is used, and only after the new ids are in place.
    m_set = std::move(set);
    std::copy(std::begin(ids), std::end(ids), std::begin(m_ids));
    CachePoints();
    std::copy(std::begin(sums), std::end(sums), std::begin(m_sums));
    std::copy(std::begin(impulses), std::end(impulses), std::begin(m_impulses));
    for (int i = 0; i < kRingLength; ++i) std::copy(std::begin(rings[i]), std::end(rings[i]), m_rings[i]);
    return 1;
}

void KinematicCarcass::ClearImpulses() {
    for (Vec3d& impulse : m_impulses) impulse = Vec3d{};
}
