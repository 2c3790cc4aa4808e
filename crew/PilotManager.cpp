/*
 * Reads the pilot and perk files into documents and turns their entries into game objects, speech
 * and portraits. Perks are parsed into a list of definitions when their file loads and copied
 * later, while a pilot is parsed from the open document at each CreatePilot, so that document must
 * stay open. The constructor settles which perk processor serves for the life of the object.
 * Speech uses a single sound slot, and perk-tree layouts are read from their files at first use
 * and then cached by name.
 */
#include "crew/PilotManager.h"

#include <limits>

#include "core/FileName.h"
#include "core/INIFile.h"
#include "core/Log.h"
#include "core/NumberRange.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/XML.h"
#include "crew/GamePilot.h"
#include "crew/Perk.h"
#include "crew/PerkProcessor.h"
#include "crew/PerkTree.h"
#include "gui/GUIApplication.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITypes.h"
#include "media/SoundControlActive.h"
#include "media/SoundInstance.h"
#include "media/SoundManager.h"
#include "modules/ModuleManager.h"
#include "world/AIParameters.h"
#include "world/PilotSkills.h"

namespace {

constexpr const char* kPilotFile = "DATA\\GAME\\pilots.xml";
constexpr const char* kPerkFile = "DATA\\GAME\\perks.xml";

// Skills, kills, experience, morale, upkeep, prices and requirements: what is negative or beyond reason is
// kept and reported, so the data can be mended; only a number that is no number at all is refused.
constexpr NumberRanges kPilotNumbers{nullptr, 0, {"", 0, 1e9}};
// An infinity lies outside these bounds and an ordinary number such as -5 lies inside, so
// CreatePilot can refuse a pilot on this range and merely report one on kPilotNumbers.
constexpr NumberRanges kFiniteNumbers{
    nullptr, 0, {"", -std::numeric_limits<double>::max(), std::numeric_limits<double>::max()}};
constexpr const char* kPilotManagerPerkTreeFolder = "DATA\\TEXTURE\\INTERFACE\\PILOT\\PERKTREE\\";
// Must equal the number of rows in ReplicaSuffix: a higher value would let an event index past the
// table, and a lower one would make the last rows unreachable.
constexpr int32_t kReplicaEvents = 19;

const char* ErrorText(const XML::XMLDocument* document) {
    const int32_t error = document ? document->GetError() : XML::XML_NO_ERROR;
    return error >= 0 && error < XML::XML_ERROR_COUNT ? XML::XMLErrorText[error] : "";
}

XML::XMLElement* RootOf(const std::unique_ptr<XML::XMLDocument>& document) {
    return document ? document->NextChildElement(nullptr) : nullptr;
}

// A fresh document of the file, or null with the reader's error logged in the loader's words.
std::unique_ptr<XML::XMLDocument> LoadDocument(const char* file, const char* message) {
    auto document = std::make_unique<XML::XMLDocument>(file);
    if (document->LoadFile()) return document;
    LogError(message, file, ErrorText(document.get()));
    return nullptr;
}

// LoadPerkXML and CreatePerk both bring names through here before interning them; if one stopped
// doing so, a name with a stray blank would no longer be found.
String Trimmed(const char* text) {
    String trimmed(text);
    trimmed.Trim(' ');
    return trimmed;
}

// The suffixes of the speech events; several for one event are chosen among at random.
const char* ReplicaSuffix(int32_t event) {
    // Rows are indexed by event number, so their order is fixed: row 16, for example, is
    // "ejecting". A row with one suffix returns without a random draw, and the empty row 5 gives
    // an empty suffix.
    static const std::vector<std::vector<const char*>> kSuffixes = {
        {"yes", "hear"},
        {"accomplish", "i'lldoit"},
        {"attack", "target_locked", "defend_attack", "he'll_get"},
        {"enemy", "enemy_2"},
        {"target_destroyed", "enemy_down"},
        {},
        {"under_attack", "help_attack"},
        {"STATE_NOT_IMPLEMENTED"},
        {"rocket_launched"},
        {"torpedo_launched"},
        {"gun_destroyed"},
        {"system_damaged"},
        {"shields_down"},
        {"no_rockets"},
        {"ship_damaged"},
        {"i'm_hit"},
        {"ejecting"},
        {"fall_back"},
        {"STATE_NOT_IMPLEMENTED"},
    };
    if (event < 0 || event >= kReplicaEvents) return "";
    const auto& choices = kSuffixes[static_cast<size_t>(event)];
    if (choices.empty()) return "";
    if (choices.size() == 1) return choices[0];
    return choices[static_cast<size_t>(Random::Next()) % choices.size()];
}

}  // namespace

