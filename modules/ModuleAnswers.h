#pragma once
// The module library's answers to what the world's objects ask: elements, modules, hulls and floating
// containers of the module manager's databases; and to the carriers, the database's signs over pilotless
// hulls and its rescue pod (none while there is no module manager). The libraries above add their answers in
// classes derived from these; InstallModuleAnswers puts the module library's own in place at start-up, before
// the libraries above put theirs.
//
// Main thread only.
#include "world/CarrierHooks.h"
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

class ModuleCarrierAnswers : public CarrierHooks {
public:
    int32_t ShowNullCarcassMarkers() override;
    // The database's "rescuePod" container.
    BaseCarcass* CreateRescuePod() override;
    void PutPilotIntoPod(BaseCarcass& pod, GameObject& pilot) override;
};

// The world's and the carriers' hooks answered as above, and back to their defaults.
void InstallModuleAnswers();
void RemoveModuleAnswers();
