#pragma once
// What the game's screens need of the game above them: its counted pause and time mode, its states, its
// texts, the current profile and its saved games, and the starts of a game. The game installs one host at
// start-up; without one nothing is paused, there is no profile and nothing starts. Main thread only.
#include <cstdint>
#include <vector>

#include "core/String.h"

class BigCarcass;
class ObjSelector;
class ScriptQuestList;

// The options of a profile that the screens show and change (the profile keeps them in "profile.info").
struct ProfileOptions {
    int32_t no_hints = 0;
    int32_t enemy_detected_pause = 0;
    int32_t enemy_destroyed_pause = 0;
    int32_t ship_armor_50_procent_pause = 0;
    int32_t mothership_armor_20_procent_pause = 0;
    int32_t player_ship_destroyed_pause = 0;
    int32_t startAllShips = 0;
    int32_t enableAllRockets = 0;
    int32_t showHealthBars = 0;
    int32_t autosaveOn = 0;
    int32_t saveSelectionCameraType = 0;
    int32_t setIconsQZStyle = 0;
    int32_t confirmUnDock = 0;
    // The automatic-pause switch; never stored: interface input states switch it off while they run, and
    // every automatic pause needs it on.
    int32_t pauseMaster = 1;
};

// The program-wide flags that say the mothership's base name may have changed, as the mothership panel reads
// and clears them; a member is null where the game keeps no such flag.
struct MothershipNameFlags {
    int32_t* newGame = nullptr;          // 1 at start-up and again when a new game starts
    int32_t* replaced = nullptr;         // the scripts declared another ship the mothership
    int32_t* locationEntered = nullptr;  // a location was entered
    int32_t* captionChanged = nullptr;   // the scripts gave the mothership a caption
    const String* caption = nullptr;
};

// One saved game as the save and load windows list it.
struct SavedGameEntry {
    String saveName;   // the name it was saved under
    String fileName;   // the name that finds its file
    String placeName;  // the location (or level) it was saved in
    String timeText;   // when it was written, in local time
};

class GameUIHost {
public:
    virtual ~GameUIHost() = default;

    static GameUIHost* Get();
    // Null removes it.
    static void Install(GameUIHost* host);

    // The counted pause, the time mode (0 paused, 1 normal) and the pause reset.
    virtual void BeginPause() = 0;
    virtual void EndPause() = 0;
    virtual void ResetPause() = 0;
    virtual void SetTimeMode(int32_t mode) = 0;
    // The time mode: 0 paused, 1 normal, 2 to 4 two, four and eight times as fast.
    virtual int32_t GetTimeMode() const { return 1; }
    // The game's user-pause flag (set by the pause button, so that the next pause request resumes).
    virtual void SetUserPause(int32_t on) {}
    // The current profile's automatic-pause switch (never stored): every automatic pause needs it on.
    virtual void SetAutoPauseEnabled(int32_t on) {}
    // Which tutorial runs (1 or 2; 0 for none) and whether the level is a tutorial level.
    virtual int32_t GetTutorialNumber() const { return 0; }
    virtual int32_t IsTutorialLevel() const { return 0; }
    // The current game state's id (0 for none) and a switch of the state (nothing when it is current).
    virtual int32_t GetCurrentStateId() const = 0;
    virtual void SwitchState(int32_t id) = 0;
    // The shop ship the station between missions trades from (0 the normal shop, 1 the black market); null in
    // any other state, where a station visit's own shop trades.
    virtual BigCarcass* GetStationTrader(int32_t market) const { return nullptr; }
    // A text of the SYSTEM table by its key ("MBT_EXIT"); empty when the table lacks it.
    virtual String GetSystemText(const char* key) = 0;

    // The current profile's options and name; 0 (and both untouched) without a current profile.
    virtual int32_t GetProfileOptions(ProfileOptions& options, String& name) = 0;
    // Writes the options into the current profile and saves its "profile.info"; 0 without a profile or when
    // the file cannot be written.
    virtual int32_t SetProfileOptions(const ProfileOptions& options) = 0;
    // 1 when the current profile wants the hint of the key shown (hints on, not shown before); the key is
    // then remembered as shown.
    virtual int32_t TakeHint(const char* key) = 0;
    // The number of saved games of the current profile.
    virtual int32_t CountSavedGames() = 0;

    // The current profile's saved games, newest first; none without a profile.
    virtual std::vector<SavedGameEntry> ListSavedGames() { return {}; }
    // Whether the file that SaveGame writes for the name exists.
    virtual int32_t SavedGameExists(const String& name) { return 0; }
    // Removes the file that SaveGame writes for the name; 1 when it existed and was removed.
    virtual int32_t DeleteSavedGame(const String& name) { return 0; }
    // Removes the listed save of that file name (SavedGameEntry::fileName) itself; 1 when it existed.
    virtual int32_t DeleteListedGame(const String& fileName) { return DeleteSavedGame(fileName); }
    // Writes the running game under the name; 1 when it was written completely.
    virtual int32_t SaveGame(const String& name) { return 0; }
    // The same as a quick save, numbered in the cycle of the automatic saves.
    virtual int32_t QuickSave(const String& name) { return SaveGame(name); }
    // Opens the save and asks the game to load it (the current state hands over to the load); 0 when it
    // cannot be opened.
    virtual int32_t LoadSavedGame(const String& name) { return 0; }
    // The system's reason the last save could not be written ("No space left on device"); empty when it is
    // not known.
    virtual String LastSaveWriteError() { return String(); }
    // The save name of the newest quick save, the one numbered highest (file times cannot tell saves made
    // within one second apart); empty when there is none.
    virtual String LatestQuickSaveName() { return String(); }

    // Whether the running game is the tutorial, and its setting from a saved game (the tutorial's step
    // starts again).
    virtual int32_t IsTutorial() const = 0;
    virtual void SetTutorial(int32_t on) {}
    // The game's active object selector (the world's, or the overlay map's while it is shown); null before a
    // game starts.
    virtual ObjSelector* GetObjSelector() const { return nullptr; }
    // Where the game keeps the flags of the mothership's base name.
    virtual MothershipNameFlags GetMothershipNameFlags() { return {}; }
    // The game's quest log entries; null while there is no game.
    virtual ScriptQuestList* GetQuestList() const { return nullptr; }
    // Shows (1) or hides (0) the game's overlay map with its own camera: 1 when it changed, 0 when it already
    // was so, -1 when no game has a map.
    virtual int32_t ShowMap(int32_t show) { return -1; }
    // Whether the console's g_cheats is on; switching the program-wide infinite energy, its new state.
    virtual int32_t AreCheatsOn() const { return 0; }
    virtual int32_t ToggleInfiniteEnergy() { return 0; }
    // Starts: loading the newest saved game (1 when it starts), the tutorial, a new game at a difficulty.
    virtual int32_t ContinueNewestSave() = 0;
    virtual void StartTutorial() = 0;
    virtual void StartNewGame(int32_t difficulty) = 0;
};

// What the player reads when a save fails: the localised "#UI_SaveError", then the reason in parentheses:
// the text of reasonKey when one is given, else the system's reason when the host knows it.
String SaveErrorText(GameUIHost* host, const char* reasonKey = nullptr);
