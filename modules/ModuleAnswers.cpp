/*
 * Passes the questions of world objects and carriers on to the module manager that Root holds at
 * the moment of the call. The manager is fetched anew in each forwarding method and never stored,
 * so the hooks can be in place before a manager exists: until then they answer null or 0. Putting
 * a pilot into a pod is the exception, as it works on the pod alone.
 */
#include "modules/ModuleAnswers.h"

#include "core/Root.h"
#include "modules/LimitedModules.h"
#include "modules/ModuleManager.h"
#include "world/NullCarcass.h"

namespace {

constexpr const char* kRescuePodName = "rescuePod";

// Of static storage, because the hook slots are handed bare addresses: installing and removing
// allocates and frees nothing.
ModuleWorldAnswers g_worldAnswers;
ModuleCarrierAnswers g_carrierAnswers;

}  // namespace

XML::XMLElement* ModuleWorldAnswers::FindElementForObject(GameObject& object) {
    ModuleManager* modules = Root::GetModuleManager();
    return modules ? modules->FindElementForObject(object) : nullptr;
}

BaseModule* ModuleWorldAnswers::CreateModule(const char* name) {
    ModuleManager* modules = Root::GetModuleManager();
    return modules ? modules->CreateModule(name) : nullptr;
}

BaseCarcass* ModuleWorldAnswers::CreateCarcassByDescName(const char* name) {
    ModuleManager* modules = Root::GetModuleManager();
    return modules ? modules->CreateCarcassByDescName(name) : nullptr;
}

BaseCarcass* ModuleWorldAnswers::CreateCarcass(const char* name) {
    ModuleManager* modules = Root::GetModuleManager();
    return modules ? modules->CreateCarcass(name) : nullptr;
}

AbstractModule* ModuleWorldAnswers::CreateModuleOrCarcass(const char* name) {
    ModuleManager* modules = Root::GetModuleManager();
    return modules ? modules->CreateModuleOrCarcass(name) : nullptr;
}

int ModuleWorldAnswers::RegisterNullCarcass(NullCarcass& container) {
    ModuleManager* modules = Root::GetModuleManager();
    return modules ? modules->RegisterNullCarcass(&container) : 0;
}

int ModuleWorldAnswers::UnregisterNullCarcass(NullCarcass& container) {
    ModuleManager* modules = Root::GetModuleManager();
    return modules ? modules->UnregisterNullCarcass(&container) : 0;
}

int ModuleWorldAnswers::IsNullCarcassRegistered(NullCarcass& container) {
    ModuleManager* modules = Root::GetModuleManager();
    return modules ? modules->IsNullCarcassRegistered(&container) : 0;
}

int32_t ModuleCarrierAnswers::ShowNullCarcassMarkers() {
    ModuleManager* modules = Root::GetModuleManager();
    return modules ? modules->AreNullCarcassMarkersShown() : 0;
}

BaseCarcass* ModuleCarrierAnswers::CreateRescuePod() {
    ModuleManager* modules = Root::GetModuleManager();
    return modules ? modules->CreateNullCarcass(kRescuePodName) : nullptr;
}

void ModuleCarrierAnswers::PutPilotIntoPod(BaseCarcass& pod, GameObject& pilot) {
    // Two casts guard the pilot: the pod must be a NullCarcass and its content a RescuePodModule.
    // If either does not hold, nothing is set and the caller is not told.
    auto* container = RTTI_cast<NullCarcass>(&pod);
    if (auto* module = container ? RTTI_cast<RescuePodModule>(container->GetObject()) : nullptr)
        module->SetPilot(&pilot);
}

void InstallModuleAnswers() {
    WorldHooks::Install(&g_worldAnswers);
    CarrierHooks::Install(&g_carrierAnswers);
}

void RemoveModuleAnswers() {
    // The answers that stood before InstallModuleAnswers are not remembered, so removal leads to
    // the defaults and not back to an earlier set.
    WorldHooks::Install(nullptr);
    CarrierHooks::Install(nullptr);
}
