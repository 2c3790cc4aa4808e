/*
 * Turns named elements of four XML databases (hulls, modules, rockets, ship descriptions) into
 * game objects. CreateGameObject does the common work of finding, making, parsing and checking;
 * CreateObject adds the set-up by InitInstance, and the typed creators cast the result, while
 * rocket parts take only the first step. CreateCarcassFromDesc puts a hull and its modules
 * together from a description. The databases must be loaded before that: a creator without its
 * database logs and returns null. Besides, the manager lists the floating containers and keeps the
 * switch for their markers, which is saved and applied again after a load.
 */
#include "modules/ModuleManager.h"

#include <vector>

#include "core/ClassRegistry.h"
#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/NumberRange.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/XML.h"
#include "gui/GUIApplication.h"
#include "gui/GUITextureManager.h"
#include "modules/RocketParts.h"
#include "modules/ShipDescription.h"
#include "world/BaseModule.h"
#include "world/GamePointer.h"
#include "world/NullCarcass.h"
#include "world/RocketCarcass.h"
#include "world/ShipCarcass.h"

namespace {

// Ids for Is_A and ClassRegistry::IsKindOf; they have to agree with the ids under which the
// registry knows these classes.
constexpr int32_t kGameObjectClassID = 0;
constexpr int32_t kBaseCarcassClassID = 2;
constexpr int32_t kRocketCarcassClassID = 12;
constexpr int32_t kBaseModuleClassID = 14;
constexpr int32_t kShieldModuleClassID = 35;
constexpr int32_t kQuestObjectClassID = 48;

constexpr const char* kCarcassFile = "DATA\\GAME\\carcasses.xml";
constexpr const char* kModuleFile = "DATA\\GAME\\modules.xml";
constexpr const char* kRocketFile = "DATA\\GAME\\rockets.xml";
constexpr const char* kShipDescriptionFile = "DATA\\GAME\\ShipDescriptions.xml";

// The ranges the numbers of hulls, modules and rocket parts mean to take: counts that make objects or slots
// within what a ship can carry, angles within a turn, percentages that lower a value within the whole of it.
// A number outside is logged and kept, so that a slip in the data shows in the log; only a number that is not
// finite (nan, inf) refuses its element.
constexpr double kHuge = 1e9;
// Rows are found by tag. A tag without a row falls to the default of kObjectNumbers, 0 to 1e9, so
// a new field that may rightly be negative needs a row here, or its values are logged as out of
// range.
constexpr NumberRange kObjectRanges[] = {
    {"viewing_angle", 0, 360},
    {"dispersion", 0, 360},
    {"sensor_resolution", 0, 360},
    {"resolution", 0, 360},
    {"damage_reduce_ratio", 0, 100},
    {"rateOfManeuverability", -100, kHuge},
    {"rateOfSteeringPower", -100, kHuge},
    {"rate_of_fire_increase", -100, kHuge},
    {"capacity_bonus", -100, kHuge},
    {"burst_count", 0, 1000},
    {"missle_count", 0, 100},
    {"rocket_slots", 1, 100},
    {"max_rocket_count", 0, 10000},
    {"big_guns", 0, 64},
    {"small_guns", 0, 64},
    {"rockets", 0, 64},
    {"systems", 0, 64},
    {"turrets", 0, 64},
    {"gk_guns", 0, 64},
    {"gk_turrets", 0, 64},
    {"hangar_count", 0, 1000},
};
// Hit points, masses, speeds, prices, times, distances and the rest: nothing negative, nothing beyond reason.
constexpr NumberRanges kObjectNumbers{
    kObjectRanges, sizeof kObjectRanges / sizeof kObjectRanges[0], {"", 0, kHuge}};

constexpr Cp1251Literal kSlotIniMissing(
    "ModuleManager::CreateSlotMapping(ship='%s' inifilename='%s') - INI файл не найден\n");

// ASCII letters lowered: database names are compared this way.
String AsciiLower(const char* text) {
    String result(text);
    char* bytes = result.Reserve(result.Length());
    // Works byte by byte: 'G' - 'A' + 'a' gives 'g', so "LaserGun" becomes "lasergun". Bytes
    // outside A to Z, Cyrillic letters among them, stay as they are, so names that differ in the
    // case of such letters do not match.
    for (int i = 0; i < result.Length(); ++i)
        if (bytes[i] >= 'A' && bytes[i] <= 'Z') bytes[i] = static_cast<char>(bytes[i] - 'A' + 'a');
    return result;
}

// Lowers the element's side only; the caller must pass a name that went through AsciiLower, which
// spares lowering it again for each element of a search. An element without a name attribute
// matches nothing.
bool NameMatches(XML::XMLElement* element, const String& lowered) {
    XML::XMLAttribute* attribute = element->FindAttribute("name");
    return attribute && AsciiLower(attribute->GetValue().Text()).Equals(lowered);
}

const char* ErrorText(const XML::XMLDocument* database) {
    // A missing document counts as free of error, and the code is checked against the table's size
    // before it is used as an index, so the log gets an empty text instead of a read past the
    // table.
    const int32_t error = database ? database->GetError() : XML::XML_NO_ERROR;
    return error >= 0 && error < XML::XML_ERROR_COUNT ? XML::XMLErrorText[error] : "";
}

const char* FileName(const XML::XMLDocument* database) {
    return database ? database->GetValue().Text() : "";
}

// The tag path of the first named member that the element lacks ("HolderProperties/rockets"); empty when
// every one is there.
String FindMissingTag(const VarStruct& record, XML::XMLElement* element) {
    for (int i = 0; i < record.GetMemberCount(); ++i) {
        StoredVariable* member = record.GetMember(i);
        // A member without a name has no tag that could be looked for, so it is not reported.
        if (member->GetName().IsEmpty()) continue;
        XML::XMLElement* child = member->FindElement(element);
        if (!child) return member->GetName();
        if (member->GetType() == StoredVariable::kStruct) {
            // A nested struct is searched inside its own child element, not in the outer one. Each
            // level puts its own name in front of what the inner level found, so the path grows
            // from the inside out.
            const String inner = FindMissingTag(*static_cast<VarStruct*>(member), child);
            if (!inner.IsEmpty())
                return String::Concat(String::Concat(member->GetName(), String("/")), inner);
        }
    }
    return String();
}

int LoadDatabase(std::unique_ptr<XML::XMLDocument>& database, const char* file, const char* loader) {
    // The former document is replaced before the new one is read, so element pointers taken from
    // it must not be kept across a load.
    database = std::make_unique<XML::XMLDocument>(file);
    if (database->LoadFile()) return 1;
    LogError("PilotManager::%s('%s'): FAILED to load file - XML reports: '%s'\n", loader, file,
             ErrorText(database.get()));
    // The null pointer is what marks a database as not loaded for the rest of the class. The reset
    // follows the log line because the error text is read from the document.
    database.reset();
    return 0;
}

// The counted pointer of a list entry.
GamePointer* Entry(EngineList& list, int i) {
    return static_cast<GamePointer*>(list.GetAt(i));
}

}  // namespace

