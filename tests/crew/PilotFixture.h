/*
 * Builds small XML databases as text, writes them to the test's files and loads them through the
 * game's own managers before each test. The free functions each return one element, the fixture's
 * static functions join such elements into whole documents, and SetUp writes and loads them, hulls
 * first, then special actions, then pilots and perks. The managers are made in Root, where the
 * game code finds them, and the fixture keeps plain pointers to them. A test that needs other data
 * writes the file again and calls the matching load. Helpers then make pilots and ships from what
 * is loaded and search the captured log.
 */
#pragma once
// Pilots with their databases: the crew's managers in Root, a pilot and a perk database on disk, a hull
// database with a fighter, an interceptor, a carrier and a rock (ball meshes), the specials manager, the
// game's hooks for ships' pilots and test values of the AI parameters, and script functions given by the
// test.
#include <gtest/gtest.h>

#include <string>

#include "CrewSceneFixture.h"
#include "FakeScripts.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "crew/ShipFlight.h"
#include "crew/actions/Catalog.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "modules/ModuleClasses.h"
#include "modules/ModuleManager.h"
#include "world/ClassTable.h"

namespace pilotdata {

// One pilot element with the values given and the rest plain.
inline std::string PilotElement(const char* name, const char* skills, const char* perks,
                                const char* mapping = "", const char* points = "10") {
    // The arguments go into the XML unchanged. Skills and perks are therefore ready-made elements,
    // and a name must not hold characters that XML would need escaped. Leaving elements out of
    // skills gives a pilot that cannot be read. Points are text so that a test can write values
    // such as 1e39.
    return std::string("<GamePilot name='") + name + "'><callsign>cs_" + name +
           "</callsign><full_name>Full</full_name><upkeep>5</upkeep><background/><face_texture>face</"
           "face_texture><sign_texture/>" +
           skills + "<kills>2</kills><points>" + points + "</points><morale>50</morale><PerkDefines>" +
           perks + "</PerkDefines><mapping_name>" + mapping + "</mapping_name></GamePilot>";
}

// Gives the four skill elements PilotElement expects, in the order of the arguments: Skills(10,
// 20, 7, 3) is piloting 10, guns 20, rockets 7 and electronic warfare 3.
inline std::string Skills(int piloting, int guns, int rockets, int warfare) {
    return "<piloting>" + std::to_string(piloting) + "</piloting><guns>" + std::to_string(guns) +
           "</guns><rockets>" + std::to_string(rockets) + "</rockets><electronic_warfare>" +
           std::to_string(warfare) + "</electronic_warfare>";
}

// One perk element; extra goes inside PerkRequirements after its five values.
inline std::string PerkElement(const char* name, const char* replace = "", const char* extra = "") {
    // The texts are derived from the name, so a test can tell whose value it reads: Elite gives "F
    // Elite" and "big_Elite". The requirements are 1, 2, 3 and 4, all different, so that a mix-up
    // between them would show.
    return std::string("<Perk name='") + name + "'><full_name>F " + name + "</full_name><description>D " +
           name + "</description><replace>" + replace +
           "</replace><icon_name_small>s</icon_name_small><icon_name_big>big_" + name +
           "</icon_name_big><upgrade_cost>3</upgrade_cost><is_upgrade_disabled>0</is_upgrade_disabled>"
           "<PerkRequirements><piloting>1</piloting><guns>2</guns><rockets>3</rockets><electronic>4</"
           "electronic><pilot_name>p</pilot_name>" +
           extra + "</PerkRequirements></Perk>";
}

// One special-action element of the kind with the common values; extra follows them.
inline std::string SpecialElement(const char* kind, const char* internalName, int level,
                                  const char* extra = "", const char* charges = "2",
                                  const char* recharge = "10") {
    // The kind becomes the tag. Charges and recharge are text, unlike the level, so that a test
    // can pass "nan" or a number too large for 32 bits. The texts carry the internal name with a
    // prefix, as in "N Hack" and "i_Hack".
    return std::string("<") + kind + "><internal_name>" + internalName + "</internal_name><name>N " +
           internalName + "</name><level>" + std::to_string(level) + "</level><charges>" + charges +
           "</charges><description>D " + internalName + "</description><icon>i_" + internalName +
           "</icon><auraFX>glow</auraFX><rechargeTime>" + recharge +
           "</rechargeTime><upgrade_cost>7</upgrade_cost>" + extra + "</" + kind + ">";
}

// The hacking action the default pilots name: type 15.
inline std::string HackElement(int level = 1) {
    return SpecialElement("HackShip", "Hack", level, "<auraFXDuration>3</auraFXDuration><engineFX/>");
}

}  // namespace pilotdata

