// Value ranges, key tracks and their interpolation, and the camera paths' progress.
#include <gtest/gtest.h>

#include <cmath>

#include "render/CameraMotion.h"
#include "render/CameraPath.h"
#include "render/KeyTrack.h"
#include "render/ValueRange.h"

namespace {

constexpr float kTwoPi = 6.28318548f;

TEST(ValueRangeTest, ClampsOrWrapsByWholeSpans) {
    struct Case {
        float minimum, maximum;
        int32_t wrap;
        float value, expected;
    };
    const Case cases[] = {
        {0.0f, kTwoPi, 1, 7.0f, 7.0f - kTwoPi},   // one span down
        {0.0f, kTwoPi, 1, -0.5f, kTwoPi - 0.5f},  // one span up
        {0.0f, kTwoPi, 1, kTwoPi, kTwoPi},        // a value on a bound stays
        {0.0f, 1.0f, 1, 5.25f, 0.25f},            // several spans at once
        {0.08726646f, 3.0543263f, 0, 0.0f, 0.08726646f},
        {0.08726646f, 3.0543263f, 0, 3.2f, 3.0543263f},
        {-1.0f, 1.0f, 0, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        ValueRange range = ValueRange::Make(c.minimum, c.maximum, 0.0f, c.wrap);
        EXPECT_NEAR(c.expected, ValueRange::SetValue(range, c.value), 1e-5f) << c.value;
    }
}

TEST(ValueRangeTest, BoundsSwapWhenTheyCrossAndTheValueIsFittedAgain) {
    ValueRange range = ValueRange::Make(0.0f, 10.0f, 8.0f, 0);
    ValueRange::SetMax(range, 5.0f);
    EXPECT_EQ(5.0f, range.value);
    ValueRange::SetMin(range, 7.0f);  // not below the maximum: the two swap
    EXPECT_EQ(5.0f, range.minimum);
    EXPECT_EQ(7.0f, range.maximum);
    EXPECT_EQ(5.0f, range.value);
    EXPECT_EQ(6.0f, ValueRange::AddValue(range, 1.0f));
}

TEST(KeyTrackTest, FindKeyIndexTable) {
    KeyTrack track;
    EXPECT_EQ(-1, KeyTrack::FindKeyIndex(track, 0.5f));
    track.AddKey(1.0f, 0.4f);
    EXPECT_EQ(0, KeyTrack::FindKeyIndex(track, 9.0f));
    track.AddKey(2.0f, 0.6f);
    track.AddKey(3.0f, 0.8f);
    // Before the first key: the interval from the last key.
    const struct {
        float x;
        int32_t index;
    } cases[] = {{0.1f, 2}, {-3.0f, 2}, {0.4f, 0}, {0.5f, 0}, {0.6f, 1}, {0.7f, 1}, {0.8f, 2}, {5.0f, 2}};
    for (const auto& c : cases) EXPECT_EQ(c.index, KeyTrack::FindKeyIndex(track, c.x)) << c.x;
}

TEST(KeyTrackTest, KeysStaySortedAndANewKeyGoesBeforeKeysOfItsTime) {
    KeyTrack track;
    track.AddKey(10.0f, 1.0f);
    track.AddKey(20.0f, 0.0f);
    track.AddKey(30.0f, 0.5f);
    track.AddKey(40.0f, 0.5f);
    const float times[] = {0.0f, 0.5f, 0.5f, 1.0f};
    const float values[] = {20.0f, 40.0f, 30.0f, 10.0f};
    ASSERT_EQ(4, track.GetKeyCount());
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(times[i], track.GetKeyTime(i));
        EXPECT_EQ(values[i], track.GetKeyValue(i));
    }
    EXPECT_EQ(16, track.GetKeyCapacity());
    for (int32_t i = 4; i < 16; ++i) track.AddKey(0.0f, 2.0f);
    EXPECT_EQ(32, track.GetKeyCapacity());  // 16 keys take the next step
}

TEST(KeyTrackTest, EvaluateByKind) {
    KeyTrack track;
    track.AddKey(0.1f, 0.0f);
    track.AddKey(1.0f, 0.2f);
    track.AddKey(1.0f, 0.5f);
    track.AddKey(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(0.1f + std::sin(3.14159274f / 4.0f) * 0.9f, KeyTrack::Evaluate(0, track, 0.1f, 3));
    EXPECT_FLOAT_EQ(0.55f, KeyTrack::Evaluate(0, track, 0.1f, 1));
    EXPECT_FLOAT_EQ(0.1f + (1.0f - std::cos(3.14159274f / 4.0f)) * 0.9f,
                    KeyTrack::Evaluate(0, track, 0.1f, 2));
    EXPECT_FLOAT_EQ(0.1f, KeyTrack::Evaluate(0, track, 0.1f, 0));
    EXPECT_FLOAT_EQ(0.1f, KeyTrack::Evaluate(0, track, 0.1f, 9));  // unknown kinds step
    // Beyond the last key: held without looping; blending towards key 0 while looping.
    KeyTrack ramp;
    ramp.AddKey(0.0f, 0.0f);
    ramp.AddKey(4.0f, 0.5f);
    EXPECT_FLOAT_EQ(4.0f, KeyTrack::Evaluate(0, ramp, 0.75f, 1));
    EXPECT_FLOAT_EQ(2.0f, KeyTrack::Evaluate(1, ramp, 0.75f, 1));
    EXPECT_FLOAT_EQ(4.0f, KeyTrack::Evaluate(1, ramp, 1.0f, 1));
    KeyTrack single;
    single.AddKey(7.0f, 0.3f);
    for (int32_t kind = 0; kind <= 4; ++kind)
        EXPECT_FLOAT_EQ(7.0f, KeyTrack::Evaluate(1, single, 0.9f, kind));
}

TEST(KeyTrackTest, ZeroLengthSegmentsReadAsTheirStart) {
    // Keys sharing a time, and a looping segment that starts at the end of the path: no division by zero.
    KeyTrack track;
    track.AddKey(1.0f, 0.0f);
    track.AddKey(2.0f, 0.0f);
    track.AddKey(3.0f, 1.0f);
    EXPECT_FLOAT_EQ(3.0f, KeyTrack::Evaluate(0, track, -0.5f, 1));  // before the first key: the last
    EXPECT_FLOAT_EQ(3.0f, KeyTrack::Evaluate(1, track, 1.5f, 1));
}

TEST(VectorKeyTrackTest, EndOfAPathGivesTheLastKeyWithOrWithoutLoop) {
    VectorKeyTrack track;
    track.AddKey(0.0f, {0.0f, 0.0f, 0.0f});
    track.AddKey(0.5f, {10.0f, 0.0f, 0.0f});
    track.AddKey(1.0f, {10.0f, 10.0f, 0.0f});
    for (int32_t loop = 0; loop <= 1; ++loop) {
        const Vec3 end = VectorKeyTrack::Evaluate(loop, track, 1.0f, 1);
        EXPECT_FLOAT_EQ(10.0f, end.x);
        EXPECT_FLOAT_EQ(10.0f, end.y);
    }
    const Vec3 half = VectorKeyTrack::Evaluate(0, track, 0.25f, 1);
    EXPECT_FLOAT_EQ(5.0f, half.x);
    const Vec3 eased = VectorKeyTrack::Evaluate(0, track, 0.25f, 3);
    EXPECT_FLOAT_EQ(10.0f * std::sin(3.14159274f / 4.0f), eased.x);
}

TEST(VectorKeyTrackTest, CatmullRomThroughTheNeighbourKeys) {
    VectorKeyTrack track;
    const float xs[] = {0.0f, 1.0f, 4.0f, 9.0f};
    for (int32_t i = 0; i < 4; ++i) track.AddKey(static_cast<float>(i) / 3.0f, {xs[i], 0.0f, 0.0f});
    struct Case {
        float t;
        int32_t loop;
        float h, i, j, k, u;  // the four points and the local parameter
    };
    const Case cases[] = {
        {0.5f, 0, 0.0f, 1.0f, 4.0f, 9.0f, 0.5f},         // middle segment
        {1.0f / 6.0f, 0, 0.0f, 0.0f, 1.0f, 4.0f, 0.5f},  // first segment: h held at key 0
        {1.0f / 6.0f, 1, 9.0f, 0.0f, 1.0f, 4.0f, 0.5f},  // looping: h wraps to the last key
        {5.0f / 6.0f, 0, 1.0f, 4.0f, 9.0f, 9.0f, 0.5f},  // last segment: k held at the last key
        {5.0f / 6.0f, 1, 1.0f, 4.0f, 9.0f, 0.0f, 0.5f},  // looping: k wraps to key 0
    };
    for (const Case& c : cases) {
        const float expected = 0.5f * (2.0f * c.i + (c.j - c.h) * c.u +
                                       (2.0f * c.h - 5.0f * c.i + 4.0f * c.j - c.k) * c.u * c.u +
                                       (-c.h + 3.0f * c.i - 3.0f * c.j + c.k) * c.u * c.u * c.u);
        EXPECT_NEAR(expected, VectorKeyTrack::Evaluate(c.loop, track, c.t, 4).x, 1e-4f)
            << c.t << " " << c.loop;
    }
    // Two keys without loop use the end keys twice: the curve is the straight line's smoothstep-like ease.
    VectorKeyTrack two;
    two.AddKey(0.0f, {0.0f, 0.0f, 0.0f});
    two.AddKey(1.0f, {2.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(CatmullRom(0.0f, 0.0f, 2.0f, 2.0f, 0.25f), VectorKeyTrack::Evaluate(0, two, 0.25f, 4).x);
}

TEST(RotationKeyTrackTest, SlerpsBetweenKeysAndWrapsFromTheFirstKeyTime) {
    RotationKeyTrack track;
    const Quaternion quarter = Quaternion::FromAxisAngle(Vec3::AxisY, 1.57079637f);
    track.AddKey(0.5f, Quaternion::Identity);
    track.AddKey(1.0f, quarter);
    const Quaternion mid = RotationKeyTrack::Evaluate(0, track, 0.75f, 1);
    const Quaternion expected = Quaternion::FromAxisAngle(Vec3::AxisY, 0.785398185f);
    EXPECT_NEAR(expected.y, mid.y, 1e-5f);
    EXPECT_NEAR(expected.w, mid.w, 1e-5f);
    // Looping, x before the first key is the segment from the last key to key 0, measured as t / time(0).
    const Quaternion wrapped = RotationKeyTrack::Evaluate(1, track, 1.0f, 0);
    EXPECT_NEAR(quarter.y, wrapped.y, 1e-6f);
}

struct PathStepCase {
    int32_t repeat;
    float duration, step;
    std::vector<float> progress;  // per step; -1 marks the step that ends the path
};

TEST(CameraPathTest, ProgressRepeatAndEnd) {
    const PathStepCase cases[] = {
        {1, 2.0f, 0.5f, {0.25f, 0.5f, 0.75f, 1.0f, -1.0f}},
        {0, 1.0f, 0.75f, {0.75f, 0.5f, 0.25f, 1.0f, 0.75f}},  // endless
        {2, 1.0f, 2.5f, {1.5f, -1.0f}},                       // one duration taken off per step
    };
    for (const PathStepCase& c : cases) {
        FixedCameraMotion motion;
        auto* path = static_cast<PoseCameraPath*>(motion.GetFixedPosePath(0));
        path->positions.AddKey(0.0f, {0.0f, 0.0f, 0.0f});
        path->positions.AddKey(1.0f, {8.0f, 0.0f, 0.0f});
        path->repeatCount = c.repeat;
        path->duration = c.duration;
        path->time = 0.0f;
        for (float expected : c.progress) {
            const int32_t running = motion.PathStep(c.step);
            if (expected < 0.0f) {
                EXPECT_EQ(0, running);
                EXPECT_EQ(-1.0f, path->time);
                EXPECT_EQ(1.0f, path->progress);
                EXPECT_FLOAT_EQ(8.0f, motion.position.x);  // the final apply at 1
            } else {
                EXPECT_EQ(1, running);
                EXPECT_FLOAT_EQ(expected, path->progress);
            }
        }
    }
}

TEST(CameraPathTest, APathOnAMotionOfAnotherKindNeverPlays) {
    FollowCameraMotion motion(nullptr);
    CameraPath* path = motion.GetOrbitPath(0);
    path->time = 0.0f;
    EXPECT_EQ(0, motion.PathStep(0.1f));
    EXPECT_EQ(0.0f, path->time);
    // The accessors keep a present path unless asked to replace it.
    EXPECT_EQ(path, motion.GetPositionPath(0));
    EXPECT_EQ(CameraPath::kPosition, motion.GetPositionPath(1)->GetPathType());
}

TEST(CameraPathTest, OrbitPathDrivesTheOrbitParametersAndScalesItsKeys) {
    OrbitCameraMotion motion(nullptr);
    auto* path = static_cast<OrbitCameraPath*>(motion.GetOrbitPath(0));
    path->distance.AddKey(10.0f, 0.0f);
    path->distance.AddKey(20.0f, 0.5f);
    path->ScaleKeyTimes(2.0f);
    EXPECT_EQ(1.0f, path->distance.GetKeyTime(1));
    EXPECT_EQ(1, path->Apply(motion, 0.5f));
    EXPECT_FLOAT_EQ(15.0f, motion.distance.value);
    EXPECT_EQ(0.0f, motion.azimuth.value);  // a track without keys is left alone
}

}  // namespace
