/*
 * Keeps spheres in hashed cells and gathers from them the candidate slots for sphere and ray
 * queries. Build takes the lowest cell width from the median diameter, gives each sphere a place
 * (a level and a box of cells) and enters it in m_cells; Move redoes that for one slot. Collect
 * picks for each level between reading blocks, scanning the slots and reading cells. m_places ties
 * these together: removal, block building and the block query's test all trust it to hold the box
 * a slot was entered with. Build also sizes the arrays that slots index, so Move takes only slots
 * of the last build.
 */
#include "world/SphereGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// What every sphere grows by before it is placed: far more than the rounding of a hit point.
constexpr float kGrowth = 1.0f;
// Cells of a level lie within this many cells of the origin; a sphere beyond meets every query.
constexpr double kFarthestCell = 262143.0;
// No cell has this key: its top five bits would mean level 31, and levels end at 23.
constexpr uint64_t kNoKey = ~uint64_t{0};
constexpr size_t kNoBucket = ~size_t{0};
// Blocks are 8 cells wide; a query of more cells than this reads blocks.
constexpr int32_t kBlockShift = 3;
constexpr double kCellsBeforeBlocks = 216.0;

bool IsFinite(const Sphere& s) {
    return std::isfinite(s.radius) && std::isfinite(s.centre.x) && std::isfinite(s.centre.y) &&
           std::isfinite(s.centre.z);
}

