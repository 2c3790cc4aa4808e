#include "render/TextureManager.h"

#include "core/Root.h"

TextureManager::TextureManager() : Layer(Root::GetLayerManager(), kLayerId) {}

TextureManager::~TextureManager() = default;