// The managers belong to Root, and the pointers kept here do not own them. They are null until
// SetUp has run.
class PilotFixture : public CrewSceneFixture {
protected:
    void SetUp() override {
        // The base comes first: Root and the file helpers used below are its own.
        CrewSceneFixture::SetUp();
        root.Make(&Root::g_DiplomacyManager);
        ClassTable::RegisterWorldClasses();
        ClassTable::RegisterModuleClasses();
        // Every hull below names this mesh, so it is written before the hulls are loaded.
        WriteBall("ball", 1.0f);
        WriteFile("data/game/carcasses.xml", Hulls());
        modules = &root.Make(&Root::g_ModuleManager);
        // A failed assertion in SetUp keeps the test's body from running, so no test works on
        // half-loaded databases.
        ASSERT_EQ(1, modules->LoadCarcassXML());
        specials = &root.Make(&Root::g_SpecialsManager);
        // Special actions are in place before any pilot is made, because the names in a pilot's
        // perk list are looked up among them too.
        LoadSpecials(pilotdata::HackElement());
        WritePilots(DefaultPilots());
        WriteFile("data/game/perks.xml", DefaultPerks());
        pilots = &root.Make(&Root::g_PilotManager);
        // This first load covers both the pilots and the perks. A test that loads one of them
        // again is replacing what was read here.
        ASSERT_EQ(1, pilots->LoadMissingDatabases());
    }

    // Ace covers the cases of the perk list: a perk named twice, a special action, an unknown name
    // and an empty one. Hero has the name that the callsign lookup treats specially, and Plain has
    // four known skills and no perks.
    static std::string DefaultPilots() {
        using namespace pilotdata;
        return PilotElement("Ace", Skills(10, 20, 7, 3).c_str(),
                            "<perk>Piloting_1</perk><perk>Hack</perk><perk>Piloting_1</perk><perk>Unknown</"
                            "perk><perk/>",
                            "tree") +
               PilotElement("Hero", Skills(5, 5, 5, 5).c_str(), "") +
               PilotElement("Plain", Skills(10, 10, 4, 6).c_str(), "");
    }
    static std::string DefaultPerks() {
        using namespace pilotdata;
        std::string perks;
        for (const char* name : {"Piloting_1", "Piloting_2", "Piloting_3", "Piloting_4", "Piloting_5",
                                 "Gunnery_1", "Gunnery_2", "Elite", "Lone_Wolf", "Fearless"})
            perks += PerkElement(name);
        // " Spaced " has blanks in its name and both kinds of perk requirement, Selfish names
        // itself as the perk it replaces, and Other is no perk at all. With the ten above this
        // makes 12 definitions, a number the tests check.
        return "<Perks>" + perks +
               PerkElement(" Spaced ", "",
                           "<perk>Elite</perk><no_perk>Fearless</no_perk><perk>Lone_Wolf</perk>") +
               PerkElement("Selfish", "Selfish") + "<Other name='x'/></Perks>";
    }
    // The specials catalogue of the elements, with one specialization.
    void LoadSpecials(const std::string& elements) {
        WriteFile("data/game/specials.xml", "<Specials>" + elements + "</Specials>");
        // The catalogue is loaded from two documents, so the second one is written each time
        // although only the first varies.
        WriteFile("data/game/specializations.xml",
                  "<specializations><Hacker><name>H</name><description>D</description></Hacker>"
                  "</specializations>");
        // A failure here leaves only this helper, so the caller goes on to its next line with the
        // test already marked as failed.
        ASSERT_EQ(1, specials->LoadXMLDocuments(SpecialsManager::kSpecialsFile,
                                                SpecialsManager::kSpecializationsFile));
    }
    // This only writes the file. The pilots in use stay the old ones until LoadPilotXML is called.
    void WritePilots(const std::string& elements) {
        WriteFile("data/game/pilots.xml", "<Pilots>" + elements + "</Pilots>");
    }