size_t Hash(uint64_t key, size_t mask) {
    // Takes the upper half of the product, where all key bits have mixed in. Masking works because
    // table sizes are powers of two.
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

float SphereGrid::CellSize(int32_t level) const {
    return std::ldexp(m_base, level);
}

// Packs the level above 19 bits of x and 20 each of y and z. Negative coordinates keep their low
// bits, so x = -1 becomes 0x7ffff.
uint64_t SphereGrid::Key(int32_t level, int32_t x, int32_t y, int32_t z) {
    // Cells far enough apart to share a key only add candidates.
    return (static_cast<uint64_t>(level) << 59) | ((static_cast<uint64_t>(x) & 0x7ffff) << 40) |
           ((static_cast<uint64_t>(y) & 0xfffff) << 20) | (static_cast<uint64_t>(z) & 0xfffff);
}

// Finds the lowest level whose cells are as wide as the grown sphere, so its box spans at most two
// cells on an axis. With a base of 10, a radius of 9 grows to 10, and the diameter of 20 selects
// level 1 (cells 20 wide); a centre at x = 25 then covers 15 to 35, cells 0 to 1.
SphereGrid::Place SphereGrid::PlaceOf(const Sphere& sphere) const {
    Place place;
    place.grown = sphere;
    if (sphere.radius < 0.0f) return place;
    place.grown.radius = sphere.radius + kGrowth;
    // Until the real level is set at the end, each early return leaves the sphere meeting every
    // query, so one that cannot be given cells is still not missed.
    place.level = kEverywhere;
    if (!IsFinite(sphere)) return place;
    const float diameter = 2.0f * place.grown.radius;
    int32_t level = 0;
    while (level < kLevels && CellSize(level) < diameter) ++level;
    if (level == kLevels) return place;
    const double size = CellSize(level);
    const float centre[3] = {sphere.centre.x, sphere.centre.y, sphere.centre.z};
    for (int axis = 0; axis < 3; ++axis) {
        const double low = std::floor((static_cast<double>(centre[axis]) - place.grown.radius) / size);
        const double high = std::floor((static_cast<double>(centre[axis]) + place.grown.radius) / size);
        // Also keeps the casts below within the range of int32_t.
        if (low < -kFarthestCell || high > kFarthestCell) return place;
        place.low[axis] = static_cast<int32_t>(low);
        place.high[axis] = static_cast<int32_t>(high);
    }
    place.level = level;
    return place;
}

void SphereGrid::Build(const std::vector<Sphere>& spheres) {
    m_places.assign(spheres.size(), Place());
    m_everywhere.clear();
    m_levelsInUse = 0;
    m_largest = 0.0f;
    // Room for eight cells a sphere, the most one can take, so the build itself never has to grow
    // the table.
    m_cells.Clear(spheres.size() * 8);
    // m_blocks still lists the previous spheres; MakeBlocks clears it before it is read again.
    m_blocksMade = false;
    m_seenBy.assign(spheres.size(), 0u);
    m_walk = 0;

    // The lowest level's cells as wide as the median sphere.
    std::vector<float> diameters;
    diameters.reserve(spheres.size());
    for (const Sphere& s : spheres)
        if (s.radius >= 0.0f && IsFinite(s)) diameters.push_back(2.0f * (s.radius + kGrowth));
    m_base = 16.0f;
    if (!diameters.empty()) {
        auto middle = diameters.begin() + static_cast<std::ptrdiff_t>(diameters.size() / 2);
        // Of the diameters 4, 6, 8 and 500 this picks 8, so one giant does not widen the lowest
        // cells. It must be settled before the first PlaceOf, which measures in m_base.
        std::nth_element(diameters.begin(), middle, diameters.end());
        m_base = *middle;
    }

    for (size_t slot = 0; slot < spheres.size(); ++slot) {
        const Place place = PlaceOf(spheres[slot]);
        m_places[slot] = place;
        if (place.level == kUnplaced) continue;
        m_largest = std::max(m_largest, spheres[slot].radius);
        if (place.level == kEverywhere) {
            // Slots come in ascending order here, which the binary search in Move relies on.
            m_everywhere.push_back(static_cast<int32_t>(slot));
        } else {
            Insert(static_cast<int32_t>(slot), place);
        }
    }
}

void SphereGrid::Move(int32_t slot, const Sphere& sphere) {
    Place& old = m_places[static_cast<size_t>(slot)];
    const Place place = PlaceOf(sphere);
    // Moves only raise this; after a large sphere shrinks it stays an upper bound until the next
    // build.
    if (place.level != kUnplaced) m_largest = std::max(m_largest, sphere.radius);
    const bool sameCells = place.level == old.level && std::equal(place.low, place.low + 3, old.low) &&
                           std::equal(place.high, place.high + 3, old.high);
    if (!sameCells) {
        // The old box names the cells to leave, so this has to happen before old is overwritten.
        if (old.level >= 0) Remove(slot, old);
        if (old.level == kEverywhere)
            m_everywhere.erase(std::find(m_everywhere.begin(), m_everywhere.end(), slot));
        if (place.level >= 0) Insert(slot, place);
        if (place.level == kEverywhere)
            m_everywhere.insert(std::upper_bound(m_everywhere.begin(), m_everywhere.end(), slot), slot);
    }
    // Needed even when the cells are the same, because RayMayMeet reads the grown sphere from the
    // place.
    old = place;
}

void SphereGrid::Insert(int32_t slot, const Place& place) {
    const int32_t level = place.level;
    for (int axis = 0; axis < 3; ++axis) {
        // The level's bit is set only after this loop, so all three axes see the same answer and a
        // fresh level does not merge with bounds left from an earlier build.
        const bool first = !(m_levelsInUse & (1u << level));
        m_low[level][axis] = first ? place.low[axis] : std::min(m_low[level][axis], place.low[axis]);
        m_high[level][axis] = first ? place.high[axis] : std::max(m_high[level][axis], place.high[axis]);
    }
    m_levelsInUse |= 1u << level;
    m_cells.Insert(slot, level, place.low, place.high);
    if (m_blocksMade) {
        int32_t low[3], high[3];
        BlocksOf(place, low, high);
        m_blocks.Insert(slot, level, low, high);
    }
}

// The level's bounds and its bit stay as they are: queries may look at more cells than needed
// until the next build, but they miss none.
void SphereGrid::Remove(int32_t slot, const Place& place) {
    m_cells.Remove(slot, place.level, place.low, place.high);
    if (m_blocksMade) {
        int32_t low[3], high[3];
        BlocksOf(place, low, high);
        m_blocks.Remove(slot, place.level, low, high);
    }
}

void SphereGrid::BlocksOf(const Place& place, int32_t* low, int32_t* high) {
    for (int axis = 0; axis < 3; ++axis) {
        // The shift rounds down for negative cells too: -1 lands in block -1, where a division by
        // 8 would put it in block 0.
        low[axis] = place.low[axis] >> kBlockShift;
        high[axis] = place.high[axis] >> kBlockShift;
    }
}

void SphereGrid::MakeBlocks() {
    if (m_blocksMade) return;
    m_blocksMade = true;
    m_blocks.Clear(m_places.size() * 2);
    for (size_t slot = 0; slot < m_places.size(); ++slot) {
        const Place& place = m_places[slot];
        // Slots that are unplaced or meet every query have negative levels and no cells.
        if (place.level < 0) continue;
        int32_t low[3], high[3];
        BlocksOf(place, low, high);
        m_blocks.Insert(static_cast<int32_t>(slot), place.level, low, high);
    }
}

void SphereGrid::CellTable::Clear(size_t cells) {
    cellsInUse = 0;
    emptyCells = 0;
    poolInUse = 0;
    // The capacity doubles until the table is at most half full: 100 cells get 256 buckets. The
    // pool's lists are kept, and Add overwrites them as they are taken up again.
    size_t capacity = 64;
    while (capacity < cells * 2) capacity *= 2;
    buckets.assign(capacity, Bucket{kNoKey, {kNoSlot, kNoSlot}});
    marks.assign(capacity * 8 / 64, 0);
}

size_t SphereGrid::CellTable::MarkOf(uint64_t key) const {
    // The multiplier differs from Hash's, so keys that crowd together in the buckets need not
    // share a mark.
    return static_cast<size_t>((key * 0xD6E8FEB86659FD93ull) >> 32) & (marks.size() * 64 - 1);
}

void SphereGrid::CellTable::Insert(int32_t slot, int32_t level, const int32_t* low, const int32_t* high) {
    for (int32_t x = low[0]; x <= high[0]; ++x)
        for (int32_t y = low[1]; y <= high[1]; ++y)
            for (int32_t z = low[2]; z <= high[2]; ++z) Add(Make(Key(level, x, y, z)), slot);
}

void SphereGrid::CellTable::Remove(int32_t slot, int32_t level, const int32_t* low, const int32_t* high) {
    for (int32_t x = low[0]; x <= high[0]; ++x)
        for (int32_t y = low[1]; y <= high[1]; ++y)
            for (int32_t z = low[2]; z <= high[2]; ++z) {
                const size_t at = IndexOf(Key(level, x, y, z));
                // The bucket keeps its key even when its last slot leaves: freeing it would cut
                // the probe chain of keys stored past it.
                if (at != kNoBucket) Take(buckets[at], slot);
            }
}

std::span<const int32_t> SphereGrid::CellTable::Find(uint64_t key) const {
    if (marks.empty()) return {};
    const size_t mark = MarkOf(key);
    // A clear bit proves the key was never made; a set bit may belong to another key, so the table
    // still decides. The returned span points into the table or its pool and must be read before
    // the next insertion or removal.
    if (!(marks[mark / 64] >> (mark % 64) & 1)) return {};
    const size_t at = IndexOf(key);
    if (at == kNoBucket) return {};
    const Bucket& bucket = buckets[at];
    if (bucket.slots[0] <= kPooled) {
        // A first entry of -2 means list 0, -5 means list 3.
        const std::vector<int32_t>& list = pool[static_cast<size_t>(kPooled - bucket.slots[0])];
        return {list.data(), list.size()};
    }
    return {bucket.slots, static_cast<size_t>((bucket.slots[0] >= 0) + (bucket.slots[1] >= 0))};
}

size_t SphereGrid::CellTable::IndexOf(uint64_t key) const {
    if (buckets.empty()) return kNoBucket;
    const size_t mask = buckets.size() - 1;
    // Linear probing ends because Make keeps at least half the buckets free.
    for (size_t at = Hash(key, mask);; at = (at + 1) & mask) {
        if (buckets[at].key == key) return at;
        if (buckets[at].key == kNoKey) return kNoBucket;
    }
}

SphereGrid::CellTable::Bucket& SphereGrid::CellTable::Make(uint64_t key) {
    if (buckets.empty()) Clear(1);
    const size_t mask = buckets.size() - 1;
    for (size_t at = Hash(key, mask);; at = (at + 1) & mask) {
        Bucket& bucket = buckets[at];
        if (bucket.key == key) return bucket;
        if (bucket.key != kNoKey) continue;
        // Checked only when a key is really new: with 64 buckets the 33rd key doubles the table.
        // Every position changes then, so the search starts over.
        if ((cellsInUse + 1) * 2 > buckets.size()) {
            Grow();
            return Make(key);
        }
        bucket.key = key;
        const size_t mark = MarkOf(key);
        marks[mark / 64] |= uint64_t{1} << (mark % 64);
        ++cellsInUse;
        ++emptyCells;  // until its first slot
        return bucket;
    }
}

// Moves each bucket whole, so references to pool lists stay valid. The marks keep their size,
// since a key's bit depends on it.
void SphereGrid::CellTable::Grow() {
    std::vector<Bucket> grown(buckets.size() * 2, Bucket{kNoKey, {kNoSlot, kNoSlot}});
    const size_t mask = grown.size() - 1;
    for (const Bucket& bucket : buckets) {
        if (bucket.key == kNoKey) continue;
        size_t at = Hash(bucket.key, mask);
        while (grown[at].key != kNoKey) at = (at + 1) & mask;
        grown[at] = bucket;
    }
    buckets.swap(grown);
}

void SphereGrid::CellTable::Add(Bucket& bucket, int32_t slot) {
    int32_t* slots = bucket.slots;
    if (slots[0] == kNoSlot) {
        slots[0] = slot;
        --emptyCells;
        return;
    }
    if (slots[0] >= 0) {
        if (slots[0] == slot || slots[1] == slot) return;
        if (slots[1] == kNoSlot) {
            // The larger goes in first, while slots[0] still holds the old slot. Adding 3 to a
            // cell with 7 gives 3, 7; in the other order the 7 would be lost.
            slots[1] = std::max(slots[0], slot);
            slots[0] = std::min(slots[0], slot);
            return;
        }
        // A third: the cell's slots move to a list of the pool.
        if (poolInUse == pool.size()) pool.emplace_back();
        std::vector<int32_t>& list = pool[poolInUse];
        list.assign(slots, slots + 2);
        // The pool's third list, index 2, is stored as -4.
        slots[0] = kPooled - static_cast<int32_t>(poolInUse++);
        slots[1] = kNoSlot;
    }
    std::vector<int32_t>& list = pool[static_cast<size_t>(kPooled - slots[0])];
    // A pooled cell stays pooled when Take empties it, so its list can be empty here.
    if (list.empty()) --emptyCells;
    // Builds add slots in ascending order and so take this cheap append; moves may need the
    // insertion below.
    if (list.empty() || list.back() < slot) {
        list.push_back(slot);
    } else if (!std::binary_search(list.begin(), list.end(), slot)) {
        list.insert(std::upper_bound(list.begin(), list.end(), slot), slot);
    }
}

void SphereGrid::CellTable::Take(Bucket& bucket, int32_t slot) {
    int32_t* slots = bucket.slots;
    if (slots[0] <= kPooled) {
        std::vector<int32_t>& list = pool[static_cast<size_t>(kPooled - slots[0])];
        const auto at = std::lower_bound(list.begin(), list.end(), slot);
        if (at == list.end() || *at != slot) return;
        list.erase(at);
        if (list.empty()) ++emptyCells;
        return;
    }
    if (slots[0] == slot) {
        // The second slot moves up, because a lone slot must sit first: Add and Find read an empty
        // first entry as an empty cell.
        slots[0] = slots[1];
        slots[1] = kNoSlot;
        if (slots[0] == kNoSlot) ++emptyCells;
    } else if (slots[1] == slot) {
        slots[1] = kNoSlot;
    }
}

void SphereGrid::NewWalk() {
    // Zero is the stamp of a slot no walk has seen. When the counter wraps, old stamps could match
    // new walks, so all are wiped and counting restarts at 1.
    if (++m_walk == 0) {
        std::fill(m_seenBy.begin(), m_seenBy.end(), 0u);
        m_walk = 1;
    }
}

void SphereGrid::Collect(const Sphere& query, std::vector<int32_t>& out) {
    out.clear();
    NewWalk();
    auto add = [&](int32_t slot) { out.push_back(slot); };
    for (int32_t slot : m_everywhere) Once(slot, add);
    const float centre[3] = {query.centre.x, query.centre.y, query.centre.z};
    for (int32_t level = 0; level < kLevels; ++level) {
        if (!(m_levelsInUse & (1u << level))) continue;
        const double size = CellSize(level);
        int32_t low[3];
        int32_t high[3];
        double cells = 1.0;
        for (int axis = 0; axis < 3; ++axis) {
            const double from = std::floor((static_cast<double>(centre[axis]) - query.radius) / size);
            const double to = std::floor((static_cast<double>(centre[axis]) + query.radius) / size);
            // NaN compares false both ways and keeps the whole block.
            low[axis] = from > m_low[level][axis] ? static_cast<int32_t>(from) : m_low[level][axis];
            high[axis] = to < m_high[level][axis] ? static_cast<int32_t>(to) : m_high[level][axis];
            // The range is already clipped to the level's bounds, so a query beside them has high
            // below low; that counts as zero cells and the level is skipped.
            cells *= std::max(0, high[axis] - low[axis] + 1);
        }
        if (cells == 0.0) continue;
        if (cells > kCellsBeforeBlocks) {
            int32_t blockLow[3], blockHigh[3];
            double blocks = 1.0;
            for (int axis = 0; axis < 3; ++axis) {
                blockLow[axis] = low[axis] >> kBlockShift;
                blockHigh[axis] = high[axis] >> kBlockShift;
                // Cells 0 to 19 on each axis are 8000 cells but only blocks 0 to 2, 27 in all.
                blocks *= blockHigh[axis] - blockLow[axis] + 1;
            }
            if (blocks <= static_cast<double>(m_places.size())) {
                // The slots of the blocks whose cells meet the query's: those a walk of its cells finds.
                MakeBlocks();
                // Blocks reach past the query's edges, hence the box test. Once stamps a slot even
                // when the test rejects it, which is harmless: the result depends only on the
                // slot's box, not on the block that listed it.
                auto addMeeting = [&](int32_t slot) {
                    const Place& place = m_places[static_cast<size_t>(slot)];
                    for (int axis = 0; axis < 3; ++axis)
                        if (place.high[axis] < low[axis] || place.low[axis] > high[axis]) return;
                    out.push_back(slot);
                };
                for (int32_t x = blockLow[0]; x <= blockHigh[0]; ++x)
                    for (int32_t y = blockLow[1]; y <= blockHigh[1]; ++y)
                        for (int32_t z = blockLow[2]; z <= blockHigh[2]; ++z)
                            for (int32_t slot : m_blocks.Find(Key(level, x, y, z))) Once(slot, addMeeting);
                continue;
            }
        }
        // cellsInUse counts the cells of all levels, including those that moves have emptied.
        if (cells > static_cast<double>(m_cells.cellsInUse)) {
            // Wider than the cells in use: every slot of the level.
            for (size_t slot = 0; slot < m_places.size(); ++slot)
                if (m_places[slot].level == level) Once(static_cast<int32_t>(slot), add);
            continue;
        }
        for (int32_t x = low[0]; x <= high[0]; ++x)
            for (int32_t y = low[1]; y <= high[1]; ++y)
                for (int32_t z = low[2]; z <= high[2]; ++z)
                    for (int32_t slot : m_cells.Find(Key(level, x, y, z))) Once(slot, add);
    }
    // The walks meet slots in order of level and position, not of number.
    std::sort(out.begin(), out.end());
}

int32_t SphereGrid::RayMayMeet(int32_t slot, const Vec3& origin, const Vec3& direction, float length) const {
    const Place& place = m_places[static_cast<size_t>(slot)];
    if (place.level == kUnplaced) return 0;
    if (place.level == kEverywhere) return 1;
    const Vec3 toCentre = place.grown.centre - origin;
    const float r2 = place.grown.radius * place.grown.radius;
    const float distance2 = Vec3::LengthSquared(toCentre);
    // An origin inside the sphere is settled first, since the centre may then lie behind it and
    // fail the next test.
    if (distance2 <= r2) return 1;
    const float along = Vec3::Dot(toCentre, direction);
    if (along < 0.0f || along - place.grown.radius > length) return 0;
    // By Pythagoras this compares the squared distance from the centre to the ray's line. With a
    // grown radius of 5 and a centre 20 ahead and 3 aside, 409 - 400 = 9 is within 25, so the
    // answer is 1; with a length of 10 the test above has already returned 0, as 20 - 5 exceeds
    // it.
    return distance2 - along * along <= r2 ? 1 : 0;
}
