// Pilots' specials: the catalogue of templates and its messages, spending and recharging charges, the sets
// with upgrades and downgrades, the effects on the values pilots and ships compute, the targeted and
// summoning kinds, the prerequisites, and the saved forms byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "PilotFixture.h"
#include "core/ClassRegistry.h"
#include "core/MemoryStream.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/XML.h"
#include "crew/actions/ActionKinds.h"
#include "crew/actions/ActionSets.h"

namespace {

using pilotdata::SpecialElement;

// Shared by the five kinds at the end of the list that take a target, where it goes in front of
// the kind's own effect field. Those effects still run for the recharge time of 10 in the tests
// below, not for these 3 seconds.
constexpr const char* kComplexExtra = "<auraFXDuration>3</auraFXDuration>";

// One element of every kind, with a prerequisite on the first.
std::string EveryKind() {
    // A std::string rather than the raw pointer, so that literals can be joined to it with +. The
    // temporaries whose c_str() is passed below live until the whole return expression has been
    // evaluated.
    const std::string complexName = std::string(kComplexExtra);
    // The tests rely on this list: it makes 21 templates, and Boost alone has three levels, which
    // the upgrade and downgrade test steps through. The prerequisite on Boost_1 gives the save
    // tests one record with a prerequisite list that is not empty.
    return SpecialElement("Boost", "Boost_1", 1,
                          "<increaseSpeed>1.5</increaseSpeed><prerequisites><AtLeast><specialActionType>Burst"
                          "</specialActionType><specialActionLevel>1</specialActionLevel></AtLeast>"
                          "</prerequisites>") +
           SpecialElement("Boost", "Boost_2", 2, "<increaseSpeed>2</increaseSpeed>") +
           SpecialElement("Boost", "Boost_3", 3, "<increaseSpeed>3</increaseSpeed>") +
           SpecialElement("Burst", "Burst_1", 1, "<increaseFireRate>25</increaseFireRate>") +
           SpecialElement("CoupDeGrace", "Coup_1", 1, "<increaseDamage>20</increaseDamage>") +
           SpecialElement("Finesse", "Finesse_1", 1,
                          "<gunneryIncrease>20</gunneryIncrease><damageIncrease>50</damageIncrease>") +
           SpecialElement("Inspire", "Inspire_1", 1) +
           SpecialElement("Lucky", "Lucky_1", 1, "<effectiveness>1</effectiveness>") +
           SpecialElement("MissleSalvo", "Salvo_1", 1,
                          "<increaseLaunchingSpeed>25</increaseLaunchingSpeed><increaseAntiJammer>10"
                          "</increaseAntiJammer>") +
           SpecialElement("SnakeAttack", "Snake_1", 1,
                          "<increaseSpeed>2</increaseSpeed><increaseSteeringPower>3</increaseSteeringPower>"
                          "<increasePiloting>4</increasePiloting>") +
           SpecialElement("SnipeOut", "Snipe_1", 1, "<damageIncrease>100</damageIncrease>") +
           SpecialElement("WeakSpot", "Weak_1", 1,
                          "<increaseDamage>50</increaseDamage><increaseAntiJammer>20</increaseAntiJammer>") +
           SpecialElement("SummonNAVY", "Navy_1", 1, "<summonNavyFunction>CallNavy</summonNavyFunction>") +
           SpecialElement("SummonBerserk", "Berserk_1", 1,
                          "<summonBerserkFunction>CallBerserk</summonBerserkFunction>") +
           SpecialElement("SummonPREC", "Prec_1", 1, "<summonPrecFunction>CallPrec</summonPrecFunction>") +
           SpecialElement("SummonKFNI", "Kfni_1", 1, "<summonKFNIFunction>CallKfni</summonKFNIFunction>") +
           SpecialElement("Depolarization", "Depol_1", 1,
                          (complexName + "<boundEllipseFX>e</boundEllipseFX>").c_str()) +
           SpecialElement("Polarization", "Pol_1", 1,
                          (complexName + "<boundEllipseFX>e</boundEllipseFX>").c_str()) +
           SpecialElement("Jinxed", "Jinx_1", 1, (complexName + "<engineFX/>").c_str()) +
           SpecialElement("HackShip", "Hack", 1, (complexName + "<engineFX>hacked</engineFX>").c_str()) +
           SpecialElement("HackBerserk", "Berserk_Hack", 1,
                          (complexName + "<auraFXForAlm>a</auraFXForAlm>").c_str());
}

// The bytes of a stream's unread content.
std::string Unread(MemoryStream& stream) {
    // GetSize() counts what is still unread, so the string is sized before the read. Reading
    // consumes the content: a second call on the same stream would give an empty string.
    std::string bytes(static_cast<size_t>(stream.GetSize()), '\0');
    stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// The result starts with the four bytes of the class id, followed by what the object's own
// SaveState wrote. A failed save is reported but does not stop the caller, which then compares
// whatever was written.
std::string SavedBytes(Serializable& object) {
    MemoryStream stream;
    EXPECT_EQ(1, Serializable::SaveObject(stream, &object));
    return Unread(stream);
}

// A new object of the class a saved record names, and the stream holding the record's fields after the name.
std::unique_ptr<Serializable> EmptyObjectOfRecord(const std::string& record, MemoryStream& stream) {
    // The whole record goes in and the class id is taken off again, so the stream is left exactly
    // where LoadState expects to start. Calling LoadState directly lets a test see its result and
    // keep the half-loaded object. A record too short to hold an id gives null.
    stream.Write(record.data(), static_cast<int>(record.size()));
    int32_t classId = 0;
    if (!ReadInt32(stream, classId)) return nullptr;
    return std::unique_ptr<Serializable>(ClassRegistry::CreateInstance(classId));
}

// Every test starts with the same two perks and the 21 templates of EveryKind() loaded. A test
// that loads other templates replaces these for the rest of its own run.
class PilotActionsTest : public PilotFixture {
protected:
    void SetUp() override {
        PilotFixture::SetUp();
        // The perks must exist before the hacking tests run: HackShip gives its victim "Disabled",
        // and HackBerserk works on a leader who holds "AI".
        WriteFile("data/game/perks.xml",
                  "<Perks>" + pilotdata::PerkElement("Disabled") + pilotdata::PerkElement("AI") + "</Perks>");
        ASSERT_EQ(1, pilots->LoadPerkXML());
        LoadSpecials(EveryKind());
    }

    // A pilot in a ship of a flight of the group; holding the named actions.
    GamePilot* Pilot(std::initializer_list<const char*> actions, const char* group = "G",
                     bool withShip = true) {
        // Group effects and HackBerserk go through the pilot's flight and group, so he is placed
        // in one even when he gets no ship. Actions are learned last, by template name, and an
        // unknown name is reported without stopping the test.
        GamePilot* pilot = MakePilot();
        if (withShip) MakeShip()->SetPilot(pilot);
        teams->CreateTeam("T")->CreateGroup(group)->CreateFlight("")->AddPilot(pilot);
        for (const char* action : actions) EXPECT_EQ(1, pilot->LearnSpecialAction(action)) << action;
        return pilot;
    }
    template <class Kind>
    Kind* Held(GamePilot* pilot, int32_t type) {
        // Gives null both when nothing of that type number is held and when the held object is of
        // another class, so a wrong pairing of Kind and number shows up as null instead of a bad
        // cast.
        return dynamic_cast<Kind*>(pilot->GetAbilities().Find(type));
    }
    // Each call overwrites the same file, which is fine because the text has been parsed before
    // the call returns. The caller must keep the returned document alive for as long as it uses
    // elements from it.
    std::unique_ptr<XML::XMLDocument> Document(const std::string& text) {
        WriteFile("data/game/doc.xml", text);
        auto document = std::make_unique<XML::XMLDocument>("data/game/doc.xml");
        EXPECT_EQ(1, document->LoadFile());
        return document;
    }

    // Goes before loading records that refer to a ship. The reference is filled in by
    // GamePointer::ResolvePending() after the load, so a target may not be looked at between the
    // two calls.
    void StartPendingTable() { g_PendingPointerTable = new PendingPointerTable(LAYER_GAMEOBJECT_SEARCH); }

    // Functions are entered here by name. A name without an entry counts as missing from the
    // scripts, which the KFNI summon relies on.
    FakeScripts scripts;
};

TEST_F(PilotActionsTest, TemplatesLoadInFileOrderWithTheirValues) {
    // Three Boost templates and one each of the 18 kinds in the table below.
    ASSERT_EQ(21, specials->GetSpecialActionCount());
    const BaseSpecialAction* boost = specials->FindSpecialAction("Boost_2");
    ASSERT_NE(nullptr, boost);
    EXPECT_EQ(4, boost->GetType());
    EXPECT_STREQ("Boost", boost->GetTypeName().Text());
    EXPECT_EQ(2, boost->GetLevel());
    EXPECT_EQ(2, boost->GetCharges());
    EXPECT_STREQ("N Boost_2", boost->GetName().Text());
    EXPECT_STREQ("glow", boost->GetAuraFX().Text());
    EXPECT_FLOAT_EQ(10.0f, boost->GetRechargeTime());
    EXPECT_EQ(7, boost->GetUpgradeCost());
    EXPECT_EQ(nullptr, boost->GetOwner());
    EXPECT_EQ(1, specials->FindSpecialAction("Boost_1")->GetPrerequisites().GetCount());
    EXPECT_EQ(nullptr, specials->FindSpecialAction("boost_1"));  // names compare exactly
    // Two templates of one name: the first is found.
    LoadSpecials(SpecialElement("Burst", "Twice", 1, "<increaseFireRate>1</increaseFireRate>") +
                 SpecialElement("Burst", "Twice", 2, "<increaseFireRate>2</increaseFireRate>"));
    // Two and not 23: loading a file replaces the catalogue instead of adding to it. That is also
    // why EveryKind() has to be loaded again before the checks that follow.
    EXPECT_EQ(2, specials->GetSpecialActionCount());
    EXPECT_EQ(1, specials->FindSpecialAction("Twice")->GetLevel());
    LoadSpecials(EveryKind());
    // Adding the three answers gives 3 when each class id is accepted with 1. The id 164 checked
    // next must be refused, so the test also catches an Is_A that accepts everything.
    EXPECT_EQ(3, specials->FindSpecialAction("Depol_1")->Is_A(165) +
                     specials->FindSpecialAction("Depol_1")->Is_A(162) +
                     specials->FindSpecialAction("Depol_1")->Is_A(174));
    EXPECT_EQ(0, specials->FindSpecialAction("Depol_1")->Is_A(164));
    // The type numbers are the keys used with Find() and Held() throughout these tests, while a
    // specialization may be shared: Burst, CoupDeGrace and SummonPREC all have 5. Boost is missing
    // here because its type, 4, was checked above.
    const struct {
        const char* name;
        int32_t type;
        int32_t specialization;
    } kinds[] = {{"Lucky_1", 1, 1},  {"Finesse_1", 2, 2},     {"Inspire_1", 3, 3}, {"Snake_1", 6, 4},
                 {"Burst_1", 7, 5},  {"Salvo_1", 8, 6},       {"Weak_1", 9, 6},    {"Coup_1", 10, 5},
                 {"Depol_1", 11, 8}, {"Pol_1", 12, 8},        {"Jinx_1", 13, 1},   {"Snipe_1", 14, 2},
                 {"Hack", 15, 7},    {"Berserk_Hack", 16, 7}, {"Navy_1", 17, 4},   {"Berserk_1", 18, 7},
                 {"Prec_1", 19, 5},  {"Kfni_1", 20, 4}};
    for (const auto& kind : kinds) {
        const BaseSpecialAction* action = specials->FindSpecialAction(kind.name);
        ASSERT_NE(nullptr, action) << kind.name;
        EXPECT_EQ(kind.type, action->GetType()) << kind.name;
        EXPECT_EQ(kind.specialization, action->GetSpecialization()) << kind.name;
    }
    EXPECT_STREQ("H", specials->FindSpecialization(7)->name.Text());
}

TEST_F(PilotActionsTest, BrokenFilesAndElementsAreReportedAndWhatWasReadStays) {
    // Three outcomes are told apart. A wrong root is refused before the old catalogue is dropped,
    // so 21 remain. An unexpected element ends the load with 0 but keeps what came before it: in
    // the second case the first Boost stays and the Burst after the unknown tag is not reached. A
    // bad parameter inside an action is logged, yet the action is kept and the load answers 1.
    const struct {
        std::string text;
        int32_t result;
        int32_t count;
        const char* message;
    } cases[] = {
        {"<specials/>", 0, 21, "FAILED to load document - root element \"Specials\" absent"},
        {"<Specials><Boost/><Unknown/><Burst/></Specials>", 0, 1,
         "LoadSpecials(XML::XMLDocument*): FAILED to load document - unexpected element encountered"},
        {"<Specials><AtLeast/></Specials>", 0, 0, "unexpected element encountered"},
        {"<Specials>" + SpecialElement("Boost", "B", 1) + "</Specials>", 1, 1,
         "Boost::InitParams(XML::XMLElement*) failed to load special action params; missing "
         "\"increaseSpeed\" "
         "param"},
        {"<Specials><Boost><internal_name>E</internal_name><name/><level/></Boost></Specials>", 1, 1,
         "BaseSpecialAction::InitParams(XML::XMLElement* xmlElement) failed to load special action params; "
         "param \"level\" is empty"},
        {"<Specials>" +
             SpecialElement("Inspire", "I", 1, "<prerequisites><AtLeast/><Other/></prerequisites>") +
             "</Specials>",
         1, 1,
         "BaseSpecialAction::InitParams(XML::XMLElement* xmlElement) : failed to load prerquisites for N I"},
        {"<Specials>" + SpecialElement("Inspire", "I", 1, "<Prerequisites/>") + "</Specials>", 1, 1,
         "FAILED to load prerquisites - given element is of type Prerequisites, but required "
         "\"prerequisites\""},
    };
    for (const auto& c : cases) {
        const std::string& text = c.text;
        // Back to 21 templates before each case, so that a count of 21 means "left alone" and a
        // smaller one means "replaced".
        LoadSpecials(EveryKind());
        // The log grows over all the cases. Searching from its present end keeps a message of an
        // earlier case from satisfying this one.
        const size_t from = log.Text().size();
        auto document = Document(text);
        EXPECT_EQ(c.result, specials->LoadSpecials(document.get())) << text;
        EXPECT_EQ(c.count, specials->GetSpecialActionCount()) << text;
        EXPECT_NE(std::string::npos, log.Text().find(c.message, from)) << text << "\n" << log.Text();
    }
    EXPECT_EQ(0, specials->LoadSpecials(nullptr));
    EXPECT_TRUE(Logged("FAILED to load document - no file specified"));
    EXPECT_EQ(0, specials->LoadXMLDocuments("data/game/none.xml", SpecialsManager::kSpecializationsFile));
    EXPECT_TRUE(Logged("SpecialsManager::LoadDocument('data/game/none.xml'): FAILED to load document"));
}

TEST_F(PilotActionsTest, AnActionThatFailsKeepsWhatItReadBefore) {
    // The fields are read in order and reading stops at the first failure. For the Boost this is
    // the empty charges field, so its level is already set, while the empty name before it did not
    // stop anything.
    auto document = Document(
        "<Specials><Boost><internal_name>E</internal_name><name/><level>0x10</level><charges/></Boost>"
        "<Inspire><internal_name>I</internal_name><name>n</name><level>010</level><charges>1</charges>"
        "<description/><icon/><auraFX/><rechargeTime>2.5</rechargeTime><upgrade_cost>1</upgrade_cost>"
        "<prerequisites/></Inspire></Specials>");
    ASSERT_EQ(1, specials->LoadSpecials(document.get()));
    const BaseSpecialAction* boost = specials->FindSpecialAction("E");
    ASSERT_NE(nullptr, boost);
    EXPECT_STREQ("", boost->GetName().Text());
    EXPECT_EQ(16, boost->GetLevel());  // "%i" reads hexadecimal
    EXPECT_TRUE(Logged("param \"charges\" is empty"));
    const BaseSpecialAction* inspire = specials->FindSpecialAction("I");
    // The leading 0 makes "010" octal: 1 x 8 + 0 = 8. Levels in data files must therefore not be
    // padded with zeros.
    EXPECT_EQ(8, inspire->GetLevel());  // and octal
    // An empty prerequisites element is a valid list with no entries, unlike the wrongly spelled
    // one in the test above.
    EXPECT_EQ(0, inspire->GetPrerequisites().GetCount());
}

TEST_F(PilotActionsTest, SpecializationsAreKeptByTheKindOfTheirTag) {
    // Seven elements end up under three ids. Both Hacker entries go to 7 and UnifiedFieldTheory to
    // 8. The other four share 0: "hacker" and "Other" are no known tags, and Sniper and Luck stop
    // at a missing or empty field before their kind is set.
    auto document = Document(
        "<specializations><Hacker><name>A</name><description>a</description></Hacker>"
        "<Hacker><name>B</name><description>b</description></Hacker>"
        "<hacker><name>C</name><description>c</description></hacker>"
        "<Other><name>D</name><description>d</description></Other>"
        "<Sniper><name>E</name></Sniper>"
        "<UnifiedFieldTheory><name>F</name><description>f</description></UnifiedFieldTheory>"
        "<Luck><name/><description>g</description></Luck></specializations>");
    ASSERT_EQ(1, specials->LoadSpecializations(document.get()));
    EXPECT_EQ(3, specials->GetSpecializationCount());
    // A later entry of the same id replaces the earlier one, so "B" wins over "A".
    EXPECT_STREQ("B", specials->FindSpecialization(7)->name.Text());
    EXPECT_STREQ("F", specials->FindSpecialization(8)->name.Text());
    // The last id-0 entry is the "Luck" one: its name was empty, so it stopped before its kind was read.
    const Specialization* none = specials->FindSpecialization(0);
    EXPECT_STREQ("", none->name.Text());
    EXPECT_STREQ("not initialized", none->description.Text());
    EXPECT_TRUE(
        Logged("Specialization::InitParams(XML::XMLElement *xmlElement) failed to load special action "
               "params; missing \"description\" param"));
    EXPECT_TRUE(Logged("param \"name\" is empty"));
    // The root's name is compared exactly, so the capital S is enough to refuse the document. The
    // three entries loaded before are left as they were.
    auto wrong = Document("<Specializations/>");
    EXPECT_EQ(0, specials->LoadSpecializations(wrong.get()));
    EXPECT_TRUE(Logged("FAILED to load document - root element \"Specializations\" absent"));
    EXPECT_EQ(3, specials->GetSpecializationCount());
}

TEST_F(PilotActionsTest, UsingAnActionSpendsAChargeAndRecharges) {
    // Boost_1 comes with 2 charges and a recharge time of 10. The steps below use up both: the
    // first use leaves 1 charge and a timer of 10, and 4 seconds later the timer stands at 6.
    GamePilot* pilot = Pilot({"Boost_1"});
    Boost* boost = Held<Boost>(pilot, 4);
    ASSERT_NE(nullptr, boost);
    EXPECT_EQ(pilot, boost->GetOwner());
    EXPECT_EQ(1, boost->CanUse());
    EXPECT_EQ(1, boost->Use());
    EXPECT_EQ(1, boost->GetCharges());
    EXPECT_FLOAT_EQ(10.0f, boost->GetRechargeTimer());
    // The timer alone blocks this use, since a charge is still left. A refused use must not cost
    // one.
    EXPECT_EQ(0, boost->Use());  // recharging
    EXPECT_EQ(1, boost->GetCharges());
    pilot->Update2(4.0f);
    EXPECT_FLOAT_EQ(6.0f, boost->GetRechargeTimer());
    pilot->Update2(100.0f);
    EXPECT_FLOAT_EQ(0.0f, boost->GetRechargeTimer());  // never below 0
    EXPECT_EQ(1, boost->Use());
    pilot->Update2(10.0f);
    // The timer has run down to 0 here, so the empty stock of charges is the sole reason for the
    // refusal. Recharge() is what fills it again, back to the template's 2.
    EXPECT_EQ(0, boost->CanUse());  // exhausted: time brings no charges back
    boost->Recharge();
    EXPECT_EQ(2, boost->GetCharges());
    // A template has no owner and is never usable; no charges, never usable.
    EXPECT_EQ(0, specials->FindSpecialAction("Boost_1")->CanUse());
    // A negative count is read as it stands, and the fields after it are read too.
    LoadSpecials(SpecialElement("Boost", "Dead", 1, "<increaseSpeed>2</increaseSpeed>", "-1"));
    const BaseSpecialAction* dead = specials->FindSpecialAction("Dead");
    ASSERT_NE(nullptr, dead);
    // The count below 0 is not treated as a read error, which would have ended the reading and
    // left the description, icon and costs checked next unset.
    EXPECT_EQ(-1, dead->GetMaxCharges());
    EXPECT_STREQ("D Dead", dead->GetDescription().Text());
    EXPECT_STREQ("i_Dead", dead->GetIcon().Text());
    EXPECT_STREQ("glow", dead->GetAuraFX().Text());
    EXPECT_FLOAT_EQ(10.0f, dead->GetRechargeTime());
    EXPECT_EQ(7, dead->GetUpgradeCost());
    // A group of its own keeps this pilot apart from the first one. With -1 charges the very first
    // use is refused, although no recharge timer has started.
    GamePilot* other = Pilot({"Dead"}, "G2");
    EXPECT_EQ(0, Held<Boost>(other, 4)->Use());
}

TEST_F(PilotActionsTest, TimedEffectsChangeTheValuesUntilTheyRunOut) {
    GamePilot* pilot = Pilot({"Boost_1", "Snake_1", "Finesse_1", "Coup_1", "Burst_1", "Salvo_1", "Weak_1"});
    // Taken before any action is used, so that the checks can be written as factors of the pilot's
    // own values.
    const float piloting = pilot->GetPiloting();
    const float gunnery = pilot->GetGunnery();
    // The seven kinds listed take no target, which is what makes the cast to SimpleSpecialAction
    // and the plain Use() valid. The targeted kinds need a ship as argument.
    for (int32_t type : {4, 6, 2, 10, 7, 8, 9})
        EXPECT_EQ(1, static_cast<SimpleSpecialAction*>(pilot->GetAbilities().Find(type))->Use()) << type;
    EXPECT_FLOAT_EQ(30.0f, pilot->ModifySpeed(10.0f));  // Boost 1.5 x SnakeAttack 2
    // SnakeAttack's steering factor is 3, so 10 becomes 30. Boost affects speed but not steering.
    EXPECT_FLOAT_EQ(30.0f, pilot->ModifySteeringPower(10.0f));
    EXPECT_FLOAT_EQ(piloting * 4.0f, pilot->GetPiloting());
    EXPECT_FLOAT_EQ(gunnery * 1.2f, pilot->GetGunnery());
    EXPECT_FLOAT_EQ(18.0f, pilot->ModifyDamage(10.0f));  // Finesse 1.5, then CoupDeGrace + 20 %
    // The fire rate gets the 25 of Burst added as it stands, 10 + 25 = 35. It is not a percentage,
    // unlike the reload time below, where 25 % off leaves 7.5.
    EXPECT_FLOAT_EQ(35.0f, pilot->ModifyFireRate(10.0f));
    EXPECT_FLOAT_EQ(7.5f, pilot->ModifyReloadTime(10.0f));
    // MissleSalvo and WeakSpot both act on this value, one after the other: 10 x 1.1 = 11, then 11
    // x 1.2 = 13.2.
    EXPECT_FLOAT_EQ(13.2f, pilot->ModifyAntiJammer(10.0f));
    EXPECT_FLOAT_EQ(15.0f, pilot->ModifyRocketDamage(10.0f));
    EXPECT_EQ(7, pilot->GetEffects().GetCount());
    pilot->Update2(10.0f);  // each lasts the recharge time: all end together
    EXPECT_EQ(0, pilot->GetEffects().GetCount());
    EXPECT_FLOAT_EQ(10.0f, pilot->ModifySpeed(10.0f));
    EXPECT_FLOAT_EQ(piloting, pilot->GetPiloting());
    EXPECT_FLOAT_EQ(10.0f, pilot->ModifyDamage(10.0f));
}

TEST_F(PilotActionsTest, GroupEffectsNeedAGroupAndCountOnce) {
    GamePilot* first = Pilot({"Inspire_1", "Lucky_1"});
    GamePilot* second = MakePilot();
    // Both pilots must be in the same flight, and so in the same group, because the effect under
    // test is kept by the group and not by the pilot who used the action.
    first->GetFlight()->AddPilot(second);
    ASSERT_EQ(1, second->LearnSpecialAction("Inspire_1"));
    const float piloting = second->GetPiloting();
    EXPECT_EQ(1, Held<Inspire>(first, 3)->Use());
    // The second use succeeds and is a use like any other, but it replaces the running effect of
    // its type. The bonus below is therefore 5 and not 10.
    EXPECT_EQ(1, Held<Inspire>(second, 3)->Use());
    EXPECT_EQ(1, first->GetGroup()->GetEffects().GetCount() - 0);  // one effect, not two
    EXPECT_FLOAT_EQ(piloting + 5.0f, second->GetPiloting());
    // This pilot gets the fearlessness and the piloting bonus from the group's set; his own set of
    // effects is not involved.
    EXPECT_EQ(1, second->IsFearless());
    // Lucky: effectiveness 1 cancels every hit but the draw of 32767.
    EXPECT_EQ(1, Held<Lucky>(first, 1)->Use());
    // A fixed seed makes the 50 draws the same in every run, so the one draw that lets a hit
    // through cannot turn up by chance.
    Random::Seed(5);
    int cancelled = 0;
    for (int i = 0; i < 50; ++i) cancelled += GamePilot::FilterDamageBySpecialAction(*second, 10.0f) == 0.0f;
    EXPECT_EQ(50, cancelled);
    // Group effects run down through the group's Update(), not through Update2() of its pilots.
    // After the full 10 seconds both are gone and a hit of 10 arrives whole again.
    first->GetGroup()->Update(10.0f);
    EXPECT_EQ(0, first->GetGroup()->GetEffects().GetCount());
    EXPECT_FLOAT_EQ(10.0f, GamePilot::FilterDamageBySpecialAction(*second, 10.0f));
    // Without a group Inspire and Lucky answer 0 and spend nothing.
    GamePilot* alone = MakePilot();
    ASSERT_EQ(1, alone->LearnSpecialAction("Inspire_1"));
    ASSERT_EQ(1, alone->LearnSpecialAction("Lucky_1"));
    EXPECT_EQ(0, Held<Inspire>(alone, 3)->Use());
    EXPECT_EQ(0, Held<Lucky>(alone, 1)->Use());
    // Still the full 2 charges: the group is looked for before a charge is taken. The targeted and
    // summoning kinds behave differently when their pilot or ship is missing, as their tests show.
    EXPECT_EQ(2, Held<Lucky>(alone, 1)->GetCharges());
}

TEST_F(PilotActionsTest, AnEffectSetRemovesExpiredEffectsAndRestartsItsPass) {
    SpecialImplementationsContainer set;
    set.Add(new FinesseImplementation(10.0f, {1.0f, 2.0f}));
    set.Add(new BoostImplementation(1.0f, {2.0f}));
    set.Add(new BoostImplementation(3.0f, {2.0f}));  // replaces the first of its type
    // The set holds at most one effect of a type. The second Boost takes the place of the first,
    // and its 3 seconds count afresh instead of being added to the 1 second left.
    EXPECT_EQ(2, set.GetCount());
    EXPECT_FLOAT_EQ(3.0f, set.Find(4)->GetRemainingTime());
    set.Update(3.0f);  // the Boost runs out exactly: gone, and Finesse, before it, is advanced again
    EXPECT_EQ(nullptr, set.Find(4));
    // Worked through: Finesse goes from 10 to 7, then Boost reaches 0 and is removed. The pass
    // starts over at the front, and Finesse goes from 7 to 4. A removal in a set with several
    // effects thus shortens those standing before it.
    EXPECT_FLOAT_EQ(4.0f, set.Find(2)->GetRemainingTime());
    // An expired effect is still found until the next update, but not as active.
    set.Add(new BoostImplementation(0.0f, {2.0f}));
    // Code that asks whether an effect is in force has to use FindActive(), since Find() also
    // returns one whose time is up. Such an effect changes nothing any more: 10 stays 10.
    EXPECT_NE(nullptr, set.Find(4));
    EXPECT_EQ(nullptr, set.FindActive(4));
    EXPECT_FLOAT_EQ(10.0f, set.Find(4)->Modify(10.0f));
}

TEST_F(PilotActionsTest, UpgradesReplaceAndDowngradesStepBackALevel) {
    GamePilot* pilot = Pilot({"Boost_3"});
    EXPECT_EQ(1, pilot->GetAbilities().GetCount());
    // Holding level 3 also counts as having the lower levels of the same kind, although the
    // pilot's set contains a single action.
    EXPECT_EQ(1, pilot->HasProperty("Boost_2"));
    EXPECT_EQ(0, pilot->HasProperty("Burst_1"));
    // The template names the level being taken away. If the pilot holds that level or a higher
    // one, he ends up one below the template: Boost_1 taken from a level 3 leaves nothing. If he
    // holds less, as in the first row, he keeps what he has, and the answer is still 1.
    const struct {
        const char* templ;
        int32_t held;  // level held before
        int32_t result;
        int32_t after;  // level held after, 0 for none
    } cases[] = {{"Boost_3", 2, 1, 2},
                 {"Boost_3", 3, 1, 2},
                 {"Boost_2", 2, 1, 1},
                 {"Boost_1", 1, 1, 0},
                 {"Boost_1", 3, 1, 0}};
    for (const auto& c : cases) {
        // Indexed by level. The empty name at 0 is a filler, since the held levels in the table
        // run from 1 to 3.
        const char* names[] = {"", "Boost_1", "Boost_2", "Boost_3"};
        ASSERT_EQ(1, pilot->LearnSpecialAction(names[c.held]));
        Boost* held = Held<Boost>(pilot, 4);
        // Spends a charge, so that a later count of 2 proves the action was replaced by a new
        // clone and not merely renumbered. After the downgrade this pointer may no longer refer to
        // a living object; it is compared as an address and not followed.
        held->Use();
        EXPECT_EQ(c.result, pilot->GetAbilities().Downgrade(*specials->FindSpecialAction(c.templ)))
            << c.templ;
        Boost* now = Held<Boost>(pilot, 4);
        EXPECT_EQ(c.after, now ? now->GetLevel() : 0) << c.templ << " from " << c.held;
        if (now && now != held) {
            EXPECT_EQ(2, now->GetCharges());  // a fresh clone: full charges, ready
            EXPECT_EQ(pilot, now->GetOwner());
        }
    }
    // Without the template one level below nothing changes.
    LoadSpecials(SpecialElement("Boost", "Lone_5", 5, "<increaseSpeed>2</increaseSpeed>"));
    // The catalogue now holds a single Boost of level 5, so there is no level 4 to clone. The
    // downgrade then answers 0 and leaves the held action in place instead of removing it.
    ASSERT_EQ(1, pilot->LearnSpecialAction("Lone_5"));
    EXPECT_EQ(0, pilot->GetAbilities().Downgrade(*specials->FindSpecialAction("Lone_5")));
    EXPECT_EQ(5, Held<Boost>(pilot, 4)->GetLevel());
}

TEST_F(PilotActionsTest, PrerequisitesTestThePilotsSet) {
    GamePilot* pilot = Pilot({"Boost_2"});
    const SpecialActionsContainer& set = pilot->GetAbilities();
    // Measured against a held Boost of level 2. A kind that is not held fails AtLeast even for
    // level 0, but passes AtMost. Type names compare exactly, so "boost" is treated as a kind the
    // pilot lacks.
    const struct {
        const char* kind;
        const char* type;
        int level;
        int32_t satisfied;
    } cases[] = {
        {"AtLeast", "Boost", 2, 1}, {"AtLeast", "Boost", 3, 0}, {"AtLeast", "boost", 1, 0},
        {"AtLeast", "Burst", 0, 0}, {"Parent", "Boost", 1, 1},  {"Parent", "Burst", 1, 0},
        {"AtMost", "Boost", 2, 1},  {"AtMost", "Boost", 1, 0},  {"AtMost", "Burst", 0, 1},
    };
    for (const auto& c : cases) {
        auto document = Document(std::string("<prerequisites><") + c.kind + "><specialActionType>" + c.type +
                                 "</specialActionType><specialActionLevel>" + std::to_string(c.level) +
                                 "</specialActionLevel></" + c.kind + "></prerequisites>");
        PrerequisitesContainer prerequisites;
        // With null as the previous element this returns the document's root, here the
        // prerequisites element itself.
        ASSERT_EQ(1, prerequisites.InitPrerequisites(document->NextChildElement(nullptr)));
        ASSERT_EQ(1, prerequisites.GetCount());
        EXPECT_EQ(c.satisfied, prerequisites.GetAt(0).IsSatisfied(set))
            << c.kind << " " << c.type << " " << c.level;
    }
    auto broken = Document(
        "<prerequisites><AtMost><specialActionType/></AtMost><Parent><specialActionType>x</specialActionType>"
        "</Parent></prerequisites>");
    PrerequisitesContainer prerequisites;
    // The answer is 1 although both entries are broken: their failures are logged, not passed on.
    // The caller has to look at the log, not at the result, to learn of them.
    EXPECT_EQ(1, prerequisites.InitPrerequisites(broken->NextChildElement(nullptr)));
    EXPECT_EQ(2, prerequisites.GetCount());  // kept with what they read
    EXPECT_TRUE(
        Logged("AtMost::InitParams(XML::XMLElement*) failed to load s.a.prerequisite of type AtMost; param "
               "\"specialActionType\" is empty"));
    EXPECT_TRUE(
        Logged("Parent::InitParams(XML::XMLElement*) failed to load s.a.prerequisite of type Parent; "
               "missing \"specialActionLevel\" param"));
    EXPECT_EQ(0, prerequisites.InitPrerequisites(nullptr));
}

TEST_F(PilotActionsTest, TargetedActionsWorkOnTheTargetAfterSpendingTheirCharge) {
    // The user and the victim are in different groups, so an effect on the victim cannot have come
    // from the user's own group.
    GamePilot* user = Pilot({"Depol_1", "Pol_1", "Jinx_1", "Hack"});
    GamePilot* victim = Pilot({}, "Enemies");
    ShipCarcass* target = victim->GetShip();
    // No target: nothing spent.
    EXPECT_EQ(0, Held<Depolarization>(user, 11)->Use(nullptr));
    EXPECT_EQ(2, Held<Depolarization>(user, 11)->GetCharges());
    EXPECT_EQ(1, Held<Depolarization>(user, 11)->Use(target));
    // Depolarization empties the target's energy and Polarization, used right after it, fills it
    // to the maximum. Running them in this order makes both changes visible.
    EXPECT_FLOAT_EQ(0.0f, target->energy.Get());
    EXPECT_EQ(1, Held<Polarization>(user, 12)->Use(target));
    EXPECT_FLOAT_EQ(target->GetMaxEnergy(), target->energy.Get());
    EXPECT_EQ(1, Held<Jinxed>(user, 13)->Use(target));
    EXPECT_EQ(1, victim->IsJinxedOrHacked());
    // HackShip: energy held at 0 and "Disabled" while it runs; the perk goes with the effect.
    EXPECT_EQ(1, Held<HackShip>(user, 15)->Use(target));
    EXPECT_NE(nullptr, victim->GetPerks().FindPerkByString("Disabled"));
    // Energy given back during the hack must not last: the victim's next update, which runs his
    // effects, sets it to 0 again.
    target->energy.Set(20.0f);
    victim->Update2(1.0f);
    EXPECT_FLOAT_EQ(0.0f, target->energy.Get());
    // A second hacker while the hack runs: the old hack ends first and the pilot stays disabled.
    GamePilot* second = Pilot({"Hack"}, "G3");
    EXPECT_EQ(1, Held<HackShip>(second, 15)->Use(target));
    EXPECT_NE(nullptr, victim->GetPerks().FindPerkByString("Disabled"));
    // The first hack had 9 of its 10 seconds left, so a full 10 shows that the second one took its
    // place. Ending the old hack also takes its "Disabled" perk away, which is why the perk has to
    // be there again after the new one starts.
    EXPECT_FLOAT_EQ(10.0f, victim->GetEffects().Find(15)->GetRemainingTime());
    // Ten seconds end the second hack, and Jinxed, which was started before the 1 second update,
    // has run out as well. Neither is left to keep the pilot marked.
    victim->Update2(10.0f);
    EXPECT_EQ(0, victim->IsJinxedOrHacked());
    EXPECT_EQ(nullptr, victim->GetPerks().FindPerkByString("Disabled"));
    // A target without a pilot: the charge is spent all the same.
    ShipCarcass* empty = MakeShip();
    // Jinxed was used above and may still be recharging. Without this the next use could be
    // refused for that reason, and no charge would be spent.
    user->GetAbilities().Find(13)->Recharge();
    EXPECT_EQ(0, Held<Jinxed>(user, 13)->Use(empty));
    EXPECT_EQ(1, Held<Jinxed>(user, 13)->GetCharges());
}

TEST_F(PilotActionsTest, HackBerserkTurnsAFlightLedByAnAIPilotIntoAnAlly) {
    GamePilot* user = Pilot({"Berserk_Hack"});
    // The player's group must exist first, because the detached flight is given its relation to
    // this group.
    teams->CreateTeam("Player")->CreateGroup("PlayerGroup");
    GamePilot* leader = Pilot({}, "Raiders");
    ShipGroup* raiders = leader->GetGroup();
    EXPECT_EQ(0, Held<HackBerserk>(user, 16)->Use(leader->GetShip()));  // no perk "AI"
    ASSERT_EQ(1, leader->AddPerk("AI"));
    // The failed try above has to be made good first, so that the second try depends on the perk
    // alone.
    user->GetAbilities().Find(16)->Recharge();
    EXPECT_EQ(1, Held<HackBerserk>(user, 16)->Use(leader->GetShip()));
    // The flight leaves its old group for another one, so the new relation applies to this flight
    // and not to the rest of the raiders. The relation is set in both directions and both are
    // checked.
    ShipGroup* detached = leader->GetGroup();
    ASSERT_NE(nullptr, detached);
    EXPECT_NE(raiders, detached);
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    EXPECT_EQ(2, diplomacy->GetRelation(detached->GetName(), InternedString("PlayerGroup")));
    EXPECT_EQ(2, diplomacy->GetRelation(InternedString("PlayerGroup"), detached->GetName()));
}

TEST_F(PilotActionsTest, SummonsCallTheirScriptFunctionAtAFreePoint) {
    GamePilot* pilot = Pilot({"Navy_1", "Kfni_1"});
    ShipCarcass* ship = pilot->GetShip();
    ship->SetPosition({5.0f, 6.0f, 7.0f}, 1);
    // Only the navy's own section places it 100 away.
    for (AIParameters::SummonPlacement& summon : parameters->m_summonPlacements)
        if (std::string(summon.section) != "SummonNAVYSpecial") summon.distance = 300.0f;
    // Filled by the fake script function through a reference, so it has to outlive the Use()
    // below.
    std::vector<ScriptParam::Value> received;
    scripts.functions["CallNavy"] = [&received](const std::vector<ScriptParam::Value>& arguments) {
        received = arguments;
        return std::vector<double>{};
    };
    EXPECT_EQ(1, Held<SummonNAVY>(pilot, 17)->Use());
    ASSERT_EQ(5u, received.size());
    // The ship is at x = 5 and nothing stands in the way, so the first probe is taken: 5 + 100 =
    // 105. Had another summon's section been used, the distance would be 300 and x 305.
    EXPECT_NEAR(105.0, received[0].number, 1e-3);  // the first probe: distance 100 along x
    EXPECT_NEAR(6.0, received[1].number, 1e-3);
    EXPECT_NEAR(7.0, received[2].number, 1e-3);
    // The ship is handed to the script as a class and a unique id, not as a pointer.
    EXPECT_EQ(ScriptParam::kCarcassClass, received[3].scriptClass);
    EXPECT_EQ(ship->GetObjectUniqID(), received[3].id);
    EXPECT_NEAR(10.0, received[4].number, 1e-6);
    // A missing function is logged; the use counts.
    EXPECT_EQ(1, Held<SummonKFNI>(pilot, 20)->Use());
    EXPECT_TRUE(Logged("function CallKfni not exist in scriptspace"));
    // Without a ship: the charge goes, the answer is 0.
    pilot->AssignShip(nullptr);
    // The link between pilot and ship is held on both sides, so both are cleared.
    ship->SetPilot(nullptr);
    Held<SummonKFNI>(pilot, 20)->Recharge();
    EXPECT_EQ(0, Held<SummonKFNI>(pilot, 20)->Use());
    // The charge is taken before the ship is looked for: 2 after the recharge, 1 now, even though
    // the use answered 0.
    EXPECT_EQ(1, Held<SummonKFNI>(pilot, 20)->GetCharges());
}

TEST_F(PilotActionsTest, TheSummonPointSkipsTakenPlacesRingByRing) {
    // r = 10, d = 100: 11-degree steps, 33 probes on the first ring, all of the same y.
    ShipCarcass* blocker = MakeShip();
    // Stands exactly on the first probe from the origin, at distance 100 along x, so the search
    // has to move on to its second one.
    blocker->SetPosition({100.0f, 0.0f, 0.0f}, 1);
    // Brings the ship's new position into the collision data before the search asks about it.
    collisions.Update();
    const Vec3 second = FindFreeSummonPoint(Vec3::Zero, 10.0f, 100.0f);
    // The second probe is 11 degrees further round the same ring, at about x = 98.2 and z = 19.1.
    // The ring lies flat in x and z, which is why y stays 0.
    EXPECT_NEAR(100.0f * std::cos(11.0f * 3.14159265f / 180.0f), second.x, 1e-3f);
    EXPECT_NEAR(100.0f * std::sin(11.0f * 3.14159265f / 180.0f), second.z, 1e-3f);
    EXPECT_FLOAT_EQ(0.0f, second.y);
    // Spacings that could never end give the first probe.
    for (float radius : {0.0f, 10.0f}) {
        // The two passes are radius 0 with distance 50, giving 1 + 50 = 51, and radius 10 with
        // distance 0, giving the starting point's own x of 1. Both must return instead of probing
        // for ever.
        const Vec3 point = FindFreeSummonPoint({1.0f, 2.0f, 3.0f}, radius, radius == 0.0f ? 50.0f : 0.0f);
        EXPECT_FLOAT_EQ(radius == 0.0f ? 51.0f : 1.0f, point.x);
    }
    // At a distance of 1000 a width of 2 spans about 0.11 degrees. Cut to whole degrees this is 0,
    // and a step of 0 would never get round the ring, so the first probe is returned.
    const Vec3 far = FindFreeSummonPoint(Vec3::Zero, 1.0f, 1000.0f);  // no whole-degree step
    EXPECT_FLOAT_EQ(1000.0f, far.x);
}

// A field that cannot be read fails the load, yet the fields after it, the prerequisites and the kind's own
// are read all the same, so the whole record is taken from the stream.
TEST_F(PilotActionsTest, AnUnreadableFieldStillLeavesTheRestOfTheActionRead) {
    // The saved form of a text: its length in four bytes, lowest first, then the characters. The
    // size 8 must be given, because the zero bytes would otherwise end the string early.
    const std::string aura("\x04\0\0\0glow", 8);
    // One kind each of the plain, the targeted and the summoning actions, as each of these groups
    // has fields of its own after the common ones.
    for (const char* name : {"Boost_1", "Hack", "Navy_1"}) {
        SCOPED_TRACE(name);
        const BaseSpecialAction* source = specials->FindSpecialAction(name);
        ASSERT_NE(nullptr, source);
        std::unique_ptr<BaseSpecialAction> action(source->Clone());
        const std::string bytes = SavedBytes(*action);
        const size_t at = bytes.find(aura);
        ASSERT_NE(std::string::npos, at);
        std::string broken = bytes;
        // The four characters are dropped together with the length, so the next field follows at
        // once. A reader that skipped ahead by the bad length, 32767, would run past the end of
        // the record.
        broken.replace(at, aura.size(), std::string("\xff\x7f\0\0", 4));  // a length no text may have
        std::string expected = bytes;
        expected.replace(at, aura.size(), std::string(4, '\0'));  // the aura's name stays empty
        MemoryStream stream;
        std::unique_ptr<Serializable> loaded = EmptyObjectOfRecord(broken, stream);
        ASSERT_NE(nullptr, loaded);
        // The answer is 0 for the bad field, but the object is filled all the same. The checks
        // below compare it with a record that differs from the source in the empty aura name
        // alone.
        EXPECT_EQ(0, loaded->LoadState(stream));
        EXPECT_EQ(0, stream.GetSize()) << "the record is read to its end";
        auto* back = static_cast<BaseSpecialAction*>(loaded.get());
        EXPECT_EQ(action->GetPrerequisites().GetCount(), back->GetPrerequisites().GetCount());
        EXPECT_EQ(expected, SavedBytes(*back));
    }
    // Makes sure that the comparison of counts in the loop was, for Boost_1, about a real entry
    // and not 0 against 0.
    EXPECT_EQ(1, specials->FindSpecialAction("Boost_1")->GetPrerequisites().GetCount());
}

// A wrong separator fails the load and is logged, yet every field after it, the kind's own included, is read
// from its own bytes, so the record comes back whole and the stream stays in step.
TEST_F(PilotActionsTest, AWrongSeparatorFailsTheLoadYetEveryFieldIsRead) {
    // Gives the HackShip effect below a living ship to refer to, one that can be found again by
    // its reference when the record is loaded.
    GamePilot* victim = Pilot({}, "Enemies");
    std::vector<std::unique_ptr<Serializable>> records;
    for (const char* name : {"Boost_2", "Inspire_1", "Hack", "Navy_1"}) {
        const BaseSpecialAction* source = specials->FindSpecialAction(name);
        ASSERT_NE(nullptr, source) << name;
        records.emplace_back(source->Clone());
    }
    records.emplace_back(new FinesseImplementation(5.0f, {20.0f, 50.0f}));
    records.emplace_back(new JinxedImplementation(3.0f, {}));
    records.emplace_back(new HackShipImplementation(victim->GetShip(), 4.0f, String()));
    StartPendingTable();
    for (const std::unique_ptr<Serializable>& record : records) {
        const std::string bytes = SavedBytes(*record);
        SCOPED_TRACE(ClassRegistry::GetCreatableClassName(*record->GetClassID()).Text());
        std::string broken = bytes;
        // Bytes 0 to 3 are the class id, so the separator is bytes 4 to 7. Overwriting it in place
        // keeps the length of the record, and the fields behind it stay where they were.
        broken.replace(4, 4, std::string(4, '\0'));  // the separator after the class id
        MemoryStream stream;
        std::unique_ptr<Serializable> loaded = EmptyObjectOfRecord(broken, stream);
        ASSERT_NE(nullptr, loaded);
        const size_t mark = log.Lines().size();
        EXPECT_EQ(0, loaded->LoadState(stream));
        EXPECT_EQ(0, stream.GetSize()) << "the record is read to its end";
        // Exactly one new line: a reader that had fallen out of step would trip over later
        // separators or fields and log more.
        ASSERT_EQ(mark + 1, log.Lines().size());
        EXPECT_NE(std::string::npos, log.Lines().back().find("::ReadSeparator(): (save/load error)"));
        // Has to come before the object is saved again, because the HackShip record contains its
        // target and would not match while that reference is still open.
        GamePointer::ResolvePending();
        EXPECT_EQ(bytes, SavedBytes(*loaded));
    }
    EXPECT_EQ(victim->GetShip(), static_cast<HackShipImplementation*>(records.back().get())->GetTarget());
}

TEST_F(PilotActionsTest, EverySavedFormComesBackByteForByte) {
    for (int32_t i = 0; i < specials->GetSpecialActionCount(); ++i) {
        std::unique_ptr<BaseSpecialAction> action(specials->GetSpecialAction(i).Clone());
        const std::string bytes = SavedBytes(*action);
        MemoryStream stream;
        stream.Write(bytes.data(), static_cast<int>(bytes.size()));
        // LoadObject() reads the class id itself, so the record is put in whole, without the
        // detour through EmptyObjectOfRecord().
        std::unique_ptr<Serializable> loaded(Serializable::LoadObject(stream));
        ASSERT_NE(nullptr, loaded) << action->GetTypeName().Text();
        EXPECT_EQ(bytes, SavedBytes(*loaded)) << action->GetTypeName().Text();
        auto* back = static_cast<BaseSpecialAction*>(loaded.get());
        EXPECT_STREQ("", back->GetInternalName().Text());  // not saved
        // The internal name and the upgrade cost belong to the catalogue's template. Code that
        // gets an action from a saved game cannot read either from it.
        EXPECT_EQ(0, back->GetUpgradeCost());
        EXPECT_EQ(action->GetPrerequisites().GetCount(), back->GetPrerequisites().GetCount());
    }
    // A pilot's sets, with running effects of every saved kind.
    GamePilot* pilot = Pilot({"Boost_1", "Finesse_1", "Lucky_1", "Hack", "Navy_1"});
    GamePilot* victim = Pilot({}, "Enemies");
    Held<Boost>(pilot, 4)->Use();
    Held<Finesse>(pilot, 2)->Use();
    // Leaves a timer of 10 - 2.5 = 7.5 and effects that are partly used up, so that the saved
    // values differ from those of fresh objects.
    pilot->Update2(2.5f);
    pilot->GetEffects().Add(new HackShipImplementation(victim->GetShip(), 4.0f, String()));
    pilot->GetEffects().Add(new JinxedImplementation(3.0f, {}));
    MemoryStream actions;
    // Both sets go into one stream, one after the other, and must be loaded in the same order.
    // This also shows that the first set stops reading exactly at its own end.
    ASSERT_EQ(1, pilot->GetAbilities().SaveState(actions));
    ASSERT_EQ(1, pilot->GetEffects().SaveState(actions));
    const std::string bytes = Unread(actions);
    MemoryStream input;
    input.Write(bytes.data(), static_cast<int>(bytes.size()));
    // The owner is not taken from the saved bytes but from the container: the actions were saved
    // by one pilot and come back belonging to the victim.
    SpecialActionsContainer loadedActions(victim);
    SpecialImplementationsContainer loadedEffects;
    StartPendingTable();
    ASSERT_EQ(1, loadedActions.LoadState(input));
    ASSERT_EQ(1, loadedEffects.LoadState(input));
    GamePointer::ResolvePending();
    EXPECT_EQ(5, loadedActions.GetCount());
    EXPECT_EQ(victim, loadedActions.Find(4)->GetOwner());
    EXPECT_FLOAT_EQ(7.5f, loadedActions.Find(4)->GetRechargeTimer());
    EXPECT_EQ(victim->GetShip(), static_cast<HackShipImplementation*>(loadedEffects.Find(15))->GetTarget());
    MemoryStream again;
    loadedActions.SaveState(again);
    loadedEffects.SaveState(again);
    EXPECT_EQ(bytes, Unread(again));
    // An object of another family is refused.
    MemoryStream wrong;
    // Builds a set by hand: a count of 1 followed by one object. The object is an action, so its
    // bytes are sound in themselves, and it is its class that makes the set of effects refuse it.
    WriteInt32(wrong, 1);
    Serializable::SaveObject(wrong, loadedActions.Find(4));
    EXPECT_EQ(0, loadedEffects.LoadState(wrong));
    // The short form recharges every action.
    EXPECT_EQ(1, pilot->GetAbilities().Find(4)->GetCharges());
    // Unlike the full form above, which brought back the timer of 7.5, this one restores the
    // pilot's Boost with its 2 charges and no time to wait.
    MemoryStream minimal;
    ASSERT_EQ(1, pilot->MinimalSaveState(minimal));
    GamePilot* restored = MakePilot();
    ASSERT_EQ(1, restored->MinimalLoadState(minimal));
    EXPECT_EQ(2, restored->GetAbilities().Find(4)->GetCharges());
    EXPECT_FLOAT_EQ(0.0f, restored->GetAbilities().Find(4)->GetRechargeTimer());
}

}  // namespace
