/*
 * Runs the player's team and its campaign: finding the mothership, seating pilots, sharing out
 * experience, and the sequences that end a mission, teleport the fleet or end the game. Most
 * actions start from GetMothership or GetGroup and do nothing when these give null. MissionExit
 * and the second step of TeleportToLocation share one path: pick up pods, dock the fighters, clear
 * the radars, store the team, then switch the game state. That order matters, because the team
 * should be stored with everyone already aboard. Save and load write and read the same fields in
 * the same sequence, so both must change together.
 */
#include "crew/GamePlayer.h"

#include "core/Console.h"
#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "crew/CrewHooks.h"
#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"
#include "crew/teams/GroupVisibility.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamStorage.h"
#include "gui/GUIStandartColors.h"
#include "render/LayerManager.h"
#include "world/BaseModule.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"
#include "world/LocationManager.h"
#include "world/NullCarcass.h"
#include "world/ScriptParam.h"

namespace {

constexpr Cp1251Literal kNoGroup("GamePlayer::GetGroup() - у игрока нет группы!\n");
// Unlike the plain message above, this text is itself the format string, so it must keep exactly
// one %s for the ship's name.
constexpr Cp1251Literal kNoRoomInHangar(
    "GamePlayer::PlaceAllShipsIntoHangar(): нет места в ангаре для корабля('%s')\n");
constexpr Cp1251Literal kPlacingFailed(
    "GamePlayer::PlaceAllShipsIntoHangar(): ошибка помещения корабля('%s') в ангар\n");
constexpr Cp1251Literal kNoCurrentMission(
    "BOOL GamePlayer::MissionExit() : GetMissionTree()->GetCurrentMission() возвращает пустую строку\n");

constexpr int32_t kRescuePodClassID = 49;
// The speech event of a pilot who made a kill.
constexpr int32_t kKillSpeechEvent = 4;
// Game states the player's sequences switch to.
constexpr int32_t kStateMenu = 3;
// These values go straight to CrewHooks::SwitchGameState, so they must stay equal to the numbers
// the game uses for its states.
constexpr int32_t kStateLoadLevel = 10;
constexpr int32_t kStateReturnToMenu = 11;
constexpr int32_t kStateLeaveLocation = 12;
constexpr int32_t kStateEndingMovie = 14;
constexpr int32_t kStateEndGameMovie = 15;
constexpr int32_t kStateLocationMovie = 16;
constexpr int32_t kStatePresplashLocation = 18;
// The ending movies are numbered from the exit codes 91 up.
constexpr int32_t kFirstEndingExitCode = 91;

// Indexed by s_difficulty from 0 to 2. LoadPlayerPart checks the range first, because -1 stands
// for no choice yet.
const char* const kDifficultyNames[] = {"EASY", "NORMAL", "HARD"};

// Calls visit(flight) for every flight of the group while visit answers true.
template <class Visit>
void ForEachFlight(ShipGroup& group, Visit visit) {
    // Null flights are skipped without ending the walk; only a visit that answers false stops it.
    for (auto flights = group.FlightsBegin(); !flights.Equals(ShipGroup::FlightsEnd()); flights.Next())
        if (ShipFlight* flight = flights.Get(); flight && !visit(*flight)) return;
}

// Calls visit(pilot) for every live pilot of every flight of the group.
template <class Visit>
void ForEachLivePilot(ShipGroup& group, Visit visit) {
    // The inner lambda always answers true, so a visit to one pilot cannot cut the walk short.
    ForEachFlight(group, [&visit](ShipFlight& flight) {
        // The walk over live pilots ends at ShipsEnd, the same end marker GetMothership uses for
        // its walk over ships.
        for (auto slots = flight.LivePilotsBegin(); !slots.Equals(ShipFlight::ShipsEnd()); slots.Next())
            if (GamePilot* pilot = slots.GetPilot()) visit(*pilot);
        return true;
    });
}

// The result can be null, so each caller tests it before storing the team.
TeamStorage* Storage() {
    return CrewHooks::Get().GetTeamStorage();
}

}  // namespace

// Static, so loading any player's saved part changes the difficulty for the whole game.
int32_t GamePlayer::s_difficulty = GamePlayer::kDifficultyNotChosen;
int32_t GamePlayer::s_perkHintPending = 1;
// MissionExit empties this first and fills it only from a current mission. Empty at the end of its
// main path means the game goes back to the menu.
String GamePlayer::s_nextLocation;
String GamePlayer::s_lastMissionShortName;
// Stays -1 until a mission with a mission list entry ends in MissionExit; the value is then kept
// until the next such ending.
int32_t GamePlayer::s_lastExitCode = -1;

