// The pilot database: pilots and perks made from pilots.xml and perks.xml, what fails and what the log says,
// speech files, and perk-tree layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "PilotFixture.h"
#include "core/Random.h"
#include "crew/Perk.h"
#include "crew/PerkTree.h"
#include "gui/GUITypes.h"
#include "media/SoundControlActive.h"

namespace {

using PilotDatabaseTest = PilotFixture;

// The pilot is asked for as ACE while the fixture's element is named Ace. The lookup ignores case,
// the pilot's name reads as it was asked for, and the callsign still comes from the text of the
// element.
TEST_F(PilotDatabaseTest, APilotTakesItsValuesPerksAndAbilitiesFromTheDatabase) {
    GamePilot* ace = pilots->CreatePilot("ACE");
    ASSERT_NE(nullptr, ace);
    EXPECT_NE(0u, ace->GetObjectUniqID());
    EXPECT_STREQ("ACE", ace->GetNameText());
    EXPECT_STREQ("cs_Ace", ace->callsign.Get().Text());
    EXPECT_EQ(10, ace->piloting.Get());
    // The element gives guns once, as 20, and m_gunsCopy must hold that same number.
    EXPECT_EQ(20, ace->m_gunsCopy.Get());  // the second copies read the same elements
    EXPECT_FLOAT_EQ(10.0f, ace->points.Get());
    EXPECT_STREQ("tree", ace->mapping_name.Get().Text());
    // A perk named twice is held once; a special action's name becomes an ability; other names are dropped.
    ASSERT_EQ(1, ace->GetPerks().GetCount());
    EXPECT_STREQ("Piloting_1", ace->GetPerks().GetAt(0).GetName().Text());
    EXPECT_STREQ("F Piloting_1", ace->GetPerks().GetAt(0).full_name.Get().Text());
    // Ace lists Piloting_1, Hack, Piloting_1, Unknown and an empty perk. Hack is the special
    // action of type 15, so it lands in the abilities, and the last two names leave no trace in
    // either list.
    ASSERT_NE(nullptr, ace->GetAbilities().Find(15));
    EXPECT_EQ(1, ace->GetAbilities().GetCount());
    EXPECT_STREQ("None", ace->GetRankCorporation().Text());
}

// Loading the file and making a pilot fail separately. LoadPilotXML needs only a document that
// parses, and the values of a pilot are read when CreatePilot asks for it.
TEST_F(PilotDatabaseTest, APilotThatCannotBeReadIsNotMade) {
    // The element has piloting but lacks guns, rockets and electronic_warfare, so the file loads
    // with 1 and the pilot itself fails.
    WritePilots(pilotdata::PilotElement("Ace", "<piloting>1</piloting>", ""));
    ASSERT_EQ(1, pilots->LoadPilotXML());
    EXPECT_EQ(nullptr, pilots->CreatePilot("Ace"));
    EXPECT_TRUE(Logged("CreatePilot('Ace'): FAILED to load pilot properties from XML"));
    EXPECT_EQ(nullptr, pilots->CreatePilot("Nobody"));
    EXPECT_EQ(nullptr, pilots->CreatePilot(""));
    // After a file that does not parse no document is left to search. The next request therefore
    // logs that the file is not opened, not that the pilot failed to load.
    WriteFile("data/game/pilots.xml", "<Pilots><broken");
    EXPECT_EQ(0, pilots->LoadPilotXML());
    EXPECT_TRUE(Logged("LoadPilotXML('DATA\\GAME\\pilots.xml'): FAILED to load pilot_file"));
    EXPECT_EQ(nullptr, pilots->CreatePilot("Hero"));
    EXPECT_TRUE(Logged("CreatePilot('Hero') - XML pilot_file not opened!"));
}

TEST_F(PilotDatabaseTest, PerksAreReadWithTrimmedNamesAndTheirRequirements) {
    // Loaded twice: one definition per Perk element; elements of other tags are ignored.
    ASSERT_EQ(1, pilots->LoadPerkXML());
    // The fixture writes ten plain perks, " Spaced " and "Selfish", which makes 12. SetUp has
    // already loaded them once, so a load that added to the old definitions would give 24 here.
    EXPECT_EQ(12, pilots->GetPerkDefinitionCount());
    const Perk* spaced = pilots->FindPerkDefinition(InternedString("Spaced"));
    ASSERT_NE(nullptr, spaced);
    EXPECT_EQ(3, spaced->m_requirements.rockets.Get());
    // The element holds perk Elite, no_perk Fearless, perk Lone_Wolf in that order. The two kinds
    // go to separate lists, so Lone_Wolf is at index 1 although a no_perk stands before it.
    ASSERT_EQ(2, spaced->m_requirements.perks.Count());
    EXPECT_STREQ("Lone_Wolf", spaced->m_requirements.perks[1].Text());
    ASSERT_EQ(1, spaced->m_requirements.noPerks.Count());
    // Copies are exact-case and independent of the definition.
    EXPECT_EQ(nullptr, pilots->CreatePerk("spaced"));
    // The requested name is trimmed just as the name in the file was, so the blanks around it do
    // not matter, while the letter case does. The caller owns the copy.
    std::unique_ptr<Perk> copy = pilots->CreatePerk("  Spaced ");
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(3, copy->upgrade_cost.Get());
    EXPECT_EQ(1, copy->IsActive());
}

// Loading goes through the elements in file order and ends at the first bad one. First stays
// defined, Broken is named in the log, and Last is not reached, so the count is 1 and the result
// 0.
TEST_F(PilotDatabaseTest, APerkWithAMissingValueStopsTheLoadingThere) {
    WriteFile("data/game/perks.xml", "<Perks>" + pilotdata::PerkElement("First") +
                                         "<Perk name='Broken'><full_name/></Perk>" +
                                         pilotdata::PerkElement("Last") + "</Perks>");
    EXPECT_EQ(0, pilots->LoadPerkXML());
    EXPECT_TRUE(Logged("FAILED to load perk 'Broken' from XML"));
    EXPECT_EQ(1, pilots->GetPerkDefinitionCount());
    EXPECT_NE(nullptr, pilots->FindPerkDefinition(InternedString("First")));
}

// Pilots, perks and special actions whose numbers are outside what they mean keep them, each saying its file,
// element and value; only a pilot with a number that is no finite number is not made.
TEST_F(PilotDatabaseTest, ANumberOutsideWhatItsMeaningAllowsIsKeptAndReported) {
    using namespace pilotdata;
    struct Case {
        const char* name;
        // Piloting stays an integer because each case expects it back unchanged. Points are text,
        // so that a case can hold a number no float can.
        int32_t piloting;
        const char* points;
        bool made;
        const char* said;  // null: nothing
    } cases[] = {
        {"Low", -1, "10", true,
         "PilotManager::CreatePilot('Low'): DATA\\GAME\\pilots.xml: <piloting> -1 is outside 0..1e+09; kept"},
        {"Rich", 5, "2e9", true,
         "PilotManager::CreatePilot('Rich'): DATA\\GAME\\pilots.xml: <points> 2e+09 is outside 0..1e+09; "
         "kept"},
        {"Huge", 5, "1e39", false,
         "PilotManager::CreatePilot('Huge'): DATA\\GAME\\pilots.xml: <points> inf is no finite number; the "
         "pilot is refused"},
        {"Deep", 5, "-1e39", false, "<points> -inf is no finite number; the pilot is refused"},
        {"Fine", 0, "0", true, nullptr},
    };
    // All five pilots share one file, so a refused one must not keep the others from being made.
    std::string elements;
    for (const Case& c : cases)
        elements += PilotElement(c.name, Skills(c.piloting, 5, 5, 5).c_str(), "", "", c.points);
    WritePilots(elements);
    ASSERT_EQ(1, pilots->LoadPilotXML());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log grows through the whole test. Remembering its length lets each case look only at
        // the lines its own CreatePilot wrote, which the silent case needs.
        const size_t before = log.Lines().size();
        GamePilot* pilot = pilots->CreatePilot(c.name);
        EXPECT_EQ(c.made, pilot != nullptr);
        if (pilot) {
            EXPECT_EQ(c.piloting, pilot->piloting.Get());
        }
        std::string said;
        for (size_t i = before; i < log.Lines().size(); ++i) said += log.Lines()[i];
        if (c.said) {
            EXPECT_NE(std::string::npos, said.find(c.said)) << said;
        } else {
            // Fine has piloting 0 and points 0, the lower end of the range 0..1e+09. The end
            // belongs to the range, so nothing may be logged.
            EXPECT_EQ("", said);
        }
    }