PilotManager::PilotManager() {
    // The same setting goes to PilotSkills and picks the processor, so the two agree. It is read
    // this once: a later change of the parameter leaves this manager's processor as it is.
    const int32_t script = AIParameters::Current().m_useLUAPerkProcessor;
    PilotSkills::SetUsesScriptPerks(script);
    if (script)
        m_processor = std::make_unique<LUAPerkProcessor>();
    else
        m_processor = std::make_unique<NativePerkProcessor>();
}

PilotManager::~PilotManager() {
    // m_replica is a raw pointer, so it is deleted by hand; its owner slot is cleared first so
    // that the sound does not keep the address of a member that is going away.
    if (m_replica) {
        m_replica->SetOwnerSlot(nullptr);
        delete m_replica;
    }
}

int32_t PilotManager::LoadPilotXML() {
    m_pilots = LoadDocument(
        kPilotFile, "PilotManager::LoadPilotXML('%s'): FAILED to load pilot_file - XML reports: '%s'\n");
    return m_pilots ? 1 : 0;
}

int32_t PilotManager::LoadPerkXML() {
    m_perks = LoadDocument(kPerkFile,
                           "PilotManager::LoadPerkXML('%s'): FAILED to load perk_file - XML reports: '%s'\n");
    if (!m_perks) return 0;
    // A failed read has returned above, so the definitions of an earlier load then stay findable
    // although m_perks is null. Once this runs, pointers given out earlier by FindPerkDefinition
    // are no longer valid.
    m_definitions.clear();
    XML::XMLElement* root = RootOf(m_perks);
    for (XML::XMLElement* element = root ? root->NextNamedChildElement(nullptr, "Perk", 1) : nullptr; element;
         element = root->NextNamedChildElement(element, "Perk", 1)) {
        XML::XMLAttribute* attribute = element->FindAttribute("name");
        if (!attribute) continue;
        const String name = Trimmed(attribute->GetValue().Text());
        auto perk = std::make_unique<Perk>(InternedString::FromString(name));
        if (!perk->Parse(element)) {
            LogError(
                "PilotManager::LoadPerkXML('%s'): FAILED to load perk '%s' from XML - perk not found or XML "
                "error (XML reports: '%s')\n",
                m_perks->GetValue().Text(), name.Text(), ErrorText(m_perks.get()));
            // The perks parsed so far stay in m_definitions and the document stays open, so those
            // can still be created.
            return 0;
        }
        // Every number of a perk is an integer, so always finite.
        NumberOutOfRange outside;
        if (FindNumberOutOfRange(*perk, kPilotNumbers, outside))
            LogError("PilotManager::LoadPerkXML('%s'): perk '%s': <%s> %s; kept\n",
                     m_perks->GetValue().Text(), name.Text(), outside.path.Text(),
                     DescribeOutOfRange(outside.value, outside.range).Text());
        m_definitions.push_back(std::move(perk));
    }
    return 1;
}

int32_t PilotManager::LoadMissingDatabases() {
    // When just one database is missing both are read again, which replaces the one that was there
    // too.
    if (m_pilots && m_perks) return 1;
    LoadPilotXML();
    LoadPerkXML();
    return m_pilots && m_perks ? 1 : 0;
}

