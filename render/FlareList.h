#pragma once
// The scene's list of flare lights, drawn in LAYER_PARTICLES. Until the flare lights are built this stand-in
// is an empty layer object that the scene root creates and deletes.
#include "render/LayerObject.h"

class SceneRoot;

class FlareList : public LayerObject {
public:
    explicit FlareList(SceneRoot* owner);
    // Deleted with its layer, the owner forgets it.
    ~FlareList() override;

private:
    SceneRoot* m_owner;
};
