#pragma once
// The registry of saved classes: every class whose objects go into saved games has a 32-bit class id with a
// name and a parent id (-1 for a root class). The ids are part of the saved-game format and never change; the
// whole table is data of the core and is in place on first use. Each subsystem adds the creators of its own
// creatable classes (RegisterCreator) when it starts, so an object can be made from its id while loading.
//
// Main thread only; after start-up the registry is only read.
#include <cstdint>

class Serializable;
class String;

class ClassRegistry {
public:
    // Makes a new object of one class; null when it cannot.
    using Creator = Serializable* (*)();

    // Stores {name, parent id} under the id, creating the entry when needed.
    static void RegisterClass(const char* name, int32_t classId, int32_t parentId);
    // Stores the creator of a class under its id (a later call replaces it).
    static void RegisterCreator(int32_t classId, Creator creator);

    // 1 when the id has an entry.
    static int IsRegistered(int32_t classId);
    // The registered name; "non-initialized extra class metadata" for an id without an entry.
    static String GetClassName(int32_t classId);
    // The registered name when the id has a creator, otherwise the empty text.
    static String GetCreatableClassName(int32_t classId);
    // The lowest id whose name equals the text byte for byte (case matters); -1 when none.
    static int32_t FindClassID(const char* name);
    // 1 when classId is baseId or descends from it through the parent ids.
    static int IsKindOf(int32_t classId, int32_t baseId);
    // A new object from the id's creator; null when the id has none.
    static Serializable* CreateInstance(int32_t classId);

    // Tests: back to the table alone (no creators, no later registrations).
    static void ResetForTests();
};
