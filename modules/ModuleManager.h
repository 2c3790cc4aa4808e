#pragma once
// The module manager. Until modules are built it holds only its own cache of the description files its
// modules read; Root creates and deletes it.
#include "core/INIFile.h"

class ModuleManager {
public:
    ModuleManager();
    ~ModuleManager();
    ModuleManager(const ModuleManager&) = delete;
    ModuleManager& operator=(const ModuleManager&) = delete;

    INIFileCache& GetINICache() { return m_iniCache; }

private:
    INIFileCache m_iniCache;
};
