// The grid of spheres against a test of every sphere, on random scenes of mixed sizes: what a sphere query
// or a ray must meet is among its candidates, a walk that stops past the nearest hit has still seen it, and
// spheres that move keep the answers right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "world/SphereGrid.h"

namespace {

struct Scene {
    const char* name;
    float spread;   // positions within +-spread
    float flat;     // the vertical spread as a share of it
    float small;    // radii of most spheres
    float large;    // radii of one in ten
    bool oddities;  // with spheres left out, of no size, huge or not finite
};

const Scene kScenes[] = {
    {"fleet in a plane", 2000.0f, 0.0f, 20.0f, 20.0f, false},
    {"fighters round stations", 3000.0f, 0.2f, 8.0f, 400.0f, false},
    {"crowd", 60.0f, 1.0f, 1.0f, 3.0f, false},
    {"far-flung, odd", 1.0e6f, 1.0f, 30.0f, 5.0e4f, true},
};

class SceneMaker {
public:
    explicit SceneMaker(unsigned seed) : m_random(seed) {}

    float Uniform(float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(m_random);
    }
    Vec3 Point(const Scene& scene) {
        return {Uniform(-scene.spread, scene.spread), Uniform(-scene.spread, scene.spread) * scene.flat,
                Uniform(-scene.spread, scene.spread)};
    }
    Vec3 Direction() {
        Vec3 v;
        do v = {Uniform(-1.0f, 1.0f), Uniform(-1.0f, 1.0f), Uniform(-1.0f, 1.0f)};
        while (Vec3::LengthSquared(v) < 0.01f);
        return Vec3::Normalized(v);
    }
    Sphere Make(const Scene& scene, int index) {
        Sphere s;
        s.centre = Point(scene);
        s.radius = index % 10 == 3 ? scene.large : Uniform(0.5f, 1.0f) * scene.small;
        if (scene.oddities) {
            switch (index % 25) {
                case 5:
                    s.radius = -1.0f;
                    break;
                case 6:
                    s.radius = 0.0f;
                    break;
                case 7:
                    s.radius = 1.0e30f;
                    break;
                case 8:
                    s.centre.x = NAN;
                    break;
                case 9:
                    s.radius = INFINITY;
                    break;
                default:
                    break;
            }
        }
        return s;
    }

private:
    std::mt19937 m_random;
};

bool Meets(const Sphere& a, const Sphere& b) {
    const float reach = a.radius + b.radius;
    return a.radius >= 0.0f && b.radius >= 0.0f && Vec3::LengthSquared(a.centre - b.centre) <= reach * reach;
}

// Where the ray from 0 to length first meets the sphere; -1 when it does not.
float FirstMeeting(const Sphere& s, const Vec3& origin, const Vec3& direction, float length) {
    if (!(s.radius >= 0.0f)) return -1.0f;
    const Vec3 toCentre = s.centre - origin;
    const float along = Vec3::Dot(toCentre, direction);
    const float off = Vec3::LengthSquared(toCentre) - along * along;
    if (!(off <= s.radius * s.radius)) return -1.0f;
    const float half = std::sqrt(s.radius * s.radius - off);
    if (along + half < 0.0f) return -1.0f;
    const float d = std::max(0.0f, along - half);
    return d <= length ? d : -1.0f;
}

// The nearest sphere the ray meets, the lowest slot among equal distances: by testing every sphere, or by a
// walk that stops once it enters cells beyond the best so far.
int32_t NearestByEvery(const std::vector<Sphere>& spheres, const Vec3& origin, const Vec3& direction) {
    int32_t nearest = -1;
    float best = 0.0f;
    for (size_t i = 0; i < spheres.size(); ++i) {
        const float d = FirstMeeting(spheres[i], origin, direction, INFINITY);
        if (d != -1.0f && (nearest < 0 || d < best)) {
            nearest = static_cast<int32_t>(i);
            best = d;
        }
    }
    return nearest;
}

int32_t NearestByWalk(SphereGrid& grid, const std::vector<Sphere>& spheres, const Vec3& origin,
                      const Vec3& direction) {
    int32_t nearest = -1;
    float best = 0.0f;
    grid.Trace(
        origin, direction, INFINITY, [&](float entry) { return nearest < 0 || !(best < entry); },
        [&](int32_t slot) {
            const float d = FirstMeeting(spheres[static_cast<size_t>(slot)], origin, direction, INFINITY);
            if (d != -1.0f) {
                EXPECT_TRUE(grid.RayMayMeet(slot, origin, direction, INFINITY)) << slot;
            }
            if (d != -1.0f && (nearest < 0 || d < best || (d == best && slot < nearest))) {
                nearest = slot;
                best = d;
            }
        });
    return nearest;
}

// Every sphere the query should meet is a candidate; candidates come once each, ascending.
void ExpectCandidates(SphereGrid& grid, const std::vector<Sphere>& spheres, SceneMaker& maker,
                      const Scene& scene) {
    std::vector<int32_t> found;
    for (int query = 0; query < 150; ++query) {
        Sphere probe;
        probe.centre = spheres[static_cast<size_t>(query) % spheres.size()].centre;
        if (query % 3 == 0) probe.centre = maker.Point(scene);
        probe.radius = query % 5 == 0 ? scene.spread * 0.3f : maker.Uniform(0.0f, 3.0f * scene.small);
        grid.Collect(probe, found);
        ASSERT_TRUE(std::is_sorted(found.begin(), found.end()));
        ASSERT_EQ(found.end(), std::adjacent_find(found.begin(), found.end()));
        for (size_t i = 0; i < spheres.size(); ++i)
            if (Meets(spheres[i], probe)) {
                EXPECT_TRUE(std::binary_search(found.begin(), found.end(), static_cast<int32_t>(i)))
                    << scene.name << " query " << query << " misses " << i;
            }
    }
    for (int ray = 0; ray < 150; ++ray) {
        // Half aimed at a sphere from among them, half from far away in any direction.
        const Vec3 origin = ray % 2 ? maker.Point(scene) : maker.Point(scene) * 3.0f;
        const Vec3 aim = spheres[static_cast<size_t>(ray * 7) % spheres.size()].centre;
        const Vec3 toward = aim - origin;
        const Vec3 direction =
            ray % 4 < 2 && std::isfinite(Vec3::LengthSquared(toward)) && Vec3::LengthSquared(toward) > 0.0f
                ? Vec3::Normalized(toward)
                : maker.Direction();
        EXPECT_EQ(NearestByEvery(spheres, origin, direction), NearestByWalk(grid, spheres, origin, direction))
            << scene.name << " ray " << ray;
        const float length = maker.Uniform(0.0f, scene.spread * 0.2f);
        std::vector<int32_t> met;
        grid.Trace(
            origin, direction, length, [](float) { return true; },
            [&](int32_t slot) { met.push_back(slot); });
        std::sort(met.begin(), met.end());
        for (size_t i = 0; i < spheres.size(); ++i)
            if (FirstMeeting(spheres[i], origin, direction, length) != -1.0f) {
                EXPECT_TRUE(std::binary_search(met.begin(), met.end(), static_cast<int32_t>(i)))
                    << scene.name << " segment " << ray << " misses " << i;
            }
    }
}

TEST(SphereGridTest, QueriesFindWhatATestOfEverySphereFinds) {
    SceneMaker maker(17);
    for (const Scene& scene : kScenes) {
        std::vector<Sphere> spheres;
        for (int i = 0; i < 300; ++i) spheres.push_back(maker.Make(scene, i));
        spheres[11] = spheres[12];  // two in one place: equal distances
        SphereGrid grid;
        grid.Build(spheres);
        ExpectCandidates(grid, spheres, maker, scene);

        // Some move a little, some far, some grow, one goes away, one comes back from nowhere.
        for (size_t i = 0; i < spheres.size(); i += 3) {
            Sphere& s = spheres[i];
            if (i % 9 == 0)
                s.centre = maker.Point(scene);
            else
                s.centre = s.centre + maker.Direction() * (scene.small * 0.3f);
            if (i % 27 == 0) s.radius = scene.large * 2.0f;
            if (i == 30) s.radius = -1.0f;
            if (i == 33 && scene.oddities) s.centre.x = 0.0f;
            grid.Move(static_cast<int32_t>(i), s);
        }
        ExpectCandidates(grid, spheres, maker, scene);
    }
}

// Queries many cells wide read blocks of cells: on a lattice of equal spheres (cells 4 wide, blocks 32) with
// spheres on cell and block edges, on both sides of the origin, they find every sphere they meet and none
// that lies more than a cell beyond their reach, before and after spheres move across block edges, and in a
// grid built again with a sphere that came back from nowhere.
TEST(SphereGridTest, WideQueriesReadBlocksOfCells) {
    std::vector<Sphere> spheres;
    for (float x = -96.0f; x <= 96.0f; x += 8.0f)
        for (float z = -64.0f; z <= 64.0f; z += 16.0f) {
            Sphere s;
            s.centre = {x, std::fmod(x + z, 3.0f) * 2.0f, z};
            s.radius = 1.0f;
            spheres.push_back(s);
        }
    SphereGrid grid;
    auto check = [&](const char* stage) {
        const struct Case {
            Vec3 centre;
            float radius;
            bool near;  // whether its candidates must lie near it (narrower than the whole lattice)
        } cases[] = {
            {{0.0f, 0.0f, 0.0f}, 11.0f, true},
            {{0.0f, 0.0f, 0.0f}, 13.0f, true},
            {{32.0f, 0.0f, -32.0f}, 14.0f, true},
            {{-31.9f, 2.0f, 0.1f}, 30.0f, true},
            {{-64.0f, 0.0f, 64.0f}, 40.0f, true},
            {{0.0f, -40.0f, 0.0f}, 39.5f, true},
            {{16.0f, 4.0f, 16.0f}, 0.0f, true},
            {{95.0f, 0.0f, 0.0f}, 200.0f, false},
            {{500.0f, 0.0f, 0.0f}, 380.0f, false},
            // Touching a sphere that straddles two blocks from the upper block, and from the lower one.
            {{48.0f, 4.0f, 0.0f}, 15.0f, true},
            {{-16.0f, -4.0f, 0.0f}, 15.0f, true},
        };
        std::vector<int32_t> found;
        for (const Case& c : cases) {
            Sphere probe;
            probe.centre = c.centre;
            probe.radius = c.radius;
            grid.Collect(probe, found);
            ASSERT_TRUE(std::is_sorted(found.begin(), found.end())) << stage;
            ASSERT_EQ(found.end(), std::adjacent_find(found.begin(), found.end())) << stage;
            for (size_t i = 0; i < spheres.size(); ++i) {
                const bool candidate =
                    std::binary_search(found.begin(), found.end(), static_cast<int32_t>(i));
                if (Meets(spheres[i], probe)) {
                    EXPECT_TRUE(candidate)
                        << stage << " " << c.centre.x << " " << c.radius << " misses " << i;
                }
                const Vec3 apart = spheres[i].centre - probe.centre;
                const float near = c.radius + spheres[i].radius + 1.0f + 4.0f;
                if (candidate && c.near) {
                    EXPECT_TRUE(std::fabs(apart.x) <= near && std::fabs(apart.y) <= near &&
                                std::fabs(apart.z) <= near)
                        << stage << " " << c.centre.x << " " << c.radius << " finds " << i;
                }
            }
        }
    };
    grid.Build(spheres);
    check("built");
    for (size_t i = 0; i < spheres.size(); i += 4) {
        spheres[i].centre = spheres[i].centre + Vec3{i % 8 ? 32.0f : -33.0f, 0.0f, 17.0f};
        if (i == 12) spheres[i].radius = -1.0f;
        grid.Move(static_cast<int32_t>(i), spheres[i]);
    }
    check("moved");
    spheres[12].radius = 1.0f;
    grid.Build(spheres);
    check("built again");
}

// Spheres crowding into the same cells and leaving them again, one by one: a query there finds exactly those
// present, ascending, whether a cell holds one, two or many; moves that leave cells empty wear the grid until
// it is built again.
TEST(SphereGridTest, CrowdedCellsKeepTheirSlotsAsTheyComeAndGo) {
    constexpr int kCount = 12;
    const Vec3 crowd{5.0f, 5.0f, 5.0f};
    std::vector<Sphere> spheres(kCount);
    for (int i = 0; i < kCount; ++i) {
        spheres[static_cast<size_t>(i)].centre = {100.0f * static_cast<float>(i + 1), 0.0f, 0.0f};
        spheres[static_cast<size_t>(i)].radius = 1.0f;
    }
    SphereGrid grid;
    grid.Build(spheres);
    EXPECT_EQ(0, grid.IsWorn());
    Sphere probe;
    probe.centre = crowd;
    probe.radius = 0.5f;
    std::vector<int32_t> found;
    std::vector<int32_t> present;
    auto expectPresent = [&](const char* stage, int step) {
        grid.Collect(probe, found);
        EXPECT_EQ(present, found) << stage << " " << step;
    };
    // In from the far end and from the near end, so lists grow at both ends and in the middle.
    const int order[kCount] = {11, 0, 5, 10, 1, 6, 3, 8, 2, 9, 4, 7};
    for (int step = 0; step < kCount; ++step) {
        const int i = order[step];
        spheres[static_cast<size_t>(i)].centre = crowd;
        grid.Move(i, spheres[static_cast<size_t>(i)]);
        present.insert(std::upper_bound(present.begin(), present.end(), i), i);
        expectPresent("in", step);
    }
    for (int step = 0; step < kCount; ++step) {
        const int i = order[(step * 5) % kCount];
        spheres[static_cast<size_t>(i)].centre = {-100.0f * static_cast<float>(i + 1), 0.0f, 0.0f};
        grid.Move(i, spheres[static_cast<size_t>(i)]);
        present.erase(std::find(present.begin(), present.end(), i));
        expectPresent("out", step);
    }
    // Every sphere left its first cells and the crowd's: more empty cells than full ones.
    EXPECT_EQ(1, grid.IsWorn());
    grid.Build(spheres);
    EXPECT_EQ(0, grid.IsWorn());
    expectPresent("built", 0);
    probe.centre = spheres[4].centre;
    grid.Collect(probe, found);
    EXPECT_EQ(std::vector<int32_t>{4}, found);
}

// A grid built again starts from its new spheres only; an empty grid answers nothing.
TEST(SphereGridTest, ABuildForgetsTheSpheresBefore) {
    SphereGrid grid;
    std::vector<int32_t> found;
    Sphere everywhere;
    everywhere.radius = 1.0e9f;
    grid.Collect(everywhere, found);
    EXPECT_TRUE(found.empty());

    std::vector<Sphere> spheres(3);
    spheres[0].centre = {0.0f, 0.0f, 0.0f};
    spheres[1].centre = {50.0f, 0.0f, 0.0f};
    spheres[2].centre = {100.0f, 0.0f, 0.0f};
    for (Sphere& s : spheres) s.radius = 2.0f;
    grid.Build(spheres);
    spheres.resize(1);
    spheres[0].centre = {100.0f, 0.0f, 0.0f};
    grid.Build(spheres);
    Sphere probe;
    probe.centre = {0.0f, 0.0f, 0.0f};
    probe.radius = 1.0f;
    grid.Collect(probe, found);
    EXPECT_TRUE(found.empty());
    probe.centre = {100.0f, 0.0f, 0.0f};
    grid.Collect(probe, found);
    EXPECT_EQ(std::vector<int32_t>{0}, found);
}

}  // namespace