GamePilot* PilotManager::CreatePilot(const char* name) {
    if (!name || !*name) return nullptr;
    if (!m_pilots) {
        LogError("PilotManager::CreatePilot('%s') - XML pilot_file not opened!\n", name);
        return nullptr;
    }
    auto* pilot = new GamePilot(name);
    if (!pilot->LoadFromXML(RootOf(m_pilots))) {
        LogError(
            "PilotManager::CreatePilot('%s'): FAILED to load pilot properties from XML (XML reports: '%s')\n",
            name, ErrorText(m_pilots.get()));
        pilot->DeleteThis();
        return nullptr;
    }
    NumberOutOfRange outside;
    // The refusal is tested before the report, since kPilotNumbers alone would log an infinite
    // value as kept. The unique id is generated after both tests, so a refused pilot does not get
    // that far.
    if (FindNumberOutOfRange(*pilot, kFiniteNumbers, outside)) {
        LogError("PilotManager::CreatePilot('%s'): %s: <%s> %g is no finite number; the pilot is refused\n",
                 name, kPilotFile, outside.path.Text(), outside.value);
        pilot->DeleteThis();
        return nullptr;
    }
    if (FindNumberOutOfRange(*pilot, kPilotNumbers, outside))
        LogError("PilotManager::CreatePilot('%s'): %s: <%s> %s; kept\n", name, kPilotFile,
                 outside.path.Text(), DescribeOutOfRange(outside.value, outside.range).Text());
    pilot->GenerateUniqID();
    return pilot;
}

std::unique_ptr<Perk> PilotManager::CreatePerk(const char* name) {
    const String trimmed = Trimmed(name);
    if (trimmed.IsEmpty()) return nullptr;
    if (!m_perks) {
        LogError("PilotManager::CreatePerk('%s') - XML perk_file not opened!\n", trimmed.Text());
        return nullptr;
    }
    const Perk* definition = FindPerkDefinition(InternedString::FromString(trimmed));
    return definition ? definition->Copy() : nullptr;
}

const Perk* PilotManager::FindPerkDefinition(const InternedString& name) const {
    if (name.IsNull()) return nullptr;
    // A linear search in file order, so of two perks with the same name the first wins. The
    // pointer belongs to m_definitions and is good until LoadPerkXML clears them.
    for (const auto& definition : m_definitions)
        if (definition->GetName() == name) return definition.get();
    return nullptr;
}

String PilotManager::GetReplicaFile(const char* voice, int32_t event) {
    // The voice names a folder and a file: it must stay a plain name.
    if (!voice || !*voice || !IsPlainFileName(voice)) return String();
    String name(voice);
    // The first nine characters are compared in upper case, so "BasePilot07" also becomes
    // BASEPILOT; with event 16 the name is "BASEPILOT\BASEPILOT_R_ejecting.wav" before
    // VoiceFilePath is applied.
    if (String(name.Left(9)).MakeUpper().EqualsText("BASEPILOT")) name = "BASEPILOT";
    String file;
    file.Format("%s\\%s_R_%s.wav", name.Text(), name.Text(), ReplicaSuffix(event));
    return VoiceFilePath(file.Text());
}

int32_t PilotManager::PlayReplica(const char* voice, int32_t event) {
    if (!voice || !*voice) return 0;
    // The roll runs from 1 to 100 and must lie below the parameter to go on: at 30 the rolls 1 to
    // 29 pass. Staying silent for this or a later reason still returns 1; 0 is kept for a missing
    // voice.
    const int32_t roll = Random::Next() % 100 + 1;
    if (roll >= AIParameters::Current().m_pilotSoundPercentToPlay) return 1;
    if (m_replica) {
        // A sample still playing is left to finish and the new one is dropped, which keeps to one
        // at a time; a finished one is detached and deleted to free the slot.
        if (m_replica->IsPlaying()) return 1;
        m_replica->SetOwnerSlot(nullptr);
        delete m_replica;
        m_replica = nullptr;
    }
    // The file is chosen (a draw for events of several suffixes) even when nothing is heard.
    const String file = GetReplicaFile(voice, event);
    // The pilots keep quiet while a station or base screen is shown.
    const SoundControlActive* control = Root::GetSoundControlActive();
    if ((control && control->fields[0]) || file.IsEmpty()) return 1;
    m_replica = CreateSoundByName(file.Text(), 1.0f);
    if (m_replica) {
        m_replica->SetOwnerSlot(&m_replica);
        m_replica->Start(Root::GetSoundManager());
    }
    return 1;
}