// The cached description exists from the start, so CreateCarcassFromDesc can compare with it
// without a test for null.
ModuleManager::ModuleManager() : m_cachedDescription(std::make_unique<ShipDescription>()) {}

ModuleManager::~ModuleManager() {
    ReleaseNullCarcasses();
}

// Frees the list's entries, the pointers that RegisterNullCarcass allocated; DeleteThis is not
// called on the containers themselves.
void ModuleManager::ReleaseNullCarcasses() {
    while (m_nullCarcasses.Count() > 0) delete static_cast<GamePointer*>(m_nullCarcasses.RemoveAt(0));
}

int ModuleManager::LoadCarcassXML() {
    return LoadDatabase(m_carcasses, kCarcassFile, "LoadCarcassXML");
}

int ModuleManager::LoadModuleXML() {
    return LoadDatabase(m_modules, kModuleFile, "LoadModuleXML");
}

int ModuleManager::LoadRocketXML() {
    return LoadDatabase(m_rockets, kRocketFile, "LoadRocketXML");
}

int ModuleManager::LoadShipDescriptionsXML() {
    return LoadDatabase(m_shipDescriptions, kShipDescriptionFile, "LoadShipDescriptionsXML");
}

int ModuleManager::LoadMissingDatabases() {
    // All or nothing: if one of the four is absent, all four are read again, those already present
    // included.
    if (m_carcasses && m_modules && m_rockets && m_shipDescriptions) return 1;
    // The results are not looked at here, so a failure does not stop the later files from being
    // tried and the log names each file that failed. The pointers tell the outcome below.
    LoadCarcassXML();
    LoadModuleXML();
    LoadRocketXML();
    LoadShipDescriptionsXML();
    return m_carcasses && m_modules && m_rockets && m_shipDescriptions ? 1 : 0;
}

