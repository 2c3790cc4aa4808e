#pragma once
// The resource manager of shared mesh geometry: itself layer 35 (LAYER_RES_MESHES) of the layer manager, so
// deleting the layers deletes it. Until the resources are built it holds nothing.
#include "render/LayerManager.h"

class MeshManager : public Layer {
public:
    static constexpr int kLayerId = 35;
    // Takes its layer from the layer manager in Root (none when there is no layer manager).
    MeshManager();
    ~MeshManager() override;
};