    // A perk keeps its numbers, and the perks after it load.
    std::string odd = PerkElement("Odd");
    // The 14 is the length of "<guns>2</guns>": 6 for the opening tag, 1 for the digit and 7 for
    // the closing tag. A change to the guns value or layout in PerkElement must be followed here.
    odd.replace(odd.find("<guns>2</guns>"), 14, "<guns>-2</guns>");
    WriteFile("data/game/perks.xml",
              "<Perks>" + PerkElement("First") + odd + PerkElement("Last") + "</Perks>");
    EXPECT_EQ(1, pilots->LoadPerkXML());
    EXPECT_EQ(3, pilots->GetPerkDefinitionCount());
    ASSERT_NE(nullptr, pilots->FindPerkDefinition(InternedString("Odd")));
    EXPECT_EQ(-2, pilots->FindPerkDefinition(InternedString("Odd"))->m_requirements.guns.Get());

    // Each element has one kind of odd number: an infinite speed, a recharge time that is not a
    // number, too many charges, and two odd prerequisite levels. LoadSpecials asserts that the
    // load still succeeds.
    LoadSpecials(
        SpecialElement("Boost", "Slow", 1, "<increaseSpeed>inf</increaseSpeed>") +
        SpecialElement("Boost", "Never", 1, "<increaseSpeed>2</increaseSpeed>", "2", "nan") +
        SpecialElement("Boost", "Many", 1, "<increaseSpeed>2</increaseSpeed>", "99999999999") +
        SpecialElement("Boost", "Gated", 1,
                       "<increaseSpeed>2</increaseSpeed><prerequisites><AtLeast><specialActionType>"
                       "Boost</specialActionType><specialActionLevel>-3</specialActionLevel></AtLeast>"
                       "<AtMost><specialActionType>Boost</specialActionType><specialActionLevel>"
                       "0x80000000</specialActionLevel></AtMost></prerequisites>"));
    ASSERT_NE(nullptr, specials->FindSpecialAction("Never"));
    // NaN compares unequal even to itself, so an equality check could not show that the value was
    // kept.
    EXPECT_TRUE(std::isnan(specials->FindSpecialAction("Never")->GetRechargeTime()));
    EXPECT_STREQ("i_Never", specials->FindSpecialAction("Never")->GetIcon().Text());
    // 99999999999 does not fit in 32 bits and is held at the upper limit, 2147483647. The log
    // shows that limit as 2.14748e+09, not the number in the file.
    EXPECT_EQ(INT32_MAX, specials->FindSpecialAction("Many")->GetMaxCharges());
    EXPECT_EQ(7, specials->FindSpecialAction("Many")->GetUpgradeCost());
    // A prerequisite stores the integer it scanned.
    const PrerequisitesContainer& gates = specials->FindSpecialAction("Gated")->GetPrerequisites();
    ASSERT_EQ(2, gates.GetCount());
    EXPECT_EQ(-3, gates.GetAt(0).GetSpecialActionLevel());
    // 0x80000000 is 2147483648, one more than INT32_MAX. Its bits taken as a signed 32-bit integer
    // give INT32_MIN, so here the value wraps where the decimal charges stop at the limit.
    EXPECT_EQ(INT32_MIN, gates.GetAt(1).GetSpecialActionLevel());