// The name attribute picks the element and the element's tag picks the class. The object comes
// back parsed and checked but not set up, and belongs to the caller, who ends it with DeleteThis.
// On null nothing is left to free.
GameObject* ModuleManager::CreateGameObject(XML::XMLDocument* database, const char* name) {
    if (!database) {
        LogError("ModuleManager::CreateGameObject('%s') - XML file not opened!\n", name);
        return nullptr;
    }
    XML::XMLElement* element = FindElementByName(database, name);
    if (!element) {
        LogError(
            "ModuleManager::CreateGameObject('%s') - element with specified name not found in file '%s'\n",
            name, FileName(database));
        return nullptr;
    }
    const char* className = element->GetName().IsNull() ? "" : element->GetName().Text();
    const int32_t classId = ClassRegistry::FindClassID(className);
    // Asked of the id before anything is made, so a tag that names a class of another kind is
    // refused without running its constructor.
    if (!ClassRegistry::IsKindOf(classId, kGameObjectClassID)) {
        LogError(
            "ModuleManager::CreateGameObject('%s') - element with specified name is not "
            "Is_A(CLSID_GameObject): className = '%s'\n",
            name, className);
        return nullptr;
    }
    Serializable* instance = ClassRegistry::CreateInstance(classId);
    if (!instance) {
        LogError("ModuleManager::CreateGameObject('%s') - cannot create class instance!\n", name);
        return nullptr;
    }
    // The instance itself is asked as well, since the cast below is unchecked. Up to here it is
    // known only as a Serializable, hence the plain delete; later failures use DeleteThis.
    if (!instance->Is_A(kGameObjectClassID)) {
        LogError("ModuleManager::CreateGameObject('%s') - RTTI_cast<GameObject>(newObject) FAILED!\n", name);
        delete instance;
        return nullptr;
    }
    auto* object = static_cast<GameObject*>(instance);
    // Stored in lower case whatever the caller's spelling. FindElementForObject can still find the
    // element by the object's name, because both sides are lowered for the comparison.
    object->SetName(AsciiLower(name).Text());
    if (!object->Parse(element)) {
        LogError(
            "ModuleManager::CreateGameObject('%s'): FAILED to load properties from XML (XML reports: '%s')\n",
            name, ErrorText(database));
        // Must run before DeleteThis: it walks the object's own members to learn which tags were
        // expected. An empty result means that the parse failed for another reason than a missing
        // tag.
        const String missing = FindMissingTag(*object, element);
        if (!missing.IsEmpty())
            LogError("ModuleManager::CreateGameObject('%s'): element <%s> is missing\n", name,
                     missing.Text());
        object->DeleteThis();
        return nullptr;
    }
    // The loop goes on after a number that is not finite, so the log lists every bad number before
    // the element is refused. A capacity_bonus of -150, below its -100, costs a warning and the
    // object lives; a nan there ends in null.
    bool finite = true;
    for (const NumberOutOfRange& outside : FindNumbersOutOfRange(*object, kObjectNumbers)) {
        if (outside.IsFinite()) {
            LogWarning("ModuleManager::CreateGameObject('%s'): %s: <%s> %s; kept\n", name, FileName(database),
                       outside.path.Text(), DescribeOutOfRange(outside.value, outside.range).Text());
            continue;
        }
        LogError(
            "ModuleManager::CreateGameObject('%s'): %s: <%s> %g is not a finite number; the element is "
            "refused\n",
            name, FileName(database), outside.path.Text(), outside.value);
        finite = false;
    }
    if (!finite) {
        object->DeleteThis();
        return nullptr;
    }
    return object;
}

