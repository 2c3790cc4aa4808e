/*
 * Turns two kinds of data into objects: an XML element into a named list of modules, and an INI
 * file into a picture with slots placed on it. The slot mapping is filled first, then given a
 * ship, which each slot uses to find its reference point. Only after that can a slot look up the
 * module mounted there, and it remembers the one it finds. The picture itself is loaded
 * separately, from the names read out of the INI file.
 */
#include "modules/ShipDescription.h"

#include "core/ClassRegistry.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/XML.h"
#include "gui/GUIApplication.h"
#include "gui/GUIKeywords.h"
#include "gui/GUITextureManager.h"
#include "modules/ModuleManager.h"
#include "render/RefPoint.h"
#include "world/BaseModule.h"
#include "world/ModuleArray.h"

namespace {

constexpr int32_t kShipDescriptionBaseModuleClassID = 14;
constexpr const char* kSlotFolder = "INTERFACE\\CARCASS\\SLOTS\\";
// The caption alignments a slot keeps: left-aligned captions, and all others.
constexpr int32_t kAlignLeftBit = 2;
constexpr int32_t kAlignOther = 4;

}  // namespace

ShipDescription::ShipDescription(const String& name) : m_descriptionName(name) {
    SetName("ShipDescription");
    AddMember(carcass, "carcass");
}

// Copies the values member by member and leaves the base class state, including the member
// registration made in the constructor, as it was.
ShipDescription& ShipDescription::operator=(const ShipDescription& other) {
    if (this == &other) return *this;
    m_descriptionName = other.m_descriptionName;
    carcass.Set(other.carcass.Get());
    m_modules = other.m_modules;
    return *this;
}

int ShipDescription::LoadFrom(XML::XMLNode* parent) {
    XML::XMLElement* element =
        ModuleManager::FindXMLElementByName(parent, "ShipDescription", m_descriptionName.Text());
    return element ? Parse(element) : 0;
}

// The list is replaced, not extended. Each module element gives its first text child; one without
// text adds nothing, and order and duplicates are kept.
int ShipDescription::OnParsed(XML::XMLElement* element) {
    m_modules.clear();
    for (XML::XMLElement* module = element->NextNamedChildElement(nullptr, "module"); module;
         module = element->NextNamedChildElement(module, "module")) {
        for (int i = 0; i < module->GetChildCount(); ++i) {
            XML::XMLNode* child = module->GetChild(i);
            if (child->GetType() != XML::XMLNode::TEXT) continue;
            m_modules.push_back(child->GetValue());
            break;
        }
    }
    return 1;
}

// On an unsupported type, only the type field has been overwritten. A missing refpoint is accepted
// and leaves the name empty, which SetShip allows.
int ShipSlot::LoadFromINI(const char* section, INIFile* file) {
    if (!file || !file->IsLoaded() || !section || !*section) return 0;
    const String empty;
    const String* typeText = file->GetString(section, "type", &empty);
    type = ClassRegistry::FindClassID(typeText->Text());
    if (!ClassRegistry::IsKindOf(type, kShipDescriptionBaseModuleClassID)) {
        LogError("ShipSlot::LoadFromINI(slot=%s): type '%s' unsupported!\n", section, typeText->Text());
        return 0;
    }
    refpointName = *file->GetString(section, "refpoint", &empty);
    const IntPoint origin;
    imagePosition = *file->GetPoint(section, "image_coord", &origin);
    textPosition = *file->GetPoint(section, "text_coord", &origin);
    const int32_t flags = ParseAlignFlags(file->GetString(section, "text_aligment", &empty)->Text());
    // Reduces the flags to one of two values: 6 contains bit 2 and gives 2, while 1 or 0 gives 4.
    textAlignment = (flags & kAlignLeftBit) ? kAlignLeftBit : kAlignOther;
    return 1;
}