    // These texts are searched in the log of the whole test: the first comes from the perk file
    // loaded above, the others from LoadSpecials.
    for (const char* said : {
             "PilotManager::LoadPerkXML('DATA\\GAME\\perks.xml'): perk 'Odd': <PerkRequirements/guns> -2 is "
             "outside 0..1e+09; kept",
             "Boost::InitParams(XML::XMLElement*) DATA\\GAME\\specials.xml: <Boost> \"increaseSpeed\" inf is "
             "outside 0..1e+09",
             "BaseSpecialAction::InitParams(XML::XMLElement* xmlElement) DATA\\GAME\\specials.xml: <Boost> "
             "\"rechargeTime\" nan is outside 0..1e+09",
             "BaseSpecialAction::InitParams(XML::XMLElement* xmlElement) DATA\\GAME\\specials.xml: <Boost> "
             "\"charges\" 2.14748e+09 is outside 0..1e+09",
             "AtLeast::InitParams(XML::XMLElement*) DATA\\GAME\\specials.xml: <AtLeast> "
             "\"specialActionLevel\" "
             "-3 is outside 0..1e+09",
             "AtMost::InitParams(XML::XMLElement*) DATA\\GAME\\specials.xml: <AtMost> \"specialActionLevel\" "
             "-2.14748e+09 is outside 0..1e+09",
         })
        EXPECT_TRUE(Logged(said)) << said << "\n" << log.Text();
}

