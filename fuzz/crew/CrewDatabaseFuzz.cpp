// Any crew database text, read as one of the four the crew keeps (the first byte picks which): pilots.xml
// (every pilot it names is made with its perks and abilities, then goes again), perks.xml, specials.xml and
// specializations.xml. Nothing may crash, hang or take memory beyond what the file holds; a pilot that is
// made holds only numbers within their ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Root.h"
#include "core/XML.h"
#include "crew/CrewClasses.h"
#include "crew/GamePilot.h"
#include "crew/PilotManager.h"
#include "crew/actions/Catalog.h"
#include "fuzz/FuzzSupport.h"
#include "modules/ModuleClasses.h"
#include "render/LayerManager.h"
#include "world/ClassTable.h"

namespace {

// At most this many pilots are made from one input, so a long file stays quick.
constexpr int kMaxPilots = 32;

const char* const kFiles[] = {"pilots.xml", "perks.xml", "specials.xml", "specializations.xml"};

struct Setting {
    fuzzsupport::ScratchFolder scratch{"orvane_crewdbfuzz", {"DATA/GAME"}};
    Root root;
    LayerManager layers;
    SpecialsManager specials;
    std::unique_ptr<PilotManager> pilots;

    Setting() {
        ClassTable::RegisterWorldClasses();
        ClassTable::RegisterModuleClasses();
        ClassTable::RegisterCrewClasses();
        g_Root = &root;
        root.g_LayerManager = &layers;
        root.g_SpecialsManager = &specials;
        pilots = std::make_unique<PilotManager>();
        root.g_PilotManager = pilots.get();
    }

    std::string Path(const char* file) const { return scratch.Get() + "/DATA/GAME/" + file; }
};

// The "name" attributes of the root's "GamePilot" children, in order.
std::vector<std::string> PilotNames(const std::string& path) {
    std::vector<std::string> names;
    XML::XMLDocument document(path.c_str());
    if (!document.LoadFile()) return names;
    XML::XMLElement* root = document.NextChildElement(nullptr);
    for (XML::XMLElement* child = root ? root->NextNamedChildElement(nullptr, "GamePilot", 1) : nullptr;
         child && names.size() < kMaxPilots; child = root->NextNamedChildElement(child, "GamePilot", 1)) {
        if (XML::XMLAttribute* name = child->FindAttribute("name"))
            names.emplace_back(name->GetValue().Text());
    }
    return names;
}

// The numbers a pilot was made with are within their ranges.
void CheckPilot(const GamePilot& pilot) {
    for (int32_t skill : {pilot.piloting.Get(), pilot.guns.Get(), pilot.rockets.Get(),
                          pilot.electronic_warfare.Get(), pilot.kills.Get(), pilot.morale.Get()})
        if (skill < 0) std::abort();
    if (!std::isfinite(pilot.points.Get()) || pilot.points.Get() < 0.0f) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setting* setting = new Setting();
    if (size < 1 || size > (1 << 20)) return 0;
    const size_t kind = data[0] % 4;
    const std::string path = setting->Path(kFiles[kind]);
    fuzzsupport::WriteFile(path, data + 1, size - 1);
    PilotManager& pilots = *setting->pilots;
    SpecialsManager& specials = setting->specials;
    switch (kind) {
        case 0:
            pilots.LoadPilotXML();
            for (const std::string& name : PilotNames(path)) {
                GamePilot* pilot = pilots.CreatePilot(name.c_str());
                if (!pilot) continue;
                CheckPilot(*pilot);
                pilot->DeleteThis();
                delete pilot;
            }
            break;
        case 1:
            pilots.LoadPerkXML();
            break;
        case 2: {
            std::unique_ptr<XML::XMLDocument> document =
                specials.LoadDocument(SpecialsManager::kSpecialsFile);
            if (document) specials.LoadSpecials(document.get());
            break;
        }
        default: {
            std::unique_ptr<XML::XMLDocument> document =
                specials.LoadDocument(SpecialsManager::kSpecializationsFile);
            if (document) specials.LoadSpecializations(document.get());
            break;
        }
    }
    return 0;
}
