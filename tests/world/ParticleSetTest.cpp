#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/MemoryStream.h"
#include "world/ParticleSet.h"

namespace {

ParticleInfo At(double x, double mass = 1.0) {
    ParticleInfo info;
    info.mass = mass;
    info.position = {x, 0.0, 0.0};
    return info;
}

std::vector<uint8_t> Bytes(const ParticleSet& set) {
    MemoryStream stream;
    EXPECT_EQ(1, set.Save(stream));
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetSize()));
    stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

TEST(ParticleSetTest, IdsRiseFromZeroAndUnknownIdsThrow) {
    ParticleSet set(0.001);
    EXPECT_EQ(0u, set.AddParticle(At(0)));
    EXPECT_EQ(1u, set.AddParticle(At(1)));
    EXPECT_THROW(set.GetParticle(2), Physics::Exceptions::BadParticleID);
    EXPECT_THROW(set.SetParticle(7, At(0)), Physics::Exceptions::BadParticleID);
    EXPECT_THROW(set.AddConstraint(0, 5, 1.0), Physics::Exceptions::BadParticleID);
    EXPECT_TRUE(set.GetConstraints().empty());
}

TEST(ParticleSetTest, ConstraintBetweenJoinedIdsReplacesTheOldOneAtTheEnd) {
    ParticleSet set(0.001);
    for (int i = 0; i < 3; ++i) set.AddParticle(At(i));
    set.AddConstraint(0, 1, 1.0);
    set.AddConstraint(1, 2, 1.0);
    set.AddConstraint(1, 0, 2.0);
    ASSERT_EQ(2u, set.GetConstraints().size());
    EXPECT_EQ(1u, set.GetConstraints()[0].first);
    EXPECT_EQ(1u, set.GetConstraints()[1].first);
    EXPECT_EQ(0u, set.GetConstraints()[1].second);
    EXPECT_EQ(2.0, set.GetConstraints()[1].restLength);
    set.RemoveConstraints(0, 1);
    EXPECT_EQ(1u, set.GetConstraints().size());
}

// One pass over a constraint between two particles 1 apart, for rest lengths around the tolerance.
TEST(ParticleSetTest, RelaxationMovesByMassShareBeyondTheTolerance) {
    struct Case {
        double tolerance, restLength, massA, massB;
        double expectedA, expectedB;  // positions after the step
    };
    const Case cases[] = {
        // The error equals the tolerance: nothing moves.
        {0.5, 0.5, 1.0, 1.0, 0.0, 1.0},
        // Equal masses: each end moves 0.45 of the error (0.5) in the first pass.
        {0.001, 0.5, 1.0, 1.0, 0.225, 0.775},
        // The lighter end moves more: shares 0.9 * e * m_other / (m1 + m2).
        {0.001, 0.5, 3.0, 1.0, 0.1125, 0.6625},
    };
    for (const Case& c : cases) {
        ParticleSet set(c.tolerance);
        set.AddParticle(At(0.0, c.massA));
        set.AddParticle(At(1.0, c.massB));
        set.AddConstraint(0, 1, c.restLength);
        set.SetMaxPasses(0);  // one pass only
        set.Integrate(0.1);
        set.SatisfyConstraints();
        set.CommitPositions();
        EXPECT_DOUBLE_EQ(c.expectedA, set.GetParticle(0).position.x) << c.restLength << " " << c.massA;
        EXPECT_DOUBLE_EQ(c.expectedB, set.GetParticle(1).position.x) << c.restLength << " " << c.massA;
    }
}

TEST(ParticleSetTest, RelaxationStopsAfterThirtyThreePassesAtMost) {
    ParticleSet settles(0.001);
    settles.AddParticle(At(0.0));
    settles.AddParticle(At(2.0));
    settles.AddConstraint(0, 1, 1.0);
    settles.SatisfyConstraints();
    EXPECT_LT(settles.GetLastPassCount(), 33);
    settles.SatisfyConstraints();
    EXPECT_EQ(1, settles.GetLastPassCount());  // already within the tolerance: no change, no second pass

    // A negative tolerance is never met, so every pass changes something.
    ParticleSet never(-1.0);
    never.AddParticle(At(0.0));
    never.AddParticle(At(2.0));
    never.AddConstraint(0, 1, 1.0);
    never.SatisfyConstraints();
    EXPECT_EQ(33, never.GetLastPassCount());
}

