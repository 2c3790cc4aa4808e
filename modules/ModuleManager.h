#pragma once
// The module manager. Until modules are built it is an empty object that Root creates and deletes.
class ModuleManager {
public:
    ModuleManager();
    ~ModuleManager();
    ModuleManager(const ModuleManager&) = delete;
    ModuleManager& operator=(const ModuleManager&) = delete;
};
