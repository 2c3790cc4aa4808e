/*
 * Sorts points into a grid of cubic cells, stored as one flat array grouped by cell. Build
 * measures the box, picks a cell size, counts the points per cell, turns the counts into start
 * offsets and then places each point in its cell's range. CellOf also serves Search, so stored
 * points and query points are assigned to cells by the same rule.
 */
#include "mission/PointGrid.h"

#include <algorithm>

namespace {

bool IsFinitePoint(const Vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

double Coordinate(const Vec3& p, int axis) {
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

}  // namespace

int32_t PointGrid::CellOf(int axis, float coordinate) const {
    // Needs at least one cell on the axis. The clamp keeps a query point outside the box in a
    // border cell and runs in double, so a far-off coordinate cannot overflow the integer cast.
    const double at = (static_cast<double>(coordinate) - m_low[axis]) / m_size;
    return static_cast<int32_t>(std::clamp(std::floor(at), 0.0, static_cast<double>(m_cells[axis] - 1)));
}

void PointGrid::Build(const std::vector<Vec3>& points) {
    m_points.clear();
    m_starts.clear();
    double high[3] = {0.0, 0.0, 0.0};
    size_t count = 0;
    for (const Vec3& p : points) {
        if (!IsFinitePoint(p)) continue;
        for (int axis = 0; axis < 3; ++axis) {
            const double v = Coordinate(p, axis);
            // The first finite point sets both limits, so bounds of an earlier Build do not leak
            // in.
            m_low[axis] = count ? std::min(m_low[axis], v) : v;
            high[axis] = count ? std::max(high[axis], v) : v;
        }
        ++count;
    }
    // With m_points left empty, Search returns before it reads the old size and cell counts.
    if (count == 0) return;
    double extent = 0.0;
    for (int axis = 0; axis < 3; ++axis) extent = std::max(extent, high[axis] - m_low[axis]);
    // Cells as wide as make about one per point over the box, whatever its shape (ships often share a plane).
    m_size = extent > 0.0 ? extent / std::cbrt(static_cast<double>(count)) : 1.0;
    const double target = static_cast<double>(count);
    for (int step = 0; step < 64; ++step) {
        double cells = 1.0;
        for (int axis = 0; axis < 3; ++axis) cells *= std::floor((high[axis] - m_low[axis]) / m_size) + 1.0;
        if (cells * 2.0 >= target) break;
        m_size *= 0.7937;  // halves the volume of a cell
    }
    for (int axis = 0; axis < 3; ++axis)
        m_cells[axis] = static_cast<int32_t>(std::floor((high[axis] - m_low[axis]) / m_size)) + 1;
    const size_t cellCount = static_cast<size_t>(m_cells[0]) * m_cells[1] * m_cells[2];
    std::vector<int32_t> cellOf;
    cellOf.reserve(count);
    m_starts.assign(cellCount + 1, 0);
    for (const Vec3& p : points) {
        if (!IsFinitePoint(p)) continue;
        // x runs fastest, then y, then z; VisitCell must use the same formula.
        const int32_t cell = (CellOf(2, p.z) * m_cells[1] + CellOf(1, p.y)) * m_cells[0] + CellOf(0, p.x);
        cellOf.push_back(cell);
        // Counted one place up, so the running sum leaves each cell's start at its own index:
        // counts 2, 0, 3 become 0, 2, 2, 5.
        ++m_starts[static_cast<size_t>(cell) + 1];
    }
    for (size_t c = 0; c < cellCount; ++c) m_starts[c + 1] += m_starts[c];
    m_points.resize(count);
    std::vector<int32_t> next(m_starts.begin(), m_starts.end() - 1);
    size_t finite = 0;
    for (size_t rank = 0; rank < points.size(); ++rank) {
        if (!IsFinitePoint(points[rank])) continue;
        // cellOf has entries for finite points only, so it is indexed by finite and not by rank.
        const int32_t slot = next[static_cast<size_t>(cellOf[finite++])]++;
        m_points[static_cast<size_t>(slot)] = Point{points[rank], static_cast<int32_t>(rank)};
    }
}
