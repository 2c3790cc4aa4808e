/*
 * Holds the game's teams in one list of counted slots, with a second counted pointer that keeps
 * the player at hand. Lookups by name or id walk the list in order and pass over deleted teams, so
 * a deleted team's name is free again for CreateTeam. GetPlayer refills the player pointer from
 * the list when it no longer leads to a live player. Saving writes ids only, the player's first
 * and then the list's, and loading reads them in the same order.
 */
#include "crew/teams/TeamManager.h"

#include "core/Console.h"
#include "core/Cp1251Literal.h"
#include "core/FileName.h"
#include "core/Log.h"
#include "core/Quaternion.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/VFS.h"
#include "core/Vec3.h"
#include "crew/CrewHooks.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/PointerList.h"
#include "crew/teams/ShipGroup.h"
#include "world/BigCarcass.h"

namespace {

// Serves as the format of a log call with the path as its argument, so its single %s must stay.
constexpr Cp1251Literal kScriptMissing("TeamManager::PlacePlayerTeam: файл '%s' не найден!\n");

// A role's entry sits at role - 1, so the order of the table is the numbering: role 4 reads index
// 3, "TaskToBase". The range checks use a literal 7 and must change together with the table.
struct RoleName {
    const char* task;
    const char* caption;
};

// Role 4's caption key begins with two '#': it goes to the localisation as it stands.
constexpr RoleName kRoles[] = {
    {"TaskLeader", "#UI_PM_Leader"},     {"TaskAttack", "#UI_PM_Attack"},
    {"TaskDefence", "#UI_PM_Defend"},    {"TaskToBase", "##UI_PM_ToBase"},
    {"TaskStealth", "#UI_PM_Cloacking"}, {"TaskMissileDefence", "#UI_PM_MissleDefence"},
    {"TaskRepair", "#UI_PM_Repair"},
};

int32_t DumpTeamsCommand(Console&, ConsoleValueList&) {
    if (TeamManager* teams = Root::GetTeamManager()) teams->DumpTeams();
    return 1;
}

}  // namespace

TeamManager::TeamManager() = default;

// The command goes before the teams do, so the console cannot start a dump of a list being
// cleared.
TeamManager::~TeamManager() {
    if (Console* console = Root::GetConsole()) console->Unregister("__team_dump");
    Clear();
}

void TeamManager::Init() {
    if (Console* console = Root::GetConsole())
        console->RegisterCommand("__team_dump", DumpTeamsCommand, ConsoleArgList());
}

void TeamManager::FreeSlots() {
    m_teams.DeleteAll();
}

// The loop runs only for an empty name and ends once a free one is chosen: with "Team1" and
// "Team2" alive it gives "Team3". A given name that is taken returns the existing team as it is.
GameTeam* TeamManager::CreateTeam(const char* name) {
    String chosen(name ? name : "");
    for (int32_t n = 1; chosen.IsEmpty(); ++n) {
        String candidate;
        candidate.Format("Team%d", n);
        if (!TeamExists(candidate.Text())) chosen = candidate;
    }
    if (GameTeam* existing = FindTeam(InternedString(chosen.Text()))) return existing;
    auto* team = new GameTeam();
    team->GenerateUniqID();
    team->SetName(chosen.Text());
    m_teams.Append(new GamePointer(team));
    return team;
}

int32_t TeamManager::CreatePlayer() {
    // Peek still shows a player marked deleted; releasing it here drops the count held on it
    // before a new one is made.
    if (m_player.Peek() && m_player.Peek()->IsDeleted()) m_player.Release();
    if (m_player.Get() || FindTeam(InternedString("Player"))) return 0;
    auto* player = new GamePlayer();
    player->GenerateUniqID();
    player->InitPlayerTeam();
    m_player = player;
    m_teams.Append(new GamePointer(player));
    return 1;
}

GameTeam* TeamManager::FindTeam(const InternedString& name) {
    if (name.IsNull()) return nullptr;
    return FindLiveMember<GameTeam>(m_teams,
                                    [&name](const GameTeam& team) { return team.GetName() == name; });
}

GameTeam* TeamManager::FindTeamByUID(uint32_t uid) {
    if (uid == 0) return nullptr;
    return FindLiveMember<GameTeam>(m_teams,
                                    [uid](const GameTeam& team) { return team.GetObjectUniqID() == uid; });
}

bool TeamManager::TeamExists(const char* name) {
    return FindTeam(InternedString(name)) != nullptr;
}

