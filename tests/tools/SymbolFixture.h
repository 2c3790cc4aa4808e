#pragma once
// The engine with its texture manager on the null device, and the symbol images (fonts, cursors) read back
// through it: the built demo data copied into the test's program folder, texels counted per symbol.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/ImageCodec.h"
#include "render/SceneFixture.h"
#include "render/Texture.h"
#include "render/TuvSet.h"

class SymbolFixture : public SceneFixture {
protected:
    // The engine's screen-text font is there when the engine starts, as in the program folder.
    void SetUp() override {
        SceneFixture::SetUp();
        InstallBuilt("DATA/TEXTURE/FONTS/int02.fnt");
        InstallBuilt("DATA/TEXTURE/FONTS/int02.tuv");
    }

    // Warnings of what a test loads: the engine's settings come without a main.ini here, which is said.
    bool WarnedBesidesTheSettings() const {
        for (const std::string& line : log.Lines())
            if (line.find("(WARN)") != std::string::npos && line.find("main.ini") == std::string::npos)
                return true;
        return false;
    }

    // A file of the built demo data ("DATA/TEXTURE/...") into the program folder.
    void InstallBuilt(const std::string& relative) {
        std::vector<uint8_t> bytes;
        ASSERT_EQ(platform::gfx::kOk, platform::gfx::ReadFileBytes(ORVANE_BUILT_DATA "/" + relative, bytes))
            << relative;
        WriteFile(relative, std::string(bytes.begin(), bytes.end()));
    }

    // Texels with some alpha inside symbol i of a loaded set (an ARGB 4444 texture).
    int InkTexels(TuvSet* set, int i) {
        Texture* texture = set->GetDeviceTexture();
        if (!texture || texture->GetFormat() != PIXELFORMAT_ARGB_4444 || i < 0 || i >= set->GetRectCount())
            return -1;
        const TuvRect& r = set->GetRects()[i];
        const int w = texture->GetWidth(), h = texture->GetHeight();
        if (texture->Lock(kTextureLockReadOnly) == 0) return -1;
        int ink = 0;
        const auto* bits = static_cast<const uint8_t*>(texture->GetBits());
        for (int y = Texel(r.Top(), h); y < Texel(r.Bottom(), h); ++y) {
            const auto* row = reinterpret_cast<const uint16_t*>(bits + size_t(y) * texture->GetPitch());
            for (int x = Texel(r.Left(), w); x < Texel(r.Right(), w); ++x) ink += (row[x] >> 12) != 0;
        }
        texture->Unlock();
        return ink;
    }

    // The width and height of symbol i in texels.
    void SymbolSize(TuvSet* set, int i, int& width, int& height) {
        const TuvRect& r = set->GetRects()[i];
        Texture* texture = set->GetDeviceTexture();
        width = Texel(r.Right(), texture->GetWidth()) - Texel(r.Left(), texture->GetWidth());
        height = Texel(r.Bottom(), texture->GetHeight()) - Texel(r.Top(), texture->GetHeight());
    }

private:
    static int Texel(float coordinate, int side) {
        return static_cast<int>(std::lround(coordinate * static_cast<float>(side)));
    }
};