String PilotManager::GetPortraitFolder(int32_t sizeIndex) {
    static const char* const kFolders[] = {"INTERFACE\\PILOT\\32\\", "INTERFACE\\PILOT\\64\\",
                                           "INTERFACE\\PILOT\\128\\", "INTERFACE\\PILOT\\256\\"};
    return sizeIndex >= 0 && sizeIndex < 4 ? String(kFolders[sizeIndex]) : String();
}

GUISize PilotManager::GetPortraitSize(int32_t sizeIndex) {
    // Each step doubles the edge: index 2 gives 32 << 2 = 128. The range test must agree with the
    // four folders of GetPortraitFolder.
    const int32_t size = sizeIndex >= 0 && sizeIndex < 4 ? 32 << sizeIndex : 0;
    return GUISize{size, size};
}

GUITextureRect* GetPilotPortrait(int32_t sizeIndex, const char* face) {
    if (!face || !*face) return nullptr;
    GUIApplication* gui = Root::GetGUIApplication();
    GUITextureManager* textures = gui ? gui->GetTextureManager() : nullptr;
    if (!textures) return nullptr;
    const GUISize size = PilotManager::GetPortraitSize(sizeIndex);
    String texture, coordinates;
    texture.Format("%s%s.dds", PilotManager::GetPortraitFolder(sizeIndex).Text(), face);
    coordinates.Format("INTERFACE\\image_%d.tuv", size.w);
    return textures->RegisterFileTexture(texture.Text(), coordinates.Text(), size, 1, 0, 0);
}

GUITextureRect* PilotManager::GetPortraitFromXML(const char* pilot, int32_t sizeIndex) {
    if (!pilot || !*pilot || !m_pilots) return nullptr;
    XML::XMLElement* element = ModuleManager::FindXMLElementByName(RootOf(m_pilots), "GamePilot", pilot);
    XML::XMLElement* face = element ? element->NextNamedChildElement(nullptr, "face_texture") : nullptr;
    const String name = FirstElementText(face);
    return name.IsEmpty() ? nullptr : GetPilotPortrait(sizeIndex, name.Text());
}

String PilotManager::GetPilotCallsign(const char* name) {
    if (!name || !*name || !m_pilots) return String();
    if (String(name).EqualsText("Hero")) {
        // The hero's call sign comes from the live object, not the file, and is empty while no
        // such pilot exists. The database must be open even so, since it is tested first.
        GamePilot* hero = FindPilotByName(name);
        return hero ? hero->callsign.Get() : String();
    }
    XML::XMLElement* element = ModuleManager::FindXMLElementByName(RootOf(m_pilots), "GamePilot", name);
    return FirstElementText(element ? element->NextNamedChildElement(nullptr, "callsign") : nullptr);
}

GamePilot* FindPilotByUID(uint32_t id) {
    return RTTI_cast<GamePilot>(FindGameObjectByUID(id));
}

GamePilot* FindPilotByName(const char* name) {
    return name && *name ? RTTI_cast<GamePilot>(FindGameObjectByName(InternedString(name))) : nullptr;
}

PropertySlotMapping* PilotManager::GetSlotMapping(GamePilot& pilot) {
    const String& name = pilot.mapping_name.Get();
    if (name.IsEmpty()) return nullptr;
    // Names enter the cache after the plain-name test below, so a hit needs no second one. The map
    // owns the layout and keeps it until the manager goes; callers get a bare pointer.
    auto cached = m_slotMappings.find(name.Text());
    if (cached != m_slotMappings.end()) return cached->second.get();
    // The layout's name comes from the data: it names a file of the perk-tree folder and nothing else.
    if (!IsPlainFileName(name.Text())) {
        LogError("PilotManager::GetSlotMapping('%s') - mapping name '%s' refused\n", pilot.GetNameText(),
                 name.Text());
        return nullptr;
    }
    String file;
    file.Format("%s%s.ini", kPilotManagerPerkTreeFolder, name.Text());
    INIFile ini(file.Text());
    if (!ini.IsLoaded()) return nullptr;
    auto mapping = std::make_unique<PropertySlotMapping>();
    if (!mapping->LoadFromINI(&ini)) return nullptr;
    PropertySlotMapping* result = mapping.get();
    m_slotMappings[name.Text()] = std::move(mapping);
    return result;
}
