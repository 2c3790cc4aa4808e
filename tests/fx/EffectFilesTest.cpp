// The parameter files of the effect kinds: every key read into its field as written (angles to radians,
// colours alpha-red-green-blue), absent keys as the kind's absent value rather than the constructor's, and
// the cache of loaded sets.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "FxFixture.h"
#include "fx/AuraFX.h"
#include "fx/BoundEllipseFX.h"
#include "fx/EngineFX.h"
#include "fx/ExplosionFX.h"
#include "fx/ParticleSystem.h"
#include "fx/ShaderFX.h"
#include "fx/TailFX.h"

namespace {

// One degree in radians. The files give these angles in degrees, so a row with the text 90 expects
// 90 * kRad, about 1.5708.
constexpr float kRad = 0.017453292f;

// One expectation about one field of a parameter set P. Several rows may name the same key, each
// looking at another component of its value, as the four startColorMin rows do for alpha, red,
// green and blue.
template <class P>
struct KeyRow {
    const char* key;
    // Written to the file only from the first row that names the key; the text of later rows with
    // that key is ignored, so the first one must carry the whole value.
    const char* text;
    // A plain function pointer, so a lambda given here must capture nothing. It turns flags,
    // counts, enumerations and name comparisons into a float, which lets one table and one
    // comparison serve every type of field.
    float (*get)(const P&);
    float value;   // read from the text
    float absent;  // read when the key is missing
};

// The tests built on tables hand their rows to CheckKeys, while the last two write their own
// files, since they look at limits and caching rather than single keys. Load always takes a bare
// file name: the folder is given only when the file is written.
class EffectFilesTest : public FxFixture {
protected:
    // Writes one file with every row's key and one with none (both after the head text), loads both into
    // fresh sets and compares.
    template <class P>
    void CheckKeys(const std::string& folder, const std::string& extension, const std::string& section,
                   const std::vector<KeyRow<P>>& rows, int32_t (*load)(P&, const char*),
                   const std::string& head = "") {
        // The head comes before the tested section, so a kind whose rows sit in a numbered
        // subsection can put its main section there.
        std::string full = head + "[" + section + "]\n";
        // Keys already written. insert().second is true only for the first row with a key, so the
        // file never holds a key twice and its result doesn't depend on how duplicates are read.
        std::set<std::string> written;
        for (const auto& row : rows)
            if (written.insert(row.key).second) full += std::string(row.key) + "=" + row.text + "\n";
        // The base names are the same for every kind, so two calls that share a folder must differ
        // in extension, or the second would overwrite the files of the first and could meet its
        // cached sets.
        WritePfx(folder, "full" + extension, full);
        // The section header stays in this file, so it shows what a missing key gives, not what a
        // missing section gives.
        WritePfx(folder, "empty" + extension, head + "[" + section + "]\n");
        // Both sets start with their constructor's values. Load has to overwrite these even for
        // keys that are absent, which is what the absent column checks on the second set.
        P loaded, empty;
        // A failed ASSERT returns from CheckKeys only; the calling test goes on with its next
        // statement.
        ASSERT_EQ(1, load(loaded, ("full" + extension).c_str()));
        ASSERT_EQ(1, load(empty, ("empty" + extension).c_str()));
        for (const auto& row : rows) {
            // The tolerance covers the rounding of values such as 51/255 against 0.2 and of the
            // conversion to radians. The extension and key in the message tell which row failed,
            // as all rows share this line.
            EXPECT_NEAR(row.value, row.get(loaded), 1e-6f) << extension << " " << row.key;
            EXPECT_NEAR(row.absent, row.get(empty), 1e-6f) << extension << " " << row.key << " absent";
        }
    }
};

using PS = ParticleSystem2Properties;

// In this kind every absent key reads as zero, false or no match. The rows also cover the
// spellings accepted for values: true and T for a flag, 0x3 for a number in hexadecimal, and a
// negative number.
TEST_F(EffectFilesTest, ParticleSystemKeys) {
    // Colour bytes are divided by 255 and come alpha first: "255 51 102 153" gives alpha 1, red
    // 0.2, green 0.4 and blue 0.6. Percent-like positions such as speedMiddlePointPos stay as
    // written, 30 and not 0.3.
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

using EP = EngineFXProperties;
using SP = ShaderFXProperties;
using BP = BoundEllipseFXProperties;
using AP = AuraFXProperties;
using XP = ExplosionFXProperties;

// TailParams::Load is called on an object, unlike the other kinds' static Load, so its address
// doesn't fit CheckKeys's function pointer. This wrapper gives it the same shape.
int32_t LoadTail(TailParams& p, const char* name) {
    return p.Load(name);
}

// Engines and trails share the folder EngineFX and are told apart by the extensions .efx and .tl,
// so the files of the two calls stand side by side.
TEST_F(EffectFilesTest, EngineAndTrailKeys) {
    const std::vector<KeyRow<EP>> engine = {
        {"textureName", "glow.dds", [](const EP& p) { return float(p.textureName.EqualsText("glow.dds")); },
         1, 0},
        {"partSystemName", "x.pst", [](const EP& p) { return float(p.partSystemName.EqualsText("x.pst")); },
         1, 0},
        {"powerChangeSpeed", "0.5", [](const EP& p) { return p.powerChangeSpeed; }, 0.5f, 0},
        {"strickColor", "255 0 51 0", [](const EP& p) { return p.strickColor.g; }, 0.2f, 0},
        {"strickFadeK", "3", [](const EP& p) { return p.strickFadeK; }, 3, 0},
        {"strickSizeScale", "1.5", [](const EP& p) { return p.strickSizeScale; }, 1.5f, 0},
        {"strickXSizeScale", "4", [](const EP& p) { return p.strickXSizeScale; }, 4, 0},
        {"crossSizeScale", "0.5", [](const EP& p) { return p.crossSizeScale; }, 0.5f, 0},
        {"crossStartColor", "51 0 0 0", [](const EP& p) { return p.crossStartColor.a; }, 0.2f, 0},
        {"crossEndColor", "255 255 0 0", [](const EP& p) { return p.crossEndColor.r; }, 1, 0},
    };
    CheckKeys<EP>("EngineFX", ".efx", "EngineFX", engine, &EP::Load);
    // The trail's colour is one packed 32-bit number rather than four floats: "255 16 32 48"
    // becomes 0xff102030. maxSegmentsCount is the only trail key here whose absent value is not
    // zero; it gives 100.
    const std::vector<KeyRow<TailParams>> tail = {
        {"maxSegmentsCount", "7", [](const TailParams& p) { return float(p.maxSegmentsCount); }, 7, 100},
        {"segmentColor", "255 16 32 48", [](const TailParams& p) { return float(p.segmentColor); },
         float(0xff102030u), 0},
        {"segmentWidth", "2", [](const TailParams& p) { return p.segmentWidth; }, 2, 0},
        {"segmentLength", "0.5", [](const TailParams& p) { return p.segmentLength; }, 0.5f, 0},
        {"segmentLiveTime", "3", [](const TailParams& p) { return p.segmentLiveTime; }, 3, 0},
        {"sizeGrowSpeed", "1.5", [](const TailParams& p) { return p.sizeGrowSpeed; }, 1.5f, 0},
    };
    CheckKeys<TailParams>("EngineFX", ".tl", "TailFX", tail, &LoadTail);
}

TEST_F(EffectFilesTest, ShaderAndBoundEllipseKeys) {
    // transformVector holds angles, so each component is converted: z is 30 degrees and x is 10
    // degrees, both from the text of the first of the two rows.
    const std::vector<KeyRow<SP>> shader = {
        {"effectType", "2", [](const SP& p) { return float(p.effectType); }, 2, 0},
        {"texture", "scan.dds", [](const SP& p) { return float(p.texture.EqualsText("scan.dds")); }, 1, 0},
        {"ignoreLight", "1", [](const SP& p) { return float(p.ignoreLight); }, 1, 0},
        {"needAddReflection", "t", [](const SP& p) { return float(p.needAddReflection); }, 1, 0},
        {"startDelay", "0.5", [](const SP& p) { return p.startDelay; }, 0.5f, 0},
        {"lifeTimeAfterStart", "-1", [](const SP& p) { return p.lifeTimeAfterStart; }, -1, 0},
        {"startFase", "0.25", [](const SP& p) { return p.startFase; }, 0.25f, 0},
        {"animationPeriod", "2", [](const SP& p) { return p.animationPeriod; }, 2, 0},
        {"animationType", "3", [](const SP& p) { return float(p.animationType); }, 3, 0},
        {"startAnimFactor", "0.1", [](const SP& p) { return p.startAnimFactor; }, 0.1f, 0},
        {"endAnimFactor", "0.9", [](const SP& p) { return p.endAnimFactor; }, 0.9f, 0},
        {"transformVector", "10 20 30", [](const SP& p) { return p.transformVector.z; }, 30 * kRad, 0},
        {"transformVector", "", [](const SP& p) { return p.transformVector.x; }, 10 * kRad, 0},
    };
    CheckKeys<SP>("ShaderFX", ".shfx", "SHADERFX", shader, &SP::Load);
    // Here absent keys are often not zero: periods and size factors give 1, animation types give
    // -1, and the colour channels looked at give 1. Each row's text gives a value other than its
    // absent one, so a key that is not read can't pass unnoticed.
    const std::vector<KeyRow<BP>> ellipse = {
        {"textureName3", "c.dds", [](const BP& p) { return float(p.textureName3.EqualsText("c.dds")); }, 1,
         0},
        {"isAdditive", "1", [](const BP& p) { return float(p.isAdditive); }, 1, 0},
        {"lifeTime", "3", [](const BP& p) { return p.lifeTime; }, 3, 1},
        {"sizePeriod", "2", [](const BP& p) { return p.sizePeriod; }, 2, 1},
        {"animSizeType", "1", [](const BP& p) { return float(p.animSizeType); }, 1, -1},
        {"offsetSizeAnumation", "0.5", [](const BP& p) { return p.offsetSizeAnumation; }, 0.5f, 0},
        {"minSizeFactor", "0.5", [](const BP& p) { return p.minSizeFactor; }, 0.5f, 1},
        {"maxSizeFactor", "1.2", [](const BP& p) { return p.maxSizeFactor; }, 1.2f, 1},
        {"offsetColorAnumation", "0.25", [](const BP& p) { return p.offsetColorAnumation; }, 0.25f, 0},
        {"animColorType", "2", [](const BP& p) { return float(p.animColorType); }, 2, -1},
        {"startColor", "0 255 0 0", [](const BP& p) { return p.startColor.a; }, 0, 1},
        {"endColor", "255 0 0 0", [](const BP& p) { return p.endColor.g; }, 0, 1},
        {"colorPeriod", "4", [](const BP& p) { return p.colorPeriod; }, 4, 1},
        {"transformVector1", "0 0 90", [](const BP& p) { return p.transformVector1.z; }, 90 * kRad, 0},
        {"transformVector2", "1 0 0", [](const BP& p) { return p.transformVector2.x; }, kRad, 0},
        {"transformVector3", "0 2 0", [](const BP& p) { return p.transformVector3.y; }, 2 * kRad, 0},
        {"needSecondTextureLayer", "1", [](const BP& p) { return float(p.needSecondTextureLayer); }, 1, 0},
        {"needThirdTextureLayer", "1", [](const BP& p) { return float(p.needThirdTextureLayer); }, 1, 0},
    };
    CheckKeys<BP>("BoundEllipseFX", ".bfx", "BOUNDELLIPSEFX", ellipse, &BP::Load);
}

// A quad's keys stand in a section of their own, AURAFX_1, and land in entries[0]. That entry
// exists only because the head asks for one quad; without it, at(0) in the getters would throw.
TEST_F(EffectFilesTest, AuraKeysAndTheDefaultsOfItsQuads) {
    // The quad's fields, in the order of its keys.
    static float (*const fields[])(const AP&) = {
        [](const AP& p) { return float(p.entries.at(0).tuvIndex); },
        [](const AP& p) { return float(p.entries.at(0).isCameraOriented); },
        [](const AP& p) { return p.entries.at(0).sizePeriod; },
        [](const AP& p) { return float(p.entries.at(0).animSizeType); },
        [](const AP& p) { return p.entries.at(0).offsetSizeAnumation; },
        [](const AP& p) { return p.entries.at(0).minSizeFactor; },
        [](const AP& p) { return p.entries.at(0).maxSizeFactor; },
        [](const AP& p) { return p.entries.at(0).colorPeriod; },
        [](const AP& p) { return p.entries.at(0).offsetColorAnumation; },
        [](const AP& p) { return float(p.entries.at(0).animColorType); },
        [](const AP& p) { return p.entries.at(0).startColor.r; },
        [](const AP& p) { return p.entries.at(0).endColor.a; },
        [](const AP& p) { return p.entries.at(0).rotateSpeed; },
        [](const AP& p) { return p.entries.at(0).heightPeriod; },
        [](const AP& p) { return float(p.entries.at(0).animHeightType); },
        [](const AP& p) { return p.entries.at(0).offsetHeightAnumation; },
        [](const AP& p) { return p.entries.at(0).minHeightFactor; },
        [](const AP& p) { return p.entries.at(0).maxHeightFactor; },
    };
    // The size and height factors differ when absent: minSizeFactor and maxSizeFactor give 1, but
    // minHeightFactor and maxHeightFactor give 0. Keep the index into fields in step with the key
    // when adding or moving a row.
    const std::vector<KeyRow<AP>> quad = {
        {"tuvIndex", "1", fields[0], 1, 0},
        {"isCameraOriented", "1", fields[1], 1, 0},
        {"sizePeriod", "2", fields[2], 2, 1},
        {"animSizeType", "3", fields[3], 3, -1},
        {"offsetSizeAnumation", "0.5", fields[4], 0.5f, 0},
        {"minSizeFactor", "0.5", fields[5], 0.5f, 1},
        {"maxSizeFactor", "2", fields[6], 2, 1},
        {"colorPeriod", "3", fields[7], 3, 1},
        {"offsetColorAnumation", "0.5", fields[8], 0.5f, 0},
        {"animColorType", "1", fields[9], 1, -1},
        {"startColor", "255 0 0 0", fields[10], 0, 1},
        {"endColor", "0 255 255 255", fields[11], 0, 1},
        {"rotateSpeed", "45", fields[12], 45 * kRad, 0},
        {"heightPeriod", "4", fields[13], 4, 1},
        {"animHeightType", "0", fields[14], 0, -1},
        {"offsetHeightAnumation", "1", fields[15], 1, 0},
        {"minHeightFactor", "0.2", fields[16], 0.2f, 0},
        {"maxHeightFactor", "0.4", fields[17], 0.4f, 0},
    };
    // Must be written before the aura is loaded, as the head names it and Load fills rects from
    // it: one rectangle here, hence the size of 1 checked at the end.
    WriteFile("data/texture/q.tuv", "TUVTXT\nTUVCOUNT 1\nTUVBASE 8 8\n0 0 8 8\n");
    // Goes into both the full and the empty file, so entry 0 exists in each and the absent values
    // of a quad can be read too.
    const std::string head = "[AURAFX]\ntextureName=halo.dds\ncount=1\ntuvFileName=q.tuv\nlifeTime=4\n";
    CheckKeys<AP>("AuraFX", ".afx", "AURAFX_1", quad, &AP::Load, head);
    // The rows look only at the quad, so the full file is loaded once more to check the fields
    // that come from the head.
    AP aura;
    ASSERT_EQ(1, AP::Load(aura, "full.afx"));
    EXPECT_STREQ("halo.dds", aura.textureName.Text());
    EXPECT_EQ(0, aura.isAdditive);  // absent: false, not the constructor's true
    EXPECT_EQ(4.0f, aura.lifeTime);
    EXPECT_EQ(1u, aura.rects.size());
}

// Unlike the particle system's, most absent values here are not zero. rotateAngle is also kept in
// degrees: the text 30 stays 30, and its absent value is -1.
TEST_F(EffectFilesTest, FlashSetKeysKeepTheirDefaults) {
    // Neither file gives a middle colour, so it is the mean of start and end. In the full file
    // green runs from 0 to 1, in the empty one from 1 to 0, and both give 0.5.
    const std::vector<KeyRow<XP>> flashes = {
        {"flashCount", "12", [](const XP& p) { return float(p.flashCount); }, 12, 1},
        {"explosionGlobalLiveTime", "3", [](const XP& p) { return p.explosionGlobalLiveTime; }, 3, 1},
        {"baseFlashSize", "4", [](const XP& p) { return p.baseFlashSize; }, 4, 1},
        {"flashGrowSizeFactor", "1", [](const XP& p) { return p.flashGrowSizeFactor; }, 1, 2},
        {"startColor", "255 255 0 0", [](const XP& p) { return p.startColor.g; }, 0, 1},
        {"endColor", "255 0 255 0", [](const XP& p) { return p.endColor.g; }, 1, 0},
        {"middleColor", "", [](const XP& p) { return p.middleColor.g; }, 0.5f,
         0.5f},  // half way, when absent
        {"rotateAngle", "30", [](const XP& p) { return p.rotateAngle; }, 30, -1},
        {"isZTestEnable", "0", [](const XP& p) { return float(p.isZTestEnable); }, 0, 1},
    };
    CheckKeys<XP>("explosion", ".fls", "ExplosionFlashes", flashes, &XP::Load);
}

TEST_F(EffectFilesTest, CountsFromFilesAreCutToTheirLimitsWithALoggedError) {
    // A particle pool, a trail's segments and an aura's quads are sized by the file: a huge count is cut.
    WritePfx("particlesystem", "flood.pst", "[ParticleSystem]\nparticleLiveTime=100\nemitFrequency=1e9\n");
    // Load keeps the huge numbers as they are; the cut comes later, in Init.
    PS flood;
    ASSERT_EQ(1, PS::Load(flood, "flood.pst"));
    flood.textureName = "";
    auto* system = new ParticleSystem();  // the scene deletes its nodes
    system->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
    // The pool asked for is emission rate times particle life, 1e9 * 100 = 1e11. That is beyond a
    // 32-bit integer, so the limit has to be applied before the figure becomes a count.
    system->Init(flood);
    EXPECT_EQ(ParticleSystem::kMaxPool, system->GetPoolSize());
    // The text names the limit as a number, so a change of kMaxPool must be made here as well. The
    // same holds for the trail's 10000 below.
    EXPECT_TRUE(Logged("ParticleSystem::Init: 1e+11 particles asked for, 200000 made"));

    // Two thousand million still fits a signed 32-bit integer, whose maximum is 2147483647, so the
    // count reaches Init unchanged and is logged as written.
    WritePfx("EngineFX", "long.tl", "[TailFX]\nmaxSegmentsCount=2000000000\n");
    TailParams tail;
    ASSERT_EQ(1, tail.Load("long.tl"));
    auto* trail = new TailFX();
    trail->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
    // Cutting the count is not a failure: Init still returns 1 and the trail has a pool of the
    // largest size.
    EXPECT_EQ(1, TailFX::Init(tail, trail));
    EXPECT_EQ(TailFX::kMaxSegments, trail->GetPoolSize());
    EXPECT_TRUE(Logged("TailFX::Init: 2000000000 segments asked for, 10000 made"));

    // For an aura the cut is made by Load itself, as the entries are created while reading. The
    // file has no quad sections at all, yet 1024 entries are made from the count alone.
    WritePfx("AuraFX", "crowd.afx", "[AURAFX]\ncount=999999\n");
    AP crowd;
    ASSERT_EQ(1, AP::Load(crowd, "crowd.afx"));
    EXPECT_EQ(1024u, crowd.entries.size());
    EXPECT_TRUE(Logged("quads asked for, 1024 read"));
}

TEST_F(EffectFilesTest, AFileIsReadOnceByItsExactNameAndAFailedLoadChangesNothing) {
    // The order of steps matters: this version must be loaded, and so cached, before the file is
    // overwritten with startSize 7, or the two sizes couldn't show which version a later load
    // returned.
    WritePfx("particlesystem", "a.pst", "[ParticleSystem]\nstartSize=2\n");
    PS first;
    ASSERT_EQ(1, PS::Load(first, "a.pst"));
    WritePfx("particlesystem", "a.pst", "[ParticleSystem]\nstartSize=7\n");
    PS again;
    ASSERT_EQ(1, PS::Load(again, "a.pst"));
    EXPECT_EQ(2.0f, again.startSize);  // cached: the edit shows only after a restart...
    PS other;
    // The cache compares names with their case, but the file is still found under the other
    // spelling. So this load misses the cached set and reads the new text from disk.
    ASSERT_EQ(1, PS::Load(other, "A.pst"));
    EXPECT_EQ(7.0f, other.startSize);  // ...unless the name differs, if only in case
    // Clears the sets of this one kind. The next load of a.pst then goes to the disk again and
    // replaces the 2 that the same object held with 7.
    EffectCache::Clear(EFFECT_PARTICLESYSTEM);
    ASSERT_EQ(1, PS::Load(again, "a.pst"));
    EXPECT_EQ(7.0f, again.startSize);  // ...or the kind's cache was cleared

    // The 9 is a marker that no file here contains. A load that succeeds overwrites every field,
    // even for absent keys, so the marker survives only if the failed load leaves the caller's set
    // untouched.
    PS kept;
    kept.startSize = 9.0f;
    // A missing file gives 0 and a logged error with the full path, built from the kind's folder
    // and the bare name passed in.
    EXPECT_EQ(0, PS::Load(kept, "missing.pst"));
    EXPECT_EQ(9.0f, kept.startSize);
    EXPECT_TRUE(
        Logged("ParticleSystem2Properties init fail: error open file: data/pfx/particlesystem/missing.pst"));
}

}  // namespace