// Adds the set-up to CreateGameObject's result: what is returned has passed InitInstance, and on
// every failing path the object is deleted here, so null leaves the caller nothing to free.
AbstractModule* ModuleManager::CreateObject(XML::XMLDocument* database, const char* name) {
    GameObject* object = CreateGameObject(database, name);
    if (!object) {
        LogError("ModuleManager::CreateObject('%s') - game object not created!\n", name);
        return nullptr;
    }
    auto* module = RTTI_cast<AbstractModule>(object);
    if (!module) {
        LogError("ModuleManager::CreateObject('%s') - RTTI_cast<AbstractModule>(newObject) FAILED!\n", name);
        object->DeleteThis();
        return nullptr;
    }
    if (!module->InitInstance()) {
        LogError("ModuleManager::CreateObject('%s'): FAILED to InitModule!\n", name);
        module->DeleteThis();
        return nullptr;
    }
    return module;
}

namespace {

// CreateObject's result as T, or null with the messages of the typed creators.
template <class T>
T* CreateTyped(ModuleManager& manager, XML::XMLDocument* database, const char* name, const char* creator,
               const char* typeName) {
    // The database and the expected type are checked separately: the object is already made and
    // set up when its type is tested, and is thrown away if it is the wrong one. The creator and
    // type names serve the log only.
    AbstractModule* object = manager.CreateObject(database, name);
    if (!object) {
        LogError("ModuleManager::%s('%s') - module not created\n", creator, name);
        return nullptr;
    }
    T* typed = RTTI_cast<T>(object);
    if (!typed) {
        LogError("ModuleManager::%s('%s') - module is not %s\n", creator, name, typeName);
        object->DeleteThis();
    }
    // After a failed cast this is null, so one return serves both outcomes.
    return typed;
}

// A rocket part: made from the rocket database, given an id, never set up as a module.
template <class T>
T* CreateRocketPart(ModuleManager& manager, const char* name, const char* typeName) {
    GameObject* object = manager.CreateGameObject(manager.GetRocketDatabase(), name);
    if (!object) {
        LogError("ModuleManager::CreateObject('%s') - game object not created!\n", name);
        return nullptr;
    }
    T* typed = RTTI_cast<T>(object);
    if (!typed) {
        LogError("ModuleManager::CreateObject('%s') - RTTI_cast<%s>(newObject) FAILED!\n", name, typeName);
        object->DeleteThis();
        return nullptr;
    }
    // Comes after the cast, so an object refused for its type is given no id here.
    typed->GenerateUniqID();
    return typed;
}

}  // namespace

BaseCarcass* ModuleManager::CreateCarcass(const char* name) {
    return CreateTyped<BaseCarcass>(*this, m_carcasses.get(), name, "CreateCarcass", "BaseCarcass");
}

BaseModule* ModuleManager::CreateModule(const char* name) {
    return CreateTyped<BaseModule>(*this, m_modules.get(), name, "CreateModule", "BaseModule");
}

// Rockets share their database with detonators and seekers, so the type check, not the search,
// tells a rocket from a part.
RocketCarcass* ModuleManager::CreateRocket(const char* name) {
    return CreateTyped<RocketCarcass>(*this, m_rockets.get(), name, "CreateRocket", "RocketCarcass");
}

RocketDetonator* ModuleManager::CreateDetonator(const char* name) {
    return CreateRocketPart<RocketDetonator>(*this, name, "RocketDetonator");
}

