#include "modules/ModuleManager.h"

ModuleManager::ModuleManager() = default;

ModuleManager::~ModuleManager() = default;