String GamePlayer::AutosaveName(const String& title) {
    CrewHooks& hooks = CrewHooks::Get();
    String name = hooks.Localize("#UI_AutoSave");
    // Both localised texts go in as data, the title as an argument of the format, so a percent
    // sign in the title is not read as a format code.
    name.AppendFormat(" - %s", hooks.Localize(title.Text()).Text());
    return name;
}

// Only the entries go; the records and the new-mail flag stay as they are.
void PlayerJournal::ClearPending() {
    m_entries.clear();
}

// The layout is the record count, five texts and the unread flag for each record, the entry count,
// the entries, then the new-mail flag. Load reads exactly this order.
int PlayerJournal::Save(OutputStream& stream) {
    int result = WriteInt32(stream, static_cast<int32_t>(m_records.size()));
    for (Record& record : m_records) {
        // The results are and-ed together: one failed write makes the final answer 0, though the
        // remaining fields are still written.
        for (String& field : record.fields) result &= field.WriteToStream(stream);
        result &= WriteInt32(stream, record.unread);
    }
    result &= WriteInt32(stream, static_cast<int32_t>(m_entries.size()));
    for (String& entry : m_entries) result &= entry.WriteToStream(stream);
    return result & WriteInt32(stream, m_newMail);
}

// The old contents go before anything is read, so a failed load leaves what was read up to that
// point, not the previous journal.
int PlayerJournal::Load(InputStream& stream) {
    m_records.clear();
    m_entries.clear();
    int32_t count = 0;
    // Counts are taken item by item: a damaged one ends where the stream does.
    if (!ReadInt32(stream, count) || count < 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        // A record joins the list only after all its fields were read, so a stream that ends
        // halfway leaves no half-filled record.
        Record record;
        for (String& field : record.fields)
            if (!field.ReadFromStream(stream)) return 0;
        if (!ReadInt32(stream, record.unread)) return 0;
        m_records.push_back(record);
    }
    // The same variable now takes the number of entries; a negative count is refused here as it is
    // for the records.
    if (!ReadInt32(stream, count) || count < 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        String name;
        if (!name.ReadFromStream(stream)) return 0;
        m_entries.push_back(name);
    }
    return ReadInt32(stream, m_newMail);
}

// Only the value is registered as a member of the structure; the array and the counters are not.
PlayerExitRecord::PlayerExitRecord() : value(-1) {
    AddMember(value, "");
}

// The value is left alone; only the array and the counters are emptied.
void PlayerExitRecord::Clear() {
    entries.Clear();
    counters[0] = counters[1] = 0;
}

// The hook may give no journal. The plain PlayerJournal then takes its place, so m_journal is
// never null and the other methods use it without a test.
GamePlayer::GamePlayer() : credits(0) {
    PlayerJournal* journal = CrewHooks::Get().CreateJournal();
    m_journal.reset(journal ? journal : new PlayerJournal());
    AddMember(credits, "");
    AddMember(storedFlag, "");
    AddMember(m_exitRecord, "");
    AddMember(m_messageLog, "");
}

// Defined here because the header only forward-declares Inventory, and destroying the stored
// shops' unique_ptr needs the complete type.
GamePlayer::~GamePlayer() = default;

// The constructor creates no group. GetGroup searches for exactly the name used here, so the two
// must stay the same.
void GamePlayer::InitPlayerTeam() {
    SetName("Player");
    CreateGroup("PlayerGroup");
}

// Each failed lookup writes to the log, so code that calls this often without a group will fill
// it.
ShipGroup* GamePlayer::GetGroup() {
    ShipGroup* group = FindGroup(InternedString("PlayerGroup"));
    if (!group) LogError("%s", kNoGroup.Text());
    return group;
}

bool GamePlayer::HasPilotWithPerk(const InternedString& perk) {
    ShipGroup* group = GetGroup();
    return group && group->HavePerk(perk) != 0;
}

// The quick answer needs a cached ship that still has a pilot. Otherwise the flight is searched,
// and the first big ship with a pilot becomes the new cached one. Besides this method only
// LoadPlayerPart sets m_mothership.
BigShip* GamePlayer::GetMothership() {
    auto* cached = m_mothership.GetAs<BigShip>();
    if (cached && cached->GetPilot()) return cached;
    ShipGroup* group = GetGroup();
    ShipFlight* flight = group ? group->FindFlight(InternedString("Mothership")) : nullptr;
    if (!flight) return nullptr;
    for (auto walk = flight->ShipsBegin(); !walk.Equals(ShipFlight::ShipsEnd()); walk.Next()) {
        auto* ship = RTTI_cast<BigShip>(walk.GetShip());
        if (ship && ship->GetPilot()) {
            m_mothership = ship;
            return ship;
        }
    }
    // No big ship in the flight has a pilot, so the answer is the cached ship without one, or
    // null. A non-null result therefore does not promise a pilot.
    return cached;
}

