/*
 * Tables of worked values for the sound maths: volume and pan turned into linear gains, gain over
 * distance, and which formats are accepted. Nothing here opens a device; each test passes plain
 * numbers to a function and compares the answer, within a tolerance for the gains.
 */
#include <gtest/gtest.h>

#include "platform/sound/SoundTypes.h"

using namespace platform;

TEST(SoundTypes, VolumeInHundredthsOfADecibelToGain) {
    const struct {
        int32_t volume;
        float gain;
    } cases[] = {
        {0, 1.0f},       {-600, 0.501187f}, {-1386, 0.202768f},   {-2000, 0.1f},
        {-6000, 0.001f}, {-8000, 0.0001f},  {-9019, 3.09386e-5f}, {-10000, 0.00001f},
    };
    for (const auto& c : cases) {
        // The tolerance scales with the expected gain, since a fixed one would hide errors at the
        // quiet end. -2000 is -20 dB, so the gain is 10^(-20/20) = 0.1.
        EXPECT_NEAR(SoundVolumeToGain(c.volume), c.gain, c.gain * 1e-4f) << c.volume;
    }
}

TEST(SoundTypes, PanAttenuatesTheOtherSide) {
    const struct {
        int32_t pan;
        float left, right;
    } cases[] = {
        {0, 1.0f, 1.0f},         {2000, 0.1f, 1.0f},      {-2000, 1.0f, 0.1f},
        {10000, 0.00001f, 1.0f}, {-600, 1.0f, 0.501187f},
    };
    for (const auto& c : cases) {
        float left = 0.0f, right = 0.0f;
        // A positive pan lowers the left side only: 2000 gives left 0.1 and leaves right at 1.
        SoundPanToGains(c.pan, &left, &right);
        EXPECT_NEAR(left, c.left, c.left * 1e-4f) << c.pan;
        EXPECT_NEAR(right, c.right, c.right * 1e-4f) << c.pan;
    }
}

TEST(SoundTypes, InverseDistanceClampedAttenuation) {
    // The game's defaults: heard at full volume up to 20 units, halved at 40, constant past 500.
    const struct {
        float distance, rolloff, gain;
    } cases[] = {
        {0.0f, 1.0f, 1.0f},      {20.0f, 1.0f, 1.0f},   {40.0f, 1.0f, 0.5f},
        {100.0f, 1.0f, 0.2f},    {500.0f, 1.0f, 0.04f}, {900.0f, 1.0f, 0.04f},
        {40.0f, 2.0f, 1.0f / 3}, {40.0f, 0.0f, 1.0f},   {60.0f, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        // Expected values follow 20 / (20 + rolloff * (d - 20)), with d held between 20 and 500:
        // 40 units at rolloff 2 gives 20 / 60.
        EXPECT_NEAR(SoundDistanceGain(c.distance, 20.0f, 500.0f, c.rolloff), c.gain, 1e-6f)
            << c.distance << " rolloff " << c.rolloff;
    }
}

TEST(SoundTypes, FormatsAreCheckedWithTheirBlockAlign) {
    EXPECT_TRUE(IsValidSoundFormat(MakeSoundFormat(2, 44100, 16)));
    EXPECT_EQ(MakeSoundFormat(2, 44100, 16).blockAlign, 4);
    EXPECT_TRUE(IsValidSoundFormat(MakeSoundFormat(1, 22050, 8)));
    EXPECT_FALSE(IsValidSoundFormat(MakeSoundFormat(3, 44100, 16)));
    EXPECT_FALSE(IsValidSoundFormat(MakeSoundFormat(1, 44100, 24)));
    EXPECT_FALSE(IsValidSoundFormat(MakeSoundFormat(1, 50, 16)));
    SoundFormat wrongAlign = MakeSoundFormat(2, 44100, 16);
    // Two 16-bit channels take 4 bytes a frame, so 2 contradicts the other fields.
    wrongAlign.blockAlign = 2;
    EXPECT_FALSE(IsValidSoundFormat(wrongAlign));
}
