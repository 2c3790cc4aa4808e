#pragma once
// The game as the screens see it: a pause depth, a time mode, a state id with the switches asked for, and an
// optional current profile whose options the screens read and write, the saves counted, the tutorial flag,
// the difficulty of the new game started, the active object selector and the quest log's entries.
#include <cstdint>
#include <string>
#include <vector>

#include "gameui/hud/GameUIHost.h"

class RecordingGameHost : public GameUIHost {
public:
    void BeginPause() override { ++pauseDepth; }
    void EndPause() override { --pauseDepth; }
    void ResetPause() override { pauseDepth = 0; }
    void SetTimeMode(int32_t mode) override { timeMode = mode; }
    int32_t GetCurrentStateId() const override { return stateId; }
    void SwitchState(int32_t id) override { switches.push_back(id); }
    String GetSystemText(const char*) override { return String(); }
    int32_t GetProfileOptions(ProfileOptions& options, String& name) override {
        if (!hasProfile) return 0;
        options = profile;
        name = "Player";
        return 1;
    }
    int32_t SetProfileOptions(const ProfileOptions& options) override {
        if (!hasProfile) return 0;
        profile = options;
        ++profileWrites;
        return 1;
    }
    int32_t TakeHint(const char*) override { return 0; }
    int32_t CountSavedGames() override { return savedGames; }
    int32_t IsTutorial() const override { return tutorial; }
    void SetTutorial(int32_t on) override { tutorial = on; }
    int32_t GetTimeMode() const override { return timeMode; }
    void SetAutoPauseEnabled(int32_t on) override { autoPause = on; }
    ObjSelector* GetObjSelector() const override { return selector; }
    int32_t ContinueNewestSave() override {
        loads.push_back("(newest)");
        return 0;
    }
    String LatestQuickSaveName() override { return String(latestQuickSave); }
    int32_t LoadSavedGame(const String& name) override {
        loads.push_back(name.Text());
        return 1;
    }
    void StartTutorial() override {}
    void StartNewGame(int32_t chosen) override { difficulty = chosen; }
    int32_t AreCheatsOn() const override { return cheats; }
    MothershipNameFlags GetMothershipNameFlags() override { return nameFlags; }
    int32_t ToggleInfiniteEnergy() override { return infiniteEnergy = !infiniteEnergy; }
    ScriptQuestList* GetQuestList() const override { return questList; }

    int pauseDepth = 0;
    int32_t tutorial = 0;
    int32_t savedGames = 0;
    int32_t difficulty = -1;
    ObjSelector* selector = nullptr;
    int32_t timeMode = 1;
    int32_t autoPause = 1;
    int32_t stateId = 3;
    std::vector<int32_t> switches;
    int32_t hasProfile = 0;
    ProfileOptions profile;
    int profileWrites = 0;
    int32_t cheats = 0;
    int32_t infiniteEnergy = 0;
    const char* latestQuickSave = "";
    // The save names asked to load, "(newest)" for the newest save.
    std::vector<std::string> loads;
    MothershipNameFlags nameFlags;
    ScriptQuestList* questList = nullptr;
};