// A voice that begins with "basepilot" in any case uses the shared BASEPILOT folder, and what
// follows the prefix is dropped. BASEPILO is one letter short and stays a voice of its own. Events
// 5, 42 and -1 have no text, which leaves the name ending in "_R_".
TEST_F(PilotDatabaseTest, SpeechFilesFollowTheVoiceAndTheEvent) {
    struct Case {
        const char* voice;
        int32_t event;
        const char* file;  // after the voice folder
    } cases[] = {
        {"basepilot", 8, "BASEPILOT\\BASEPILOT_R_rocket_launched.wav"},
        {"BasePilot_12", 10, "BASEPILOT\\BASEPILOT_R_gun_destroyed.wav"},
        {"BASEPILO", 13, "BASEPILO\\BASEPILO_R_no_rockets.wav"},
        {"Hero", 5, "Hero\\Hero_R_.wav"},
        {"Hero", 42, "Hero\\Hero_R_.wav"},
        {"Hero", -1, "Hero\\Hero_R_.wav"},
    };
    for (const Case& c : cases) {
        const std::string file = pilots->GetReplicaFile(c.voice, c.event).Text();
        // Only the end of the path is compared, so the folder that holds the voices is not part of
        // the expectation.
        EXPECT_EQ(c.file, file.substr(file.size() - std::string(c.file).size())) << c.voice << " " << c.event;
    }
    // The voice becomes a folder and a file name: a name that would leave the voice folder has no speech.
    for (const char* voice : {"", "..\\..\\main", "a/b", "c:x"})
        EXPECT_TRUE(pilots->GetReplicaFile(voice, 0).IsEmpty()) << voice;
}

TEST_F(PilotDatabaseTest, SpeechIsRolledForFirstAndPlaysOnlyUnderItsPercentage) {
    // The draws show how far a request went: the roll, then the choice between "yes" and "hear".
    for (int32_t percent : {0, 1}) {
        parameters->m_pilotSoundPercentToPlay = percent;
        // Seeding with the same number before the request and before the replay makes the two
        // states comparable: they are equal only if both made the same number of draws.
        Random::Seed(11);
        // The result is 1 even when the roll fails, so it does not tell whether a sound was
        // played. The random state has to show that.
        EXPECT_EQ(1, pilots->PlayReplica("Hero", 0));
        const uint32_t after = Random::State();
        Random::Seed(11);
        Random::Next();
        EXPECT_EQ(Random::State(), after) << percent << ": the roll only";
    }
    // With 101 the request gets past the roll, and the second draw picks the file.
    parameters->m_pilotSoundPercentToPlay = 101;
    Random::Seed(11);
    EXPECT_EQ(1, pilots->PlayReplica("Hero", 0));
    const uint32_t after = Random::State();
    Random::Seed(11);
    Random::Next();
    Random::Next();
    EXPECT_EQ(Random::State(), after) << "the roll and the choice of the file";
    // An empty voice has no file, and this is reported as 0, unlike a failed roll.
    EXPECT_EQ(0, pilots->PlayReplica("", 0));
    // Silenced (a station or base screen is shown): the file is chosen all the same, and nothing plays.
    SoundControlActive control;
    control.fields[0] = 1;
    root->g_SoundControlActive = &control;
    Random::Seed(11);
    EXPECT_EQ(1, pilots->PlayReplica("Hero", 0));
    const uint32_t silenced = Random::State();
    Random::Seed(11);
    Random::Next();
    Random::Next();
    EXPECT_EQ(Random::State(), silenced) << "silenced: the roll and the choice of the file";
    // The control is a local of this test, so Root must let go of it before it goes out of scope.
    root->g_SoundControlActive = nullptr;
}

