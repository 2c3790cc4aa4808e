#pragma once
// The module library's answers to what the world's objects ask: elements, modules, hulls and floating
// containers of the module manager's databases (none while there is no module manager). The libraries above
// add their answers in classes derived from this one; the program installs the last of them.
//
// Main thread only.
#include "world/WorldHooks.h"

class ModuleWorldAnswers : public WorldHooks {
public:
    XML::XMLElement* FindElementForObject(GameObject& object) override;
    BaseModule* CreateModule(const char* name) override;
    BaseCarcass* CreateCarcassByDescName(const char* name) override;
    BaseCarcass* CreateCarcass(const char* name) override;
    AbstractModule* CreateModuleOrCarcass(const char* name) override;
    int RegisterNullCarcass(NullCarcass& container) override;
    int UnregisterNullCarcass(NullCarcass& container) override;
    int IsNullCarcassRegistered(NullCarcass& container) override;
};
