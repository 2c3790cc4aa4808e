#pragma once
// What the pilot windows show of properties: the description of a property (a perk of the pilot database or
// a special action of the specials catalogue) and the layout of a perk tree, read from an INI file of
// "INTERFACE\PILOT\PERKTREE\" in the texture folder: a section "image" with the keys "name" (the picture)
// and "tuv" (its coordinate file), and the sections "Slot1", "Slot2", ... without gaps, each with
// "image_coord" (two integers) and "name" (the property shown there). Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/INIFile.h"
#include "core/String.h"

class GUITextureRect;

class PropertyDescription {
public:
    // The texts of the perk of the name, else of the special action; invalid and logged for neither.
    explicit PropertyDescription(const char* name);

    String displayName;
    String description;
    String iconName;
    int32_t valid = 0;
};

class PropertySlot {
public:
    // 0 for a file that is not open or no section name; otherwise the position and the name; 1.
    int32_t LoadFromINI(INIFile* ini, const char* section);

    IntPoint image_coord;
    String name;
};

class PropertySlotMapping {
public:
    // The picture's names and the slots; 0 (logged) without a picture or coordinate file name.
    int32_t LoadFromINI(INIFile* ini);
    // The picture and its coordinate file registered with the GUI's texture manager; null without one.
    GUITextureRect* LoadImage() const;

    int32_t GetSlotCount() const { return static_cast<int32_t>(m_slots.size()); }
    const PropertySlot& GetSlot(int32_t i) const { return *m_slots[static_cast<size_t>(i)]; }

    String imageName;
    String tuvName;

private:
    std::vector<std::unique_ptr<PropertySlot>> m_slots;
};