TEST_F(PilotDatabaseTest, PerkTreeLayoutsAreReadOnceAndRefusedOutsideTheirFolder) {
    const std::string folder = "data/texture/interface/pilot/perktree/";
    // Slot3 is left out on purpose: the slots are read by rising number, so Slot4 is not reached
    // and two slots remain. Slot2 has no image_coord and is still accepted.
    WriteFile(folder + "tree.ini",
              "[image]\nname=pic\ntuv=pic\n[Slot1]\nimage_coord=1 2\nname=Elite\n[Slot2]\nname=Hack\n"
              "[Slot4]\nname=Lost\n");
    // This layout has an image name but no tuv, which is enough to refuse the whole of it.
    WriteFile(folder + "half.ini", "[image]\nname=pic\n[Slot1]\nname=Elite\n");
    GamePilot* pilot = MakePilot();
    EXPECT_EQ(nullptr, pilots->GetSlotMapping(*pilot));  // no mapping_name
    pilot->mapping_name.Set(String("tree"));
    PropertySlotMapping* tree = pilots->GetSlotMapping(*pilot);
    ASSERT_NE(nullptr, tree);
    ASSERT_EQ(2, tree->GetSlotCount());  // reading stops at the first missing number
    EXPECT_EQ(2, tree->GetSlot(0).image_coord.y);
    EXPECT_STREQ("Hack", tree->GetSlot(1).name.Text());
    // The second request must give the same object, not an equal one: the layout is kept after the
    // first reading.
    EXPECT_EQ(tree, pilots->GetSlotMapping(*pilot));
    pilot->mapping_name.Set(String("half"));
    EXPECT_EQ(nullptr, pilots->GetSlotMapping(*pilot));
    EXPECT_TRUE(Logged("tuvName is Empty!"));
    // The two steps up lead out of the perktree folder, so the name is refused and the log says
    // so.
    pilot->mapping_name.Set(String("..\\..\\perktree\\tree"));
    EXPECT_EQ(nullptr, pilots->GetSlotMapping(*pilot));
    EXPECT_TRUE(Logged("refused"));
}

// A description is made from a name alone and looks it up in the databases in Root. A perk gives
// its full_name and big icon, a special action its name and icon, and an unknown name leaves valid
// at 0.
TEST_F(PilotDatabaseTest, PropertiesAreDescribedByPerkOrSpecialAction) {
    const PropertyDescription perk("Elite");
    EXPECT_EQ(1, perk.valid);
    EXPECT_STREQ("F Elite", perk.displayName.Text());
    EXPECT_STREQ("big_Elite", perk.iconName.Text());
    const PropertyDescription hack("Hack");
    EXPECT_EQ(1, hack.valid);
    EXPECT_STREQ("N Hack", hack.displayName.Text());
    EXPECT_STREQ("i_Hack", hack.iconName.Text());
    const PropertyDescription none("Nothing");
    EXPECT_EQ(0, none.valid);
    EXPECT_TRUE(Logged("There's no such property like \"Nothing\""));
}

// Ace's callsign is read from the database without a pilot being made. For Hero the database's
// cs_Hero is not used: the answer is empty until a pilot named Hero exists, and then follows that
// pilot's changes.
TEST_F(PilotDatabaseTest, TheHerosCallSignIsTheLivePilots) {
    EXPECT_STREQ("cs_Ace", pilots->GetPilotCallsign("Ace").Text());
    EXPECT_TRUE(pilots->GetPilotCallsign("Hero").IsEmpty());
    GamePilot* hero = MakePilot("Hero");
    hero->callsign.Set(String("Renamed"));
    EXPECT_STREQ("Renamed", pilots->GetPilotCallsign("Hero").Text());
    EXPECT_EQ(hero, FindPilotByUID(hero->GetObjectUniqID()));
    EXPECT_EQ(hero, FindPilotByName("Hero"));
    EXPECT_EQ(PilotManager::GetPortraitSize(1).w, 64);
    // Kind 4 has no portrait folder, and the answer is an empty string.
    EXPECT_TRUE(PilotManager::GetPortraitFolder(4).IsEmpty());
}

}  // namespace
