// The player: its team kept in the team storage between locations, its message log, its mothership,
// experience, the teleport and game end, the mission exit and its saved forms.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "PilotFixture.h"
#include "RecordingPilotAI.h"
#include "core/Cp1251Literal.h"
#include "core/MemoryStream.h"
#include "crew/GamePlayer.h"
#include "crew/teams/MessageLog.h"
#include "crew/teams/TeamStorage.h"
#include "gui/controls/GUIAdvText.h"
#include "modules/LimitedModules.h"
#include "world/BigCarcass.h"
#include "world/Hangar.h"
#include "world/Inventory.h"
#include "world/LocationManager.h"
#include "world/NullCarcass.h"

namespace {

std::vector<char> DrainChars(MemoryStream& stream) {
    std::vector<char> bytes(static_cast<size_t>(stream.GetSize()));
    stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// The game as the player sees it: the team storage, the scripts' pilot globals, the deferred actions and
// the states switched to.
class PlayerHooks : public TestCrewHooks {
public:
    TeamStorage* GetTeamStorage() const override { return &storage; }
    void SetScriptPilotGlobal(const char* name, uint32_t id) override {
        globals.push_back(std::string(name) + "=" + std::to_string(id));
    }
    int32_t IsTeleportPending() const override { return teleportPending; }
    void RequestTeleport() override { teleportPending = 1; }
    void ClearTeleportPending() override { teleportPending = 0; }
    int32_t IsGameEndPending() const override { return gameEndPending; }
    void RequestGameEnd() override { gameEndPending = 1; }
    void ClearGameEndPending() override { gameEndPending = 0; }
    void SwitchGameState(int32_t id) override { states.push_back(id); }
    void SetIniName(const String& name) override { iniName = name.Text(); }
    void SetGameEnded() override { ended = 1; }
    void RequestEndingMovie(int32_t number) override { movie = number; }
    void RecordMissionEnd(int32_t exitCode, int32_t missionLevel, int32_t missionValue) override {
        missionEnds.push_back({exitCode, missionLevel, missionValue});
    }
    void RecordCompletedMission(int32_t number) override { completed.push_back(number); }
    void AddGameLogMessage(const char* text) override { gameLog.push_back(text); }
    PlayerMissionList* CreateMissionList() override;
    GameModules::Inventory* GetStationTraderCargo(int32_t which) const override { return shops[which]; }

    std::vector<std::string> gameLog;
    mutable TeamStorage storage;  // the const query hands it out to be changed
    std::vector<std::string> globals;
    int32_t teleportPending = 0, gameEndPending = 0, ended = 0, movie = -1;
    std::vector<int32_t> states;
    std::vector<std::array<int32_t, 3>> missionEnds;  // exit code, level, value
    std::vector<int32_t> completed;
    std::string iniName;
    PlayerMissionList::Mission current;
    GameModules::Inventory* shops[2] = {};  // the station's black market's and normal shop's holds
};

// A mission list of one current mission that the test describes.
class OneMissionList : public PlayerMissionList {
public:
    explicit OneMissionList(PlayerHooks& hooks) : m_hooks(hooks) {}
    int32_t ReadFromFile(const char*) override { return 1; }
    int32_t IsFromFile(const char*) const override { return 0; }
    const Mission* GetCurrentMission() const override { return &m_hooks.current; }
    int32_t SetCurrentMission(const char*) override { return 1; }
    void ApplyExitNews(int32_t) override {}
    int Save(OutputStream& stream) override { return WriteInt32(stream, 77); }
    int Load(InputStream& stream) override {
        int32_t value = 0;
        return ReadInt32(stream, value) && value == 77;
    }

private:
    PlayerHooks& m_hooks;
};

PlayerMissionList* PlayerHooks::CreateMissionList() {
    return new OneMissionList(*this);
}

class PlayerTest : public PilotFixture {
protected:
    void SetUp() override {
        PilotFixture::SetUp();
        locations = &root.Make(&Root::g_LocationManager);
        // The places the tests travel to.
        for (const char* place : {"vega", "sol"})
            files.Write(std::string("DATA/Scripts/Locations/") + place + "/location.script", "");
        ASSERT_EQ(1, files.Mount());
        CrewHooks::Install(&hooks);
        scripts.functions["ModifyGainedExperience"] = [](const std::vector<ScriptParam::Value>& in) {
            return std::vector<double>{in[1].number};
        };
        teams->CreatePlayer();
        player = teams->GetPlayer();
        g_PendingPointerTable = new PendingPointerTable(LAYER_GAMEOBJECT_SEARCH);
    }

    void TearDown() override {
        hooks.storage.Close();
        TeamStorage::ReleaseSharedStream();
        PilotFixture::TearDown();
    }

    // The world goes as a location change takes it: every pilot and ship, then the teams; a new player.
    void LeaveWorld() {
        EngineList pilots;
        player->CollectPilots(pilots);
        for (int32_t i = 0; i < pilots.Count(); ++i) {
            auto* pilot = static_cast<GamePilot*>(pilots.GetAt(i));
            if (ShipCarcass* ship = pilot->GetShip()) ship->DeleteThis();
            pilot->DeleteThis();
        }
        teams->Clear();
        teams->CreatePlayer();
        player = teams->GetPlayer();
    }

    std::vector<std::string> PilotNames() {
        std::vector<std::string> names;
        EngineList pilots;
        player->CollectPilots(pilots);
        for (int32_t i = 0; i < pilots.Count(); ++i)
            names.push_back(static_cast<GamePilot*>(pilots.GetAt(i))->GetNameText());
        return names;
    }

    PlayerHooks hooks;
    FakeScripts scripts;
    LocationManager* locations = nullptr;
    GamePlayer* player = nullptr;
};

TEST_F(PlayerTest, TheStoredTeamComesBackAndTheScriptsFindItsPilots) {
    AddPlayerPilot("Mothership", "Ace", "carrier");
    GamePilot* hero = AddPlayerPilot("Wing", "Hero", "fighter");
    AddPlayerPilot("Wing2", "Plain", nullptr);
    player->credits.Set(1234);
    player->GetMessageLog().AddMessage("hello");
    hero->kills.Set(9);

    // Nothing stored: 0, and only the information line.
    EXPECT_EQ(0, hooks.storage.RestoreTeam());
    EXPECT_EQ(1, hooks.storage.StoreTeam());
    EXPECT_TRUE(hooks.storage.IsOpen());
    const int32_t size = hooks.storage.GetSize();

    // The world goes; a new player takes the stored team.
    LeaveWorld();
    EXPECT_EQ(0, player->credits.Get());
    ASSERT_EQ(1, hooks.storage.RestoreTeam());
    EXPECT_FALSE(hooks.storage.IsOpen());
    EXPECT_EQ(1234, player->credits.Get());
    ASSERT_EQ(1, player->GetMessageLog().GetLineCount());
    EXPECT_STREQ("hello", player->GetMessageLog().GetLine(0).Text());
    ASSERT_NE(nullptr, player->GetMothership());
    EXPECT_EQ((std::vector<std::string>{"Ace", "Hero", "Plain"}), PilotNames());
    GamePilot* back = RTTI_cast<GamePilot>(FindGameObjectByName(InternedString("Hero")));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(9, back->kills.Get());
    ASSERT_NE(nullptr, back->GetShip());

    // The mothership's pilot first, then every collected pilot in order, each under its own global.
    const uint32_t base = player->GetMothership()->GetPilot()->GetObjectUniqID();
    ASSERT_EQ(4u, hooks.globals.size());
    EXPECT_EQ("BasePilot=" + std::to_string(base), hooks.globals[0]);
    EXPECT_EQ("pilot_Ace=" + std::to_string(base), hooks.globals[1]);
    EXPECT_EQ("pilot_Hero=" + std::to_string(back->GetObjectUniqID()), hooks.globals[2]);
    EXPECT_EQ(0u, hooks.globals[3].rfind("pilot_Plain=", 0));

    // The team stored again is the same size: nothing was lost or doubled on the way.
    EXPECT_EQ(1, hooks.storage.StoreTeam());
    EXPECT_EQ(size, hooks.storage.GetSize());
    EXPECT_TRUE(Logged("TeamStorage::StoreTeam()"));
    EXPECT_TRUE(Logged("TeamStorage::RestoreTeam()"));
}

// A restore replaces the team it finds: restored at once in a live world, as the scripts' FixTeam does, no
// ship flies twice and nothing of the previous team is left behind; a fresh player's empty group goes too.
TEST_F(PlayerTest, ARestoredTeamReplacesTheOneItFinds) {
    GamePilot* ace = AddPlayerPilot("Mothership", "Ace", "carrier");
    GamePilot* hero = AddPlayerPilot("Wing", "Hero", "fighter");
    GamePointer before[] = {GamePointer(ace),
                            GamePointer(ace->GetShip()),
                            GamePointer(hero),
                            GamePointer(hero->GetShip()),
                            GamePointer(hero->GetFlight()),
                            GamePointer(player->GetGroup())};
    ASSERT_EQ(1, hooks.storage.StoreTeam());
    ASSERT_EQ(1, hooks.storage.RestoreTeam());
    for (GamePointer& gone : before) EXPECT_EQ(nullptr, gone.Get());
    EXPECT_EQ((std::vector<std::string>{"Ace", "Hero"}), PilotNames());
    ASSERT_NE(nullptr, player->GetMothership());
    EngineList pilots;
    player->CollectPilots(pilots);
    for (int32_t i = 0; i < pilots.Count(); ++i)
        EXPECT_NE(nullptr, static_cast<GamePilot*>(pilots.GetAt(i))->GetShip()) << i;

    ASSERT_EQ(1, hooks.storage.StoreTeam());
    LeaveWorld();
    GamePointer fresh(player->GetGroup());
    ASSERT_NE(nullptr, fresh.Get());
    ASSERT_EQ(1, hooks.storage.RestoreTeam());
    EXPECT_EQ(nullptr, fresh.Get()) << "no second PlayerGroup stays in the world";
    EXPECT_NE(nullptr, player->GetGroup());
}

TEST_F(PlayerTest, StoringTwiceKeepsTheSecondTeam) {
    AddPlayerPilot("Wing", "Hero", nullptr);
    ASSERT_EQ(1, hooks.storage.StoreTeam());
    AddPlayerPilot("Wing2", "Plain", nullptr);
    ASSERT_EQ(1, hooks.storage.StoreTeam());
    LeaveWorld();
    ASSERT_EQ(1, hooks.storage.RestoreTeam());
    EXPECT_EQ((std::vector<std::string>{"Hero", "Plain"}), PilotNames());
}

TEST_F(PlayerTest, DamagedSignaturesAreRefusedAndTheStorageStaysOpen) {
    AddPlayerPilot("Wing", "Hero", nullptr);
    ASSERT_EQ(1, hooks.storage.StoreTeam());
    MemoryStream saved;
    ASSERT_EQ(1, hooks.storage.SaveToStream(saved));
    std::vector<char> bytes = DrainChars(saved);
    static constexpr Cp1251Literal kStart("сигнатура начала данных повреждена");
    static constexpr Cp1251Literal kEnd("сигнатура конца данных повреждена");
    struct Case {
        const char* what;
        size_t offset;
        const char* message;
    } cases[] = {
        {"start", 4, kStart.Text()},
        {"end", bytes.size() - 4, kEnd.Text()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> damaged = bytes;
        damaged[c.offset] ^= 0x55;
        MemoryStream in;
        in.Write(damaged.data(), static_cast<int>(damaged.size()));
        ASSERT_EQ(1, hooks.storage.LoadFromStream(in));
        EXPECT_EQ(0, hooks.storage.RestoreTeam());
        EXPECT_TRUE(hooks.storage.IsOpen());
        EXPECT_TRUE(Logged(c.message));
    }
}

TEST_F(PlayerTest, TheSavedBlockRoundTripsByteForByteAndRefusesBadCounts) {
    AddPlayerPilot("Mothership", "Ace", "carrier");
    AddPlayerPilot("Wing", "Hero", "fighter");
    MemoryStream first;
    ASSERT_EQ(1, hooks.storage.SaveToStream(first));
    const std::vector<char> bytes = DrainChars(first);
    MemoryStream in;
    in.Write(bytes.data(), static_cast<int>(bytes.size()));
    TeamStorage loaded;
    ASSERT_EQ(1, loaded.LoadFromStream(in));
    ASSERT_EQ(hooks.storage.GetSize(), loaded.GetSize());
    EXPECT_EQ(0,
              std::memcmp(hooks.storage.GetData(), loaded.GetData(), static_cast<size_t>(loaded.GetSize())));

    // A negative count, and a count the stream cannot supply.
    for (int32_t count : {-1, 100000}) {
        MemoryStream bad;
        WriteInt32(bad, count);
        WriteInt32(bad, 0);
        EXPECT_EQ(0, loaded.LoadFromStream(bad));
        EXPECT_FALSE(loaded.IsOpen());
    }
}

TEST_F(PlayerTest, AStoredPilotsOddNameStaysAName) {
    // The name reaches the scripts as a global's name only: nothing of it is run as script text.
    WritePilots(pilotdata::PilotElement("Mr Smith-2", pilotdata::Skills(1, 1, 1, 1).c_str(), ""));
    pilots->LoadPilotXML();
    AddPlayerPilot("Wing", "Mr Smith-2", nullptr);
    ASSERT_EQ(1, hooks.storage.StoreTeam());
    ASSERT_EQ(1, hooks.storage.RestoreTeam());
    ASSERT_EQ(1u, hooks.globals.size());
    EXPECT_EQ(0u, hooks.globals[0].rfind("pilot_Mr Smith-2=", 0));
}

TEST_F(PlayerTest, TheMessageLogSeparatesTrimsAndRoundTrips) {
    MessageLog log;
    log.AddMessage("one");
    EXPECT_EQ(1, log.GetLineCount());
    log.AddMessage("two");
    ASSERT_EQ(3, log.GetLineCount());
    EXPECT_STREQ("|", log.GetLine(1).Text());
    log.Clear();
    log.SetMaximum(3);
    for (const char* text : {"m1", "m2", "m3"}) log.AddMessage(text);
    ASSERT_EQ(3, log.GetLineCount());
    EXPECT_STREQ("m2", log.GetLine(0).Text());
    EXPECT_STREQ("|", log.GetLine(1).Text());
    EXPECT_STREQ("m3", log.GetLine(2).Text());

    MessageLog five;
    for (const char* text : {"</color:1 1 0/>[a]", "b", "c"}) five.AddMessage(text);
    five.SetMaximum(9);
    MemoryStream stream;
    ASSERT_EQ(1, five.Save(stream));
    const std::vector<char> bytes = DrainChars(stream);
    MemoryStream in;
    in.Write(bytes.data(), static_cast<int>(bytes.size()));
    MessageLog back;
    ASSERT_EQ(1, back.Load(in));
    EXPECT_EQ(9, back.GetMaximum());
    ASSERT_EQ(5, back.GetLineCount());
    EXPECT_STREQ("</color:1 1 0/>[a]", back.GetLine(0).Text());
    MemoryStream again;
    ASSERT_EQ(1, back.Save(again));
    EXPECT_EQ(bytes, DrainChars(again));

    // A count larger than the lines that follow, and a negative one, fail without a large allocation.
    for (int32_t count : {0x40000000, -2}) {
        MemoryStream bad;
        five.VarStruct::Save(bad);
        WriteInt32(bad, count);
        MessageLog refused;
        EXPECT_EQ(0, refused.Load(bad));
    }
}

// The log shown on a rich-text control: binding fills it with every stored line, later messages follow.
TEST_F(PlayerTest, ABoundControlShowsTheLogAndItsNewMessages) {
    MessageLog log;
    log.AddMessage("first");
    log.AddMessage("second");
    GUIAdvText text("log");
    auto lastRun = [&text] {
        const auto& runs = text.GetLine(text.GetLineCount() - 1).runs;
        return runs.empty() ? std::string() : std::string(runs.back()->text.Text());
    };
    log.Bind(&text);
    ASSERT_GT(text.GetLineCount(), 1);
    EXPECT_STREQ("first", text.GetLine(0).runs[0]->text.Text());
    EXPECT_EQ("second", lastRun());
    const int lines = text.GetLineCount();
    log.Bind(&text);  // the same control again: nothing added
    EXPECT_EQ(lines, text.GetLineCount());
    log.AddMessage("third");
    EXPECT_GT(text.GetLineCount(), lines);
    EXPECT_EQ("third", lastRun());
    log.Bind(nullptr);
    log.AddMessage("fourth");
    EXPECT_EQ("third", lastRun());
}

TEST_F(PlayerTest, AnotherBigShipBecomesTheMothershipWhenThePilotDies) {
    GamePilot* first = AddPlayerPilot("Mothership", "Ace", "carrier");
    ShipFlight* flight = player->GetGroup()->FindFlight(InternedString("Mothership"));
    GamePilot* second = MakePilot("Hero");
    RTTI_cast<ShipCarcass>(modules->CreateCarcass("carrier"))->SetPilot(second);
    flight->AddPilot(second);
    BigShip* mothership = player->GetMothership();
    ASSERT_NE(nullptr, mothership);
    EXPECT_EQ(first->GetShip(), mothership);
    first->DeleteThis();
    EXPECT_EQ(second->GetShip(), player->GetMothership());
}

TEST_F(PlayerTest, APilotTakesTheMothershipsSeatFromThePlaceholderOrTradesPlacesWithItsPilot) {
    GamePilot* placeholder = AddPlayerPilot("Mothership", "Plain", "carrier");
    placeholder->SetName("BasePilot_Avalon");
    ShipFlight* base = placeholder->GetFlight();
    auto* mothership = RTTI_cast<ShipCarcass>(placeholder->GetShip());
    GamePilot* hero = AddPlayerPilot("Wing", "Hero", "fighter");
    ShipFlight* wing = hero->GetFlight();
    ShipCarcass* fighter = hero->GetShip();
    base->GetMember(0)->role = kRoleLeader;

    // The placeholder goes; the hero leaves its fighter and flight for its seat and its name's rest is kept.
    ASSERT_EQ(1, player->SetMothershipPilot(mothership, hero));
    EXPECT_TRUE(placeholder->IsDeleted());
    EXPECT_STREQ("_Avalon", GamePlayer::BaseAIName().Text());
    EXPECT_EQ(hero, mothership->GetPilot());
    EXPECT_EQ(mothership, hero->GetShip());
    EXPECT_EQ(nullptr, fighter->GetPilot());
    EXPECT_EQ(base, hero->GetFlight());
    EXPECT_EQ(hero, base->GetMember(0)->GetPilot());
    EXPECT_EQ(kRoleLeader, base->GetMember(0)->role) << "the seat keeps its role";
    EXPECT_EQ(nullptr, wing->FindMemberByPilot(hero));
    EXPECT_EQ(0, player->SetMothershipPilot(mothership, hero)) << "already there";

    // Another pilot trades places with the hero: the hero takes that pilot's flight and slot and no ship.
    GamePilot* ace = AddPlayerPilot("Escort", "Ace", nullptr);
    ShipFlight* escort = ace->GetFlight();
    ASSERT_EQ(1, player->SetMothershipPilot(mothership, ace));
    EXPECT_EQ(ace, mothership->GetPilot());
    EXPECT_EQ(base, ace->GetFlight());
    EXPECT_EQ(ace, base->GetMember(0)->GetPilot());
    EXPECT_EQ(escort, hero->GetFlight());
    EXPECT_EQ(hero, escort->GetMember(0)->GetPilot());
    EXPECT_EQ(nullptr, hero->GetShip());
    EXPECT_FALSE(hero->IsDeleted());
    EXPECT_STREQ("_Avalon", GamePlayer::BaseAIName().Text());
    GamePlayer::BaseAIName() = "";

    // A mothership left without a pilot: the new one leaves its old flight's slot rather than keeping it.
    mothership->SetPilot(nullptr);
    base->RemovePilot(ace);
    ASSERT_EQ(1, player->SetMothershipPilot(mothership, hero));
    EXPECT_EQ(hero, mothership->GetPilot());
    EXPECT_EQ(nullptr, hero->GetFlight());
    EXPECT_EQ(nullptr, escort->FindMemberByPilot(hero));
    EXPECT_EQ(0, escort->GetMemberCount());
}

TEST_F(PlayerTest, KillExperienceGoesToTheKillerAndTheRest) {
    std::vector<double> threats;
    scripts.functions["CalculateExpPoints"] = [&threats](const std::vector<ScriptParam::Value>& in) {
        threats.push_back(in[0].number);
        return std::vector<double>{10.0, 2.0};
    };
    GamePilot* hero = AddPlayerPilot("Wing", "Hero", "fighter");
    GamePilot* plain = AddPlayerPilot("Wing2", "Plain", "fighter");
    const float heroPoints = hero->points.Get();
    const float plainPoints = plain->points.Get();
    const int32_t kills = hero->kills.Get();
    auto* victim = RTTI_cast<ShipCarcass>(modules->CreateCarcass("carrier"));
    player->AwardKillExperience(victim, hero);
    EXPECT_EQ((std::vector<double>{4.0}), threats);
    EXPECT_EQ(kills + 1, hero->kills.Get());
    EXPECT_FLOAT_EQ(heroPoints + 10.0f, hero->points.Get());
    EXPECT_FLOAT_EQ(plainPoints + 2.0f, plain->points.Get());

    // A killer outside the group: everyone gets the others' share and no kill is counted.
    GamePilot* stranger = MakePilot("Ace");
    player->AwardKillExperience(victim, stranger);
    EXPECT_EQ(kills + 1, hero->kills.Get());
    EXPECT_FLOAT_EQ(heroPoints + 12.0f, hero->points.Get());

    player->AddExperienceToAll(10.0f);
    EXPECT_FLOAT_EQ(plainPoints + 14.0f, plain->points.Get());
    EXPECT_FLOAT_EQ(55.0f, player->GetScore1());
    EXPECT_FLOAT_EQ(55.0f, player->GetScore2());
}

// The last order that reached the pilot's AI: its kind and target's id.
std::pair<uint32_t, uint32_t> LastOrder(GamePilot* pilot) {
    const RecordingPilotAI::Heard order = RecordingPilotAI::Of(pilot)->LastOrder();
    return {order.kind, order.target};
}

TEST_F(PlayerTest, FightersGoIntoTheHangarFromEachFlightsLastSlotAndAPilotlessShipMakesRoom) {
    EXPECT_EQ(nullptr, player->GetMothershipHangar());
    EXPECT_EQ(nullptr, player->GetMothershipInventory());
    player->PlaceAllShipsIntoHangar();
    auto* carrier = RTTI_cast<BigShip>(AddPlayerPilot("Mothership", "Ace", "carrier")->GetShip());
    BigShipHangar* hangar = player->GetMothershipHangar();
    ASSERT_EQ(&carrier->GetHangar(), hangar);
    ASSERT_EQ(carrier->GetCargo(), player->GetMothershipInventory());
    // Slot 0 holds a ship without a pilot, slot 1 is free.
    auto* pilotless = RTTI_cast<ShipCarcass>(modules->CreateCarcass("interceptor"));
    ASSERT_EQ(1, hangar->PlaceShip(0, pilotless, 1));
    GamePilot* leader = AddPlayerPilot("Wing", "Hero", "interceptor");
    GamePilot* wingman = MakePilot("Plain");
    RTTI_cast<ShipCarcass>(modules->CreateCarcass("interceptor"))->SetPilot(wingman);
    ShipFlight::OfPilot(leader)->AddPilot(wingman);
    GamePilot* corvette = AddPlayerPilot("Corvettes", "Plain", "fighter");

    player->PlaceAllShipsIntoHangar();
    // The wingman's slot is walked first and takes the free slot; the leader then finds the hangar full and
    // the pilotless ship goes into the mothership's cargo to make room.
    EXPECT_EQ(1, hangar->FindShip(wingman->GetShip()));
    EXPECT_EQ(0, hangar->FindShip(leader->GetShip()));
    EXPECT_EQ(-1, hangar->FindShip(corvette->GetShip())) << "only fighters go into a hangar";
    EXPECT_EQ(0, carrier->GetCargo()->FindItemIndex("interceptor"));
    EXPECT_EQ(CommandStop::kKind, LastOrder(leader).first) << "the flight was stopped";
    EXPECT_EQ(1, RecordingPilotAI::Of(leader)->LastOrder().engage);

    // No pilotless ship left: the first fighter that finds no room ends the placement with the message.
    GamePilot* late = AddPlayerPilot("Late", "Hero", "interceptor");
    AddPlayerPilot("Later", "Plain", "interceptor");
    player->PlaceAllShipsIntoHangar();
    EXPECT_EQ(-1, hangar->FindShip(late->GetShip()));
    const std::string noRoom =
        Cp1251Literal(
            "GamePlayer::PlaceAllShipsIntoHangar(): нет места в ангаре для корабля('interceptor')\n")
            .Text();
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find(noRoom));
    EXPECT_EQ(text.find(noRoom), text.rfind(noRoom)) << "logged once: the placement ended there";
}

TEST_F(PlayerTest, TheWholeHangarLaunchesButAShipWithoutPilot) {
    EXPECT_EQ(nullptr, player->LaunchAllFromHangar()) << "no mothership";
    AddPlayerPilot("Mothership", "Ace", "carrier");
    BigShipHangar* hangar = player->GetMothershipHangar();
    auto* pilotless = RTTI_cast<ShipCarcass>(modules->CreateCarcass("interceptor"));
    GamePilot* hero = AddPlayerPilot("Wing", "Hero", "interceptor");
    ASSERT_EQ(1, hangar->PlaceShip(0, pilotless, 1));
    ASSERT_EQ(1, hangar->PlaceShip(1, hero->GetShip(), 1));

    EXPECT_EQ(hangar, player->LaunchAllFromHangar());
    EXPECT_EQ(0, hangar->FindShip(pilotless));
    EXPECT_EQ(-1, hangar->FindShip(hero->GetShip()));
    EXPECT_EQ(std::vector<GameObject*>{hero->GetShip()}, hangar->GetImplementation()->GetLaunchList());
}

TEST_F(PlayerTest, AFlightsDockedFightersLaunch) {
    GamePilot* hero = AddPlayerPilot("Wing", "Hero", "interceptor");
    ShipFlight* wing = ShipFlight::OfPilot(hero);
    player->LaunchFlightFromHangar(wing);  // no mothership: nothing to launch from

    GamePilot* ace = AddPlayerPilot("Mothership", "Ace", "carrier");
    ShipFlight* mothershipFlight = ShipFlight::OfPilot(ace);
    GamePilot* guard = MakePilot("Plain");
    RTTI_cast<ShipCarcass>(modules->CreateCarcass("interceptor"))->SetPilot(guard);
    mothershipFlight->AddPilot(guard);
    GamePilot* corvette = MakePilot("Plain");
    RTTI_cast<ShipCarcass>(modules->CreateCarcass("fighter"))->SetPilot(corvette);
    wing->AddPilot(corvette);
    BigShipHangar* hangar = player->GetMothershipHangar();
    ASSERT_EQ(1, hangar->PlaceShip(0, guard->GetShip(), 1));
    ASSERT_EQ(1, hangar->PlaceShip(1, corvette->GetShip(), 1));
    // Nothing launches for these: no flight, the mothership's own, a flight whose docked ship is no fighter.
    for (ShipFlight* flight : {static_cast<ShipFlight*>(nullptr), mothershipFlight, wing}) {
        player->LaunchFlightFromHangar(flight);
        EXPECT_EQ(0, hangar->FindShip(guard->GetShip()));
        EXPECT_EQ(1, hangar->FindShip(corvette->GetShip()));
    }

    // The flight's fighter launches; the other flight's stays.
    hangar->TakeShip(1);
    ASSERT_EQ(1, hangar->PlaceShip(1, hero->GetShip(), 1));
    player->LaunchFlightFromHangar(wing);
    EXPECT_EQ(-1, hangar->FindShip(hero->GetShip()));
    EXPECT_EQ(0, hangar->FindShip(guard->GetShip()));
    EXPECT_EQ(std::vector<GameObject*>{hero->GetShip()}, hangar->GetImplementation()->GetLaunchList());
}

TEST_F(PlayerTest, TheFlightsAreSentToTheMothershipAndEscortIt) {
    GamePilot* wing = AddPlayerPilot("Wing", "Hero", "interceptor");
    player->SendFlightsToMothership();
    player->EscortMothership();
    EXPECT_EQ(0u, LastOrder(wing).first) << "no orders without a mothership";

    GamePilot* base = AddPlayerPilot("Mothership", "Ace", "carrier");
    const uint32_t carrier = base->GetShip()->GetObjectUniqID();
    player->SendFlightsToMothership();
    EXPECT_EQ(std::make_pair(CommandComeToHangar::kKind, carrier), LastOrder(wing));
    EXPECT_EQ(PilotAIBase::kComeToHangarClassID, wing->GetAI()->GetCurrentStrategyID());
    player->EscortMothership();
    EXPECT_EQ(std::make_pair(CommandEscort::kKind, carrier), LastOrder(wing));
    EXPECT_EQ(12, wing->GetEscortState());
    EXPECT_EQ(0u, LastOrder(base).first) << "the mothership's own flight is not ordered";
}

TEST_F(PlayerTest, LeavingTheLocationPicksUpThePlayersRescuePods) {
    // A pod floating in a container, its pilot the player's or a stranger's.
    auto floating = [](GamePilot* pilot) {
        auto* pod = new RescuePodModule();
        pod->GenerateUniqID();
        pod->SetPilot(pilot);
        auto* container = new NullCarcass();
        container->GenerateUniqID();
        container->SetObject(pod);
        return container;
    };
    GamePilot* ejected = AddPlayerPilot("Wing", "Hero", nullptr);
    NullCarcass* ours = floating(ejected);
    NullCarcass* theirs = floating(MakePilot("Plain"));
    player->PrepareLeaveLocation();
    EXPECT_EQ(0, ours->IsDeleted()) << "nothing without a mothership";

    auto* carrier = RTTI_cast<BigShip>(AddPlayerPilot("Mothership", "Ace", "carrier")->GetShip());
    player->PrepareLeaveLocation();
    EXPECT_EQ(1, ours->IsDeleted());
    EXPECT_EQ(0, theirs->IsDeleted());
    // The crew knows the pilot for the player's: it is home, in base, and no pod stays in the hold.
    EXPECT_EQ(0, carrier->GetCargo()->GetItemCount());
    EXPECT_EQ(1, ejected->IsInBase());
}

TEST_F(PlayerTest, TheTeleportRunsOnTheSecondCallWithTheFirstCallsNames) {
    // Without a mothership nothing happens.
    EXPECT_EQ(1, player->TeleportToLocation("a", "b", nullptr));
    EXPECT_EQ(0, hooks.teleportPending);
    EXPECT_TRUE(hooks.gameLog.empty());
    AddPlayerPilot("Mothership", "Ace", "carrier");
    std::string from = "Sol", to = "Vega";
    EXPECT_EQ(1, player->TeleportToLocation(from.c_str(), to.c_str(), nullptr));
    EXPECT_EQ(1, hooks.teleportPending);
    EXPECT_TRUE(hooks.states.empty());
    // The texts the names came from are gone by the time the teleport runs.
    from.assign(40, 'x');
    to.assign(40, 'y');
    EXPECT_EQ(1, player->TeleportToLocation("Other", "Place", "movie"));
    EXPECT_EQ(0, hooks.teleportPending);
    EXPECT_EQ((std::vector<int32_t>{12, 18}), hooks.states);
    EXPECT_STREQ("vega", locations->currentSystemName.Text());
    EXPECT_STREQ("sol", locations->lastSystemName.Text());
    // The team went into the storage on the way.
    EXPECT_TRUE(hooks.storage.IsOpen());

    // With an ini name the game goes to the movie of that ini.
    hooks.states.clear();
    player->TeleportToLocation("Vega", "Sol", "intro");
    player->TeleportToLocation(nullptr, nullptr, nullptr);
    EXPECT_EQ((std::vector<int32_t>{12, 16}), hooks.states);
    EXPECT_EQ("intro.ini", hooks.iniName);
}

// Only a place that can be entered is travelled to: one whose folder has its script or that was left before.
// Any other is refused with a line, and nothing is asked of the game.
TEST_F(PlayerTest, TheTeleportRefusesAPlaceThatCannotBeEntered) {
    AddPlayerPilot("Mothership", "Ace", "carrier");
    String left("Harbour");
    locations->StoreLocation(left);
    const struct {
        const char* to;
        int32_t result;
    } cases[] = {
        {"no_such_location", 0}, {"", 0},     {nullptr, 0},   {"..", 0},
        {"vega\\..\\sol", 0},    {"VEGA", 1}, {"harbour", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to ? c.to : "(null)");
        const size_t before = log.Lines().size();
        EXPECT_EQ(c.result, player->TeleportToLocation("sol", c.to, nullptr));
        EXPECT_EQ(c.result, hooks.teleportPending);
        const bool said =
            log.Lines().size() > before &&
            log.Lines().back().find("(ERROR) GamePlayer::TeleportToLocation('") != std::string::npos &&
            log.Lines().back().find("'): there is no such location\n") != std::string::npos;
        EXPECT_EQ(c.result == 0, said) << log.Text();
        hooks.teleportPending = 0;
    }
    EXPECT_TRUE(hooks.states.empty());
    EXPECT_STREQ("", locations->currentSystemName.Text());
}

// Leaving by teleport puts the fighters into the hangar, where the team storage brings them back: where they
// floated no longer matters.
TEST_F(PlayerTest, TheTeleportTakesTheFightersAlongInTheHangar) {
    AddPlayerPilot("Mothership", "Ace", "carrier");
    GamePilot* hero = AddPlayerPilot("Wing", "Hero", "interceptor");
    hero->GetShip()->SetPosition({500.0f, 0.0f, 0.0f}, 1);
    player->TeleportToLocation("Sol", "Vega", nullptr);
    player->TeleportToLocation(nullptr, nullptr, nullptr);
    EXPECT_EQ(0, player->GetMothershipHangar()->FindShip(hero->GetShip()));

    LeaveWorld();
    ASSERT_EQ(1, hooks.storage.RestoreTeam());
    ShipCarcass* docked = player->GetMothershipHangar()->GetShip(0);
    ASSERT_NE(nullptr, docked);
    ASSERT_NE(nullptr, docked->GetPilot());
    EXPECT_STREQ("Hero", docked->GetPilot()->GetNameText());
    EXPECT_EQ(1, docked->Is_A(Interceptor::kClassID));
}

TEST_F(PlayerTest, TheGameEndsOnTheSecondCall) {
    EXPECT_EQ(1, player->EndGame(nullptr));
    EXPECT_TRUE(hooks.states.empty());
    EXPECT_EQ(1, player->EndGame(nullptr));
    EXPECT_EQ((std::vector<int32_t>{12, 3}), hooks.states);
    EXPECT_EQ(1, hooks.ended);
    hooks.states.clear();
    player->EndGame("final");
    player->EndGame(nullptr);
    EXPECT_EQ((std::vector<int32_t>{12, 15}), hooks.states);
    EXPECT_EQ("final.ini", hooks.iniName);
}

TEST_F(PlayerTest, TheLastMissionOfTheGameAsksForItsEndingMovie) {
    AddPlayerPilot("Mothership", "Ace", "carrier");
    ASSERT_EQ(1, player->LoadMissionList("Data\\Game\\Missions.xml"));
    hooks.current.nextEpisode = String("end_game");
    hooks.current.exitCode = 93;
    hooks.current.shortName = String("m9");
    hooks.current.number = 4;
    hooks.current.level = 6;
    hooks.current.cost = 250;
    EXPECT_EQ(1, player->MissionExit());
    EXPECT_EQ(2, hooks.movie);
    EXPECT_EQ((std::vector<int32_t>{14}), hooks.states);
    EXPECT_EQ(93, GamePlayer::s_lastExitCode);
    EXPECT_STREQ("m9", GamePlayer::s_lastMissionShortName.Text());

    // A mission without a next one stores the team and returns to the menu.
    hooks.states.clear();
    hooks.current.nextEpisode = String();
    hooks.current.exitCode = 0;
    EXPECT_EQ(1, player->MissionExit());
    EXPECT_EQ((std::vector<int32_t>{11}), hooks.states);
    EXPECT_TRUE(hooks.storage.IsOpen());
    EXPECT_EQ((std::vector<std::array<int32_t, 3>>{{93, 6, 250}, {0, 6, 250}}), hooks.missionEnds);
    // Each end names the mission completed, whose save the station owes.
    EXPECT_EQ((std::vector<int32_t>{4, 4}), hooks.completed);
}

TEST_F(PlayerTest, AMissionEndedWithoutAMissionTreeStillGoesIntoTheAftermath) {
    AddPlayerPilot("Mothership", "Ace", "carrier");
    EXPECT_EQ(1, player->MissionExit());
    EXPECT_EQ((std::vector<std::array<int32_t, 3>>{{1, 0, 0}}), hooks.missionEnds);
    EXPECT_TRUE(hooks.completed.empty());
    EXPECT_EQ((std::vector<int32_t>{11}), hooks.states);
    EXPECT_TRUE(hooks.storage.IsOpen());
}

TEST_F(PlayerTest, ThePlayersFormsRoundTripByteForByte) {
    AddPlayerPilot("Mothership", "Ace", "carrier");
    ASSERT_EQ(1, player->LoadMissionList("Data\\Game\\Missions.xml"));
    player->credits.Set(77);
    player->AddExperienceToAll(4.0f);
    player->GetMessageLog().AddMessage("shown");
    GamePlayer::s_difficulty = 7;
    GamePlayer::s_perkHintPending = 0;
    for (bool minimal : {false, true}) {
        SCOPED_TRACE(minimal ? "short form" : "full form");
        MemoryStream first;
        ASSERT_EQ(1, minimal ? player->MinimalSaveState(first) : player->SaveState(first));
        const std::vector<char> bytes = DrainChars(first);
        GamePlayer::s_difficulty = 0;
        MemoryStream in;
        in.Write(bytes.data(), static_cast<int>(bytes.size()));
        auto* back = new GamePlayer();
        ASSERT_EQ(1, minimal ? back->MinimalLoadState(in) : back->LoadState(in));
        GamePointer::ResolvePending();
        EXPECT_EQ(7, GamePlayer::s_difficulty);
        EXPECT_EQ(77, back->credits.Get());
        EXPECT_FLOAT_EQ(52.0f, back->GetScore1());
        ASSERT_NE(nullptr, back->GetMissionList());
        MemoryStream again;
        ASSERT_EQ(1, minimal ? back->MinimalSaveState(again) : back->SaveState(again));
        if (!minimal) {
            const std::vector<char> second = DrainChars(again);
            ASSERT_EQ(bytes.size(), second.size());
            for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], second[i]) << "at " << i;
        }
        back->DeleteThis();
    }
    // The difficulty that names no level is logged as such and kept.
    EXPECT_TRUE(Logged("Current Difficulty level is:NOINIT"));
    GamePlayer::s_difficulty = GamePlayer::kDifficultyNotChosen;
    GamePlayer::s_perkHintPending = 1;
}