// The search uses Peek rather than FindLiveMember because it must also notice a deleted "Player"
// for the log. A live team of that name but another class ends the search.
GamePlayer* TeamManager::GetPlayer() {
    if (auto* cached = m_player.GetAs<GamePlayer>()) return cached;
    // The first live team of the name decides; a deleted one is reported when there is no live one.
    const InternedString name("Player");
    bool named = false;
    for (int32_t i = 0; i < m_teams.Count(); ++i) {
        GameObject* team = m_teams.GetAt(i)->Peek();
        if (!team || team->GetName() != name) continue;
        named = true;
        if (team->IsDeleted()) continue;
        auto* player = RTTI_cast<GamePlayer>(team);
        if (!player) break;
        m_player = player;
        return player;
    }
    if (named) LogError("Team with name 'Player' is not GamePlayer class!!!\n");
    return nullptr;
}

// Looks among the game objects by id, not through m_teams; the checked cast turns an object of
// another class into null.
ShipGroup* TeamManager::FindGroupByUID(uint32_t uid) {
    return RTTI_cast<ShipGroup>(FindGameObjectByUID(uid));
}

ShipFlight* TeamManager::FindFlightByUID(uint32_t uid) {
    return RTTI_cast<ShipFlight>(FindGameObjectByUID(uid));
}

// A group name found in several teams gives the first of them in list order.
InternedString TeamManager::GetGroupOwnerTeamName(const InternedString& group) {
    if (group.IsNull()) return InternedString();
    GameTeam* owner =
        FindLiveMember<GameTeam>(m_teams, [&group](GameTeam& team) { return team.FindGroup(group); });
    return owner ? owner->GetName() : InternedString();
}

String TeamManager::GetRoleTaskName(int32_t role) {
    return role >= 1 && role <= 7 ? String(kRoles[role - 1].task) : String();
}

String TeamManager::GetRoleCaption(int32_t role) {
    return role >= 1 && role <= 7 ? CrewHooks::Get().Localize(kRoles[role - 1].caption) : String();
}

// Takes one of two ways: a new start runs the level's script and leaves position and rotation
// unused, while any other start needs a stored team and answers 0 without one.
int32_t TeamManager::PlacePlayerTeam(const Vec3& position, const Quaternion& rotation) {
    CrewHooks& hooks = CrewHooks::Get();
    if (hooks.IsNewStart()) {
        // The level's name becomes a folder: only a plain name stays inside the scripts' folder.
        const String level = hooks.GetCurrentLevelName();
        if (!IsPlainFileName(level.Text())) {
            LogError("TeamManager::PlacePlayerTeam: refused level name '%s'\n", level.Text());
            return 0;
        }
        String path;
        path.Format("DATA\\Scripts\\%s\\player.script", level.Text());
        if (!VFS::Exists(path.Text())) {
            LogWrite(kScriptMissing.Text(), path.Text());
            return 0;
        }
        if (!hooks.ExecuteScriptFile(path.Text())) return 0;
        hooks.ReadCurrentLOC();
        return 1;
    }
    if (!hooks.HasStoredTeam()) return 0;
    if (!hooks.RestoreStoredTeam()) return 0;
    hooks.ReadCurrentLOC();
    // The player is fetched after the restore, so that the restored team is the one found. A
    // missing player or mothership skips the placing but still gives 1.
    GamePlayer* player = GetPlayer();
    if (BaseCarcass* mothership = player ? player->GetMothership() : nullptr) {
        mothership->SetPosition(position, 1);
        mothership->SetOrientation(rotation, 1);
    }
    return 1;
}

// Each slot leaves the list before its team is marked deleted, and is freed even when its target
// is already gone.
void TeamManager::Clear() {
    while (!m_teams.IsEmpty()) {
        GamePointer* slot = m_teams.RemoveAt(0);
        if (GameObject* team = slot->Get()) team->DeleteThis();
        delete slot;
    }
    m_player.Release();
}

void TeamManager::DumpTeams() {
    Console* console = Root::GetConsole();
    if (!console) return;
    console->Print("</color:1 1 .1/>*** TeamManager: dump all teams ***");
    int32_t items = 0;
    for (TeamIterator walk = TeamsBegin(); !walk.Equals(TeamsEnd()); walk.Next()) {
        if (GameTeam* team = walk.Get()) {
            team->Dump();
            ++items;
        }
    }
    console->Print("*** TeamManager: dump all teams end (%d items) ***", items);
}

// The bitwise & lets the list be written even when the player's id failed, and the purge keeps
// dead teams out of the count.
int TeamManager::SaveState(OutputStream& stream) {
    int result = m_player.Save(stream);
    PurgeDeadPointers(m_teams);
    return result & SavePointerList(stream, m_teams);
}

int TeamManager::LoadState(InputStream& stream) {
    int result = GamePointer::LoadFromStream(stream, m_player);
    return LoadPointerList(stream, m_teams) ? result : 0;
}
