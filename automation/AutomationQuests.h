#pragma once
// The automation's look at the quests: the running quests with their current actions, the quest log's
// entries, the news journal's entries, the mission list and the running dialog. Main thread only.

namespace GameAutomation {

// Logs "quest <name> action <action> running <flag>" per running quest, "quest log <name> state <state>" per
// entry, "news <name> unread <flag>" per journal entry (newest first) and "new mail <flag>", "missions
// <count> current <name>" (or "none"), and "dialog <name> message <message> finished <flag>" (or "no
// dialog").
void LogQuests();

}  // namespace GameAutomation
