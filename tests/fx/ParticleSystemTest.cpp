/*
 * Checks a particle system from emission to drawing: how many particles are born in a frame, how
 * they move, age and die, and what vertices they become. Make attaches a system to the world node
 * and initialises it, mostly from the plain Steady settings, to which each test adds the one
 * feature it looks at. Time then advances either through Update2, which steps that system alone,
 * or through the fixture's Update, which also removes finished systems. Results are read from the
 * active list, whose order matches the vertices, four per particle. Tests with random spreads seed
 * the shared effects generator before making their system.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "FxFixture.h"
#include "core/Quaternion.h"
#include "fx/ParticleSystem.h"

namespace {

constexpr float kHalfPi = 1.57079637f;

class ParticleSystemTest : public FxFixture {
protected:
    // Constant speed and size, one frame, spray straight ahead, no spreads.
    static ParticleSystem2Properties Steady() {
        ParticleSystem2Properties p;
        p.textureName = "";
        p.sprayRadiusAngle = 0.0f;
        p.startSpeed = 2.0f;
        p.emitFrequency = 2.0f;
        p.particleLiveTime = 1.0f;
        return p;
    }
    // The pointer returned is raw. A system that ends its life during the fixture's Update is
    // deleted there, so a test must not touch it after that.
    ParticleSystem* Make(const ParticleSystem2Properties& params, const Vec3& position = Vec3::Zero) {
        auto* system = new ParticleSystem();
        system->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
        system->SetPosition(position);
        system->Init(params);
        return system;
    }
    // The pointers lead into the system's own storage, which is reused as particles die, so the
    // list has to be taken again after each update.
    static std::vector<const ParticleSystem::Particle*> Active(const ParticleSystem& system) {
        std::vector<const ParticleSystem::Particle*> out;
        for (int32_t k = 0; k < system.GetActiveCount(); ++k) out.push_back(&system.GetActive(k));
        return out;
    }
};

TEST_F(ParticleSystemTest, PoolAndEmissionCarryTheFractionOfAParticle) {
    ParticleSystem2Properties p = Steady();
    p.emitFrequency = 10.0f;
    p.particleLiveTime = 2.0f;
    ParticleSystem* system = Make(p);
    // The pool holds frequency times life plus one: 10 x 2 + 1 = 21.
    EXPECT_EQ(21, system->GetPoolSize());
    // acc 2.7 emits 2 and carries 0.7; 1.0 is due 0 (0.5 rounds to even); 1.1 emits 1.
    const struct {
        float step;
        int32_t active;
        float carried;
    } frames[] = {{0.27f, 2, 0.7f}, {0.03f, 2, 1.0f}, {0.01f, 3, 0.1f}};
    for (const auto& f : frames) {
        system->Update2(f.step);
        EXPECT_EQ(f.active, system->GetActiveCount()) << f.step;
        EXPECT_NEAR(f.carried, system->GetEmitAccumulator(), 1e-5f) << f.step;
        // Each active particle is drawn as one quad.
        EXPECT_EQ(f.active, system->GetQuadCount());
    }
    // The pool runs dry before the due count: emission waits for particles to die.
    system->Update2(1.9f);
    EXPECT_EQ(21, system->GetActiveCount());
}

TEST_F(ParticleSystemTest, ParticlesSpawnSpreadOverTheFrameMoveAndDieThenTheSystemGoes) {
    ParticleSystem2Properties p = Steady();
    p.emiterLiveTime = 1.2f;
    // The emitter's +z turned to world +x: free particles leave along +x from the emitter.
    ParticleSystem* system = Make(p, {1.0f, 2.0f, 3.0f});
    system->SetRotation(Quaternion::FromAxisAngle(Vec3::AxisY, kHalfPi));
    Layer* particles = layers.GetLayer(LAYER_PARTICLES);
    // The layer's count is what shows the deletion at the end, since the system itself can't be
    // asked any more by then.
    const int32_t members = particles->GetObjectCount();

    Update(0.5f);  // 1.0 due: rounds to 0
    EXPECT_EQ(0, system->GetActiveCount());
    Update(0.5f);  // 2 due: the second is born half way through the frame
    auto active = Active(*system);
    ASSERT_EQ(2u, active.size());
    // The two births are 0.25 s apart, half of the 0.5 s frame. The particle at index 0 has
    // already flown 2 x 0.25 = 0.5 from the emitter at x = 1, and the other has just left it.
    const struct { float x, age; } expected[] = {{1.5f, 0.25f}, {1.0f, 0.0f}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(expected[i].x, active[i]->position.x, 1e-5f) << i;
        EXPECT_NEAR(2.0f, active[i]->position.y, 1e-5f);
        EXPECT_NEAR(3.0f, active[i]->position.z, 1e-5f);
        EXPECT_NEAR(expected[i].age, active[i]->age, 1e-6f);
        EXPECT_NEAR(1.0f, active[i]->direction.x, 1e-6f);
    }
    Update(0.5f);
    // No newborn has been put in front, so index 0 is still the same particle, now 2 x 0.5 = 1
    // further along.
    EXPECT_NEAR(2.5f, Active(*system)[0]->position.x, 1e-5f);
    EXPECT_NEAR(0.0f, system->GetEmitterLife(), 1e-6f);  // the emitter has run its life
    Update(0.5f);                                        // both reach the end of their life...
    // One is 1.25 s old by now and the other 1.0 s, yet both still count: a particle that passes
    // its life in one update is taken out in the next.
    EXPECT_EQ(2, system->GetActiveCount());
    Update(0.5f);  // ...die, and the empty system deletes itself
    EXPECT_EQ(members - 1, particles->GetObjectCount());
}

TEST_F(ParticleSystemTest, DelayedAndLifelessEmitters) {
    ParticleSystem2Properties delayed = Steady();
    delayed.emitFrequency = 10.0f;
    delayed.emitterDelayTime = 1.0f;
    ParticleSystem* system = Make(delayed);
    // These frames add up to 0.9 s, just short of the delay, and must leave nothing in the
    // accumulator. If they did, 12 particles would be due in the fourth frame instead of 3.
    for (int i = 0; i < 3; ++i) {
        system->Update2(0.3f);
        EXPECT_EQ(0, system->GetActiveCount()) << i;
    }
    system->Update2(0.3f);  // the delay is over within this frame: 3 due, 2.5 rounds to 2
    EXPECT_EQ(2, system->GetActiveCount());

    // A file without emiterLiveTime gives an emitter life of 0: nothing is emitted, the system goes at once.
    ParticleSystem2Properties lifeless = Steady();
    lifeless.emiterLiveTime = 0.0f;
    ParticleSystem* gone = Make(lifeless);
    // Called directly, Update2 only marks the finished system with tag 1, so it can still be read
    // here.
    gone->Update2(0.5f);
    EXPECT_EQ(0, gone->GetActiveCount());
    EXPECT_EQ(1, gone->GetTag());
}

TEST_F(ParticleSystemTest, ParticlesInTheEmittersSpaceMoveWithIt) {
    ParticleSystem2Properties p = Steady();
    p.isParticleFreeFromEmmiter = 0;
    p.spawnArea = {2.0f, 0.0f, 0.0f};
    ParticleSystem* system = Make(p, {5.0f, 0.0f, 0.0f});
    system->Update2(1.0f);
    auto active = Active(*system);
    ASSERT_FALSE(active.empty());
    for (const auto* particle : active) {
        // The emitter stands at x = 5, so a position in world space would lie between 4 and 6 and
        // fail this check.
        EXPECT_LE(std::fabs(particle->position.x), 1.0001f);  // within half the spawn box, emitter's space
        EXPECT_EQ(0.0f, particle->position.y);
        EXPECT_EQ(1.0f, particle->direction.z);
    }
    // Size 1 + speed 2 x life 1: the view-test radius of a system whose particles follow it.
    EXPECT_NEAR(3.0f, system->m_cullRadius, 1e-6f);
}

TEST_F(ParticleSystemTest, StreaksHaveTheLengthTheStretchGives) {
    const struct {
        float stretch, speed, length;
    } cases[] = {{-3.0f, 1.0f, 3.0f}, {-3.0f, 5.0f, 3.0f}, {2.0f, 5.0f, 10.0f}};
    // The emitter's +z runs across the screen at depth 10.
    Matrix4 across = Matrix4::FromQuaternion(Quaternion::FromAxisAngle(Vec3::AxisY, kHalfPi));
    across.m[14] = 10.0f;
    for (const auto& c : cases) {
        ParticleSystem2Properties p = Steady();
        // Particles kept in the emitter's space are placed by the matrix given to BuildGeometry,
        // which is how the streak ends up lying across the view.
        p.isParticleFreeFromEmmiter = 0;
        p.stretchFactor = c.stretch;
        p.startSpeed = c.speed;
        p.startSize = 0.5f;
        ParticleSystem* system = Make(p);
        system->Update2(1.0f);
        ASSERT_EQ(1, system->BuildGeometry(across));
        const VertexXyzColorTex* v = system->GetVertices();
        // The beam reaches half its width beyond both ends.
        const float from = (v[0].x + v[2].x) * 0.5f, to = (v[1].x + v[3].x) * 0.5f;
        // The width of 0.5 adds 0.25 at either end, so a streak of length 3 measures 3.5.
        EXPECT_NEAR(c.length + 0.5f, std::fabs(to - from), 1e-3f) << c.stretch << " " << c.speed;
        delete system;
    }
}

TEST_F(ParticleSystemTest, SquaresTurnByTheirAngleHoweverFarTheyHaveSpun) {
    // Spins that leave the angles small, in the thousands and beyond a million radians.
    for (const float spin : {0.0f, 2.0f, 3.0e4f, 1.0e8f}) {
        ParticleSystem2Properties p = Steady();
        p.isParticleFreeFromEmmiter = 0;
        p.sprayRadiusAngle = 2.0f;
        p.emitFrequency = 100.0f;
        p.rotateSpeed = spin;
        // The spread gives every particle its own spin, so one run covers many different angles.
        p.rotateSpeedSpread = spin * 0.5f;
        p.startSize = 0.5f;
        p.startSizeSpread = 0.2f;
        ParticleSystem* system = Make(p);
        for (int i = 0; i < 10; ++i) system->Update2(0.1f);
        ASSERT_GT(system->GetActiveCount(), 64);
        // With the identity matrix the view coordinates equal the emitter's, and the vertices can
        // be compared with the particle positions directly.
        ASSERT_EQ(1, system->BuildGeometry(Matrix4{}));
        const VertexXyzColorTex* v = system->GetVertices();
        for (int32_t k = 0; k < system->GetActiveCount(); ++k, v += 4) {
            const ParticleSystem::Particle& particle = system->GetActive(k);
            const float half = particle.size * 0.5f;
            const float c = std::cos(particle.angle) * half, s = std::sin(particle.angle) * half;
            const Vec3& centre = particle.position;
            // The corners before turning are (-half, +half), (+half, +half), (-half, -half) and
            // (+half, -half), each then rotated by the angle about the centre. The order matters,
            // as the vertices are compared one by one.
            const float expected[4][2] = {{centre.x - c - s, centre.y - s + c},
                                          {centre.x + c - s, centre.y + s + c},
                                          {centre.x - c + s, centre.y - s - c},
                                          {centre.x + c + s, centre.y + s - c}};
            for (int corner = 0; corner < 4; ++corner) {
                EXPECT_NEAR(expected[corner][0], v[corner].x, 1e-5f) << spin << " " << particle.angle;
                EXPECT_NEAR(expected[corner][1], v[corner].y, 1e-5f) << spin << " " << particle.angle;
                // The squares face the camera, so turning them must not change the depth at all.
                EXPECT_EQ(centre.z, v[corner].z);
            }
        }
        delete system;
    }
}

TEST_F(ParticleSystemTest, StreaksAreTheBeamsOfTheirEndsAtTheCameraPlaneToo) {
    // Streaks all around an emitter just beyond the near plane, many of them reaching through it, and streaks
    // straight along the view, which have no length on the screen.
    engine->SetProjection(60.0f, 1.0f, 1000.0f);
    // A spray of 6.2 radians is nearly a full turn and sends streaks in all directions. The second
    // case has no spray and sits on the view axis, so both ends of a streak fall on the same point
    // of the screen.
    const struct { float spray, x, z; } cases[] = {{6.2f, 0.3f, 1.2f}, {0.0f, 0.0f, 5.0f}};
    for (const auto& c : cases) {
        ParticleSystem2Properties p = Steady();
        p.isParticleFreeFromEmmiter = 0;
        p.sprayRadiusAngle = c.spray;
        p.emitFrequency = 100.0f;
        p.stretchFactor = 0.5f;
        p.startSize = 0.3f;
        ParticleSystem* system = Make(p);
        for (int i = 0; i < 10; ++i) system->Update2(0.1f);
        ASSERT_GT(system->GetActiveCount(), 64);
        Matrix4 place;
        place.m[12] = c.x;
        place.m[14] = c.z;
        ASSERT_EQ(1, system->BuildGeometry(place));
        const VertexXyzColorTex* v = system->GetVertices();
        for (int32_t k = 0; k < system->GetActiveCount(); ++k, v += 4) {
            const ParticleSystem::Particle& particle = system->GetActive(k);
            const Vec3 offset{c.x, 0.0f, c.z};
            const Vec3 from = particle.position + offset;
            // The far end lies stretch x speed along the direction. The offset is added last, and
            // since the vertices are compared for exact equality, regrouping this sum could change
            // its last bit and fail the test.
            const Vec3 to = (particle.position + particle.direction * (0.5f * particle.speed)) + offset;
            Vec3 corners[4];
            // The shared beam function is the reference: whatever way BuildGeometry computes its
            // streaks, it has to give the same floats, including for ends on either side of the
            // near plane.
            BuildCameraFacingBeam(from, to, particle.size, corners);
            for (int corner = 0; corner < 4; ++corner) {
                EXPECT_EQ(corners[corner].x, v[corner].x) << k << " " << from.z << " " << to.z;
                EXPECT_EQ(corners[corner].y, v[corner].y) << k << " " << from.z << " " << to.z;
                EXPECT_EQ(corners[corner].z, v[corner].z) << k;
            }
        }
        delete system;
    }
}

TEST_F(ParticleSystemTest, FramesComeFromTheChosenCellsOfTheGrid) {
    ParticleSystem2Properties p = Steady();
    p.emitFrequency = 50.0f;
    p.textureWidthInFrames = 4;
    p.textureHeightInFrames = 2;
    // Cells are counted along the rows: in a grid 4 wide, cell 4 is the first of the second row
    // (left 0, top 0.5), and cell 5, the other one selected, spans 0.25 to 0.5.
    p.startFrameInTexture = 4;
    p.frameCountToSelect = 2;
    ParticleSystem* system = Make(p);
    EXPECT_EQ(0.0f, system->GetFrameRect(0).Left());
    EXPECT_EQ(0.5f, system->GetFrameRect(0).Top());
    EXPECT_EQ(0.25f, system->GetFrameRect(1).Left());
    EXPECT_EQ(0.5f, system->GetFrameRect(1).Right());
    EXPECT_EQ(1.0f, system->GetFrameRect(1).Bottom());
    system->Update2(1.0f);
    int32_t seen[2] = {0, 0};
    // A particle's frame counts from the start of the selection, not of the grid, so it is 0 or 1
    // here. With about 50 particles both turn up.
    for (const auto* particle : Active(*system)) ++seen[particle->frame];
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);

    // No frame to choose from would divide by zero: such a file shows one frame, the whole texture when its
    // cell lies outside the grid.
    p.frameCountToSelect = 0;
    // Cell 8 would be in a third row, while the grid has two.
    p.startFrameInTexture = 8;
    ParticleSystem* single = Make(p);
    EXPECT_TRUE(Logged("frameCountToSelect 0 taken as 1"));
    single->Update2(1.0f);
    EXPECT_GT(single->GetActiveCount(), 0);
    EXPECT_EQ(1.0f, single->GetFrameRect(0).Right());
    EXPECT_EQ(0.0f, single->GetFrameRect(0).Top());
}

TEST_F(ParticleSystemTest, KeysRunThroughTheMiddlePoint) {
    // Size 1 -> 3 -> 5 with the middle point at 0 %, 50 % and 100 %; colour alpha 1 -> 0.5 -> 0 alike.
    const struct {
        // At 0 % the life starts on the middle value, and at 100 % it ends there without reaching
        // the end value. One of the two stretches then has no length, which must not spoil the
        // result.
        float middle, age, size;
        uint32_t alpha;
    } cases[] = {
        {0.0f, 0.0f, 3.0f, 127},  {0.0f, 0.5f, 4.0f, 63},    {50.0f, 0.25f, 2.0f, 191},
        {50.0f, 0.75f, 4.0f, 63}, {100.0f, 0.5f, 2.0f, 191}, {100.0f, 1.0f, 3.0f, 127},
    };
    for (const auto& c : cases) {
        ParticleSystem2Properties p = Steady();
        p.isParticleFreeFromEmmiter = 0;
        p.middleSizeFactor = 3.0f;
        p.endSizeFactor = 5.0f;
        p.middleColor = {1.0f, 1.0f, 1.0f, 0.5f};
        p.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
        p.sizeMiddlePointPos = c.middle;
        p.colorMiddlePointPos = c.middle;
        ParticleSystem* system = Make(p);
        // This particle lives outside the pool, so it can be set to an exact age without any
        // emission.
        ParticleSystem::Particle particle;
        system->InitParticle(particle, 0.0f, 0);
        system->UpdateParticle(particle, c.age);
        EXPECT_NEAR(c.size, particle.size, 1e-5f) << c.middle << " " << c.age;
        // The alpha is the top byte of the colour, with its fraction dropped rather than rounded.
        EXPECT_EQ(c.alpha, particle.colour >> 24) << c.middle << " " << c.age;
        delete system;
    }
}

TEST_F(ParticleSystemTest, SurvivorsKeepTheirOrderBehindTheNewborn) {
    // Lives of 0.5 to 1.5 s die out of order; the pool of 21 runs dry at times, and its storage is reused
    // many times over in 200 frames.
    ParticleSystem2Properties p = Steady();
    // The pool is sized from the mean life, 20 x 1 + 1 = 21, though some particles live up to 1.5
    // s; that is why it can run dry.
    p.emitFrequency = 20.0f;
    p.particleLiveTimeSpread = 0.5f;
    p.rotateSpeed = 1.0f;
    p.rotateSpeedSpread = 1.0f;
    Random::SeedEffects(3);
    ParticleSystem* system = Make(p);
    // A particle is known by its life and spin, both drawn at birth.
    auto identities = [&] {
        // Pool slots are reused, so an address can't tell an old particle from a new one.
        std::vector<std::pair<float, float>> out;
        for (const auto* particle : Active(*system)) out.emplace_back(particle->lifeTime, particle->spin);
        return out;
    };
    std::vector<std::pair<float, float>> before;
    for (int frame = 0; frame < 200; ++frame) {
        system->Update2(0.05f);
        const auto now = identities();
        std::vector<std::pair<float, float>> survivors;
        for (const auto& id : before)
            if (std::find(now.begin(), now.end(), id) != now.end()) survivors.push_back(id);
        ASSERT_LE(survivors.size(), now.size());
        // Whatever wasn't there in the previous frame must have been born in this one.
        const size_t born = now.size() - survivors.size();
        // The newborn take the front of the list, and the survivors must follow in exactly the
        // order they had before, with no gaps where others died.
        EXPECT_TRUE(std::equal(survivors.begin(), survivors.end(), now.begin() + static_cast<long>(born)))
            << frame;
        // An identity already seen last frame would mean that a survivor had been moved to the
        // front or listed twice.
        for (size_t k = 0; k < born; ++k)
            EXPECT_EQ(before.end(), std::find(before.begin(), before.end(), now[k])) << frame;
        EXPECT_LE(now.size(), 21u);
        before = now;
    }
}

TEST_F(ParticleSystemTest, ASeededRunIsTheSameEveryTime) {
    ParticleSystem2Properties p = Steady();
    // Steady leaves nothing to chance, so the spray, speed spread and spawn box are switched on to
    // make the seed matter.
    p.sprayRadiusAngle = 1.0f;
    p.useGaussSpray = 1;
    p.startSpeedSpread = 0.5f;
    p.spawnArea = {1.0f, 1.0f, 1.0f};
    p.startColorMax = {0.0f, 0.5f, 1.0f, 1.0f};
    std::vector<float> runs[2];
    for (auto& run : runs) {
        // The generator is shared, so it is seeded again before each system is made; otherwise the
        // second run would carry on where the first one stopped.
        Random::SeedEffects(7);
        ParticleSystem* system = Make(p);
        for (int i = 0; i < 10; ++i) system->Update2(0.3f);
        for (const auto* particle : Active(*system)) {
            run.push_back(particle->position.x);
            run.push_back(particle->direction.y);
            run.push_back(static_cast<float>(particle->colour));
        }
        delete system;
    }
    // Two empty runs would also compare equal, so this makes sure that there was something to
    // compare.
    ASSERT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(ParticleSystemTest, CreatedByNameUnderTheWorldAlongTheDirection) {
    WritePfx("particlesystem", "puff.pst", "[ParticleSystem]\nparticleLiveTime=1\nemitFrequency=4\n");
    // The first vector is the direction, which becomes the system's forward axis, as the check on
    // forward.x shows.
    ParticleSystem* system =
        CreateParticleSystem({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, "puff.pst", nullptr, 1);
    ASSERT_NE(nullptr, system);
    EXPECT_EQ(scene->GetWorldNode(), system->GetParent());
    const Vec3 forward = Quaternion::GetDirection(system->GetWorldRotation());
    EXPECT_NEAR(1.0f, forward.x, 1e-6f);
    // The file's own values were used: 4 a second x 1 s + 1 = 5.
    EXPECT_EQ(5, system->GetPoolSize());
    // Without its file no system is made at all, so callers have to be ready for null.
    EXPECT_EQ(nullptr, CreateParticleSystem({0.0f, 0.0f, 1.0f}, Vec3::Zero, "missing.pst", nullptr, 1));
}

}  // namespace
