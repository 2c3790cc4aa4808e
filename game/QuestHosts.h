#pragma once
// The game's answers to the quests: the game's state and the current quest's text tables;
// to the news journal: the in-flight screen's game log and the hint boxes. InstallQuestHosts
// runs with the game's other hosts. Main thread only.

void InstallQuestHosts();
void RemoveQuestHosts();
