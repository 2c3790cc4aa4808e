#include "render/MaterialManager.h"

#include "core/Root.h"

MaterialManager::MaterialManager() : Layer(Root::GetLayerManager(), kLayerId) {}

MaterialManager::~MaterialManager() = default;
