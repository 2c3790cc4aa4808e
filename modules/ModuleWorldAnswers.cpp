/*
 * Passes questions from the world's objects on to the module manager, so that world code needs no
 * link to the module library. Each answer fetches the manager afresh and holds nothing between
 * calls. The manager is asked for as optional: without one the creating and finding calls give
 * null and the container calls give 0, which a caller cannot tell from a failed request.
 */
#include "modules/ModuleWorldAnswers.h"

#include "core/Root.h"
#include "modules/ModuleManager.h"

XML::XMLElement* ModuleWorldAnswers::FindElementForObject(GameObject& object) {
    ModuleManager* modules = Root::GetModuleManager(Root::kOptional);
    return modules ? modules->FindElementForObject(object) : nullptr;
}

// A module that is returned belongs to the caller, as with the manager's own creation calls.
BaseModule* ModuleWorldAnswers::CreateModule(const char* name) {
    ModuleManager* modules = Root::GetModuleManager(Root::kOptional);
    return modules ? modules->CreateModule(name) : nullptr;
}

BaseCarcass* ModuleWorldAnswers::CreateCarcassByDescName(const char* name) {
    ModuleManager* modules = Root::GetModuleManager(Root::kOptional);
    return modules ? modules->CreateCarcassByDescName(name) : nullptr;
}

BaseCarcass* ModuleWorldAnswers::CreateCarcass(const char* name) {
    ModuleManager* modules = Root::GetModuleManager(Root::kOptional);
    return modules ? modules->CreateCarcass(name) : nullptr;
}

AbstractModule* ModuleWorldAnswers::CreateModuleOrCarcass(const char* name) {
    ModuleManager* modules = Root::GetModuleManager(Root::kOptional);
    return modules ? modules->CreateModuleOrCarcass(name) : nullptr;
}

// 0 here may only mean that no manager exists, so the container is then in no list.
int ModuleWorldAnswers::RegisterNullCarcass(NullCarcass& container) {
    ModuleManager* modules = Root::GetModuleManager(Root::kOptional);
    return modules ? modules->RegisterNullCarcass(&container) : 0;
}

int ModuleWorldAnswers::UnregisterNullCarcass(NullCarcass& container) {
    ModuleManager* modules = Root::GetModuleManager(Root::kOptional);
    return modules ? modules->UnregisterNullCarcass(&container) : 0;
}

int ModuleWorldAnswers::IsNullCarcassRegistered(NullCarcass& container) {
    ModuleManager* modules = Root::GetModuleManager(Root::kOptional);
    return modules ? modules->IsNullCarcassRegistered(&container) : 0;
}
