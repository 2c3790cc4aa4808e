#pragma once
// The resource manager of textures: itself layer 32 (LAYER_RES_TEXTURES) of the layer manager, so deleting
// the layers deletes it. Until the resources are built it holds nothing.
#include "render/LayerManager.h"

class TextureManager : public Layer {
public:
    static constexpr int kLayerId = 32;
    // Takes its layer from the layer manager in Root (none when there is no layer manager).
    TextureManager();
    ~TextureManager() override;
};
