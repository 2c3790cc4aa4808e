// Any object database text, read as one of the module manager's four databases (the first byte picks which):
// every element the file names is made as the database makes it (hulls, modules and rocket parts parsed,
// their numbers checked; ship descriptions read with their modules), and then goes again. Nothing may crash,
// hang or take memory beyond what the file holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Root.h"
#include "core/XML.h"
#include "fuzz/FuzzSupport.h"
#include "modules/ModuleClasses.h"
#include "modules/ModuleManager.h"
#include "modules/ShipDescription.h"
#include "render/LayerManager.h"
#include "world/ClassTable.h"
#include "world/GameObject.h"

namespace {

// At most this many elements are made from one input, so a long file stays quick.
constexpr int kMaxElements = 64;

const char* const kFiles[] = {"carcasses.xml", "modules.xml", "rockets.xml", "ShipDescriptions.xml"};

struct Setting {
    fuzzsupport::ScratchFolder scratch{"orvane_objectdbfuzz", {"DATA/GAME"}};
    Root root;
    LayerManager layers;
    ModuleManager modules;

    Setting() {
        ClassTable::RegisterWorldClasses();
        ClassTable::RegisterModuleClasses();
        g_Root = &root;
        root.g_LayerManager = &layers;
        root.g_ModuleManager = &modules;
    }
};

// The "name" attributes of the root's children, in order.
std::vector<std::string> ElementNames(XML::XMLDocument* database) {
    std::vector<std::string> names;
    XML::XMLElement* root = database ? database->NextChildElement(nullptr) : nullptr;
    for (XML::XMLElement* child = root ? root->NextChildElement(nullptr) : nullptr;
         child && names.size() < kMaxElements; child = root->NextChildElement(child)) {
        XML::XMLAttribute* name = child->FindAttribute("name");
        if (name) names.emplace_back(name->GetValue().Text());
    }
    return names;
}

void MakeAndDelete(ModuleManager& modules, XML::XMLDocument* database, const std::string& name) {
    GameObject* object = modules.CreateGameObject(database, name.c_str());
    if (!object) return;
    object->DeleteThis();
    delete object;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setting* setting = new Setting();
    if (size < 1 || size > (1 << 20)) return 0;
    const size_t kind = data[0] % 4;
    fuzzsupport::WriteFile(setting->scratch.Get() + "/DATA/GAME/" + kFiles[kind], data + 1, size - 1);
    ModuleManager& modules = setting->modules;
    switch (kind) {
        case 0:
            modules.LoadCarcassXML();
            for (const std::string& name : ElementNames(modules.GetCarcassDatabase()))
                MakeAndDelete(modules, modules.GetCarcassDatabase(), name);
            break;
        case 1:
            modules.LoadModuleXML();
            for (const std::string& name : ElementNames(modules.GetModuleDatabase()))
                MakeAndDelete(modules, modules.GetModuleDatabase(), name);
            break;
        case 2:
            modules.LoadRocketXML();
            for (const std::string& name : ElementNames(modules.GetRocketDatabase()))
                MakeAndDelete(modules, modules.GetRocketDatabase(), name);
            break;
        default: {
            modules.LoadShipDescriptionsXML();
            XML::XMLDocument* database = modules.GetShipDescriptionDatabase();
            for (const std::string& name : ElementNames(database)) {
                ShipDescription description{String(name.c_str())};
                description.LoadFrom(database->NextChildElement(nullptr));
                modules.GetCarcassName(String(name.c_str()));
            }
            break;
        }
    }
    return 0;
}
