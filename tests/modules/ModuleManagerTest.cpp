// The object databases: objects made by name from hand-written XML, the failures and what their log names,
// ships built from descriptions with their modules, energy pool and forms, the slot mappings and the list of
// floating containers.
#include <gtest/gtest.h>

#include <string>

#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "core/XML.h"
#include "modules/GunModule.h"
#include "modules/ModuleClasses.h"
#include "modules/ModuleManager.h"
#include "modules/RocketParts.h"
#include "modules/ShipDescription.h"
#include "render/RefPoint.h"
#include "world/NullCarcass.h"
#include "world/ShipFixture.h"

namespace {

// Child elements shared by the test's objects, to be placed inside an element by the caller. An
// empty mass argument drops the element altogether, which is how 'heavy' comes to lack one.
std::string Members(const char* mesh = "", const char* mass = "<mass>2</mass>") {
    return std::string("<short_name>n</short_name><hint/><short_desc/><long_desc/><mesh_name>") + mesh +
           "</mesh_name><flat_image>icon</flat_image><hit_points>50</hit_points>" + mass +
           "<disable_trade>0</disable_trade><cost>10</cost>";
}

// Adds what a ship's hull needs to the common members. The holders text becomes the body of the
// nested record, so a shortened text makes a hull whose record is incomplete.
std::string ShipMembers(const char* holders) {
    return Members("ship", "<mass>40</mass>") +
           "<EPR>2</EPR><explosion_script/><silence>0</silence><work_sound/><max_energy>30</max_energy>"
           "<energy_restore>1</energy_restore><max_speed>20</max_speed><maneurability>1</maneurability>"
           "<steering_power>2</steering_power><sensor_resolution>1</sensor_resolution>"
           "<sensor_length>500</sensor_length><threat>1</threat><mapping_name>slots</mapping_name>"
           "<HolderProperties>" +
           holders + "</HolderProperties><engine_sound/><engine_start_sound/>";
}

// What a small gun adds to the members.
const char* const kGun =
    "<recharge_time>1</recharge_time><viewing_angle>10</viewing_angle><dispersion>0</dispersion>"
    "<min_distance>0</min_distance><max_distance>300</max_distance><rate_of_fire>1</rate_of_fire>"
    "<burst_count>2</burst_count><BulletParams><damage>5</damage><bullet_length>1</bullet_length>"
    "<speed>100</speed><sfx_index>0</sfx_index></BulletParams>";

// Two small gun places and one system place: the third gun of the 'Fighter' description finds no
// room.
const char* const kHolders =
    "<big_guns>0</big_guns><small_guns>2</small_guns><rockets>0</rockets><systems>1</systems>"
    "<turrets>0</turrets><gk_guns>0</gk_guns><gk_turrets>0</gk_turrets>";

// Writes a small set of databases before each test and loads them into a new manager. Several
// elements are faulty on purpose, and loading still has to succeed, because their faults show up
// when the object is made.
class ModuleManagerTest : public ShipFixture {
protected:
    void SetUp() override {
        ShipFixture::SetUp();
        ClassTable::RegisterModuleClasses();
        // 'Hull1' is written with a capital and looked up as "hull1". 'short' has just the first
        // holder count, so small_guns is the first one found missing.
        WriteFile("data/game/carcasses.xml", "<Carcasses><Corvette name='Hull1'>" + ShipMembers(kHolders) +
                                                 "</Corvette>" + "<Corvette name='short'>" +
                                                 ShipMembers("<big_guns>0</big_guns>") + "</Corvette>" +
                                                 "<SpaceCarcass name='rock'>" + Members("ball") +
                                                 "<EPR>1</EPR><explosion_script/><silence>0</"
                                                 "silence><work_sound/></SpaceCarcass></Carcasses>");
        // Besides the usable gun and radar, each element fails in its own way: a class that cannot
        // be instantiated, an unknown class, no mass, and a class that is no module with no
        // members. 'Gun1' and 'gun1' are the same name once case is ignored.
        WriteFile("data/game/modules.xml",
                  "<Modules><SmallGun name='Gun1'>" + Members() + kGun + "</SmallGun>" +
                      "<RadarModule name='radar'>" + Members() +
                      "<attach_type>ALL_SHIPS</attach_type><resolution>1</resolution>"
                      "<max_distance>400</max_distance></RadarModule>" +
                      "<GunModule name='abstract'>" + Members() + "</GunModule>" +
                      "<NoSuchClass name='odd'>" + Members() + "</NoSuchClass>" + "<SmallGun name='heavy'>" +
                      Members("", "") + kGun + "</SmallGun>" + "<RocketCarcass name='notmodule'/>" +
                      "<SmallGun name='gun1'>" + Members() + kGun + "</SmallGun></Modules>");
        WriteFile("data/game/rockets.xml",
                  "<Rockets><ImpactDetonator name='boom'><time_to_live>1</time_to_live><damage>5</damage>"
                  "</ImpactDetonator></Rockets>");
        // 'Fighter' mixes good entries with an empty one, an unknown one and a gun too many.
        // 'nameless' has an empty carcass element and 'broken' has none, and the two are treated
        // differently below.
        WriteFile(
            "data/game/shipdescriptions.xml",
            "<ShipDescriptions><ShipDescription name='Fighter'><carcass>hull1</carcass>"
            "<module>gun1</module><module/><module>radar</module><module>missing</module><module>gun1</"
            "module>"
            "<module>gun1</module></ShipDescription>"
            "<ShipDescription name='nameless'><carcass></carcass></ShipDescription>"
            "<ShipDescription name='broken'><module>gun1</module></ShipDescription></ShipDescriptions>");
        ASSERT_EQ(1, manager.LoadMissingDatabases());
    }