BigShipHangar* GamePlayer::GetMothershipHangar() {
    BigShip* mothership = GetMothership();
    return mothership ? &mothership->GetHangar() : nullptr;
}

GameModules::Inventory* GamePlayer::GetMothershipInventory() {
    BigShip* mothership = GetMothership();
    return mothership ? mothership->GetCargo() : nullptr;
}

BigShipHangar* GamePlayer::LaunchAllFromHangar() {
    BigShipHangar* hangar = GetMothershipHangar();
    if (!hangar) return nullptr;
    for (int32_t i = 0; i < hangar->GetSlotCount(); ++i) hangar->LaunchShip(i);
    return hangar;
}

void GamePlayer::LaunchFlightFromHangar(ShipFlight* flight) {
    if (!flight || flight->GetName() == ShipFlight::MothershipName()) return;
    for (int32_t n = 0; n < flight->GetShipCount(); ++n) {
        ShipCarcass* ship = flight->GetShipByNumber(n);
        // Empty numbers and ships that are not interceptors are passed over, while a missing
        // hangar ends the whole walk.
        if (!ship || !ship->Is_A(Interceptor::kClassID)) continue;
        BigShipHangar* hangar = GetMothershipHangar();
        if (!hangar) return;
        hangar->LaunchShip(hangar->FindShip(ship));
    }
}

void GamePlayer::SendFlightsToMothership() {
    BigShip* mothership = GetMothership();
    ShipGroup* group = mothership ? GetGroup() : nullptr;
    if (!group) return;
    ForEachFlight(*group, [mothership](ShipFlight& flight) {
        // The mothership's flight is recognised by name here, while EscortMothership compares with
        // the flight of the mothership's actual pilot.
        if (flight.GetName() != ShipFlight::MothershipName()) flight.GetAIControl().Dock(mothership);
        return true;
    });
}

void GamePlayer::EscortMothership() {
    BigShip* mothership = GetMothership();
    ShipGroup* group = mothership ? GetGroup() : nullptr;
    if (!group) return;
    // Taken once before the walk, so that the flight flying the mothership is not told to escort
    // its own ship.
    const ShipFlight* own = ShipFlight::OfPilot(mothership->GetPilot());
    ForEachFlight(*group, [mothership, own](ShipFlight& flight) {
        if (&flight != own) flight.GetAIControl().Escort(mothership);
        return true;
    });
}

// One string for the whole program, created at the first call. The reference lets
// SetMothershipPilot write to it.
String& GamePlayer::BaseAIName() {
    static String name;
    return name;
}

// Both sides are read before anything changes, then the old pilot is moved or deleted, and only
// then does the new pilot take the ship, the flight and the slot. For example, with A in the
// mothership at slot 0 of flight F and B at slot 2 of flight G, A ends in slot 2 of G without the
// ship and B in slot 0 of F with it.
int32_t GamePlayer::SetMothershipPilot(ShipCarcass* mothership, GamePilot* pilot) {
    if (!mothership || !pilot) return 0;
    auto* current = RTTI_cast<GamePilot>(mothership->GetPilot());
    if (current == pilot) return 0;
    // The seat: the current pilot's flight and member slot, taken before anyone moves.
    ShipFlight* flight = current ? current->GetFlight() : nullptr;
    // Found through the current pilot, so it must be looked up before that pilot is deleted or
    // given another flight.
    FlightMember* seat = flight ? flight->FindMemberByPilot(current) : nullptr;
    const String name(current ? current->GetNameText() : "");
    // The prefix has nine letters, hence the length test and the offset of 9 below. The name
    // "BasePilot_07" matches in any case and leaves "_07" as the kept name.
    if (current && name.Length() >= 9 && String(name.Left(9)).MakeUpper().EqualsText("BASEPILOT")) {
        // The rest of the name must be copied before DeleteThis, because the text is read from the
        // pilot itself.
        BaseAIName() = String(current->GetNameText() + 9);
        current->DeleteThis();
        if (ShipCarcass* old = pilot->GetShip()) old->SetPilot(nullptr);
        RemovePilot(pilot);
    } else {
        ShipFlight* otherFlight = pilot->GetFlight();
        FlightMember* otherSeat = otherFlight ? otherFlight->FindMemberByPilot(pilot) : nullptr;
        // The pilot's old ship lets go of him first, so that two ships do not name the same pilot
        // once he is seated.
        if (ShipCarcass* old = pilot->GetShip()) old->SetPilot(nullptr);
        if (current) {
            // When the incoming pilot had no flight, otherFlight is null and the outgoing pilot is
            // left without one too.
            current->SetFlight(otherFlight);
            if (otherSeat) otherSeat->SetPilot(current);
            mothership->SetPilot(nullptr);
        } else if (otherSeat) {
            // Nobody takes the seat left behind: it goes, or the old flight would keep a member whose pilot
            // no longer names it.
            otherFlight->RemovePilot(pilot);
        }
    }
    mothership->SetPilot(pilot);
    // The flight and the slot are those read at the start. They are null when the seat was empty
    // or its pilot belonged to no flight.
    pilot->SetFlight(flight);
    if (seat) seat->SetPilot(pilot);
    return 1;
}