RocketSeeker* ModuleManager::CreateSeeker(const char* name) {
    return CreateRocketPart<RocketSeeker>(*this, name, "RocketSeeker");
}

AbstractModule* ModuleManager::CreateModuleOrCarcass(const char* name) {
    const String lowered = AsciiLower(name);
    // Hulls come first, so a name present in both databases gives the hull. The search is done
    // here and not by FindElementByName, which would log an error for each module name that is no
    // hull; a name found in neither gives null without a message.
    for (XML::XMLDocument* database : {m_carcasses.get(), m_modules.get()}) {
        XML::XMLElement* root = database ? database->NextChildElement(nullptr) : nullptr;
        if (!root) continue;
        // Null asks for the first child, and a child asks for the one after it. The first match
        // decides: if CreateObject fails on it, the search does not go on.
        for (XML::XMLElement* child = root->NextChildElement(nullptr); child;
             child = root->NextChildElement(child))
            if (NameMatches(child, lowered)) return CreateObject(database, name);
    }
    return nullptr;
}

NullCarcass* ModuleManager::CreateNullCarcass(const char* name) {
    BaseModule* module = CreateModule(name);
    if (!module) {
        LogError("ModuleManager::CreateNullCarcass('%s') - module not created!\n", name);
        return nullptr;
    }
    // The module goes in before InitInstance, so the container is already filled when it is set
    // up. This method itself does not enter the container in the manager's list; that is
    // RegisterNullCarcass's work.
    auto* container = new NullCarcass();
    container->SetObject(module);
    container->InitInstance();
    return container;
}

BaseCarcass* ModuleManager::CreateCarcassByDescName(const char* text) {
    return CreateCarcassFromDesc(String(text));
}

// Looks for a ship description first and, if there is none, takes the name for that of a bare
// hull. Null means that no hull could be made; modules that fail do not fail the ship.
BaseCarcass* ModuleManager::CreateCarcassFromDesc(const String& shipName) {
    if (!m_shipDescriptions) {
        LogError("ModuleManager::CreateCarcassFromDesc('%s') - XML file not opened!\n", shipName.Text());
        return nullptr;
    }
    if (shipName.IsEmpty()) {
        LogError("ModuleManager::CreateCarcassFromDesc() - shipName is EMPTY!\n");
        return nullptr;
    }
    const String name = AsciiLower(shipName.Text());
    // One description is kept, the last that was found, so several ships of the same name in a row
    // search the XML once. The comparison relies on the lowered name with which the description
    // was built.
    if (!name.Equals(m_cachedDescription->GetDescriptionName())) {
        ShipDescription description(name);
        // Read into a local object first, so a name without a description leaves the cached one
        // untouched.
        if (description.LoadFrom(m_shipDescriptions->NextChildElement(nullptr))) {
            *m_cachedDescription = description;
        } else {
            // No description has this name: the hull of that name is returned as it is, with no
            // modules attached.
            if (BaseCarcass* hull = CreateCarcass(name.Text())) return hull;
            LogError(
                "ModuleManager::CreateCarcassFromDesc('%s') - description or carcass with some name not "
                "found!\n",
                name.Text());
            return nullptr;
        }
    }
    const ShipDescription& description = *m_cachedDescription;
    BaseCarcass* hull = CreateCarcass(description.GetCarcass().Text());
    if (!hull) {
        LogError("ModuleManager::CreateCarcassFromDesc('%s') - cannot create carcass '%s'!\n", name.Text(),
                 description.GetCarcass().Text());
        return nullptr;
    }
    auto* ship = RTTI_cast<ShipCarcass>(hull);
    if (!ship) {
        // Modules can be attached to a ShipCarcass only. Another kind of hull is still returned,
        // and the message appears only if the description lists modules that are now left out.
        if (!description.GetModules().empty())
            LogError(
                "ModuleManager::CreateCarcassFromDesc('%s') - carcass '%s' - unable to attach module(s) to "
                "this carcass!\n",
                name.Text(), description.GetCarcass().Text());
        return hull;
    }
    // A module that cannot be made or attached is logged and skipped and the rest are still tried,
    // so the ship may come back with fewer modules than described.
    for (const String& moduleName : description.GetModules()) {
        BaseModule* module = CreateModule(moduleName.Text());
        if (!module) {
            LogError("ModuleManager::CreateCarcassFromDesc('%s') - cannot create module '%s'!\n", name.Text(),
                     moduleName.Text());
            continue;
        }
        if (!ShipCarcass::AttachModule(module, ship, nullptr, 1, 1)) {
            LogError(
                "ModuleManager::CreateCarcassFromDesc('%s') - cannot attach module '%s' to carcass '%s'!\n",
                name.Text(), moduleName.Text(), description.GetCarcass().Text());
            // A refused module has no holder but this loop, so it is deleted here; once attached,
            // it is not touched again.
            module->DeleteThis();
        }
    }
    return hull;
}