    // Searches the log as a whole, so a message from an earlier step of the same test also
    // satisfies it.
    bool Logged(const std::string& text) const { return log.Text().find(text) != std::string::npos; }
    size_t CountLogged(const std::string& text) const {
        const std::string all = log.Text();
        size_t count = 0;
        // The search goes on one character after each hit and ends when find gives npos, so an
        // absent text counts 0.
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++count;
        return count;
    }

    ModuleManager manager;
};

TEST_F(ModuleManagerTest, ObjectsAreMadeByNameInAnyCaseAndNamedInLowerCase) {
    BaseModule* gun = manager.CreateModule("GUN1");
    ASSERT_NE(nullptr, gun);
    EXPECT_STREQ("gun1", gun->GetNameText());
    EXPECT_EQ(SmallGun::kClassID, *gun->GetClassID());
    EXPECT_EQ(2.0f, gun->GetMass());
    EXPECT_NE(0u, gun->GetObjectUniqID());
    // The object leads back to the element it was made from, here found independently by class and
    // name.
    EXPECT_EQ(manager.FindModuleElementByName("SmallGun", "gun1"), manager.FindElementForObject(*gun));
    // The first of two elements of the same name wins.
    EXPECT_EQ(manager.GetModuleDatabase()->NextChildElement(nullptr)->NextChildElement(nullptr),
              manager.FindElementByName(manager.GetModuleDatabase(), "gun1"));
    EXPECT_NE(nullptr, manager.CreateDetonator("boom"));
    // "rock" is in the carcass database, so this call looks beyond the modules before giving up.
    EXPECT_NE(nullptr, manager.CreateModuleOrCarcass("rock"));
    EXPECT_EQ(nullptr, manager.CreateModuleOrCarcass("nothing"));
}

TEST_F(ModuleManagerTest, FailuresAreLoggedAndNothingReachesTheCaller) {
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"abstract", "ModuleManager::CreateGameObject('abstract') - cannot create class instance!"},
        {"odd", "is not Is_A(CLSID_GameObject): className = 'NoSuchClass'"},
        {"heavy", "ModuleManager::CreateGameObject('heavy'): FAILED to load properties from XML"},
        {"heavy", "ModuleManager::CreateGameObject('heavy'): element <mass> is missing"},
        {"notmodule", "ModuleManager::CreateGameObject('notmodule'): FAILED to load properties from XML"},
        {"nothing", "element with specified name not found in file 'DATA\\GAME\\modules.xml'"},
        {"", "ModuleManager::FindElementByName - object name is EMPTY"},
    };
    // 'heavy' appears twice because its one failure writes two messages, the general one and the
    // one that names the element.
    for (const Case& c : cases) {
        EXPECT_EQ(nullptr, manager.CreateModule(c.name)) << c.name;
        EXPECT_TRUE(Logged(c.message)) << c.message;
        // Apart from the message about the cause, CreateModule adds its own line with the
        // requested name, whatever the cause was.
        EXPECT_TRUE(
            Logged(std::string("ModuleManager::CreateModule('") + c.name + "') - module not created"));
    }
    // A nested member that is missing is named with its record.
    EXPECT_EQ(nullptr, manager.CreateCarcass("short"));
    EXPECT_TRUE(Logged("element <HolderProperties/small_guns> is missing"));
    // A hull from the module database is refused by class.
    EXPECT_EQ(nullptr, manager.CreateCarcass("gun1"));
    EXPECT_TRUE(Logged("ModuleManager::CreateGameObject('gun1') - element with specified name not found"));
}

