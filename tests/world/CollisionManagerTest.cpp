// Collisions: hulls that meet push apart and take damage, impulses along the line of centres, the bounded
// push of two immovable hulls, the queries, and the splash damage of explosions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "ShipFixture.h"
#include "core/EngineList.h"
#include "core/Sphere.h"
#include "core/SphereSet.h"
#include "render/MeshObject.h"
#include "world/CollisionInfo.h"
#include "world/Explosion.h"
#include "world/KinematicCarcass.h"
#include "world/LocationManager.h"

namespace {

using CollisionManagerTest = ShipFixture;

Vec3 ImpulseSum(BaseCarcass& hull) {
    Vec3d sum;
    for (int point = 0; point < KinematicCarcass::kPointCount; ++point)
        sum = sum + hull.GetBody().GetImpulse(point);
    return sum.ToFloat();
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(CollisionManagerTest, HullsThatMeetPushApartAndTakeDamage) {
    SpaceCarcass* a = MakeHull("a");
    SpaceCarcass* b = MakeHull("b");
    a->SetPosition({-3.0f, 0.0f, 0.0f}, 1);
    b->SetPosition({3.0f, 0.0f, 0.0f}, 1);
    Push(*a, {6.0f, 0.0f, 0.0f});
    Push(*b, {-6.0f, 0.0f, 0.0f});
    for (int frame = 0; frame < 40; ++frame) Frame();
    // They never pass through each other, end up moving apart and both were hurt.
    EXPECT_LT(a->GetPosition().x, b->GetPosition().x);
    EXPECT_GE(b->GetPosition().x - a->GetPosition().x, 1.9f);
    EXPECT_LT(a->GetBodyVelocity().x, 0.0f);
    EXPECT_GT(b->GetBodyVelocity().x, 0.0f);
    EXPECT_LT(a->GetCurrentHitPoints(), 100.0f);
    EXPECT_LT(b->GetCurrentHitPoints(), 100.0f);
}

// The frame's pass looks only at hulls near each one; a pass that walks the whole layer for every hull
// gives the same positions, bit for bit, in a crowd that keeps colliding. In every other frame a query
// before the pass makes the grid the pass then takes over, and in half of those a hull is moved after it.
TEST_F(CollisionManagerTest, TheGridOfThePassChangesNothing) {
    auto crowd = [&](bool wholeLayer) {
        Random::Seed(11);
        BaseCarcass::ResetUpdateSlotsForTests();
        std::vector<SpaceCarcass*> hulls;
        for (int i = 0; i < 40; ++i) {
            SpaceCarcass* hull = MakeHull("crowd");
            hull->SetPosition({static_cast<float>(i % 7) * 2.5f, static_cast<float>(i / 7) * 2.5f,
                               static_cast<float>(i % 2) * 0.5f},
                              1);
            Push(*hull, {static_cast<float>(i % 5) - 2.0f, static_cast<float>(i % 3) - 1.0f, 0.0f});
            hulls.push_back(hull);
        }
        for (int frame = 0; frame < 60; ++frame) {
            layers.UpdatePass1(1.0f / 30.0f);
            layers.UpdatePass2(1.0f / 30.0f);
            layers.UpdatePass3(1.0f / 30.0f);
            if (frame % 2) {
                SpaceCarcass* hull = hulls[static_cast<size_t>(frame) % hulls.size()];
                EngineList near;
                collisions.GetObjectsInSphere(near, hull->GetPosition(), 3.0f);
                EXPECT_GT(near.Count(), 0);
                if (frame % 4 == 1) hull->SetPosition(hull->GetPosition() + Vec3{7.5f, 0.0f, 0.0f}, 1);
            }
            if (!wholeLayer) {
                collisions.Update();
                continue;
            }
            // CollideCarcass outside the pass walks every hull of the layer.
            LayerIterator walk(layers.GetLayer(LAYER_GAMECARCAS));
            while (LayerObject* member = walk.Next()) {
                auto* hull = static_cast<BaseCarcass*>(member);
                if (hull->IsDeleted() || !hull->IsEnabled()) continue;
                if (hull->IsCollidable()) {
                    collisions.CollideCarcass(*hull);
                } else {
                    hull->ApplyPendingMove();
                }
            }
        }
        std::vector<float> result;
        for (SpaceCarcass* hull : hulls) {
            const Vec3 p = hull->GetPosition();
            result.insert(result.end(), {p.x, p.y, p.z, hull->GetCurrentHitPoints()});
        }
        ResetLayers();
        return result;
    };
    const std::vector<float> grid = crowd(false);
    const std::vector<float> whole = crowd(true);
    EXPECT_EQ(whole, grid);
    int hurt = 0;
    for (size_t i = 3; i < grid.size(); i += 4) hurt += grid[i] < 100.0f ? 1 : 0;
    EXPECT_GT(hurt, 10);  // the crowd did collide
}

// A hull whose first collision does something to the world once: a change the pass's grid did not follow.
class Shover : public SpaceCarcass {
public:
    void AddCollisionDamage(float amount) override {
        SpaceCarcass::AddCollisionDamage(amount);
        if (!action) return;
        std::function<void()> once;
        once.swap(action);
        once();
    }
    std::function<void()> action;
};

// The queries between passes find every hull where it is: after passes that moved hulls that collided, and
// after a pass in which a collision placed another hull, deleted one or made a new one.
TEST_F(CollisionManagerTest, QueriesAfterAPassFindTheHullsWhereTheyAre) {
    enum Change { kNone, kPlaceBystander, kDeleteBystander, kMakeHull };
    const struct Case {
        const char* name;
        Change change;
    } cases[] = {{"moves only", kNone},
                 {"a bystander placed", kPlaceBystander},
                 {"a bystander deleted", kDeleteBystander},
                 {"a hull made", kMakeHull}};
    for (const Case& c : cases) {
        auto* shover = new Shover();
        shover->SetName("shover");
        shover->SetMeshName("ball");
        shover->SetHitPoints(100.0f);
        shover->SetMass(10.0f);
        ASSERT_EQ(1, shover->InitInstance());
        SpaceCarcass* partner = MakeHull("partner");
        SpaceCarcass* bystander = MakeHull("bystander");
        shover->SetPosition({-3.0f, 0.0f, 0.0f}, 1);
        partner->SetPosition({3.0f, 0.0f, 0.0f}, 1);
        bystander->SetPosition({0.0f, 40.0f, 0.0f}, 1);
        Push(*shover, {30.0f, 0.0f, 0.0f});
        Push(*partner, {-30.0f, 0.0f, 0.0f});
        Push(*bystander, {0.0f, 0.0f, 45.0f});  // across many cells every pass
        switch (c.change) {
            case kNone:
                break;
            case kPlaceBystander:
                shover->action = [&] { bystander->SetPosition({0.0f, -60.0f, 0.0f}, 1); };
                break;
            case kDeleteBystander:
                shover->action = [&] { bystander->DeleteThis(); };
                break;
            case kMakeHull:
                shover->action = [&] { MakeHull("newcomer")->SetPosition({0.0f, -60.0f, -70.0f}, 1); };
                break;
        }
        for (int frame = 0; frame < 30; ++frame) {
            Frame();
            // Every live hull sits in the grid at its place; a deleted one is never found.
            LayerIterator walk(layers.GetLayer(LAYER_GAMECARCAS));
            while (LayerObject* member = walk.Next()) {
                auto* hull = static_cast<BaseCarcass*>(member);
                EngineList near;
                collisions.GetObjectsInSphere(near, hull->GetPosition(), 0.5f);
                bool found = false;
                for (int32_t i = 0; i < near.Count(); ++i) found |= near.GetAt(i) == hull;
                EXPECT_EQ(!hull->IsDeleted(), found)
                    << c.name << " frame " << frame << " " << hull->GetNameText();
                if (hull->IsDeleted()) continue;
                const Vec3 from = hull->GetPosition() - Vec3{0.0f, 0.0f, 500.0f};
                EXPECT_EQ(hull, collisions.PickNearest(from, {0.0f, 0.0f, 1.0f}))
                    << c.name << " frame " << frame << " " << hull->GetNameText();
            }
        }
        EXPECT_TRUE(shover->action == nullptr) << c.name << ": the pair never collided";
        ResetLayers();
    }
}

TEST_F(CollisionManagerTest, AHullThatIsNotCollidableMovesByItsPendingMoveOnly) {
    SpaceCarcass* ghost = MakeHull("ghost");
    SpaceCarcass* wall = MakeHull("wall");
    ghost->SetCollidable(0);
    ghost->SetPendingDisplacement({0.5f, 0.0f, 0.0f});
    collisions.Update();
    EXPECT_EQ(0.5f, ghost->GetPosition().x);
    EXPECT_EQ(0.0f, Vec3::LengthSquared(ImpulseSum(*ghost)));
    EXPECT_EQ(0.0f, ghost->GetCollisionDamage());
    EXPECT_EQ(0.0f, wall->GetPosition().x);
}

TEST_F(CollisionManagerTest, OneResolutionStepGivesBothTheSmallerMassAlongTheLineOfCentres) {
    SpaceCarcass* light = MakeHull("light", "ball", 100.0f, 10.0f);
    SpaceCarcass* heavy = MakeHull("heavy", "ball", 100.0f, 1000.0f);
    light->SetPosition({0.5f, 0.0f, 0.0f}, 1);
    EXPECT_EQ(1, collisions.CollideCarcass(*light));
    const Vec3 onLight = ImpulseSum(*light);
    const Vec3 onHeavy = ImpulseSum(*heavy);
    EXPECT_NEAR(10.0f, onLight.x, 1e-4f);
    EXPECT_NEAR(-10.0f, onHeavy.x, 1e-4f);
    EXPECT_NEAR(0.0f, onLight.y, 1e-4f);
    // Each step adds 10 to both hulls' collision damage.
    EXPECT_EQ(10.0f, light->GetCollisionDamage());
    EXPECT_EQ(10.0f, heavy->GetCollisionDamage());
}

TEST_F(CollisionManagerTest, HullsOnTheSameCentreArePushedApart) {
    SpaceCarcass* a = MakeHull("a");
    SpaceCarcass* b = MakeHull("b");
    collisions.CollideCarcass(*a);
    EXPECT_GT(Vec3::Length(a->GetPosition() - b->GetPosition()), 0.0f);
}

TEST_F(CollisionManagerTest, TwoImmovableHullsGiveUpAfterABoundedNumberOfSteps) {
    WriteMesh("rock", Ball(100.0f));
    SpaceCarcass* small = MakeHull("small", "ball", 100.0f, 0.0f);
    SpaceCarcass* rock = MakeHull("rock", "rock", 100.0f, 0.0f);
    small->SetPosition({1.0f, 0.0f, 0.0f}, 1);
    ASSERT_TRUE(std::isinf(small->GetMass()));
    LocationManager locations;
    locations.currentSystemName = "rockfield";
    root.Set(&Root::g_LocationManager, &locations);
    collisions.CollideCarcass(*small);
    const std::string text = log.Text();
    EXPECT_EQ(1002u, Count(text, "CollisionManager: 2 obj mass==infinity, Collised"));
    EXPECT_EQ(1u, Count(text, "CollisionManager: (rockfield) try to push COUNT very big! (>1000)"));
    EXPECT_EQ(1u, Count(text, "CollisionManager: Carcass  Name1small) | Name2rock)"));
    // Pushed away from the rock by 0.025 of the smaller size per step.
    EXPECT_NEAR(1.0f + 1001 * 0.05f, small->GetPosition().x, 0.01f);
    EXPECT_EQ(0.0f, Vec3::LengthSquared(ImpulseSum(*rock)));
}

TEST_F(CollisionManagerTest, QueriesFindTheLiveCollidableHulls) {
    SpaceCarcass* near = MakeHull("near");
    SpaceCarcass* far = MakeHull("far");
    SpaceCarcass* ghost = MakeHull("ghost");
    far->SetPosition({10.0f, 0.0f, 0.0f}, 1);
    ghost->SetCollidable(0);
    EngineList found;
    struct Case {
        Vec3 centre;
        float radius;
        int count;
    } cases[] = {{{0.5f, 0.0f, 0.0f}, 0.0f, 1}, {{5.0f, 0.0f, 0.0f}, 3.0f, 0}, {{5.0f, 0.0f, 0.0f}, 4.0f, 2}};
    for (const Case& c : cases) {
        collisions.GetObjectsInSphere(found, c.centre, c.radius);
        EXPECT_EQ(c.count, found.Count()) << c.radius;
    }
    Sphere probe;
    probe.centre = {10.0f, 0.0f, 1.5f};
    probe.radius = 0.6f;
    collisions.GetObjectsInVolume(found, probe);
    ASSERT_EQ(1, found.Count());
    EXPECT_EQ(far, found.GetAt(0));

    CollisionInfo hit;
    EXPECT_EQ(0, collisions.RayCastNearest(hit, {-5.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, 0));
    EXPECT_EQ(near, hit.hitHull);
    EXPECT_NEAR(4.0f, hit.distance, 1e-3f);
    EXPECT_EQ(
        0, collisions.RayCastNearest(hit, {-5.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, near->GetObjectUniqID()));
    EXPECT_EQ(far, hit.hitHull);
    EXPECT_EQ(1, collisions.RayCastNearest(hit, {-5.0f, 5.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, 0));
    EXPECT_EQ(near, collisions.PickNearest({-5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}));

    // A test of a free place leaves the mesh where it was.
    EXPECT_EQ(0, far->IsPositionFree({0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(1, far->IsPositionFree({20.0f, 0.0f, 0.0f}));
    EXPECT_EQ(10.0f, far->GetPosition().x);
}

// Line-of-fire picks and shots' ray casts walk the grid along the ray: in a scattered crowd of small hulls
// and a few large ones, from inside it and from far outside, they find what a test of every hull finds, the
// first of the layer among equal distances (for a shot, a hull whose bound the shot starts in counts only
// once another was hit).
TEST_F(CollisionManagerTest, RaysThroughTheGridFindWhatATestOfEveryHullFinds) {
    WriteMesh("station", Ball(40.0f));
    Random::Seed(5);
    auto coordinate = [](float span) {
        return (static_cast<float>(Random::Next()) / Random::kMax - 0.5f) * span;
    };
    std::vector<SpaceCarcass*> hulls;
    for (int i = 0; i < 120; ++i) {
        hulls.push_back(MakeHull("crowd", i % 30 == 4 ? "station" : "ball"));
        hulls.back()->SetPosition({coordinate(300.0f), coordinate(300.0f), coordinate(60.0f)}, 1);
    }
    hulls[7]->SetPosition(hulls[3]->GetPosition(), 1);  // two hulls in one place: equal distances
    hulls[9]->DeleteThis();
    hulls[10]->SetCollidable(0);
    auto everyHull = [&](auto test) {
        LayerIterator walk(layers.GetLayer(LAYER_GAMECARCAS));
        while (LayerObject* member = walk.Next()) {
            auto* hull = static_cast<BaseCarcass*>(member);
            if (!hull->IsDeleted() && hull->IsEnabled() && hull->IsCollidable() && hull->GetMesh())
                test(*hull);
        }
    };
    auto pickByEvery = [&](const Vec3& origin, const Vec3& direction) {
        BaseCarcass* nearest = nullptr;
        float best = 0.0f;
        everyHull([&](BaseCarcass& hull) {
            const float d = hull.GetMesh()->RayIntersectSpheres(origin, direction, 1, nullptr, 1.0f);
            if (d != -1.0f && (!nearest || d < best)) {
                nearest = &hull;
                best = d;
            }
        });
        return nearest;
    };
    auto castByEvery = [&](const Vec3& origin, const Vec3& ray) {
        CollisionInfo result;
        SphereSet probe;
        probe.bound.centre = origin;
        everyHull([&](BaseCarcass& hull) {
            if (!SphereSet::SweepTest(ray, hull.GetMesh()->GetWorldBoundingBox().bound, probe, 0)) return;
            MeshObject* hitMesh = nullptr;
            Vec3 contact;
            const float d = hull.GetMesh()->RayIntersect(probe, ray, &hitMesh, contact,
                                                         result.hitHull ? result.distance : -1.0f);
            if (d != -1.0f && hitMesh && d < result.distance) {
                result.distance = d;
                result.hitHull = &hull;
            }
        });
        return result;
    };
    int picks = 0;
    int casts = 0;
    for (int ray = 0; ray < 400; ++ray) {
        // Half the rays start among the hulls aimed at one of them, half far away in any direction.
        const Vec3 origin = ray % 2 ? Vec3{coordinate(300.0f), coordinate(300.0f), coordinate(60.0f)}
                                    : Vec3{coordinate(4000.0f), coordinate(4000.0f), coordinate(4000.0f)};
        const Vec3 aim = ray % 4 < 2 ? hulls[static_cast<size_t>(ray) % hulls.size()]->GetPosition()
                                     : Vec3{coordinate(300.0f), coordinate(300.0f), coordinate(60.0f)};
        const Vec3 direction = Vec3::Normalized(aim - origin);
        BaseCarcass* expected = pickByEvery(origin, direction);
        EXPECT_EQ(expected, collisions.PickNearest(origin, direction)) << ray;
        picks += expected != nullptr;

        // Shots of every length up to the crowd's width, from among the hulls.
        const Vec3 start = ray % 2 ? origin : aim - direction * 20.0f;
        const Vec3 shot = direction * (static_cast<float>(ray % 16) * 20.0f);
        const CollisionInfo every = castByEvery(start, shot);
        CollisionInfo cast;
        EXPECT_EQ(every.hitHull ? 0 : 1, collisions.RayCastNearest(cast, start, shot, 0)) << ray;
        EXPECT_EQ(every.hitHull, cast.hitHull) << ray;
        if (every.hitHull) {
            EXPECT_EQ(every.distance, cast.distance) << ray;
        }
        casts += every.hitHull != nullptr;
    }
    EXPECT_GT(picks, 150);
    EXPECT_GT(casts, 100);
    const Vec3 behind = hulls[3]->GetPosition() - Vec3{100.0f, 0.0f, 0.0f};
    EXPECT_EQ(pickByEvery(behind, {1.0f, 0.0f, 0.0f}), collisions.PickNearest(behind, {1.0f, 0.0f, 0.0f}));
}

// Volume queries read only the grid cells their sphere meets: they find what a test of every hull finds, in
// the layer's order, with nothing in the layer, for spheres that just touch a hull or just miss it, for hulls
// on cell edges or straddling them (the cells are about as wide as a ball), around a large hull whose cells
// are wider, from inside a hull and for a sphere that takes in the whole crowd.
TEST_F(CollisionManagerTest, VolumesThroughTheGridFindWhatATestOfEveryHullFinds) {
    auto everyHull = [&](const Sphere& sphere) {
        std::vector<BaseCarcass*> found;
        LayerIterator walk(layers.GetLayer(LAYER_GAMECARCAS));
        while (LayerObject* member = walk.Next()) {
            auto* hull = static_cast<BaseCarcass*>(member);
            if (!hull->IsDeleted() && hull->IsEnabled() && hull->IsCollidable() && hull->GetMesh() &&
                hull->GetMesh()->SphereIntersects(sphere))
                found.push_back(hull);
        }
        return found;
    };
    auto byGrid = [&](const Sphere& sphere) {
        EngineList list;
        collisions.GetObjectsInVolume(list, sphere);
        std::vector<BaseCarcass*> found;
        for (int32_t i = 0; i < list.Count(); ++i) found.push_back(static_cast<BaseCarcass*>(list.GetAt(i)));
        return found;
    };
    auto sphereAt = [](const Vec3& centre, float radius) {
        Sphere sphere;
        sphere.centre = centre;
        sphere.radius = radius;
        return sphere;
    };
    EXPECT_TRUE(byGrid(sphereAt({0.0f, 0.0f, 0.0f}, 100.0f)).empty());  // an empty layer

    WriteMesh("station", Ball(40.0f));
    std::vector<SpaceCarcass*> hulls;
    for (const Vec3& at : {Vec3{0.0f, 0.0f, 0.0f}, Vec3{4.0f, 0.0f, 0.0f}, Vec3{8.0f, 0.0f, 0.0f},
                           Vec3{-4.0f, -4.0f, -4.0f}, Vec3{16.0f, 16.0f, 0.0f}, Vec3{2.0f, 2.0f, 2.0f}}) {
        hulls.push_back(MakeHull("edge"));
        hulls.back()->SetPosition(at, 1);
    }
    hulls.push_back(MakeHull("station", "station"));
    hulls.back()->SetPosition({200.0f, 0.0f, 0.0f}, 1);
    Random::Seed(3);
    auto coordinate = [](float span) {
        return (static_cast<float>(Random::Next()) / Random::kMax - 0.5f) * span;
    };
    for (int i = 0; i < 60; ++i) {
        hulls.push_back(MakeHull("crowd"));
        hulls.back()->SetPosition({coordinate(300.0f), coordinate(300.0f), coordinate(40.0f)}, 1);
    }
    hulls[20]->SetCollidable(0);
    hulls[21]->DeleteThis();

    const struct Case {
        Vec3 centre;
        float radius;
        size_t atLeast;  // hulls the case must find
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, 0.0f, 1},      // from inside a hull, of no size
        {{2.0f, 0.0f, 0.0f}, 1.0f, 2},      // touching two balls on a cell edge
        {{6.0f, 0.0f, 0.0f}, 0.999f, 0},    // just short of both neighbours
        {{6.0f, 0.0f, 0.0f}, 1.001f, 2},    // just reaching them
        {{-6.0f, -4.0f, -4.0f}, 1.0f, 1},   // touching a ball across the origin's cells
        {{16.0f, 18.5f, 0.0f}, 1.5f, 1},    // touching from the cell above
        {{155.0f, 0.0f, 0.0f}, 5.0f, 1},    // touching the station from the small cells
        {{200.0f, 39.0f, 0.0f}, 0.5f, 1},   // inside the station, near its surface
        {{0.0f, 0.0f, 0.0f}, 1000.0f, 60},  // the whole crowd
    };
    for (const Case& c : cases) {
        const Sphere sphere = sphereAt(c.centre, c.radius);
        const std::vector<BaseCarcass*> expected = everyHull(sphere);
        EXPECT_EQ(expected, byGrid(sphere)) << c.centre.x << " " << c.centre.y << " " << c.radius;
        EXPECT_GE(expected.size(), c.atLeast) << c.centre.x << " " << c.centre.y << " " << c.radius;
    }
    int found = 0;
    for (int probe = 0; probe < 300; ++probe) {
        const Sphere sphere =
            sphereAt({coordinate(320.0f), coordinate(320.0f), coordinate(50.0f)}, coordinate(40.0f) + 20.5f);
        const std::vector<BaseCarcass*> expected = everyHull(sphere);
        EXPECT_EQ(expected, byGrid(sphere)) << probe;
        found += expected.empty() ? 0 : 1;
    }
    EXPECT_GT(found, 100);
    // Hulls that move are found where they went.
    hulls[0]->SetPosition({-100.0f, -100.0f, 0.0f}, 1);
    EXPECT_EQ(everyHull(sphereAt({-100.0f, -101.5f, 0.0f}, 1.0f)),
              byGrid(sphereAt({-100.0f, -101.5f, 0.0f}, 1.0f)));
    EXPECT_TRUE(byGrid(sphereAt({0.0f, 0.0f, 0.0f}, 0.0f)).empty());
}

// A hull that remembers the source of its splash damage.
class Target : public SpaceCarcass {
public:
    float ApplyDamageSimple(float amount, const Vec3& argument, GameObject* source) override {
        sources.push_back(source);
        return SpaceCarcass::ApplyDamageSimple(amount, argument, source);
    }
    std::vector<GameObject*> sources;
};

TEST_F(CollisionManagerTest, ABlastDealsItsPowerInSevenPassesToHullsAwayFromItsCentre) {
    auto make = [&](const char* name, const Vec3& at) {
        auto* hull = new Target();
        hull->SetName(name);
        hull->SetMeshName("ball");
        hull->SetHitPoints(100.0f);
        hull->SetMass(10.0f);
        hull->InitInstance();
        hull->SetPosition(at, 1);
        return hull;
    };
    Target* inside = make("inside", {3.0f, 0.0f, 0.0f});
    Target* centre = make("centre", {0.05f, 0.0f, 0.0f});
    Target* outside = make("outside", {20.0f, 0.0f, 0.0f});
    auto* source = new GameObject();
    parameters->m_splashDamageMaxRadius = 5.0f;
    auto* blast = new Explosion();
    ASSERT_EQ(1, blast->Init(source, Vec3::Zero, 50.0f, 70.0f));
    EXPECT_EQ(5.0f, blast->GetBlastRadius());  // limited; the power is not
    EXPECT_EQ(70.0f, blast->GetPower());
    source->DeleteThis();  // a deleted source is passed on as null
    ASSERT_EQ(1, blast->Detonate());
    ASSERT_EQ(7u, inside->sources.size());
    EXPECT_EQ(nullptr, inside->sources[0]);
    EXPECT_NEAR(30.0f, inside->GetCurrentHitPoints(), 1e-4f);
    EXPECT_EQ(100.0f, centre->GetCurrentHitPoints());
    EXPECT_TRUE(outside->sources.empty());
    // It lives until its first update.
    EXPECT_FALSE(blast->IsDeleted());
    Frame();
    EXPECT_TRUE(blast->IsDeleted());
}

}  // namespace