// Fails only for a null ship, keeping the earlier binding. A reference point that is not found is
// logged, yet still counts as success with refPoint null.
int ShipSlot::SetShip(BaseCarcass* newShip) {
    if (!newShip) return 0;
    ship = newShip;
    m_module = nullptr;
    if (refpointName.IsEmpty()) {
        refPoint = nullptr;
        return 1;
    }
    String name(refpointName);
    name.MakeUpper();
    refPoint = ship->FindRefpoint(name.Text());
    if (!refPoint)
        LogError("ShipSlot::SetShip(%s) - RefPoint with name '%s' not found!\n", ship->GetNameText(),
                 refpointName.Text());
    return 1;
}

// Only a found module is cached; a null result is looked up again on the next call.
BaseModule* ShipSlot::GetModule() {
    if (m_module) return m_module;
    auto* carrier = RTTI_cast<ShipCarcass>(ship);
    ModuleAttachInfo* record = carrier ? ShipCarcass::FindModuleSlot(*carrier, refPoint) : nullptr;
    m_module = record ? record->GetModule() : nullptr;
    return m_module;
}

ShipSlotMapping::~ShipSlotMapping() {
    for (ShipSlot* slot : slots) delete slot;
}

int ShipSlotMapping::LoadFromINI(INIFile* file, ShipSlotMapping& mapping) {
    if (!file || !file->IsLoaded()) return 0;
    const char* fileName = file->GetFileName().IsNull() ? "" : file->GetFileName().Text();
    const String empty;
    mapping.imageName = *file->GetString("image", "name", &empty);
    if (mapping.imageName.IsEmpty()) {
        LogError("ShipSlotMapping::LoadFromINI('%s') - imageName is Empty!\n", fileName);
        return 0;
    }
    mapping.coordinatesName = *file->GetString("image", "tuv", &empty);
    if (mapping.coordinatesName.IsEmpty()) {
        LogError("ShipSlotMapping::LoadFromINI('%s') - tuvName is Empty!\n", fileName);
        return 0;
    }
    // The default of -1 makes a missing index fail, while 0 stays valid.
    mapping.imageIndex = file->GetInt("image", "index", -1);
    if (mapping.imageIndex < 0) {
        LogError("ShipSlotMapping::LoadFromINI('%s') - imageIndex is Empty!\n", fileName);
        return 0;
    }
    // Sections must be numbered from 1 without gaps: with Slot1, Slot2 and Slot4, only the first
    // two are read.
    for (int32_t n = 1;; ++n) {
        String section;
        section.Format("Slot%d", n);
        String upper(section);
        if (!file->FindSection(upper.MakeUpper().Text())) break;
        auto* slot = new ShipSlot();
        if (!slot->LoadFromINI(section.Text(), file)) {
            // This slot is not in the list yet, so it is deleted here; those already added stay
            // with the mapping, whose destructor frees them.
            delete slot;
            return 0;
        }
        mapping.slots.push_back(slot);
    }
    return 1;
}

int ShipSlotMapping::SetShip(BaseCarcass* ship) {
    for (ShipSlot* slot : slots)
        if (!slot->SetShip(ship)) return 0;
    return 1;
}

void ShipSlotMapping::ResetSlots() {
    for (ShipSlot* slot : slots) slot->ResetModule();
}

GUITextureRect* ShipSlotMapping::LoadImage() {
    GUIApplication* gui = Root::GetGUIApplication();
    GUITextureManager* textures = gui ? gui->GetTextureManager() : nullptr;
    if (!textures) return nullptr;
    String image;
    image.Format("%s%s.dds", GetImageFolder().Text(), imageName.Text());
    String coordinates;
    coordinates.Format("%s%s.tuv", GetImageFolder().Text(), coordinatesName.Text());
    return textures->RegisterFileTexture(image.Text(), coordinates.Text(), GUISize{0, 0}, 1, imageIndex, 0);
}

const String& ShipSlotMapping::GetImageFolder() {
    static const String folder(kSlotFolder);
    return folder;
}

const String& ShipSlotMapping::GetIniFolder() {
    static const String folder = String::Concat(String("DATA\\TEXTURE\\"), String(kSlotFolder));
    return folder;
}
