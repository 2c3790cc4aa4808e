#pragma once
// The creators of the module classes (weapons, system modules, the rescue pod) and of the rocket parts
// (detonators and seekers) in the class registry. The program registers them once at start-up, before Root
// is made.
namespace ClassTable {

void RegisterModuleClasses();

}  // namespace ClassTable
