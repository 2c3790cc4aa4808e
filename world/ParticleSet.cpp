/*
 * Moves a set of point masses through time by predicting positions, correcting the predictions
 * against distance constraints and deriving velocities from the result. Corrections touch only the
 * predicted positions, so the committed ones still mark where the step began until CommitPositions
 * runs. Particles lie in a vector sorted by id and are found by binary search. m_links mirrors
 * m_constraints index for index, with table positions in place of ids, so whatever shifts the
 * table or edits one list must bring the other along. Save and Load pass the same fields in the
 * same order, and the links are worked out again on loading.
 */
#include "world/ParticleSet.h"

#include <algorithm>

#include "core/Log.h"
#include "core/MemoryStream.h"
#include "core/Stream.h"

namespace {

// The share of a constraint's error that one pass corrects; the rest is left for the next pass.
constexpr double kRelaxation = 0.9;

// No set the game builds asks for more passes; a stream asking for billions would hang every step, so a
// larger limit read from one is cut to this.
constexpr int32_t kMaxLoadedPasses = 4096;

int WriteUInt32(OutputStream& stream, uint32_t value) {
    return WriteInt32(stream, static_cast<int32_t>(value));
}

int ReadUInt32(InputStream& stream, uint32_t& value) {
    int32_t raw = 0;
    if (!ReadInt32(stream, raw)) return 0;
    value = static_cast<uint32_t>(raw);
    return 1;
}

// The order here is the stream format and must match ReadParticle. Using &= rather than && means a
// failed write does not stop the later ones; it only turns the result to 0.
int WriteParticle(OutputStream& stream, uint32_t id, const PhysicsParticle& p) {
    int result = WriteUInt32(stream, id);
    for (double value : {p.mass, p.damping, p.limit, p.restSpeed}) result &= WriteDouble(stream, value);
    result &= WriteVec3d(stream, p.position);
    result &= WriteVec3d(stream, p.predicted);
    result &= WriteVec3d(stream, p.velocity);
    return result;
}

// After a failed field the later ones are still tried, so p may be partly filled when this returns
// 0 and the caller has to drop it.
int ReadParticle(InputStream& stream, uint32_t& id, PhysicsParticle& p) {
    int result = ReadUInt32(stream, id);
    for (double* value : {&p.mass, &p.damping, &p.limit, &p.restSpeed}) result &= ReadDouble(stream, *value);
    result &= ReadVec3d(stream, p.position);
    result &= ReadVec3d(stream, p.predicted);
    result &= ReadVec3d(stream, p.velocity);
    return result;
}

// Reads an int32 count and then that many entries with readEntry, which answers 1 for an entry read whole
// (and keeps it); 0 when a read failed. A failed entry that left the stream where it was (a stream refuses a
// read its bytes cannot fill whole), or a stream at its end, leaves nothing for the entries after it: the
// rest of a damaged count is not walked.
template <class ReadEntry>
int ReadEntries(InputStream& stream, ReadEntry readEntry) {
    int32_t count = 0;
    int result = ReadInt32(stream, count);
    // A negative count fails the read, and the loop below then runs no entry.
    if (count < 0) result = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int start = stream.GetPosition();
        if (readEntry()) continue;
        result = 0;
        if (stream.GetPosition() == start || StreamBytesLeft(stream) <= 0) break;
    }
    return result;
}

// The ends are unordered: a constraint stored as 3, 7 is matched by 7, 3 as well.
bool Joins(const DistanceConstraint& c, uint32_t a, uint32_t b) {
    return (c.first == a && c.second == b) || (c.first == b && c.second == a);
}

}  // namespace

Vec3d Vec3d::Normalized(const Vec3d& v) {
    const double length = Length(v);
    // A zero vector has no direction and comes back as it is, which avoids dividing by zero.
    return length == 0.0 ? v : v * (1.0 / length);
}

// Sends the bit pattern lowest byte first by shifting, so the stream does not depend on the
// machine's byte order and infinities survive. For example 1.0 has the bits 0x3FF0000000000000 and
// goes out as six zero bytes, then F0, then 3F.
int WriteDouble(OutputStream& stream, double value) {
    uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::copy_n(reinterpret_cast<const char*>(&value), sizeof value, reinterpret_cast<char*>(&bits));
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    return stream.Write(bytes, 8);
}

