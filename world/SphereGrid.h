#pragma once
// Spheres by position, for the collision queries. Each sphere sits in every cell its box meets, at the level
// whose cells are at least as wide as the sphere (every level's cells twice as wide as those below, the
// lowest about as wide as a typical sphere), so it takes at most eight cells wherever the sizes of the other
// spheres lie. A query reads only the cells its own sphere or ray meets, at each level in use; a sphere query
// many cells wide reads blocks of 8 by 8 by 8 cells instead, which list the slots placed in them (made when
// such a query first asks after a build). The answers are candidates: every slot whose sphere may meet the
// query, and perhaps a few more; the caller tests them.
// Spheres are grown by a unit before they are placed, so a point that lies on or in a sphere, within the
// rounding of single precision, is in one of its cells.
//
// Main thread only.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "core/Sphere.h"

class SphereGrid {
public:
    // Starts again with these spheres: slot i is spheres[i]. A sphere with a negative radius takes no part;
    // one that is not finite or wider than the highest level meets every query.
    void Build(const std::vector<Sphere>& spheres);
    // The slot's sphere is now this one; it changes cells only when its cells differ.
    void Move(int32_t slot, const Sphere& sphere);
    // Clears out, then appends once, in ascending order, every slot whose sphere may meet the query sphere.
    void Collect(const Sphere& query, std::vector<int32_t>& out);
    // Walks the ray (origin, unit direction) from 0 to length (infinite: as far as the grid goes) through the
    // cells it crosses, level by level and at each level nearest first: keepGoing(entry) is asked before each
    // cell with the distance at which the ray enters it and ends that level's walk when false; visit(slot) is
    // called once per walk for every slot met. A sphere the ray meets at a distance d is visited before the
    // walk asks keepGoing of an entry beyond d.
    template <class KeepGoing, class Visit>
    void Trace(const Vec3& origin, const Vec3& direction, float length, KeepGoing keepGoing, Visit visit);
    // 1 when the ray (unit direction) from 0 to length may meet the slot's sphere (grown as it was placed).
    int32_t RayMayMeet(int32_t slot, const Vec3& origin, const Vec3& direction, float length) const;

    // The number of slots, and the largest radius placed.
    int32_t GetCount() const { return static_cast<int32_t>(m_places.size()); }
    float GetLargestRadius() const { return m_largest; }
    // 1 when moves have left more empty cells than cells that hold a sphere: a new build reads quicker.
    int32_t IsWorn() const { return m_cells.emptyCells * 2 > m_cells.cellsInUse ? 1 : 0; }

    static constexpr int32_t kLevels = 24;

private:
    struct Place {
        int32_t level = kUnplaced;  // kUnplaced, kEverywhere or the level
        int32_t low[3] = {0, 0, 0};
        int32_t high[3] = {-1, -1, -1};
        Sphere grown;
    };
    static constexpr int32_t kUnplaced = -1;
    static constexpr int32_t kEverywhere = -2;

    // An open-addressed table from cell keys to ascending slot lists. A cell of one or two slots keeps them
    // in its bucket, so reading it costs a single cache line: most cells hold one sphere or two, and a table
    // of separate lists outgrew the cache in large fleets. Longer lists live in a pool kept between builds.
    struct CellTable {
        struct Bucket {
            uint64_t key;
            // Ascending, kNoSlot for none; or kPooled - i in the first for the pool's list i.
            int32_t slots[2];
        };
        static constexpr int32_t kNoSlot = -1;
        static constexpr int32_t kPooled = -2;

        std::vector<Bucket> buckets;
        // One bit per hash of the keys ever made since the last clear, eight times as many as buckets: a
        // walk through empty space (most of a shot's path) is answered from these few lines, not the table.
        std::vector<uint64_t> marks;
        std::vector<std::vector<int32_t>> pool;
        size_t poolInUse = 0;
        size_t cellsInUse = 0;
        // Buckets whose cells hold no slot (left behind by moves).
        size_t emptyCells = 0;

        // Empty, with room for about that many cells.
        void Clear(size_t cells);
        // The slots of the cell, ascending; none for a cell without a bucket.
        std::span<const int32_t> Find(uint64_t key) const;
        // The slot in (out of) the lists of the cells of the box at the level.
        void Insert(int32_t slot, int32_t level, const int32_t* low, const int32_t* high);
        void Remove(int32_t slot, int32_t level, const int32_t* low, const int32_t* high);

