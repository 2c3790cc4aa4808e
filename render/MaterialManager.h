#pragma once
// The resource manager of materials: itself layer 34 (LAYER_RES_MATERIALS) of the layer manager, so deleting
// the layers deletes it. Until the resources are built it holds nothing.
#include "render/LayerManager.h"

class MaterialManager : public Layer {
public:
    static constexpr int kLayerId = 34;
    // Takes its layer from the layer manager in Root (none when there is no layer manager).
    MaterialManager();
    ~MaterialManager() override;
};