ColorValue GamePlayer::GetGroupColourName(int32_t index) {
    // The default covers negative indices and those above 6, which match neither branch below.
    String name("ColorGroupNoSelect");
    if (index == 0) {
        name = String("ColorGroupBase");
    } else if (index >= 1 && index <= 6) {
        name.Format("ColorGroup%d", index);
    }
    return GUIStandartColors::Instance().GetColor(name.Text());
}

// The script takes the victim's threat and gives back two numbers, read from index 1: the killer's
// share and the share of every other live pilot. These are full amounts for each pilot, not a sum
// to divide.
void GamePlayer::AwardKillExperience(ShipCarcass* victim, GamePilot* killer) {
    if (!victim) return;
    ShipGroup* group = GetGroup();
    if (!group) return;
    ScriptParam call(2, "CalculateExpPoints", 1);
    call.PushNumber(victim->threat.Get());
    call.Execute();
    const float killerShare = call.GetNumber(1);
    const float othersShare = call.GetNumber(2);
    // Set only when the killer is met among the group's live pilots. Otherwise the pilots still
    // receive the others' share, but no destroyed ship is recorded.
    bool ours = false;
    ForEachLivePilot(*group, [&](GamePilot& pilot) {
        if (&pilot == killer) {
            ours = true;
            pilot.kills.Set(pilot.kills.Get() + 1);
            pilot.PlayReplica(kKillSpeechEvent);
            pilot.AddExperience(killerShare);
        } else {
            pilot.AddExperience(othersShare);
        }
    });
    if (!ours) return;
    // Kills are gathered by ship name and the threat comes from the first one. Two ships named
    // "Raider" with threats 12 and 15 leave one record with count 2 and value 12.
    const String name(victim->GetNameText());
    for (DestroyedShips& record : m_destroyedShips) {
        if (!record.ship.EqualsText(name.Text())) continue;
        ++record.count;
        return;
    }
    m_destroyedShips.push_back({name, 1, victim->threat.Get()});
}

// Each pilot gets the whole amount, and the scores do not depend on the number of pilots: an
// amount of 10 gives every pilot 10 and adds 5 to each score. Without the group the scores do not
// grow either.
void GamePlayer::AddExperienceToAll(float amount) {
    ShipGroup* group = GetGroup();
    if (!group) return;
    ForEachLivePilot(*group, [amount](GamePilot& pilot) { pilot.AddExperience(amount); });
    m_score1 += amount * 0.5f;
    m_score2 += amount * 0.5f;
}

// A value of 0 is refused because GetMothershipRecordValue uses 0 to say that no record was made.
int32_t GamePlayer::SetMothershipRecord(int32_t value) {
    BigShip* mothership = GetMothership();
    if (!mothership || value == 0) return 0;
    m_recordShip = mothership;
    m_recordValue = value;
    return 1;
}

int32_t GamePlayer::LoadMissionList(const char* fileName) {
    if (m_missions && m_missions->IsFromFile(fileName)) return 1;
    // The old list is released before the new one is read, so after a failure the player has no
    // list at all. Pointers to its missions end here as well.
    m_missions.reset();
    std::unique_ptr<PlayerMissionList> list(CrewHooks::Get().CreateMissionList());
    if (!list || !list->ReadFromFile(fileName)) return 0;
    // The journal is reached only after a successful read; when the same file was already loaded,
    // neither the news nor the pending entries are touched.
    m_missions = std::move(list);
    m_journal->ReloadNews();
    m_journal->ClearPending();
    return 1;
}

// Only the dialog is closed here. MissionExit, TeleportToLocation and EndGame each clear the exit
// record themselves right after this call.
void GamePlayer::CloseRunningDialog() {
    CrewHooks& hooks = CrewHooks::Get();
    if (hooks.IsDialogRunning()) hooks.CloseRunningDialog();
}

std::unique_ptr<GameModules::Inventory> GamePlayer::TakeStoredShop(int32_t which) {
    if (which < 0 || which > 1) return nullptr;
    // The move leaves the slot null, so a second call for the same shop gives null.
    return std::move(m_storedShops[which]);
}

