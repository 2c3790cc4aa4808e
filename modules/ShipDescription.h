#pragma once
// Two small description formats that tie ships to their modules outside the hull code:
// - ShipDescription: one entry of "ShipDescriptions.xml", a named ship made of a hull ("carcass", required)
//   and the modules to fit ("module", any number, in order);
// - ShipSlotMapping: the slot screen of one ship type, read from "<mapping_name>.ini" in the interface's
//   slot folder: the ship's picture ([image] name, tuv, index) and one ShipSlot per section "Slot1",
//   "Slot2", ... (type, refpoint, image_coord, text_coord, text_aligment), each bound to a reference point of
//   the hull's mesh and so to the module fitted there.
// Main thread only.
#include <cstdint>
#include <vector>

#include "core/INIFile.h"
#include "core/StoredVariable.h"
#include "core/String.h"
#include "world/ShipCarcass.h"

class BaseCarcass;
class BaseModule;
class GUITextureRect;
class INIFile;
class RefPoint;

class ShipDescription : public VarStruct {
public:
    explicit ShipDescription(const String& name = String());
    ShipDescription& operator=(const ShipDescription& other);

    // Reads the element of the description's name (any case) among parent's "ShipDescription" children; 0
    // when there is none or its "carcass" is missing.
    int LoadFrom(XML::XMLNode* parent);
    // The module names, from the "module" children that have text.
    int OnParsed(XML::XMLElement* element) override;

    const String& GetDescriptionName() const { return m_descriptionName; }
    const String& GetCarcass() const { return carcass.Get(); }
    const std::vector<String>& GetModules() const { return m_modules; }

    StoredString carcass;

private:
    String m_descriptionName;
    std::vector<String> m_modules;
};

class ShipSlot {
public:
    // Reads the slot's section; 0 for a missing file, an empty section name or a type that is no module kind
    // (logged).
    int LoadFromINI(const char* section, INIFile* file);
    // Binds the slot to the ship's reference point of its name (a missing one is logged); 0 for no ship.
    int SetShip(BaseCarcass* ship);
    // The module fitted at the slot's point (cached until the slots are reset); null when none.
    BaseModule* GetModule();
    void ResetModule() { m_module = nullptr; }

    int32_t type = -1;
    String refpointName;
    IntPoint imagePosition;
    IntPoint textPosition;
    int32_t textAlignment = 0;
    RefPoint* refPoint = nullptr;
    BaseCarcass* ship = nullptr;  // not owned

private:
    BaseModule* m_module = nullptr;  // cache, not owned
};

class ShipSlotMapping : public ShipSlotLayout {
public:
    ~ShipSlotMapping() override;

    // The image keys and the slots; 0 (logged) for a missing image key, and at the first slot that fails
    // (the slots read before it stay).
    static int LoadFromINI(INIFile* file, ShipSlotMapping& mapping);
    int SetShip(BaseCarcass* ship);
    void ResetSlots() override;
    // The ship's picture through the interface's texture manager; null without one.
    GUITextureRect* LoadImage();
    // "<texture folder>INTERFACE\CARCASS\SLOTS\": the pictures' folder and that of the INI files.
    static const String& GetImageFolder();
    static const String& GetIniFolder();

    String imageName;
    String coordinatesName;
    int32_t imageIndex = -1;
    std::vector<ShipSlot*> slots;  // owned
};