int ReadDouble(InputStream& stream, double& value) {
    uint8_t bytes[8];
    // A failed read leaves value untouched.
    if (!stream.Read(bytes, 8)) return 0;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    std::copy_n(reinterpret_cast<const char*>(&bits), sizeof bits, reinterpret_cast<char*>(&value));
    return 1;
}

int WriteVec3d(OutputStream& stream, const Vec3d& value) {
    int result = WriteDouble(stream, value.x);
    result &= WriteDouble(stream, value.y);
    result &= WriteDouble(stream, value.z);
    return result;
}

int ReadVec3d(InputStream& stream, Vec3d& value) {
    // Stops at the first component that fails, so the ones after it keep their old values.
    return ReadDouble(stream, value.x) && ReadDouble(stream, value.y) && ReadDouble(stream, value.z);
}

ParticleSet::ParticleSet(double tolerance) : m_tolerance(tolerance) {}

// With the ids 2, 5, 9 a search for 5 gives 1, for 6 gives 2 and for 10 gives 3, the table's size.
// Callers must therefore check both the bound and the id before using the position.
size_t ParticleSet::LowerBound(uint32_t id) const {
    const auto it = std::lower_bound(m_particles.begin(), m_particles.end(), id,
                                     [](const Entry& entry, uint32_t key) { return entry.id < key; });
    return static_cast<size_t>(it - m_particles.begin());
}

// The pointer leads into the vector's storage, so do not hold it across AddParticle, Load or
// ClearParticlesAndConstraints.
const PhysicsParticle* ParticleSet::Find(uint32_t id) const {
    const size_t at = LowerBound(id);
    return at < m_particles.size() && m_particles[at].id == id ? &m_particles[at].particle : nullptr;
}

PhysicsParticle* ParticleSet::Find(uint32_t id) {
    return const_cast<PhysicsParticle*>(static_cast<const ParticleSet*>(this)->Find(id));
}

size_t ParticleSet::IndexOf(uint32_t id) const {
    const size_t at = LowerBound(id);
    if (at == m_particles.size() || m_particles[at].id != id) throw Physics::Exceptions::BadParticleID();
    return at;
}

uint32_t ParticleSet::AddParticle(const ParticleInfo& info) {
    // Checked before the increment, so the counter cannot wrap to 0 and the highest id handed out
    // is 0xFFFFFFFE.
    if (m_idCounter == 0xFFFFFFFFu) throw Physics::Exceptions::ParticleLimitReached();
    Entry entry{m_idCounter++, {}};
    PhysicsParticle& p = entry.particle;
    p.mass = info.mass;
    p.damping = info.damping;
    p.limit = info.limit;
    p.restSpeed = info.restSpeed;
    p.position = info.position;
    p.predicted = info.position;
    p.velocity = info.velocity;
    // Ids normally arrive in ascending order; a counter loaded below the ids present still keeps the order.
    const size_t at = LowerBound(entry.id);
    if (at < m_particles.size() && m_particles[at].id == entry.id) {
        // Replacing in place moves no table position, so the links stay valid.
        m_particles[at].particle = p;
    } else if (at == m_particles.size()) {
        m_particles.push_back(entry);
    } else {
        // Inserting shifts every later particle by one. With the ids 4, 8 and the counter at 6, id
        // 8 moves from position 1 to 2, and a link still holding 1 would pull on the new particle
        // instead.
        m_particles.insert(m_particles.begin() + static_cast<std::ptrdiff_t>(at), entry);
        RebuildLinks();
    }
    return entry.id;
}

void ParticleSet::AddConstraint(uint32_t first, uint32_t second, double restLength) {
    const DistanceConstraint constraint{first, second, restLength};
    // Resolved before anything is removed: an unknown id throws here and leaves both lists as they
    // were.
    const Link link = LinkOf(constraint);
    RemoveConstraints(first, second);
    m_constraints.push_back(constraint);
    m_links.push_back(link);
}

// Compacts both lists in one sweep, keeping their order and their matching indexes. If the middle
// one of three goes, entry 2 is copied to slot 1 in each list and both shrink to 2.
void ParticleSet::RemoveConstraints(uint32_t first, uint32_t second) {
    size_t kept = 0;
    for (size_t i = 0; i < m_constraints.size(); ++i) {
        if (Joins(m_constraints[i], first, second)) continue;
        m_constraints[kept] = m_constraints[i];
        m_links[kept] = m_links[i];
        ++kept;
    }
    m_constraints.resize(kept);
    m_links.resize(kept);
}