String ModuleManager::GetCarcassName(const String& shipName) {
    if (!m_shipDescriptions) {
        LogError("ModuleManager::GetCarcassName('%s') - XML file not opened!\n", shipName.Text());
        return String();
    }
    if (shipName.IsEmpty()) {
        LogError("ModuleManager::GetCarcassName() - shipName is EMPTY!\n");
        return String();
    }
    ShipDescription description(shipName);
    // The result is not needed: without a description the hull name stays empty, and the next line
    // falls back to the ship's name as the caller spelled it. This follows the fallback of
    // CreateCarcassFromDesc, but the hull database is not asked whether such a hull exists. The
    // cached description is neither used nor changed.
    description.LoadFrom(m_shipDescriptions->NextChildElement(nullptr));
    return description.GetCarcass().IsEmpty() ? shipName : description.GetCarcass();
}

// The mapping returned is allocated here and belongs to the caller. Null stands for a hull that is
// no ship, a refused name, a file not found and a mapping that did not load or fit.
ShipSlotMapping* ModuleManager::CreateSlotMapping(BaseCarcass* hull) {
    auto* ship = RTTI_cast<ShipCarcass>(hull);
    if (!ship) return nullptr;
    const String& mapping = ship->mapping_name.Get();
    // The mapping's name comes from the data: it names a file of the slot folder and nothing else.
    if (mapping.Find('/') >= 0 || mapping.Find('\\') >= 0 || mapping.Find(':') >= 0 ||
        mapping.FindText("..") >= 0) {
        LogError("ModuleManager::CreateSlotMapping(ship='%s') - mapping name '%s' refused\n",
                 ship->GetNameText(), mapping.Text());
        return nullptr;
    }
    String file;
    // Folder and name are joined with nothing between them, so the folder's text must end in its
    // separator.
    file.Format("%s%s.ini", ShipSlotMapping::GetIniFolder().Text(), mapping.Text());
    // The file comes from the cache and is not deleted here; later calls ask the cache again.
    INIFile* ini = m_iniCache.Get(file.Text());
    if (!ini) {
        LogError(kSlotIniMissing.Text(), ship->GetNameText(), file.Text());
        return nullptr;
    }
    auto* slots = new ShipSlotMapping();
    // SetShip is tried only on a mapping that has loaded. If either step fails, the half-made
    // mapping is deleted.
    if (ShipSlotMapping::LoadFromINI(ini, *slots) && slots->SetShip(ship)) return slots;
    delete slots;
    return nullptr;
}

// Looks through the root's direct children whatever their tag; of two elements with the same name
// the first in the file wins. Failures are logged here, so use it where the name is expected to
// exist.
XML::XMLElement* ModuleManager::FindElementByName(XML::XMLDocument* database, const char* name) {
    if (!name || !*name) {
        LogError("ModuleManager::FindElementByName - object name is EMPTY\n");
        return nullptr;
    }
    // Null stands both for a database that is not loaded and for a document without a root
    // element; the two share one message.
    XML::XMLElement* root = database ? database->NextChildElement(nullptr) : nullptr;
    if (!root) {
        LogError("ModuleManager::FindElementByName('%s') - file not opened\n", name);
        return nullptr;
    }
    const String lowered = AsciiLower(name);
    for (XML::XMLElement* child = root->NextChildElement(nullptr); child;
         child = root->NextChildElement(child))
        if (NameMatches(child, lowered)) return child;
    LogError("ModuleManager::FindElementByName('%s') - element with specified name not found in file '%s'\n",
             name, FileName(database));
    return nullptr;
}

