/*
 * Tests the record of how textures were used, which is saved as a text table and later read back
 * to decide what to preload. One group of tests writes or reads the table directly, through the
 * manager's save and load calls, and checks the exact text, the preload thresholds and the
 * handling of bad input. The last one runs real textures through get and release and watches their
 * entry change. Time comes from a fake clock that the tests set through s_now, so lifetimes are
 * exact.
 */
#include <gtest/gtest.h>

#include <string>

#include "SceneFixture.h"
#include "core/MainINI.h"
#include "render/PixelFormat.h"
#include "render/Texture.h"
#include "render/TextureHistoryManager.h"

namespace {

class TextureHistoryTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The assertion stops the set-up when the engine does not start, before the clock is
        // replaced.
        ASSERT_EQ(0, InitEngine());
        history().SetClock(FakeClock);
    }

    TextureHistoryManager& history() { return textures->GetHistory(); }

    // The texture of the exact name in the manager's layer, or null.
    TextureResource* Loaded(const char* name) {
        // Walks the whole layer. The cast skips objects of other types, and the result is borrowed
        // from the manager, with no reference added.
        LayerIterator walk(textures);
        while (LayerObject* object = walk.Next()) {
            auto* texture = dynamic_cast<TextureResource*>(object);
            if (texture && texture->m_name.EqualsText(name)) return texture;
        }
        return nullptr;
    }

    // A history line with the name from column 71.
    static std::string Line(int priority, const char* format, int maxRef, int zeroRef, float lifetime,
                            const char* name) {
        char text[256];
        // The nine fields are 61 characters wide, with 8 single spaces between them and 2 before
        // the name: 61 + 8 + 2 = 71, counted from zero. Wider values would push the name out of
        // its column. Size, mip count and kilobytes are fixed, as the tests using this vary only
        // the other fields.
        std::snprintf(text, sizeof text, "%8i %9s %5i %6i %6i %6i %7i %8.2f %6i  %s", priority, format, 64,
                      64, 1, maxRef, zeroRef, static_cast<double>(lifetime), 16, name);
        return text;
    }

    static constexpr const char* kHeader =
        "PRIORITY    FORMAT WIDTH HEIGHT MIPCNT MAXRFC ZERORFC LIFETIME SIZE Kb NAME";
};

TEST_F(TextureHistoryTest, PrecacheFileTextForm) {
    // The format is left unset here, and the saved line shows it as AUTO.
    TextureHistoryEntry hull;
    hull.priority = 1;
    hull.width = 512;
    hull.height = 256;
    hull.mipLevels = 1;
    hull.maxRefCount = 3;
    hull.zeroRefCount = 2;
    hull.lifetime = 125.5f;
    hull.size = 524288;
    TextureHistoryEntry glow = hull;
    glow.priority = 0;
    glow.format = PIXELFORMAT_DXT5;
    glow.width = glow.height = 64;
    glow.mipLevels = 7;
    glow.maxRefCount = 1;
    glow.zeroRefCount = 1;
    glow.lifetime = 3.0f;
    glow.size = 5460;
    // Still referenced since t = 10: its running time counts up to now and keeps counting.
    glow.referencedSince = 10.0f;
    history().GetEntries()["ships\\hull.dds"] = hull;
    history().GetEntries()["fx\\glow.dds"] = glow;
    s_now = 12.25f;

    // The expected lifetime of glow.dds is 3.00 plus the 2.25 seconds from 10 to 12.25, which
    // gives 5.25. Sizes are written in whole kilobytes, rounded down: 5460 bytes become 5.
    ASSERT_EQ(1, textures->SavePrecacheFile("Base01"));
    EXPECT_EQ(
        "PRIORITY    FORMAT WIDTH HEIGHT MIPCNT MAXRFC ZERORFC LIFETIME SIZE Kb NAME\r\n"
        "       0      DXT5    64     64      7      1       1     5.25      5  fx\\glow.dds\r\n"
        "       1      AUTO   512    256      1      3       2   125.50    512  ships\\hull.dds\r\n",
        files.Read("DATA/PreCache/Base01.txtcache"));
    // Saving moves the start of the running period to now, so the time already added is not
    // counted again later.
    EXPECT_EQ(12.25f, history().GetEntries()["fx\\glow.dds"].referencedSince);
}

TEST_F(TextureHistoryTest, PreloadRules) {
    // Neighbouring rows differ in one value to show where a rule turns. With one drop to zero, 3
    // references and 100 seconds are not enough, but 5 references or 120 seconds are. With two
    // drops, a single reference passes between 59 and 61 seconds. The gui_ and interface rows are
    // left out despite high use, because of their names. The release flag is set for the row whose
    // maximum is one reference.
    const struct {
        const char* name;
        int maxRef, zeroRef;
        float lifetime;
        bool preloaded;
        int releaseFlag;  // when preloaded
    } cases[] = {
        {"short.dds", 3, 0, 1.5f, false, 0},
        {"oncezero.dds", 3, 1, 100.0f, false, 0},
        {"oncezeromany.dds", 5, 1, 100.0f, true, 0},
        {"oncezerolong.dds", 3, 1, 120.0f, true, 0},
        {"single.dds", 1, 2, 59.0f, false, 0},
        {"singlelong.dds", 1, 2, 61.0f, true, 1},
        {"double.dds", 2, 2, 61.0f, true, 0},
        {"gui_frame.dds", 9, 0, 500.0f, false, 0},
        {"interface\\icons.dds", 9, 0, 500.0f, false, 0},
    };
    std::string text = std::string(kHeader) + "\r\n";
    for (const auto& c : cases) text += Line(2, "AUTO", c.maxRef, c.zeroRef, c.lifetime, c.name) + "\r\n";
    WriteFile("data/precache/station.txtcache", text);

    EXPECT_EQ(1, textures->LoadPrecacheFile("station"));
    for (const auto& c : cases) {
        TextureResource* texture = Loaded(c.name);
        EXPECT_EQ(c.preloaded, texture != nullptr) << c.name;
        if (!texture) continue;
        // Preloading takes no reference of its own, so the first real user brings the count to 1.
        EXPECT_EQ(0, texture->GetRefCount()) << c.name;
        EXPECT_EQ(c.releaseFlag, texture->m_releaseWhenUnreferenced) << c.name;
    }
}

