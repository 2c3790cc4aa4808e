#pragma once
// Points in a grid of cubic cells over their bounding box, about one point per cell, for the points near a
// query point: the nearest pair of two groups of ships costs a few cells per ship instead of every pair.
// Main thread only.
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/Vec3.h"

class PointGrid {
public:
    // Starts again with these points; point k keeps k as its rank. A point that is not finite takes no part.
    void Build(const std::vector<Vec3>& points);
    // Calls visit(rank, point) for the points ring by ring of cells around at, nearest ring first, until no
    // point left unvisited can lie within the square root of bound() of at; bound() is asked before each
    // ring, so visit may lower it. Nothing is visited for an at that is not finite.
    template <class Bound, class Visit>
    void Search(const Vec3& at, Bound bound, Visit visit) const;

private:
    struct Point {
        Vec3 place;
        int32_t rank;
    };
    // The cell of a coordinate on an axis, clamped into the grid.
    int32_t CellOf(int axis, float coordinate) const;
    template <class Visit>
    void VisitCell(int32_t x, int32_t y, int32_t z, Visit& visit) const;

    double m_low[3] = {0.0, 0.0, 0.0};
    double m_size = 1.0;
    int32_t m_cells[3] = {0, 0, 0};
    // The points cell by cell; cell c holds m_points[m_starts[c]] up to m_points[m_starts[c + 1]].
    std::vector<int32_t> m_starts;
    std::vector<Point> m_points;
};

template <class Visit>
void PointGrid::VisitCell(int32_t x, int32_t y, int32_t z, Visit& visit) const {
    const auto cell = static_cast<size_t>((z * m_cells[1] + y) * m_cells[0] + x);
    for (int32_t k = m_starts[cell]; k < m_starts[cell + 1]; ++k) visit(m_points[k].rank, m_points[k].place);
}

template <class Bound, class Visit>
void PointGrid::Search(const Vec3& at, Bound bound, Visit visit) const {
    if (m_points.empty() || !std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) return;
    const double a[3] = {at.x, at.y, at.z};
    const int32_t c[3] = {CellOf(0, at.x), CellOf(1, at.y), CellOf(2, at.z)};
    // A point may sit a rounding beyond its cell's box, and single-precision distances may come out a little
    // short: boxes are widened by a millionth of a cell and distances counted a hundred-thousandth short.
    const double margin = m_size * 1e-6;
    const auto gap = [&](int axis, int32_t cell) {
        const double low = m_low[axis] + static_cast<double>(cell) * m_size - margin;
        const double high = low + m_size + 2.0 * margin;
        return a[axis] < low ? low - a[axis] : a[axis] > high ? a[axis] - high : 0.0;
    };
    const auto beyond = [&](double squared) { return squared * (1.0 - 1e-5) > static_cast<double>(bound()); };
    int32_t rings = 0;
    for (int axis = 0; axis < 3; ++axis)
        rings = std::max(rings, std::max(c[axis], m_cells[axis] - 1 - c[axis]));
    for (int32_t r = 0; r <= rings; ++r) {
        // Every cell of ring r lies r - 1 cells or more from at along some axis.
        const double nearest = std::max(0.0, static_cast<double>(r - 1) * m_size - margin);
        if (beyond(nearest * nearest)) return;
        const int32_t x0 = std::max(c[0] - r, 0), x1 = std::min(c[0] + r, m_cells[0] - 1);
        const int32_t y0 = std::max(c[1] - r, 0), y1 = std::min(c[1] + r, m_cells[1] - 1);
        const int32_t z0 = std::max(c[2] - r, 0), z1 = std::min(c[2] + r, m_cells[2] - 1);
        for (int32_t x = x0; x <= x1; ++x) {
            const double gx = gap(0, x);
            if (beyond(gx * gx)) continue;
            for (int32_t y = y0; y <= y1; ++y) {
                const double gy = gap(1, y);
                const double gxy = gx * gx + gy * gy;
                if (beyond(gxy)) continue;
                const bool onShell = std::abs(x - c[0]) == r || std::abs(y - c[1]) == r;
                for (int32_t z = z0; z <= z1; z += onShell || z1 == z0 ? 1 : z1 - z0) {
                    if (!onShell && std::abs(z - c[2]) != r) continue;
                    const double gz = gap(2, z);
                    if (!beyond(gxy + gz * gz)) VisitCell(x, y, z, visit);
                }
            }
        }
    }
}
