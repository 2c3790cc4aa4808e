#pragma once
// The creators of the AI's classes in the class registry: the pilot's AI, which every pilot in a ship is
// given through it, and the strategies and tactics that can be made by class id (the registry itself holds
// the name and parent of every class of the AI). The program registers them once at start-up, before Root is
// made.
namespace ClassTable {

void RegisterAIClasses();

}  // namespace ClassTable
