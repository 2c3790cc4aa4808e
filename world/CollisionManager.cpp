#include "world/CollisionManager.h"

CollisionManager::~CollisionManager() = default;