// There are three ways out: a fleet with a mothership outside the tutorial is stored and goes on
// or returns to the menu, a tutorial level leads to the second one or out to the menu, and a
// player without a mothership gets an ending movie or the menu.
int32_t GamePlayer::MissionExit() {
    CrewHooks& hooks = CrewHooks::Get();
    CloseRunningDialog();
    s_nextLocation = String();
    m_exitRecord.Clear();
    // This points into the mission list, so it must not be used once another mission is made
    // current or another list is loaded.
    const PlayerMissionList::Mission* mission = m_missions ? m_missions->GetCurrentMission() : nullptr;
    const int32_t tutorial = hooks.GetTutorialLevel();

    if (GetMothership() && tutorial == 0) {
        if (!m_missions) {
            // A game without a mission tree (its locations' scripts end the mission) still has its
            // aftermath; the ending script's call counts as the mission's success.
            hooks.RecordMissionEnd(1, 0, 0);
        } else if (!mission) {
            LogError("%s", kNoCurrentMission.Text());
        } else {
            // The mission's texts are copied: making another mission current may replace it.
            const PlayerMissionList::Mission ended = *mission;
            hooks.RecordMissionEnd(ended.exitCode, ended.level, ended.cost);
            hooks.RecordCompletedMission(ended.number);
            s_nextLocation = ended.nextMission;
            // An empty next mission closes the statistics here, before the exit codes below can
            // also empty s_nextLocation.
            if (s_nextLocation.IsEmpty()) hooks.FinaliseStatistics();
            s_lastExitCode = ended.exitCode;
            s_lastMissionShortName = ended.shortName;
            m_missions->ApplyExitNews(ended.exitCode);
            if (ended.nextEpisode.IsEmpty()) {
                // With these two exit codes the game returns to the menu even when the mission
                // names a next one, which then does not become current.
                if (ended.exitCode == 8 || ended.exitCode == 9) {
                    s_nextLocation = String();
                } else if (!ended.nextMission.IsEmpty()) {
                    hooks.TellStatisticsNextMission(1);
                    // The path of the level comes from the mission that has just become current,
                    // so this must come before the level is set.
                    m_missions->SetCurrentMission(ended.nextMission.Text());
                    if (const PlayerMissionList::Mission* next = m_missions->GetCurrentMission())
                        hooks.SetLevelToLoad(next->missionPath);
                }
            } else if (ended.nextEpisode.EqualsText("end_game")) {
                // Movies count from 0: exit code 91 asks for movie 0 and 93 for movie 2. This way
                // out returns at once, without docking the ships or storing the team.
                hooks.RequestEndingMovie(ended.exitCode - kFirstEndingExitCode);
                hooks.SwitchGameState(kStateEndingMovie);
                return 1;
            } else {
                m_journal->ClearPending();
                // A next episode named "episode2.xml" gives "Data\Game\episode2.xml". Loading it
                // does not change s_nextLocation, so a mission that names an episode but no next
                // mission still ends in the menu.
                String file("Data\\Game\\");
                ended.nextEpisode.AppendTo(file);
                LoadMissionList(file.Text());
            }
        }
        // Pods are picked up first, then fighters dock, and the team is stored last, so that it is
        // stored with rescued pilots and ships aboard.
        PrepareLeaveLocation();
        PlaceAllShipsIntoHangar();
        if (ShipGroup* group = GetGroup()) group->GetSight().ClearRadars();
        if (TeamStorage* storage = Storage()) storage->StoreTeam();
        hooks.EndMovie();
        if (s_nextLocation.IsEmpty()) {
            hooks.MarkNoNextLocation();
            hooks.SwitchGameState(kStateReturnToMenu);
            return 1;
        }
        if (BigShip* mothership = GetMothership()) {
            // Reached only when a next mission follows, as the way to the menu has already
            // returned. Energy is set to its maximum and the current hit points to the full value.
            mothership->energy.Set(mothership->GetMaxEnergy());
            mothership->SetCurrentHitPoints(mothership->GetHitPoints());
        }
        // Going on takes two switches in this order, the menu state and then the loading of the
        // level; a finished game makes only the first.
        hooks.SwitchGameState(kStateReturnToMenu);
        hooks.SwitchGameState(kStateLoadLevel);
        return 1;
    }

    if (tutorial != 0) {
        // Level 1 leads on to the second tutorial level. Any other non-zero level clears the
        // tutorial markers and leaves through the console command.
        if (tutorial == 1) {
            hooks.MarkSecondTutorialDue();
            hooks.SetLevelToLoad(String("level_0_02"));
            hooks.SwitchGameState(kStateReturnToMenu);
            hooks.SwitchGameState(kStateLoadLevel);
        } else {
            hooks.ClearTutorialMarkers();
            if (Console* console = Root::GetConsole()) console->Execute(String("exit_to_menu"), 1, 0);
        }
        return 1;
    }

    if (GetMothership()) return 1;
    // The mothership is gone here. A last episode still has its ending movie unless the exit code
    // is 1; every other case goes to the menu. The mission pointer is still valid, since the
    // branch that changes the list was not taken.
    if (mission && mission->nextEpisode.EqualsText("end_game") && mission->exitCode != 1) {
        hooks.RequestEndingMovie(mission->exitCode - kFirstEndingExitCode);
        hooks.SwitchGameState(kStateEndingMovie);
    } else {
        hooks.ClearTutorialMarkers();
        if (Console* console = Root::GetConsole()) console->Execute(String("exit_to_menu"), 1, 0);
    }
    return 1;
}