TEST_F(TextureHistoryTest, BadLinesAreSkippedAndReportedWhileTheOthersPreload) {
    const std::string text =
        std::string(kHeader) + "\n" + Line(3, "AUTO", 5, 0, 300.0f, "badpriority.dds") + "\n" +
        "       2      AUTO    64     64      1      5       0   300.00\n" +         // 8 fields
        "       1      DXT1    64     64      1      5       0   300.00     16\n" +  // no name
        Line(1, "DXT1", 5, 0, 300.0f, "Ships\\Hull.DDS") + "\n" + Line(2, "BOGUS", 5, 0, 300.0f, "odd.dds") +
        "\n";
    WriteFile("data/precache/yard.txtcache", text);

    // The result is 0 because some lines were bad, even though two textures were loaded. A caller
    // cannot take 0 to mean that nothing happened.
    EXPECT_EQ(0, textures->LoadPrecacheFile("yard"));
    EXPECT_EQ(nullptr, Loaded("badpriority.dds"));
    // Looked up in lower case, although the line spells the name with capitals.
    TextureResource* hull = Loaded("ships\\hull.dds");
    ASSERT_NE(nullptr, hull);
    EXPECT_EQ(PIXELFORMAT_DXT1, hull->m_format);
    EXPECT_EQ(1, hull->GetPriority());
    ASSERT_NE(nullptr, Loaded("odd.dds"));
    // An unknown format name does not drop the line: the texture is made with -1, the value other
    // tests pass when they ask for no particular format.
    EXPECT_EQ(-1, Loaded("odd.dds")->m_format);
    EXPECT_EQ(2, TestTextures());
}

TEST_F(TextureHistoryTest, RejectedFilesAndNames) {
    WriteFile("data/precache/broken.txtcache",
              "PRIORITY FORMAT\n" + Line(1, "AUTO", 5, 0, 300.0f, "a.dds") + "\n");
    // The data line is well formed, so it is the wrong header alone that rejects the whole file.
    EXPECT_EQ(0, textures->LoadPrecacheFile("broken"));
    EXPECT_TRUE(
        Logged("TextureHistoryManager::LoadTexturesFromHistoryFile: error while read file "
               "DATA\\PreCache\\broken.txtcache (corrupt?)\n"));
    EXPECT_EQ(0, TestTextures());

    EXPECT_EQ(0, textures->LoadPrecacheFile("missing"));
    EXPECT_EQ(0, textures->LoadPrecacheFile(""));
    EXPECT_EQ(0, textures->SavePrecacheFile(""));
    EXPECT_EQ(0, textures->SavePrecacheFile("..\\outside"));
    EXPECT_TRUE(Logged("TextureManager: refused precache name '..\\outside'\n"));
    EXPECT_FALSE(files.Exists("outside.txtcache"));
}

TEST_F(TextureHistoryTest, TexturesAreRecordedAsTheyAreUsed) {
    // Collecting has to be switched on before the textures are requested, or their use would not
    // be recorded.
    settings->CollectTextureCache = 1;
    WriteTexture("panel.dds", 64, 32);
    s_now = 5.0f;
    TextureResource* first = textures->GetTexture("panel.dds", 2, -1, 1);
    TextureResource* second = textures->GetTexture("panel.dds", 2, -1, 1);
    ASSERT_EQ(first, second);
    // Held by reference, so the checks after the releases see the manager's later changes to the
    // same entry.
    const TextureHistoryEntry& entry = history().GetEntries().at("panel.dds");
    EXPECT_EQ(2, entry.maxRefCount);
    EXPECT_EQ(5.0f, entry.referencedSince);
    EXPECT_EQ(64, entry.width);
    EXPECT_EQ(32, entry.height);
    EXPECT_EQ(first->GetDeviceTexture()->GetMemorySize(), entry.size);

    // Only the second release brings the count to zero. It closes the period begun at 5, adding 9
    // - 5 = 4 seconds, and clears the start time.
    s_now = 9.0f;
    first->Release();
    first->Release();
    EXPECT_EQ(1, entry.zeroRefCount);
    EXPECT_EQ(4.0f, entry.lifetime);
    EXPECT_EQ(0.0f, entry.referencedSince);

    // Without an image nothing is recorded but the name.
    TextureResource* missing = textures->GetTexture("missing.dds", 1, -1, 1);
    EXPECT_EQ(0, history().Add(missing));
    // The texture was requested with priority 1, so the 2 found here shows that the entry was not
    // filled in from it.
    EXPECT_EQ(2, history().GetEntries().at("missing.dds").priority);
    EXPECT_EQ(0, history().GetEntries().at("missing.dds").maxRefCount);
}

}  // namespace