// The text with its first copy of the element's value replaced ("<mass>2</mass>" -> "<mass>-3</mass>").
std::string WithValue(std::string text, const std::string& tag, const std::string& value) {
    const std::string open = "<" + tag + ">";
    // The opening bracket is part of the search, so "speed" matches <speed> and not the end of
    // <max_speed>.
    const size_t start = text.find(open);
    const size_t end = text.find("</" + tag + ">", start);
    // A tag that is not there returns the text unchanged, so a misspelt tag in a case gives a
    // valid element without any warning here.
    if (start == std::string::npos || end == std::string::npos) return text;
    // For "<mass>2</mass>" the tag starts at 0, its value at 6 and the closing tag at 7, so one
    // character is replaced.
    return text.replace(start + open.size(), end - start - open.size(), value);
}

// A number outside what its meaning allows is logged with the file, the element and the value, and the
// element is made all the same; only a number that is not finite refuses it.
TEST_F(ModuleManagerTest, ANumberOutsideItsMeaningIsLoggedAndOnlyOneNotFiniteRefusesItsElement) {
    // The three texts are valid as they stand; a case replaces one value, or two to show the order
    // of messages.
    const std::string gun = Members() + kGun;
    const std::string hull = ShipMembers(kHolders);
    const std::string detonator = "<time_to_live>1</time_to_live><damage>5</damage>";
    // Serves twice: as the end of an expected line, and later as the sign that the element must
    // not be made.
    const std::string refused = " is not a finite number; the element is refused";
    // What is logged after the file's name, line by line; an element whose last line refuses it is not made.
    const struct {
        char database;  // 'm'odules, 'c'arcasses or 'r'ockets
        const char* tag;
        std::string members;
        // Lines in the order of logging, with a refusal last. Integers are clamped on reading:
        // 99999999999 is reported as 2.14748e+09, the largest 32-bit value. 1e39 exceeds the float
        // range and becomes inf. The bounds are inclusive, so a mass of 0 says nothing, and an
        // empty list means a silent success.
        std::vector<std::string> said;
    } cases[] = {
        {'m', "SmallGun", WithValue(gun, "mass", "-3"), {"<mass> -3 is outside 0..1e+09"}},
        {'m', "SmallGun", WithValue(gun, "cost", "99999999999"), {"<cost> 2.14748e+09 is outside 0..1e+09"}},
        {'m', "SmallGun", WithValue(gun, "burst_count", "5000"), {"<burst_count> 5000 is outside 0..1000"}},
        {'m',
         "SmallGun",
         WithValue(gun, "recharge_time", "-0.5"),
         {"<recharge_time> -0.5 is outside 0..1e+09"}},
        {'m', "SmallGun", WithValue(gun, "viewing_angle", "400"), {"<viewing_angle> 400 is outside 0..360"}},
        {'m', "SmallGun", WithValue(gun, "speed", "1e9"), {}},
        {'m', "SmallGun", WithValue(gun, "hit_points", "-1e39"), {"<hit_points> -inf" + refused}},
        {'m', "SmallGun", WithValue(gun, "speed", "1e39"), {"<BulletParams/speed> inf" + refused}},
        // Every number is looked at: one outside its range is logged before a later one refuses the element.
        {'m',
         "SmallGun",
         WithValue(WithValue(gun, "mass", "-3"), "recharge_time", "1e39"),
         {"<mass> -3 is outside 0..1e+09", "<recharge_time> inf" + refused}},
        {'c', "Corvette", WithValue(hull, "max_speed", "-5"), {"<max_speed> -5 is outside 0..1e+09"}},
        {'c',
         "Corvette",
         WithValue(hull, "small_guns", "1000"),
         {"<HolderProperties/small_guns> 1000 is outside 0..64"}},
        {'c', "Corvette", WithValue(hull, "mass", "0"), {}},
        {'r',
         "ImpactDetonator",
         WithValue(detonator, "time_to_live", "-1"),
         {"<time_to_live> -1 is outside 0..1e+09"}},
        {'r', "ImpactDetonator", WithValue(detonator, "damage", "1e39"), {"<damage> inf" + refused}},
    };
    std::string modules, carcasses, rockets;
    // The index makes the name, unique across the three databases, and the letter decides which
    // text the element is added to.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string element = std::string("<") + cases[i].tag + " name='case" + std::to_string(i) +
                                    "'>" + cases[i].members + "</" + cases[i].tag + ">";
        (cases[i].database == 'm' ? modules : cases[i].database == 'c' ? carcasses : rockets) += element;
    }
    // Replaces the files written by SetUp, so the databases have to be loaded again before the
    // cases can be found.
    WriteFile("data/game/modules.xml", "<Modules>" + modules + "</Modules>");
    WriteFile("data/game/carcasses.xml", "<Carcasses>" + carcasses + "</Carcasses>");
    WriteFile("data/game/rockets.xml", "<Rockets>" + rockets + "</Rockets>");
    ASSERT_EQ(1, manager.LoadModuleXML());
    ASSERT_EQ(1, manager.LoadCarcassXML());
    ASSERT_EQ(1, manager.LoadRocketXML());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "case" + std::to_string(i);
        const auto& c = cases[i];
        // The three calls return different types, so each result is cast to GameObject to give the
        // conditional one type.
        GameObject* made = c.database == 'm' ? static_cast<GameObject*>(manager.CreateModule(name.c_str()))
                           : c.database == 'c'
                               ? static_cast<GameObject*>(manager.CreateCarcass(name.c_str()))
                               : static_cast<GameObject*>(manager.CreateDetonator(name.c_str()));
        const char* file = c.database == 'm' ? "modules" : c.database == 'c' ? "carcasses" : "rockets";
        // The emptiness test must come first, since back() on an empty vector is undefined.
        const bool refusedHere = !c.said.empty() && c.said.back().find(refused) != std::string::npos;
        EXPECT_EQ(!refusedHere, made != nullptr) << name;
        // The closing quote after the name keeps case1 apart from case10 to case13. The file path
        // in the prefix excludes the general failure messages from the count below.
        const std::string prefix =
            "ModuleManager::CreateGameObject('" + name + "'): DATA\\GAME\\" + file + ".xml: ";
        for (const std::string& line : c.said) {
            const bool kept = line.find(refused) == std::string::npos;
            // The line break pins the end of the message, so a longer line with the same beginning
            // does not pass.
            EXPECT_TRUE(Logged(prefix + line + (kept ? "; kept\n" : "\n"))) << line;
        }
        // Checks that nothing more was logged than the lines listed; for an empty list the count
        // must be 0.
        EXPECT_EQ(c.said.size(), CountLogged(prefix)) << name;
    }
}