ParticleInfo ParticleSet::GetParticle(uint32_t id) const {
    const PhysicsParticle& p = m_particles[IndexOf(id)].particle;
    ParticleInfo info;
    info.mass = p.mass;
    info.position = p.position;
    info.velocity = p.velocity;
    info.damping = p.damping;
    info.restSpeed = p.restSpeed;
    info.limit = p.limit;
    return info;
}

void ParticleSet::SetParticle(uint32_t id, const ParticleInfo& info) {
    PhysicsParticle& p = m_particles[IndexOf(id)].particle;
    p.mass = info.mass;
    p.damping = info.damping;
    p.limit = info.limit;
    p.restSpeed = info.restSpeed;
    p.velocity = info.velocity;
    p.position = info.position;
    // Leaves no gap between the two positions that UpdateVelocities could take for movement.
    p.predicted = info.position;
}

void ParticleSet::Integrate(double h) {
    for (Entry& entry : m_particles) {
        PhysicsParticle& p = entry.particle;
        Vec3d& v = p.velocity;
        if (v.x == 0.0 && v.y == 0.0 && v.z == 0.0) {
            // The later phases read predicted for resting particles too, and a constraint may
            // still move them from here.
            p.predicted = p.position;
            continue;
        }
        // One explicit step scales the velocity by 1 - damping * h, and the prediction uses the
        // damped value. With v.x = 10, damping 0.5 and h = 0.1, v.x becomes 9.5 and the particle
        // is predicted 0.95 further along x.
        v.x = v.x + (-v.x * p.damping) * h;
        v.y = v.y + (-v.y * p.damping) * h;
        v.z = v.z + (-v.z * p.damping) * h;
        p.predicted = p.position + v * h;
    }
}

void ParticleSet::SatisfyConstraints() {
    const size_t count = m_constraints.size();
    // The first pass always runs; the limit is looked at after each one (a limit of 32 allows 33 passes, any
    // limit below 1 one pass).
    int32_t passes = 0;
    bool changed = true;
    do {
        changed = false;
        for (size_t k = 0; k < count; ++k) {
            // Each correction sees the predictions already moved by the ones before it, so the
            // visiting order affects the result. With three constraints the backward order is 2,
            // 1, 0.
            const size_t i = m_forwardOrder ? k : count - 1 - k;
            PhysicsParticle& a = m_particles[m_links[i].first].particle;
            PhysicsParticle& b = m_particles[m_links[i].second].particle;
            const Vec3d delta = b.predicted - a.predicted;
            const double distance = Vec3d::Length(delta);
            const double error = distance - m_links[i].restLength;
            if (std::fabs(error) <= m_tolerance) continue;
            // The error is shared out so that the lighter particle moves further. With masses 1
            // and 3, rest length 10 and distance 12, t is 0.9 * 2 / 4 = 0.45; a moves 1.35 and b
            // 0.45 towards each other, leaving a distance of 10.2.
            const double t = kRelaxation * error / (a.mass + b.mass);
            const Vec3d u = delta * (1.0 / distance);
            const Vec3d moveA = u * (t * b.mass);
            const Vec3d moveB = u * (t * a.mass);
            a.predicted += moveA;
            b.predicted -= moveB;
            changed = true;
        }
        ++passes;
    } while (changed && passes <= m_maxPasses);
    // The count includes the closing pass that found nothing to correct, so a set already within
    // tolerance reports 1.
    m_lastPassCount = passes;
}

// Takes the velocity from the distance covered, so the constraint corrections feed into it as
// well; h must not be zero. A move of 0.2 in a step of 0.05 gives a speed of 4.
void ParticleSet::UpdateVelocities(double h) {
    const double inverse = 1.0 / h;
    for (Entry& entry : m_particles) {
        PhysicsParticle& p = entry.particle;
        if (p.predicted == p.position) {
            p.velocity = {};
            continue;
        }
        const Vec3d v = (p.predicted - p.position) * inverse;
        // Only the velocity is dropped for slow particles; their small move is still committed.
        p.velocity = Vec3d::Length(v) > p.restSpeed ? v : Vec3d{};
    }
}