// Relaxation reads each constraint's own rest length after constraints are replaced and removed, and in a
// set loaded from the stream: three separate pairs 1.5 apart, one pair let go, one given a new length.
TEST(ParticleSetTest, EachPairRelaxesToItsOwnLengthAfterTheConstraintsChange) {
    ParticleSet set(0.0001);
    for (int pair = 0; pair < 3; ++pair) {
        set.AddParticle(At(10.0 * pair));
        set.AddParticle(At(10.0 * pair + 1.5));
        set.AddConstraint(static_cast<uint32_t>(2 * pair), static_cast<uint32_t>(2 * pair + 1), 1.0 + pair);
    }
    set.AddConstraint(3, 2, 2.5);
    set.RemoveConstraints(1, 0);
    MemoryStream stream;
    ASSERT_EQ(1, set.Save(stream));
    ParticleSet loaded(0.0001);
    ASSERT_EQ(1, loaded.Load(stream));
    for (ParticleSet* relaxed : {&set, &loaded}) {
        for (int step = 0; step < 4; ++step) relaxed->SatisfyConstraints();
        relaxed->CommitPositions();
        auto apart = [&](uint32_t a, uint32_t b) {
            return relaxed->GetParticle(b).position.x - relaxed->GetParticle(a).position.x;
        };
        EXPECT_EQ(1.5, apart(0, 1));
        EXPECT_NEAR(2.5, apart(2, 3), 0.0001);
        EXPECT_NEAR(3.0, apart(4, 5), 0.0001);
    }
    for (uint32_t id = 0; id < 6; ++id)
        EXPECT_EQ(set.GetParticle(id).position.x, loaded.GetParticle(id).position.x) << id;
}

TEST(ParticleSetTest, StepDampsThenRestsAtOrBelowTheRestSpeed) {
    struct Case {
        double speed, damping, restSpeed, h;
        double expectedSpeed;
    };
    const Case cases[] = {
        {2.0, 0.5, 0.0, 0.1, 2.0 + (-2.0 * 0.5) * 0.1},
        {0.0, 0.5, 0.0, 0.1, 0.0},
        // A damped speed exactly equal to the rest speed becomes zero.
        {2.0, 0.0, 2.0, 0.5, 0.0},
        {2.0, 0.0, 1.9, 0.5, 2.0},
    };
    for (const Case& c : cases) {
        ParticleSet set(0.001);
        ParticleInfo info = At(0.0);
        info.velocity = {c.speed, 0.0, 0.0};
        info.damping = c.damping;
        info.restSpeed = c.restSpeed;
        set.AddParticle(info);
        set.Integrate(c.h);
        set.SatisfyConstraints();
        set.UpdateVelocities(c.h);
        set.CommitPositions();
        EXPECT_NEAR(c.expectedSpeed, set.GetParticle(0).velocity.x, 1e-12) << c.speed << " " << c.restSpeed;
    }
}

TEST(ParticleSetTest, StreamRoundTripsAndEmptiesTablesBeforeReading) {
    ParticleSet set(0.001);
    for (int i = 0; i < 3; ++i) {
        ParticleInfo info = At(i, 1.0 + i);
        info.velocity = {0.5, -1.0, 2.0};
        info.damping = 0.35;
        info.restSpeed = 0.0001;
        info.limit = 200.0;
        set.AddParticle(info);
    }
    set.AddConstraint(0, 1, 1.0);
    set.AddConstraint(2, 1, 1.5);
    set.SetForwardOrder(0);
    const std::vector<uint8_t> bytes = Bytes(set);
    EXPECT_EQ(4u + 8 + 4 + 4 + 4 + 3 * 108 + 4 + 4 + 2 * 16, bytes.size());

    ParticleSet loaded(0.5);
    loaded.AddParticle(At(9));
    MemoryStream stream;
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_EQ(1, loaded.Load(stream));
    EXPECT_EQ(bytes, Bytes(loaded));
    EXPECT_EQ(0, loaded.GetForwardOrder());
    EXPECT_EQ(3u, loaded.AddParticle(At(4)));  // the counter came with the stream
}

TEST(ParticleSetTest, AfterLoadingNoParticlesAnyIdThrows) {
    ParticleSet empty(0.001);
    const std::vector<uint8_t> bytes = Bytes(empty);
    ParticleSet set(0.001);
    set.AddParticle(At(0));
    MemoryStream stream;
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_EQ(1, set.Load(stream));
    EXPECT_THROW(set.GetParticle(0), Physics::Exceptions::BadParticleID);
}

