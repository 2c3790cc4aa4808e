#pragma once
// The automation's look at the quests: the running quests with their current actions, the quest log's entries
// and the running dialog. Main thread only.

namespace GameAutomation {

// Logs "quest <name> action <action> running <flag>" per running quest, "quest log <name> state <state>" per
// entry, and "dialog <name> message <message> finished <flag>" (or "no dialog").
void LogQuests();

}  // namespace GameAutomation