// Has to follow UpdateVelocities: once both positions are equal, that phase would set every
// velocity to zero.
void ParticleSet::CommitPositions() {
    for (Entry& entry : m_particles) entry.particle.position = entry.particle.predicted;
}

void ParticleSet::ClearParticlesAndConstraints() {
    m_particles.clear();
    m_secondTable.clear();
    m_constraints.clear();
    m_links.clear();
}

// Goes through the constraints in list order, which keeps link i belonging to constraint i.
void ParticleSet::RebuildLinks() {
    m_links.clear();
    for (const DistanceConstraint& c : m_constraints) m_links.push_back(LinkOf(c));
}

ParticleSet::Link ParticleSet::LinkOf(const DistanceConstraint& c) const {
    return {static_cast<uint32_t>(IndexOf(c.first)), static_cast<uint32_t>(IndexOf(c.second)), c.restLength};
}

int ParticleSet::Save(OutputStream& stream) const {
    int result = WriteUInt32(stream, m_idCounter);
    result &= WriteDouble(stream, m_tolerance);
    result &= WriteInt32(stream, m_maxPasses);
    result &= WriteInt32(stream, m_forwardOrder);
    for (const std::vector<Entry>* table : {&m_particles, &m_secondTable}) {
        result &= WriteInt32(stream, static_cast<int32_t>(table->size()));
        for (const Entry& entry : *table) result &= WriteParticle(stream, entry.id, entry.particle);
    }
    result &= WriteInt32(stream, static_cast<int32_t>(m_constraints.size()));
    for (const DistanceConstraint& c : m_constraints) {
        result &= WriteUInt32(stream, c.first);
        result &= WriteUInt32(stream, c.second);
        result &= WriteDouble(stream, c.restLength);
    }
    return result;
}

namespace {

// Reads a table's entries into it, kept in ascending id order (a later entry of the same id replaces the
// earlier one); 0 when a read failed. An entry not read whole is left out.
template <class Entry>
int ReadTable(InputStream& stream, std::vector<Entry>& table) {
    table.clear();
    return ReadEntries(stream, [&] {
        Entry entry{};
        if (!ReadParticle(stream, entry.id, entry.particle)) return 0;
        // The saved order is not relied on; LowerBound needs ascending ids, so each entry is
        // placed by search.
        const auto at = std::lower_bound(table.begin(), table.end(), entry.id,
                                         [](const Entry& e, uint32_t key) { return e.id < key; });
        if (at != table.end() && at->id == entry.id) {
            *at = entry;
        } else {
            table.insert(at, entry);
        }
        return 1;
    });
}

}  // namespace

int ParticleSet::Load(InputStream& stream) {
    // Every part is read whatever became of the ones before it; the result says whether all were.
    int result = ReadUInt32(stream, m_idCounter);
    result &= ReadDouble(stream, m_tolerance);
    result &= ReadInt32(stream, m_maxPasses);
    result &= ReadInt32(stream, m_forwardOrder);
    if (m_maxPasses > kMaxLoadedPasses) {
        LogWarning("ParticleSet: saved pass limit %d is above %d, using %d\n", m_maxPasses, kMaxLoadedPasses,
                   kMaxLoadedPasses);
        m_maxPasses = kMaxLoadedPasses;
    }
    // The particles must be read before the constraints, whose ids are looked up in this table
    // below.
    result &= ReadTable(stream, m_particles);
    result &= ReadTable(stream, m_secondTable);
    m_constraints.clear();
    m_links.clear();
    bool strayEnd = false;
    result &= ReadEntries(stream, [&] {
        DistanceConstraint c;
        int read = ReadUInt32(stream, c.first);
        read &= ReadUInt32(stream, c.second);
        read &= ReadDouble(stream, c.restLength);
        if (!read) return 0;
        // A constraint on a particle the stream did not hold would throw in the next step.
        strayEnd = strayEnd || !HasParticle(c.first) || !HasParticle(c.second);
        // After the first stray constraint the remaining entries are still read, which moves the
        // stream past them, but none is kept.
        if (!strayEnd) {
            m_constraints.push_back(c);
            // Cannot throw, as both ids were just found.
            m_links.push_back(LinkOf(c));
        }
        return 1;
    });
    // One stray constraint discards the whole list, while the particles read stay in the set.
    if (strayEnd) {
        m_constraints.clear();
        m_links.clear();
        result = 0;
    }
    return result;
}