XML::XMLElement* ModuleManager::FindCarcassElement(const char* name) {
    return FindElementByName(m_carcasses.get(), name);
}

XML::XMLElement* ModuleManager::FindRocketElement(const char* name) {
    return FindElementByName(m_rockets.get(), name);
}

XML::XMLElement* ModuleManager::FindXMLElementByName(XML::XMLNode* parent, const char* tag,
                                                     const char* name) {
    // Unlike FindElementByName, this search is silent and also asks for a tag. It accepts a null
    // parent, so the callers below can pass RootOf's result on without a test of their own.
    if (!parent || !tag || !*tag || !name || !*name) return nullptr;
    const String lowered = AsciiLower(name);
    for (XML::XMLElement* child = parent->NextNamedChildElement(nullptr, tag, 1); child;
         child = parent->NextNamedChildElement(child, tag, 1))
        if (NameMatches(child, lowered)) return child;
    return nullptr;
}

namespace {

XML::XMLElement* RootOf(const std::unique_ptr<XML::XMLDocument>& database) {
    return database ? database->NextChildElement(nullptr) : nullptr;
}

}  // namespace

XML::XMLElement* ModuleManager::FindCarcassElementByName(const char* tag, const char* name) {
    return FindXMLElementByName(RootOf(m_carcasses), tag, name);
}

XML::XMLElement* ModuleManager::FindModuleElementByName(const char* tag, const char* name) {
    return FindXMLElementByName(RootOf(m_modules), tag, name);
}

XML::XMLElement* ModuleManager::FindRocketElementByName(const char* tag, const char* name) {
    return FindXMLElementByName(RootOf(m_rockets), tag, name);
}

XML::XMLElement* ModuleManager::FindElementForObject(GameObject& object) {
    XML::XMLElement* root = nullptr;
    // The rocket test stands before the hull test, so an object that answers to both ids is looked
    // up among the rockets. An object of none of the three kinds leaves the root null.
    if (object.Is_A(kRocketCarcassClassID)) {
        root = RootOf(m_rockets);
    } else if (object.Is_A(kBaseCarcassClassID)) {
        root = RootOf(m_carcasses);
    } else if (object.Is_A(kBaseModuleClassID)) {
        root = RootOf(m_modules);
    }
    // Shields and quest objects carry no tag of their own: no element is theirs.
    if (!root || object.Is_A(kShieldModuleClassID) || object.Is_A(kQuestObjectClassID)) return nullptr;
    // The way back from CreateGameObject: there the tag gave the class, here the class name serves
    // as the tag, together with the object's name.
    return FindXMLElementByName(root, object.GetClassName().Text(), object.GetNameText());
}

GUITextureRect* ModuleManager::GetIconTexture(AbstractModule* object, int32_t sizeIndex) {
    // The order of both folder tables is bound to the pixel size worked out below: entry n holds
    // the icons of 32 << n pixels.
    static const char* const kModuleFolders[] = {"INTERFACE\\MODULE\\32\\", "INTERFACE\\MODULE\\64\\",
                                                 "INTERFACE\\MODULE\\128\\", "INTERFACE\\MODULE\\256\\"};
    static const char* const kCarcassFolders[] = {"INTERFACE\\CARCASS\\32\\", "INTERFACE\\CARCASS\\64\\",
                                                  "INTERFACE\\CARCASS\\128\\", "INTERFACE\\CARCASS\\256\\"};
    // The index is checked here because it goes straight into the folder tables below, which have
    // four entries each.
    if (!object || object->m_flatImage.Get().IsEmpty() || sizeIndex < 0 || sizeIndex > 3) return nullptr;
    GUIApplication* gui = Root::GetGUIApplication();
    GUITextureManager* textures = gui ? gui->GetTextureManager() : nullptr;
    if (!textures) return nullptr;
    // 0 gives 32, 1 gives 64, 2 gives 128 and 3 gives 256. For a module with index 2 the picture
    // is thus taken from the folder ending in 128 and the coordinates from image_128.tuv.
    const int32_t pixels = 32 << sizeIndex;
    const char* folder =
        object->Is_A(kBaseCarcassClassID) ? kCarcassFolders[sizeIndex] : kModuleFolders[sizeIndex];
    String image;
    image.Format("%s%s.dds", folder, object->m_flatImage.Get().Text());
    String coordinates;
    coordinates.Format("INTERFACE\\image_%d.tuv", pixels);
    return textures->RegisterFileTexture(image.Text(), coordinates.Text(), GUISize{pixels, pixels}, 1, 0, 0);
}

