#pragma once
// The resource manager of textures: itself layer 32 (LAYER_RES_TEXTURES) of the layer manager, so deleting
// the layers deletes it. Until the resources are built it hands out symbol textures that draw nothing and
// keeps the default texture formats that the device set-up chooses.
#include <cstdint>

#include "core/EngineList.h"
#include "render/LayerManager.h"

class TuvSet;

class TextureManager : public Layer {
public:
    static constexpr int kLayerId = 32;
    // Takes its layer from the layer manager in Root (none when there is no layer manager).
    TextureManager();
    ~TextureManager() override;  // deletes every texture

    // The symbol texture of an image and its rectangle file (relative to "DATA\TEXTURE\"), shared by both
    // names, with one more reference. A missing rectangle file is logged; the texture is made all the same.
    TuvSet* GetSymbollTextureWithCoords(const char* name, const char* coordinatesPath, int32_t format);

    // Pixel format ids for opaque and for alpha textures, set by the device set-up for the display.
    static void SetDefaultFormats(int32_t opaque, int32_t alpha);
    static int32_t GetDefaultFormat() { return s_defaultFormat; }
    static int32_t GetDefaultAlphaFormat() { return s_defaultAlphaFormat; }

private:
    static int32_t s_defaultFormat;
    static int32_t s_defaultAlphaFormat;
    EngineListOf<TuvSet> m_textures;
};