    // A fighter of the hull database, set up as the module manager makes it.
    ShipCarcass* MakeShip() { return RTTI_cast<ShipCarcass>(modules->CreateCarcass("fighter")); }
    GamePilot* MakePilot(const char* name = "Plain") {
        GamePilot* pilot = pilots->CreatePilot(name);
        // The check marks the failure but does not stop the test, so a name missing from the
        // database still returns null to the caller.
        EXPECT_NE(nullptr, pilot);
        return pilot;
    }
    // A pilot of the database in a new flight of the player's group, flying a new ship of the hull (none for
    // null). The player must exist.
    GamePilot* AddPlayerPilot(const char* flightName, const char* pilotName, const char* hull) {
        // Each call asks the group for a flight of the given name. The pilot gets its ship before
        // it joins, so the flight takes in a pilot that is already flying.
        ShipFlight* flight = teams->GetPlayer()->GetGroup()->CreateFlight(flightName);
        GamePilot* pilot = MakePilot(pilotName);
        if (hull) RTTI_cast<ShipCarcass>(modules->CreateCarcass(hull))->SetPilot(pilot);
        flight->AddPilot(pilot);
        return pilot;
    }
    // The whole captured log is searched, so a hit does not show which call wrote the text. A test
    // that needs to know compares the number of lines before and after.
    bool Logged(const std::string& text) const { return log.Text().find(text) != std::string::npos; }

    // A small ship's elements: the fighter's and the interceptor's.
    static std::string SmallShip(const char* kind, const char* name, const char* extra = "") {
        // Extra is placed last, after the engine sounds. The interceptor uses it for its level, an
        // element the fighter does without.
        return std::string("<") + kind + " name='" + name +
               "'><short_name>n</short_name><hint/><short_desc/><long_desc/><mesh_name>ball</mesh_name>"
               "<flat_image/><hit_points>50</hit_points><mass>40</mass><disable_trade>0</disable_trade>"
               "<cost>10</cost><EPR>2</EPR><explosion_script/><silence>0</silence><work_sound/>"
               "<max_energy>30</max_energy><energy_restore>1</energy_restore><max_speed>20</max_speed>"
               "<maneurability>1</maneurability><steering_power>2</steering_power>"
               "<sensor_resolution>1</sensor_resolution><sensor_length>500</sensor_length><threat>1</threat>"
               "<mapping_name/><HolderProperties><big_guns>0</big_guns><small_guns>0</small_guns>"
               "<rockets>0</rockets><systems>0</systems><turrets>0</turrets><gk_guns>0</gk_guns>"
               "<gk_turrets>0</gk_turrets></HolderProperties><engine_sound/><engine_start_sound/>" +
               extra + "</" + kind + ">";
    }
    static std::string Hulls() {
        // kBigHulls has to be the last part, because it also closes the Carcasses element opened
        // here.
        return "<Carcasses>" + SmallShip("Corvette", "fighter") +
               SmallShip("Interceptor", "interceptor", "<level>1</level>") + kBigHulls;
    }
    // The carrier adds a cargo capacity and a hangar of two to the values of a ship. The rock ends
    // after work_sound: it has no energy, speed, sensors or weapon places.
    static constexpr const char* kBigHulls =
        "<BigShip name='carrier'><short_name>n</short_name><hint/><short_desc/><long_desc/>"
        "<mesh_name>ball</mesh_name><flat_image/><hit_points>500</hit_points><mass>400</mass>"
        "<disable_trade>0</disable_trade><cost>10</cost><EPR>2</EPR><explosion_script/><silence>0</silence>"
        "<work_sound/><max_energy>300</max_energy><energy_restore>1</energy_restore><max_speed>5</max_speed>"
        "<maneurability>1</maneurability><steering_power>2</steering_power><sensor_resolution>1</"
        "sensor_resolution><sensor_length>500</sensor_length><threat>4</threat><mapping_name/>"
        "<HolderProperties><big_guns>0</big_guns><small_guns>0</small_guns><rockets>0</rockets><systems>0</"
        "systems><turrets>0</turrets><gk_guns>0</gk_guns><gk_turrets>0</gk_turrets></HolderProperties>"
        "<engine_sound/><engine_start_sound/><destroyed_mesh_name/><cargoCapacity>100</cargoCapacity>"
        "<BigShipHangar><hangar_count>2</hangar_count><max_hangar_count>2</max_hangar_count></BigShipHangar>"
        "</BigShip>"
        "<SpaceCarcass name='rock'><short_name>n</short_name><hint/><short_desc/><long_desc/>"
        "<mesh_name>ball</mesh_name><flat_image/><hit_points>50</hit_points><mass>40</mass>"
        "<disable_trade>0</disable_trade><cost>10</cost><EPR>1</EPR><explosion_script/><silence>0</silence>"
        "<work_sound/></SpaceCarcass></Carcasses>";

    testsupport::LogCapture log;
    ModuleManager* modules = nullptr;
    SpecialsManager* specials = nullptr;
    PilotManager* pilots = nullptr;
};
