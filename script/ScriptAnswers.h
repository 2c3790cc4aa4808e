#pragma once
// The script bindings' answers to the libraries below them: a pilot made a script global and a script file
// of the game's data run, for the crew; a script file run when the script system has its state, for the
// locations; an engine trigger's event handed to the dispatcher's trigger records, for the triggers.
// InstallScriptAnswers puts them in place at start-up, after the windows' answers; the game derives its own
// answers from these classes and adds what only it knows; tests install them the same way.
//
// Main thread only.
#include "crew/CrewHooks.h"
#include "world/LocationManager.h"

class ScriptCrewAnswers : public CrewHooks {
public:
    void SetScriptPilotGlobal(const char* name, uint32_t id) override;
    int32_t ExecuteScriptFile(const char* path) override;
};

class ScriptLocationAnswers : public LocationHost {
public:
    int32_t RunScriptFile(const char* path) override;
};

void InstallScriptAnswers();
// Back to the defaults: no script state for the crew, the locations and the triggers.
void RemoveScriptAnswers();
