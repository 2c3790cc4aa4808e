#include "render/FlareList.h"

#include "render/LayerManager.h"

FlareList::FlareList() : LayerObject(LAYER_PARTICLES) {}

FlareList::~FlareList() = default;