// The pending flag tells the two steps apart. In the second step the arguments are not used, only
// the names kept by the first, but the mothership must exist and not be exploding both times.
int32_t GamePlayer::TeleportToLocation(const char* from, const char* to, const char* ini) {
    CrewHooks& hooks = CrewHooks::Get();
    BigShip* mothership = GetMothership();
    if (!mothership) {
        // The team travels aboard its mothership.
        LogWarning("GamePlayer::TeleportToLocation('%s'): the player has no mothership\n", to ? to : "");
        return 1;
    }
    if (mothership->IsExplosionRunning()) return 1;
    if (!hooks.IsTeleportPending()) {
        // A place that cannot be entered would strand the fleet where no save of it can be loaded again.
        LocationManager* locations = Root::GetLocationManager();
        if (locations && !locations->CanLoadLocation(to)) {
            LogError("GamePlayer::TeleportToLocation('%s'): there is no such location\n", to ? to : "");
            return 0;
        }
        // The names are copied: the scripts' texts they come from may be gone by the time the teleport runs.
        m_teleportFrom = String(from ? from : "");
        m_teleportTo = String(to ? to : "");
        m_teleportIni = String(ini ? ini : "");
        hooks.RequestTeleport();
        hooks.OnTeleportRequested();
        return 1;
    }
    // Cleared before the work starts, so a later call counts as a new request.
    hooks.ClearTeleportPending();
    if (LocationManager* locations = Root::GetLocationManager()) {
        // The location being left is stored under its own name, so this must happen before
        // currentSystemName is overwritten with the destination below.
        String name(locations->currentSystemName);
        locations->StoreLocation(name);
    }
    CloseRunningDialog();
    m_exitRecord.Clear();
    hooks.ClearLevelValue();
    // The same order as in MissionExit: pods, fighters, radars, then the stored team. All of it
    // needs the location's objects, so it comes before the state switch.
    PrepareLeaveLocation();
    PlaceAllShipsIntoHangar();
    if (ShipGroup* group = GetGroup()) group->GetSight().ClearRadars();
    hooks.AbortMovie();
    if (TeamStorage* storage = Storage()) storage->StoreTeam();
    if (LocationManager* locations = Root::GetLocationManager()) {
        // Both names are put into lower case, so "System_A" is kept as "system_a" whatever
        // spelling the script used.
        locations->lastSystemName = m_teleportFrom;
        locations->lastSystemName.MakeLower();
        locations->currentSystemName = m_teleportTo;
        locations->currentSystemName.MakeLower();
    }
    // Leaving the location deletes its objects, this player among them: nothing of it is read afterwards.
    const String video(m_teleportIni);
    hooks.SwitchGameState(kStateLeaveLocation);
    if (!video.IsEmpty()) {
        // The name comes without its extension: "jump" becomes "jump.ini". It is set before the
        // movie state is requested; without a name the game goes to the presplash state instead.
        String name(video);
        name.AppendFormat("%s", ".ini");
        hooks.SetIniName(name);
        hooks.SwitchGameState(kStateLocationMovie);
    } else {
        hooks.SwitchGameState(kStatePresplashLocation);
    }
    return 1;
}

int32_t GamePlayer::EndGame(const char* ini) {
    CrewHooks& hooks = CrewHooks::Get();
    // The first call only keeps the name and asks for the end; the work is done by the call that
    // finds the request pending. Unlike a teleport, it neither docks ships nor stores the team.
    if (!hooks.IsGameEndPending()) {
        m_teleportIni = String(ini ? ini : "");
        hooks.RequestGameEnd();
        return 1;
    }
    hooks.ClearGameEndPending();
    hooks.EndMovie();
    CloseRunningDialog();
    m_exitRecord.Clear();
    hooks.ClearLevelValue();
    // Leaving the location deletes its objects, this player among them: nothing of it is read afterwards.
    const String video(m_teleportIni);
    hooks.SwitchGameState(kStateLeaveLocation);
    if (video.IsEmpty()) {
        hooks.SetGameEnded();
        hooks.SwitchGameState(kStateMenu);
    } else {
        String name(video);
        name.AppendFormat("%s", ".ini");
        hooks.SetIniName(name);
        hooks.SwitchGameState(kStateEndGameMovie);
        hooks.SetGameEnded();
    }
    return 1;
}

