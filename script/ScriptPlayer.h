#pragma once
// The player's globals: credits and experience, the team kept between locations, the hangar, teleports, the
// ends of the mission and the game, quests, recruits, routes and the screen log. A binding given what it
// cannot use logs its line and returns nothing. Main thread only.

struct lua_State;

namespace ScriptPlayer {

int SetPlayerCredits(lua_State* L);
int AddPlayerCredits(lua_State* L);
int SubPlayerCredits(lua_State* L);
int GetPlayerCredits(lua_State* L);
int AddPlayerExperience(lua_State* L);
int FixTeam(lua_State* L);
int PlacePlayerShipsToHangar(lua_State* L);
int TeleportToLocation(lua_State* L);
int CustomTeleportate(lua_State* L);
int Exit(lua_State* L);
int EndGame(lua_State* L);
int OutputToScreenLog(lua_State* L);
int Pause(lua_State* L);
int SetNormalTimeMode(lua_State* L);
int AddPost(lua_State* L);
int RemovePost(lua_State* L);
int TradeStationDlg(lua_State* L);
int PatrolStationDlg(lua_State* L);
int Terminate(lua_State* L);
int AddPilotToPlayer(lua_State* L);
int PlaceModule(lua_State* L);
int QuestActionDone(lua_State* L);
int QuestStart(lua_State* L);
int QuestChoice(lua_State* L);
int SetQuestLabel(lua_State* L);
int GetQuestLabel(lua_State* L);
int ClearQuestLabel(lua_State* L);
int GetPlayerQuestState(lua_State* L);
int ClearQuests(lua_State* L);
int RecruitsPayRequest(lua_State* L);
int RecruitsPayTest(lua_State* L);
int RecruitsSetMinCount(lua_State* L);
int RecruitsSetMaxCount(lua_State* L);
int RecruitsGetMsgDlgText(lua_State* L);
int RecruitsCanProcessLocation(lua_State* L);
int GetRecruitGroupName(lua_State* L);
int GetLevelDifficult(lua_State* L);
int GetCarcassCountInSphere(lua_State* L);
int GetPrevMissionExitCode(lua_State* L);
int AutoSave(lua_State* L);
int GetPilot(lua_State* L);
int CreateRoute(lua_State* L);
int ClearRoute(lua_State* L);
int GetOwnerTeamOfGroup(lua_State* L);
int GetGroupByName(lua_State* L);

}  // namespace ScriptPlayer