// Damaged streams fail the load and never leave a set that throws in a step.
TEST(ParticleSetTest, DamagedStreamsFailTheLoad) {
    ParticleSet set(0.001);
    set.AddParticle(At(0));
    set.AddParticle(At(1));
    set.AddConstraint(0, 1, 1.0);
    const std::vector<uint8_t> good = Bytes(set);

    for (size_t cut = 0; cut < good.size(); ++cut) {
        ParticleSet loaded(0.001);
        MemoryStream stream;
        stream.Write(good.data(), static_cast<int>(cut));
        EXPECT_EQ(0, loaded.Load(stream)) << cut;
    }

    // The constraint names particle 1, which the stream does not hold.
    std::vector<uint8_t> missing = good;
    const size_t secondId = 4 + 8 + 4 + 4 + 4 + 108;
    missing[secondId] = 7;
    ParticleSet loaded(0.001);
    MemoryStream stream;
    stream.Write(missing.data(), static_cast<int>(missing.size()));
    EXPECT_EQ(0, loaded.Load(stream));
    EXPECT_TRUE(loaded.GetConstraints().empty());
    loaded.SatisfyConstraints();

    // A particle count far beyond the bytes present.
    std::vector<uint8_t> huge = good;
    huge[4 + 8 + 4 + 4 + 3] = 0x7f;
    ParticleSet big(0.001);
    MemoryStream hugeStream;
    hugeStream.Write(huge.data(), static_cast<int>(huge.size()));
    EXPECT_EQ(0, big.Load(hugeStream));
}

// A read that fails does not keep the reads after it from being made: the set takes every part the stream
// still gives, and the load says it failed.
TEST(ParticleSetTest, AFailedReadLeavesTheLaterPartsRead) {
    ParticleSet set(0.001);
    set.AddParticle(At(0));
    // The id counter, then four bytes where the tolerance's eight belong: its read is refused and leaves
    // them, and the pass limit takes them.
    std::vector<uint8_t> bytes = Bytes(set);
    bytes.resize(4);
    for (uint8_t byte : {7, 0, 0, 0}) bytes.push_back(byte);
    ParticleSet loaded(0.5);
    MemoryStream stream;
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(0, loaded.Load(stream));
    EXPECT_EQ(0.5, loaded.GetTolerance());
    EXPECT_EQ(7, loaded.GetMaxPasses()) << "read after the failed one";
    EXPECT_EQ(1u, loaded.AddParticle(At(1))) << "the counter came with the stream";
    EXPECT_EQ(0, stream.GetSize());
}

// A loaded pass limit is kept as it was saved, a negative one too (it still runs one pass); only one beyond
// what any set asks for is cut, so a step cannot spin for billions of passes.
TEST(ParticleSetTest, ALoadedPassLimitIsKeptAndOnlyAHugeOneIsCut) {
    const struct {
        int32_t saved, loaded, passes;  // passes: of a relaxation that never settles
    } cases[] = {
        {-1, -1, 1},
        {0, 0, 1},
        {ParticleSet::kDefaultMaxPasses, ParticleSet::kDefaultMaxPasses, 33},
        {4096, 4096, 4097},
        {4097, 4096, 4097},
        {0x7fffffff, 4096, 4097},
    };
    for (const auto& c : cases) {
        ParticleSet set(-1.0);  // a negative tolerance is never met
        set.AddParticle(At(0.0));
        set.AddParticle(At(2.0));
        set.AddConstraint(0, 1, 1.0);
        set.SetMaxPasses(c.saved);
        const std::vector<uint8_t> bytes = Bytes(set);
        ParticleSet loaded(0.001);
        MemoryStream stream;
        stream.Write(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_EQ(1, loaded.Load(stream));
        EXPECT_EQ(c.loaded, loaded.GetMaxPasses()) << c.saved;
        loaded.SatisfyConstraints();
        EXPECT_EQ(c.passes, loaded.GetLastPassCount()) << c.saved;
    }
}

TEST(ParticleSetTest, ExhaustedCounterThrows) {
    ParticleSet set(0.001);
    std::vector<uint8_t> bytes = Bytes(set);
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = 0xff;
    MemoryStream stream;
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_EQ(1, set.Load(stream));
    EXPECT_THROW(set.AddParticle(At(0)), Physics::Exceptions::ParticleLimitReached);
}

}  // namespace