TEST_F(ModuleManagerTest, AShipFromItsDescriptionCarriesItsModulesAndEnergy) {
    // Found in spite of the capitals; the log and the cached description use the lower-case name.
    auto* ship = RTTI_cast<Corvette>(manager.CreateCarcassFromDesc(String("FIGHTER")));
    ASSERT_NE(nullptr, ship);
    EXPECT_STREQ("hull1", ship->GetNameText());
    ModuleArray* guns = ship->GetModuleArray(ShipCarcass::kSmallGuns);
    // The description asks for the gun three times. The third is refused and logged, and the ship
    // is returned all the same.
    ASSERT_EQ(2, guns->GetCount());
    EXPECT_STREQ("S1", guns->GetEntry(0)->GetRefPoint()->m_name.Text());
    EXPECT_STREQ("S2", guns->GetEntry(1)->GetRefPoint()->m_name.Text());
    EXPECT_EQ(1, ship->GetModuleArray(ShipCarcass::kSystems)->GetCount());
    // A new ship starts with its energy full, at the hull's max_energy.
    EXPECT_EQ(30.0f, ship->GetEnergy());
    EXPECT_EQ(500.0f, ship->GetSensorLength());
    // Mass: the hull's and every fitted module's.
    EXPECT_EQ(46.0f, ship->GetMass());
    EXPECT_TRUE(Logged("ModuleManager::CreateCarcassFromDesc('fighter') - cannot create module 'missing'!"));
    EXPECT_TRUE(
        Logged("ModuleManager::CreateCarcassFromDesc('fighter') - cannot attach module 'gun1' to carcass "
               "'hull1'!"));
    EXPECT_STREQ("fighter", manager.GetCachedDescription().GetDescriptionName().Text());
    // Six module elements less the empty one. The missing module and the gun that did not fit
    // still count, since the cache keeps the description and not the result.
    EXPECT_EQ(5u, manager.GetCachedDescription().GetModules().size());

    // The short form rebuilds the same ship.
    MemoryStream stream;
    ASSERT_EQ(1, ship->MinimalSaveState(stream));
    // The copy starts as a bare hull without modules, so what it carries afterwards came from the
    // stream.
    auto* copy = RTTI_cast<Corvette>(manager.CreateCarcass("hull1"));
    ASSERT_NE(nullptr, copy);
    // Must be set before the load, which obtains the fitted modules by name through this hook.
    shipHooks.moduleSource = [this](const char* name) { return manager.CreateModule(name); };
    ASSERT_EQ(1, copy->MinimalLoadState(stream));
    EXPECT_EQ(2, copy->GetModuleArray(ShipCarcass::kSmallGuns)->GetCount());
    // The system module comes back at its system place, found by its name.
    ASSERT_EQ(1, copy->GetModuleArray(ShipCarcass::kSystems)->GetCount());
    EXPECT_STREQ("SYSTEM1",
                 copy->GetModuleArray(ShipCarcass::kSystems)->GetEntry(0)->GetRefPoint()->m_name.Text());
}

