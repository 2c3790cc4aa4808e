#include "render/World.h"

World* g_World = nullptr;
