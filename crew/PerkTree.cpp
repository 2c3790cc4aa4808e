/*
 * Gathers what a window needs to show properties and a perk tree. A mapping is loaded first, which
 * fills the picture's names and the slots; LoadImage then builds file paths from those names, and
 * a slot's name can be given to PropertyDescription for its texts and icon. Failures show as 0,
 * null or an unset valid flag, so callers have to test for them.
 */
#include "crew/PerkTree.h"

#include "core/Log.h"
#include "core/Root.h"
#include "crew/Perk.h"
#include "crew/PilotManager.h"
#include "crew/actions/Catalog.h"
#include "gui/GUIApplication.h"
#include "gui/GUITextureManager.h"

namespace {

constexpr const char* kPerkTreeFolder = "INTERFACE\\PILOT\\PERKTREE\\";

}  // namespace

PropertyDescription::PropertyDescription(const char* name) {
    PilotManager* pilots = Root::GetPilotManager();
    // The conditional covers both tests: without a database or a name there is no perk, and the
    // search moves on to the special actions. A perk hides a special action of the same name.
    if (const Perk* perk = pilots && name ? pilots->FindPerkDefinition(InternedString(name)) : nullptr) {
        displayName = perk->full_name.Get();
        description = perk->description.Get();
        iconName = perk->icon_name_big.Get();
        valid = 1;
        return;
    }
    const SpecialsManager* specials = Root::GetSpecialsManager();
    if (const BaseSpecialAction* action = specials ? specials->FindSpecialAction(name) : nullptr) {
        displayName = action->GetName();
        description = action->GetDescription();
        iconName = action->GetIcon();
        valid = 1;
        return;
    }
    LogError(
        "PropertyDescription::PropertyDescription(propertyName_) : There's no such property like \"%s\"\n",
        name ? name : "");
}

int32_t PropertySlot::LoadFromINI(INIFile* ini, const char* section) {
    if (!ini || !ini->IsLoaded() || !section || !*section) return 0;
    const IntPoint origin;
    image_coord = *ini->GetPoint(section, "image_coord", &origin);
    const String none;
    // A missing key takes the default, so a section without keys still makes a slot.
    name = *ini->GetString(section, "name", &none);
    return 1;
}

int32_t PropertySlotMapping::LoadFromINI(INIFile* ini) {
    if (!ini || !ini->IsLoaded()) return 0;
    const String none;
    const char* file = ini->GetFileName().IsNull() ? "" : ini->GetFileName().Text();
    imageName = *ini->GetString("image", "name", &none);
    if (imageName.IsEmpty()) {
        LogError("PropertySlotMapping::LoadFromINI('%s') - imageName is Empty!\n", file);
        return 0;
    }
    tuvName = *ini->GetString("image", "tuv", &none);
    if (tuvName.IsEmpty()) {
        LogError("PropertySlotMapping::LoadFromINI('%s') - tuvName is Empty!\n", file);
        return 0;
    }
    // The old slots go only once both names are there; a failure above leaves them in place.
    m_slots.clear();
    for (int n = 1;; ++n) {
        String section;
        section.Format("Slot%d", n);
        // The first missing section ends the list with success: Slot1, Slot2 and Slot4 give two
        // slots, at index 0 and 1.
        if (!ini->FindSection(section.Text())) return 1;
        auto slot = std::make_unique<PropertySlot>();
        if (!slot->LoadFromINI(ini, section.Text())) return 0;
        m_slots.push_back(std::move(slot));
    }
}

GUITextureRect* PropertySlotMapping::LoadImage() const {
    GUIApplication* gui = Root::GetGUIApplication();
    GUITextureManager* textures = gui ? gui->GetTextureManager() : nullptr;
    if (!textures) return nullptr;
    String image, tuv;
    // The extensions are added here, so the INI file gives both names without them: "ace" becomes
    // "INTERFACE\PILOT\PERKTREE\ace.dds".
    image.Format("%s%s.dds", kPerkTreeFolder, imageName.Text());
    tuv.Format("%s%s.tuv", kPerkTreeFolder, tuvName.Text());
    return textures->RegisterFileTexture(image.Text(), tuv.Text(), GUISize{}, 1, 0, 0);
}