// The mothership's cargo may be missing; the pods are then left where they are, but the pilots'
// state is still updated.
void GamePlayer::PrepareLeaveLocation() {
    BigShip* mothership = GetMothership();
    if (!mothership) return;
    if (GameModules::Inventory* hold = mothership->GetCargo()) PickUpRescuePods(*hold);
    // All groups of the team are walked, not only "PlayerGroup". Pilots whose state is 2 get 1,
    // and other states stay as they are.
    for (auto groups = GroupsBegin(); !groups.Equals(GroupsEnd()); groups.Next()) {
        ShipGroup* group = groups.Get();
        if (!group) continue;
        ForEachLivePilot(*group, [](GamePilot& pilot) {
            if (pilot.IsInBase() == 2) pilot.SetInBase(1);
        });
    }
}

// A container counts only if it holds a module of the rescue pod class, the pod has a passenger,
// and that passenger is a pilot of this very team. Pods of other teams stay in space.
void GamePlayer::PickUpRescuePods(GameModules::Inventory& hold) {
    LayerManager* layers = Root::GetLayerManager();
    Layer* hulls = layers ? layers->GetLayer(LAYER_GAMECARCAS) : nullptr;
    if (!hulls) return;
    LayerIterator walk(hulls);
    while (LayerObject* member = walk.Next()) {
        // The static cast is not checked at run time, so it relies on every member of this layer
        // being a BaseCarcass; the RTTI cast then picks out the containers.
        auto* container = RTTI_cast<NullCarcass>(static_cast<BaseCarcass*>(member));
        // An object marked as deleted can still be met in the layer, so it is skipped here.
        if (!container || container->IsDeleted()) continue;
        auto* pod = RTTI_cast<BaseModule>(container->GetObject());
        PodPassenger* passenger = pod && pod->Is_A(kRescuePodClassID) ? pod->GetPodPassenger() : nullptr;
        auto* pilot = passenger ? RTTI_cast<GamePilot>(passenger->GetPilot()) : nullptr;
        if (pilot && pilot->GetTeam() == this) hold.PickUpNullCarcass(container);
    }
}

void GamePlayer::PlaceAllShipsIntoHangar() {
    BigShip* mothership = GetMothership();
    if (!mothership) return;
    ShipGroup* group = GetGroup();
    if (!group) return;
    BigShipHangar& hangar = mothership->GetHangar();
    // Each ship of a flight in turn, from its last slot; false ends the whole placement.
    auto place = [&](ShipFlight& flight, int32_t slot) {
        flight.GetAIControl().Stop();
        ShipCarcass* ship = flight.GetMember(slot)->GetShip();
        // An empty slot, a ship of another class and a ship already in the hangar all count as
        // done, so the walk goes on.
        if (!ship || !ship->Is_A(Interceptor::kClassID) || hangar.FindShip(ship) >= 0) return true;
        if (!hangar.HasFreeSlot()) {
            // A pilotless ship makes room only when the cargo can take it.
            GameModules::Inventory* hold = mothership->GetCargo();
            // Without cargo the answer is -1, as if no pilotless ship were found. Past the test
            // below, hold is therefore never null.
            const int32_t pilotless = hold ? hangar.FindPilotlessShip() : -1;
            if (pilotless < 0) {
                LogError(kNoRoomInHangar.Text(), ship->GetNameText());
                return false;
            }
            // Taking the ship out frees the slot that the fighter needs next, and the ship goes on
            // as one item of cargo.
            hold->AddObject(hangar.TakeShip(pilotless), 1);
        }
        if (!hangar.ReplacePilotlessShip(ship, 1)) {
            LogError(kPlacingFailed.Text(), ship->GetNameText());
            return false;
        }
        // The flight is told only after the placement has succeeded, and the ship is named by its
        // unique id, not by a pointer.
        ComponentMessage placed{kMessageIntoCarrier, nullptr, static_cast<intptr_t>(ship->GetObjectUniqID()),
                                0};
        flight.HandleMessage(placed);
        return true;
    };
    ForEachFlight(*group, [&place](ShipFlight& flight) {
        if (flight.GetName() == ShipFlight::MothershipName()) return true;
        // Walking down means that a member leaving the flight during its own turn would not shift
        // the slots still to come. A false answer passes through ForEachFlight and stops the other
        // flights too.
        for (int32_t i = flight.GetMemberCount() - 1; i >= 0; --i)
            if (!place(flight, i)) return false;
        return true;
    });
}