    private:
        size_t MarkOf(uint64_t key) const;
        // The index of the cell's bucket; kNoBucket when it has none.
        size_t IndexOf(uint64_t key) const;
        // The cell's bucket, made when missing.
        Bucket& Make(uint64_t key);
        void Grow();
        void Add(Bucket& bucket, int32_t slot);
        void Take(Bucket& bucket, int32_t slot);
    };

    float CellSize(int32_t level) const;
    Place PlaceOf(const Sphere& sphere) const;
    static uint64_t Key(int32_t level, int32_t x, int32_t y, int32_t z);
    void Insert(int32_t slot, const Place& place);
    void Remove(int32_t slot, const Place& place);
    // The blocks of the place's cells.
    static void BlocksOf(const Place& place, int32_t* low, int32_t* high);
    // Puts every placed slot in its blocks, unless they stand for the slots' places already.
    void MakeBlocks();
    // Starts a walk: marks of earlier walks no longer count.
    void NewWalk();
    // Visits the slot unless this walk has.
    template <class Visit>
    void Once(int32_t slot, Visit& visit);

    std::vector<Place> m_places;
    std::vector<int32_t> m_everywhere;
    float m_base = 16.0f;
    float m_largest = 0.0f;
    // The block of cells in use at each level.
    int32_t m_low[kLevels][3] = {};
    int32_t m_high[kLevels][3] = {};
    uint32_t m_levelsInUse = 0;
    CellTable m_cells;
    // The blocks, while m_blocksMade.
    CellTable m_blocks;
    bool m_blocksMade = false;
    std::vector<uint32_t> m_seenBy;
    uint32_t m_walk = 0;
};

template <class Visit>
void SphereGrid::Once(int32_t slot, Visit& visit) {
    uint32_t& seen = m_seenBy[static_cast<size_t>(slot)];
    if (seen == m_walk) return;
    seen = m_walk;
    visit(slot);
}

template <class KeepGoing, class Visit>
void SphereGrid::Trace(const Vec3& origin, const Vec3& direction, float length, KeepGoing keepGoing,
                       Visit visit) {
    NewWalk();
    for (int32_t slot : m_everywhere) Once(slot, visit);
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    for (int32_t level = 0; level < kLevels; ++level) {
        if (!(m_levelsInUse & (1u << level))) continue;
        const float size = CellSize(level);
        const int32_t* low = m_low[level];
        const int32_t* high = m_high[level];
        // The part of the ray inside the level's block.
        float enter = 0.0f;
        float leave = length;
        bool outside = false;
        for (int axis = 0; axis < 3 && !outside; ++axis) {
            const float from = static_cast<float>(low[axis]) * size;
            const float to = static_cast<float>(high[axis] + 1) * size;
            if (d[axis] == 0.0f) {
                outside = o[axis] < from || o[axis] > to;
                continue;
            }
            float t0 = (from - o[axis]) / d[axis];
            float t1 = (to - o[axis]) / d[axis];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        if (outside || !(enter <= leave)) continue;
        int32_t cell[3];
        int32_t step[3];
        float next[3];
        float delta[3];
        for (int axis = 0; axis < 3; ++axis) {
            const float at = (o[axis] + d[axis] * enter) / size;
            const float clamped =
                std::clamp(at, static_cast<float>(low[axis]), static_cast<float>(high[axis]));
            cell[axis] = static_cast<int32_t>(std::floor(clamped));
            step[axis] = d[axis] > 0.0f ? 1 : d[axis] < 0.0f ? -1 : 0;
            if (step[axis] == 0) {
                next[axis] = INFINITY;
                delta[axis] = INFINITY;
            } else {
                const float boundary = static_cast<float>(cell[axis] + (step[axis] > 0 ? 1 : 0)) * size;
                next[axis] = (boundary - o[axis]) / d[axis];
                delta[axis] = size / std::fabs(d[axis]);
            }
        }
        float entry = enter;
        while (entry <= leave && keepGoing(entry)) {
            for (int32_t slot : m_cells.Find(Key(level, cell[0], cell[1], cell[2]))) Once(slot, visit);
            const int axis = next[0] <= next[1] ? (next[0] <= next[2] ? 0 : 2) : (next[1] <= next[2] ? 1 : 2);
            cell[axis] += step[axis];
            if (next[axis] == INFINITY || cell[axis] < low[axis] || cell[axis] > high[axis]) break;
            entry = std::max(entry, next[axis]);
            next[axis] += delta[axis];
        }
    }
}
