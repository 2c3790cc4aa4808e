#pragma once
// The script library's answers to the triggers below it: an engine trigger's event goes to the dispatcher's
// trigger records. InstallScriptAnswers puts them in place at start-up, after the mission's; tests install
// them the same way. Main thread only.

void InstallScriptAnswers();
void RemoveScriptAnswers();