void GamePlayer::OpenTradeStationDialog(const char* shop) {
    CrewHooks& hooks = CrewHooks::Get();
    // With the window open the call only closes it, and the shop named in that call is ignored.
    if (hooks.IsTradeStationDialogOpen()) {
        hooks.CloseTradeStationDialog();
        return;
    }
    hooks.OpenTradeStationDialog(shop ? shop : "");
}

// Each optional part is preceded by a flag of 1 or 0, which LoadPlayerPart uses to decide whether
// to read it. Any change to the order or the fields must be made in both methods.
int GamePlayer::SavePlayerPart(OutputStream& stream) {
    // The cached pointer is written as it stands, without a new search; 0 stands for no
    // mothership.
    BigShip* mothership = m_mothership.GetAs<BigShip>();
    int result = WriteInt32(stream, mothership ? static_cast<int32_t>(mothership->GetObjectUniqID()) : 0);
    result &= WriteInt32(stream, m_missions ? 1 : 0);
    if (m_missions) result &= m_missions->Save(stream);
    result &= m_journal->Save(stream);
    // Between missions the station's shop ships' stocks go with the player; elsewhere there are none.
    for (int32_t which = 0; which < 2; ++which) {
        GameModules::Inventory* stock = CrewHooks::Get().GetStationTraderCargo(which);
        result &= WriteInt32(stream, stock ? 1 : 0);
        if (stock) result &= stock->MinimalSaveState(stream);
    }
    result &= WriteInt32(stream, s_difficulty);
    result &= WriteFloat(stream, m_score1);
    result &= WriteFloat(stream, m_score2);
    return result & WriteInt32(stream, s_perkHintPending);
}

// The reading stops at the first failure in the list, the journal or the stocks. What was read
// before stays in the player, so after a 0 its state is only partly replaced.
int GamePlayer::LoadPlayerPart(InputStream& stream, bool logDifficulty) {
    if (!GamePointer::LoadFromStream(stream, m_mothership)) return 0;
    m_missions.reset();
    int32_t flag = 0;
    if (!ReadInt32(stream, flag)) return 0;
    if (flag == 1) {
        std::unique_ptr<PlayerMissionList> list(CrewHooks::Get().CreateMissionList());
        if (!list || !list->Load(stream)) {
            LogError("GamePlayer: the saved mission list cannot be read\n");
            return 0;
        }
        // The list is handed over only after it was read whole; until then the player has none.
        m_missions = std::move(list);
    }
    if (!m_journal->Load(stream)) return 0;
    // The slots are filled in the order in which the stocks were saved and wait there for
    // TakeStoredShop. A flag other than 1 leaves the slot empty.
    for (auto& shop : m_storedShops) {
        shop.reset();
        if (!ReadInt32(stream, flag)) return 0;
        if (flag != 1) continue;
        auto stock = std::make_unique<GameModules::Inventory>();
        if (!stock->MinimalLoadState(stream)) {
            LogError("GamePlayer: a shop's saved stock cannot be read\n");
            return 0;
        }
        shop = std::move(stock);
    }
    int result = ReadInt32(stream, s_difficulty);
    if (logDifficulty) {
        // The range test keeps -1 and other stray values from indexing the table; they are logged
        // as "NOINIT".
        const char* name = s_difficulty >= 0 && s_difficulty <= 2 ? kDifficultyNames[s_difficulty] : "NOINIT";
        LogInfo("Current Difficulty level is:%s\n", name);
    }
    result &= ReadFloat(stream, m_score1);
    result &= ReadFloat(stream, m_score2);
    return result & ReadInt32(stream, s_perkHintPending);
}

// The team's part comes first in the stream, and if it fails nothing of the player's part is
// written.
int GamePlayer::SaveState(OutputStream& stream) {
    if (!GameTeam::SaveState(stream)) return 0;
    return SavePlayerPart(stream);
}

int GamePlayer::LoadState(InputStream& stream) {
    if (!GameTeam::LoadState(stream)) return 0;
    return LoadPlayerPart(stream, true);
}

int GamePlayer::MinimalSaveState(OutputStream& stream) {
    if (!GameTeam::MinimalSaveState(stream)) return 0;
    // Called for its effect, not its result: it refreshes the cached mothership, whose id
    // SavePlayerPart then writes.
    GetMothership();
    return SavePlayerPart(stream);
}

int GamePlayer::MinimalLoadState(InputStream& stream) {
    if (!GameTeam::MinimalLoadState(stream)) return 0;
    // The player's part is the same as in the full form; only the log line about the difficulty is
    // left out.
    return LoadPlayerPart(stream, false);
}
