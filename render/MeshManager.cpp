#include "render/MeshManager.h"

#include "core/Root.h"

MeshManager::MeshManager() : Layer(Root::GetLayerManager(), kLayerId) {}

MeshManager::~MeshManager() = default;