void ModuleManager::DropDeletedContainers() {
    // Walks from the end because RemoveAt moves the later entries down. With three entries and the
    // middle one empty, entry 2 is tested first; removing entry 1 then moves it to place 1, and
    // the walk goes on at 0 without skipping any.
    for (int i = m_nullCarcasses.Count() - 1; i >= 0; --i)
        if (!Entry(m_nullCarcasses, i)->Get()) delete static_cast<GamePointer*>(m_nullCarcasses.RemoveAt(i));
}

int ModuleManager::RegisterNullCarcass(NullCarcass* container) {
    DropDeletedContainers();
    if (!container) return 0;
    // Appended without a search for an earlier entry, while UnregisterNullCarcass takes out one
    // entry per call. IsNullCarcassRegistered tells beforehand whether a container is listed.
    m_nullCarcasses.Append(new GamePointer(container));
    return 1;
}

int ModuleManager::UnregisterNullCarcass(NullCarcass* container) {
    // With the empty entries gone, a null argument cannot match one of them, so it gives 0 here
    // and in IsNullCarcassRegistered.
    DropDeletedContainers();
    for (int i = 0; i < m_nullCarcasses.Count(); ++i)
        if (Entry(m_nullCarcasses, i)->Get() == container) {
            delete static_cast<GamePointer*>(m_nullCarcasses.RemoveAt(i));
            return 1;
        }
    return 0;
}

int ModuleManager::IsNullCarcassRegistered(NullCarcass* container) {
    DropDeletedContainers();
    for (int i = 0; i < m_nullCarcasses.Count(); ++i)
        if (Entry(m_nullCarcasses, i)->Get() == container) return 1;
    return 0;
}

void ModuleManager::ShowNullCarcassMarkers(int32_t on) {
    DropDeletedContainers();
    // Set before the containers are visited, so whatever reads the switch during their Register
    // call finds the new value.
    m_markersShown = on;
    // Gathered first: registering looks the list over again.
    std::vector<NullCarcass*> containers;
    // The cast is unchecked: it holds because RegisterNullCarcass, which takes nothing but
    // NullCarcass pointers, is what fills the list.
    for (int i = 0; i < m_nullCarcasses.Count(); ++i)
        if (auto* container = static_cast<NullCarcass*>(Entry(m_nullCarcasses, i)->Get()))
            containers.push_back(container);
    for (NullCarcass* container : containers) {
        if (on) {
            container->Register();
        } else {
            container->RemoveMarker();
        }
    }
}

// Writes the switch alone; the list of containers is not part of this state. LoadState must read
// the same single number.
int ModuleManager::SaveState(OutputStream& stream) {
    return WriteInt32(stream, m_markersShown);
}

int ModuleManager::LoadState(InputStream& stream) {
    return ReadInt32(stream, m_markersShown);
}

int ModuleManager::OnAfterLoad() {
    // LoadState brings back the number but touches no container. This call applies it to those
    // listed by now, adding or removing their markers, so it has to come after LoadState.
    ShowNullCarcassMarkers(m_markersShown);
    return 1;
}