TEST_F(ModuleManagerTest, DescriptionsFallBackToHullsAndKeepTheirCache) {
    // No description has this name, so it is taken as the name of a hull.
    BaseCarcass* bare = manager.CreateCarcassFromDesc(String("rock"));
    ASSERT_NE(nullptr, bare);
    EXPECT_STREQ("rock", bare->GetNameText());
    EXPECT_EQ(nullptr, manager.CreateCarcassFromDesc(String("neither")));
    EXPECT_TRUE(
        Logged("ModuleManager::CreateCarcassFromDesc('neither') - description or carcass with some name not "
               "found!"));
    // Puts a good description into the cache, so that the failed read after it has something it
    // could spoil.
    ASSERT_NE(nullptr, manager.CreateCarcassFromDesc(String("fighter")));
    // A failed read leaves the cache as it was.
    EXPECT_EQ(nullptr, manager.CreateCarcassFromDesc(String("broken")));
    EXPECT_STREQ("fighter", manager.GetCachedDescription().GetDescriptionName().Text());
    // Three ways to a hull name: the description's carcass, the given name when that carcass is
    // empty, and the given name when there is no description.
    struct Case {
        const char* name;
        const char* carcass;
    } cases[] = {{"fighter", "hull1"}, {"nameless", "nameless"}, {"rock", "rock"}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.carcass, manager.GetCarcassName(String(c.name)).Text()) << c.name;
}

TEST_F(ModuleManagerTest, BrokenDatabasesAreLoggedAndLeftOut) {
    // The inner element is never closed, so the text is not well-formed XML.
    WriteFile("data/game/rockets.xml", "<Rockets><ImpactDetonator name='boom'></Rockets>");
    EXPECT_EQ(0, manager.LoadRocketXML());
    // SetUp had loaded a valid rocket database; a failed reload leaves null, not the old contents.
    EXPECT_EQ(nullptr, manager.GetRocketDatabase());
    EXPECT_TRUE(
        Logged("PilotManager::LoadRocketXML('DATA\\GAME\\rockets.xml'): FAILED to load file - XML reports:"));
    // Without a database the call returns null and logs that the file is not open, rather than
    // that the name is unknown.
    EXPECT_EQ(nullptr, manager.CreateRocket("boom"));
    EXPECT_TRUE(Logged("ModuleManager::CreateGameObject('boom') - XML file not opened!"));
}

