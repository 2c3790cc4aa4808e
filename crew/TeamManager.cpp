#include "crew/TeamManager.h"

TeamManager::TeamManager() = default;

TeamManager::~TeamManager() = default;

void TeamManager::Init() {}