// Each item's object name and count, in the inventory's order.
std::vector<std::pair<std::string, int32_t>> Stock(const GameModules::Inventory& inventory) {
    std::vector<std::pair<std::string, int32_t>> stock;
    for (int32_t i = 0; i < inventory.GetTotalItemCount(); ++i) {
        GameModules::InventoryItem* item = inventory.GetItemAt(i);
        stock.emplace_back(item->GetObject()->GetNameText(), item->GetCount());
    }
    return stock;
}

// Between missions the station's shop ships' holds go with the player's saved forms and come back as the
// player's stored stocks, each handed over once; a missing ship's hold is saved as none.
TEST_F(PlayerTest, TheStationsShopStocksGoWithThePlayerAndAreHandedOverOnce) {
    auto* trader = RTTI_cast<BigCarcass>(modules->CreateCarcass("carrier"));
    ASSERT_NE(nullptr, trader);
    GameModules::Inventory* hold = trader->GetCargo();
    ASSERT_EQ(1, hold->PlaceCarcass(modules->CreateCarcass("fighter"), 3));
    ASSERT_EQ(1, hold->PlaceCarcass(modules->CreateCarcass("interceptor"), 1));
    ASSERT_EQ(2u, Stock(*hold).size());
    hooks.shops[1] = hold;
    for (bool minimal : {false, true}) {
        SCOPED_TRACE(minimal ? "short form" : "full form");
        MemoryStream saved;
        ASSERT_EQ(1, minimal ? player->MinimalSaveState(saved) : player->SaveState(saved));
        auto* back = new GamePlayer();
        ASSERT_EQ(1, minimal ? back->MinimalLoadState(saved) : back->LoadState(saved));
        EXPECT_EQ(nullptr, back->TakeStoredShop(0)) << "no black market was saved";
        std::unique_ptr<GameModules::Inventory> normal = back->TakeStoredShop(1);
        ASSERT_NE(nullptr, normal);
        EXPECT_EQ(Stock(*hold), Stock(*normal));
        EXPECT_EQ(nullptr, back->TakeStoredShop(1)) << "handed over once";
        EXPECT_EQ(nullptr, back->TakeStoredShop(2));
        back->DeleteThis();
    }
    hooks.shops[1] = nullptr;
    trader->DeleteThis();
}

}  // namespace
