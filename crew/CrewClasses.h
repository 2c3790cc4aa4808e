#pragma once
// The creators of the team classes (flights, groups, teams and the player), of pilots and of the groups'
// radars, and of the special actions, their effects and prerequisites in the class registry. The program
// registers them once at start-up, before Root is made.
namespace ClassTable {

void RegisterCrewClasses();

}  // namespace ClassTable
