// The parameter files of the effect kinds: every key read into its field as written (angles to radians,
// colours alpha-red-green-blue), absent keys as the kind's absent value rather than the constructor's, and
// the cache of loaded sets.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "FxFixture.h"
#include "fx/ParticleSystem.h"

namespace {

constexpr float kRad = 0.017453292f;

template <class P>
struct KeyRow {
    const char* key;
    const char* text;
    float (*get)(const P&);
    float value;   // read from the text
    float absent;  // read when the key is missing
};

class EffectFilesTest : public FxFixture {
protected:
    // Writes one file with every row's key and one with none, loads both into fresh sets and compares.
    template <class P>
    void CheckKeys(const std::string& folder, const std::string& extension, const std::string& section,
                   const std::vector<KeyRow<P>>& rows, int32_t (*load)(P&, const char*)) {
        std::string full = "[" + section + "]\n";
        std::set<std::string> written;
        for (const auto& row : rows)
            if (written.insert(row.key).second) full += std::string(row.key) + "=" + row.text + "\n";
        WritePfx(folder, "full" + extension, full);
        WritePfx(folder, "empty" + extension, "[" + section + "]\n");
        P loaded, empty;
        ASSERT_EQ(1, load(loaded, ("full" + extension).c_str()));
        ASSERT_EQ(1, load(empty, ("empty" + extension).c_str()));
        for (const auto& row : rows) {
            EXPECT_NEAR(row.value, row.get(loaded), 1e-6f) << extension << " " << row.key;
            EXPECT_NEAR(row.absent, row.get(empty), 1e-6f) << extension << " " << row.key << " absent";
        }
    }
};

using PS = ParticleSystem2Properties;

TEST_F(EffectFilesTest, ParticleSystemKeys) {
    const std::vector<KeyRow<PS>> rows = {
        {"isAdditive", "true", [](const PS& p) { return float(p.isAdditive); }, 1, 0},
        {"isParticleFreeFromEmmiter", "0", [](const PS& p) { return float(p.isParticleFreeFromEmmiter); }, 0,
         0},
        {"particleLiveTime", "2.5", [](const PS& p) { return p.particleLiveTime; }, 2.5f, 0},
        {"particleLiveTimeSpread", "0.5", [](const PS& p) { return p.particleLiveTimeSpread; }, 0.5f, 0},
        {"stretchFactor", "-3", [](const PS& p) { return p.stretchFactor; }, -3, 0},
        {"rotateSpeed", "90", [](const PS& p) { return p.rotateSpeed; }, 90 * kRad, 0},
        {"rotateSpeedSpread", "45", [](const PS& p) { return p.rotateSpeedSpread; }, 45 * kRad, 0},
        {"emitFrequency", "12", [](const PS& p) { return p.emitFrequency; }, 12, 0},
        {"emiterLiveTime", "-1", [](const PS& p) { return p.emiterLiveTime; }, -1, 0},
        {"emiterLiveTimeSpread", "0.25", [](const PS& p) { return p.emiterLiveTimeSpread; }, 0.25f, 0},
        {"emitterDelayTime", "1.5", [](const PS& p) { return p.emitterDelayTime; }, 1.5f, 0},
        {"emitterDelayTimeSpread", "0.1", [](const PS& p) { return p.emitterDelayTimeSpread; }, 0.1f, 0},
        {"sprayRadiusAngle", "30", [](const PS& p) { return p.sprayRadiusAngle; }, 30 * kRad, 0},
        {"startSpeed", "4", [](const PS& p) { return p.startSpeed; }, 4, 0},
        {"startSpeedSpread", "1", [](const PS& p) { return p.startSpeedSpread; }, 1, 0},
        {"middleSpeedFactor", "0.5", [](const PS& p) { return p.middleSpeedFactor; }, 0.5f, 0},
        {"endSpeedFactor", "0.25", [](const PS& p) { return p.endSpeedFactor; }, 0.25f, 0},
        {"speedMiddlePointPos", "30", [](const PS& p) { return p.speedMiddlePointPos; }, 30, 0},
        {"startColorMin", "255 51 102 153", [](const PS& p) { return p.startColorMin.a; }, 1, 0},
        {"startColorMin", "", [](const PS& p) { return p.startColorMin.r; }, 0.2f, 0},
        {"startColorMin", "", [](const PS& p) { return p.startColorMin.g; }, 0.4f, 0},
        {"startColorMin", "", [](const PS& p) { return p.startColorMin.b; }, 0.6f, 0},
        {"startColorMax", "0 255 255 255", [](const PS& p) { return p.startColorMax.a; }, 0, 0},
        {"middleColor", "102 0 0 0", [](const PS& p) { return p.middleColor.a; }, 0.4f, 0},
        {"endColor", "0 0 0 255", [](const PS& p) { return p.endColor.b; }, 1, 0},
        {"colorMiddlePointPos", "70", [](const PS& p) { return p.colorMiddlePointPos; }, 70, 0},
        {"startSize", "2", [](const PS& p) { return p.startSize; }, 2, 0},
        {"startSizeSpread", "0.5", [](const PS& p) { return p.startSizeSpread; }, 0.5f, 0},
        {"middleSizeFactor", "3", [](const PS& p) { return p.middleSizeFactor; }, 3, 0},
        {"endSizeFactor", "4", [](const PS& p) { return p.endSizeFactor; }, 4, 0},
        {"sizeMiddlePointPos", "20", [](const PS& p) { return p.sizeMiddlePointPos; }, 20, 0},
        {"spawnArea", "1 2 3", [](const PS& p) { return p.spawnArea.y; }, 2, 0},
        {"textureWidthInFrames", "4", [](const PS& p) { return float(p.textureWidthInFrames); }, 4, 0},
        {"textureHeightInFrames", "2", [](const PS& p) { return float(p.textureHeightInFrames); }, 2, 0},
        {"startFrameInTexture", "0x3", [](const PS& p) { return float(p.startFrameInTexture); }, 3, 0},
        {"frameCountToSelect", "2", [](const PS& p) { return float(p.frameCountToSelect); }, 2, 0},
        {"useGaussSpray", "T", [](const PS& p) { return float(p.useGaussSpray); }, 1, 0},
        {"textureName", "smoke.dds", [](const PS& p) { return float(p.textureName.EqualsText("smoke.dds")); },
         1, 0},
    };
    CheckKeys<PS>("particlesystem", ".pst", "ParticleSystem", rows, &PS::Load);
}

TEST_F(EffectFilesTest, AFileIsReadOnceByItsExactNameAndAFailedLoadChangesNothing) {
    WritePfx("particlesystem", "a.pst", "[ParticleSystem]\nstartSize=2\n");
    PS first;
    ASSERT_EQ(1, PS::Load(first, "a.pst"));
    WritePfx("particlesystem", "a.pst", "[ParticleSystem]\nstartSize=7\n");
    PS again;
    ASSERT_EQ(1, PS::Load(again, "a.pst"));
    EXPECT_EQ(2.0f, again.startSize);  // cached: the edit shows only after a restart...
    PS other;
    ASSERT_EQ(1, PS::Load(other, "A.pst"));
    EXPECT_EQ(7.0f, other.startSize);  // ...unless the name differs, if only in case
    EffectCache::Clear(EFFECT_PARTICLESYSTEM);
    ASSERT_EQ(1, PS::Load(again, "a.pst"));
    EXPECT_EQ(7.0f, again.startSize);  // ...or the kind's cache was cleared

    PS kept;
    kept.startSize = 9.0f;
    EXPECT_EQ(0, PS::Load(kept, "missing.pst"));
    EXPECT_EQ(9.0f, kept.startSize);
    EXPECT_TRUE(
        Logged("ParticleSystem2Properties init fail: error open file: data/pfx/particlesystem/missing.pst"));
}

}  // namespace