TEST_F(ModuleManagerTest, SlotMappingsBindTheirSlotsToTheShipsPlaces) {
    auto* ship = RTTI_cast<ShipCarcass>(manager.CreateCarcassFromDesc(String("fighter")));
    ASSERT_NE(nullptr, ship);
    const std::string image = "[image]\nname=pic\ntuv=pic\nindex=0\n";
    // Slots are read by rising number up to the first gap: with Slot2 absent, Slot3 is ignored and
    // the load still succeeds. An unsupported type makes it fail, but the slot read before it
    // stays in the mapping, hence 0 made with 1 slot. An image section without index or name fails
    // before any slot is read.
    struct Case {
        std::string text;
        int32_t made;
        size_t slots;
    } cases[] = {
        {image + "[Slot1]\ntype=SmallGun\nrefpoint=s1\ntext_aligment=ALH_LEFT\n[Slot3]\ntype=SmallGun\n", 1,
         1},
        {image + "[Slot1]\ntype=SmallGun\n[Slot2]\ntype=Corvette\n", 0, 1},
        {"[image]\nname=pic\ntuv=pic\n", 0, 0},
        {"[image]\ntuv=pic\nindex=0\n", 0, 0},
    };
    for (const Case& c : cases) {
        WriteFile("data/texture/interface/carcass/slots/slots.ini", c.text);
        INIFile file;
        ASSERT_EQ(1, file.Load("DATA\\TEXTURE\\INTERFACE\\CARCASS\\SLOTS\\slots.ini"));
        // A new mapping for each case, so its slot count begins at zero.
        ShipSlotMapping mapping;
        EXPECT_EQ(c.made, ShipSlotMapping::LoadFromINI(&file, mapping)) << c.text;
        EXPECT_EQ(c.slots, mapping.slots.size()) << c.text;
    }
    EXPECT_TRUE(Logged("ShipSlot::LoadFromINI(slot=Slot2): type 'Corvette' unsupported!"));
    EXPECT_TRUE(Logged("imageIndex is Empty!"));
    EXPECT_TRUE(Logged("imageName is Empty!"));

    // The last case left a faulty file behind. The first one is written back because
    // CreateSlotMapping reads from disk, using the hull's mapping_name "slots".
    WriteFile("data/texture/interface/carcass/slots/slots.ini", cases[0].text);
    ShipSlotMapping* mapping = manager.CreateSlotMapping(ship);
    ASSERT_NE(nullptr, mapping);
    // Handing the mapping to the ship is what is checked next: the slot has its reference point,
    // although the file writes it as s1 and the ship calls the place S1.
    ship->SetSlotMapping(mapping);
    ASSERT_NE(nullptr, mapping->slots[0]->refPoint);
    // ALH_LEFT in the file is stored as 2.
    EXPECT_EQ(2, mapping->slots[0]->textAlignment);
    // The slot reports the module that sits at its place on the ship, here the first small gun.
    EXPECT_EQ(ship->GetModuleArray(ShipCarcass::kSmallGuns)->GetEntry(0)->GetModule(),
              mapping->slots[0]->GetModule());

    // A mapping name from the data never leaves the slot folder.
    ship->mapping_name.Set(String("..\\..\\main"));
    EXPECT_EQ(nullptr, manager.CreateSlotMapping(ship));
    EXPECT_TRUE(Logged("mapping name '..\\..\\main' refused"));
}

TEST_F(ModuleManagerTest, FloatingContainersAreListedAndTheMarkerFlagIsSaved) {
    auto* container = new NullCarcass();
    EXPECT_EQ(1, manager.RegisterNullCarcass(container));
    // Registering the same container again adds a second entry, so the list counts registrations
    // and not distinct containers.
    EXPECT_EQ(1, manager.RegisterNullCarcass(container));
    EXPECT_EQ(2, manager.GetNullCarcassCount());
    // Removes one of the two entries; the container stays registered through the other.
    EXPECT_EQ(1, manager.UnregisterNullCarcass(container));
    EXPECT_EQ(1, manager.IsNullCarcassRegistered(container));
    // Deleting the container takes its remaining entry out of the list without a call to
    // UnregisterNullCarcass.
    container->DeleteThis();
    EXPECT_EQ(0, manager.IsNullCarcassRegistered(container));
    EXPECT_EQ(0, manager.GetNullCarcassCount());

    manager.ShowNullCarcassMarkers(0);
    MemoryStream stream;
    ASSERT_EQ(1, manager.SaveState(stream));
    // A separate manager, so the flag it reports after LoadState and OnAfterLoad has come through
    // the stream.
    ModuleManager loaded;
    ASSERT_EQ(1, loaded.LoadState(stream));
    ASSERT_EQ(1, loaded.OnAfterLoad());
    EXPECT_EQ(0, loaded.AreNullCarcassMarkersShown());
}

}  // namespace
