#pragma once
// The scene's list of flare lights, drawn in LAYER_PARTICLES. Until the flare lights are built this stand-in
// is an empty layer object that the scene root creates and deletes.
#include "render/LayerObject.h"

class FlareList : public LayerObject {
public:
    FlareList();
    ~FlareList() override;
};
