#pragma once
// The script system: the one Lua state of the program (Lua 5.1 running scripts written for Lua 4.0), the
// whole script interface registered on it (ScriptRegistration), the runs of script files, texts and named
// functions, the script state kept in saved games, and the values the bindings share. Root holds it as
// g_ScriptDispatcher. Without a state (one that could not open, logged) every operation does nothing and
// returns 0. Every run leaves the Lua stack as it found it. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/String.h"

class InputStream;
class Lua40Files;
class Lua40State;
class OutputStream;
class ScriptTrigger;
class TriggerEvent;
struct lua_State;

class ScriptDispatcher {
public:
    // Opens the state (files through the virtual file system) with the base globals GetLength, RAND and
    // RANDF, and registers the services' globals, classes and constants.
    ScriptDispatcher();
    ~ScriptDispatcher();
    ScriptDispatcher(const ScriptDispatcher&) = delete;
    ScriptDispatcher& operator=(const ScriptDispatcher&) = delete;

    // Registers the dispatcher's own globals, trigger classes and constants, last of all; Root calls it right
    // after construction (a second call does nothing).
    void RegisterScriptInterface();
    // The state; null when it could not open.
    lua_State* GetState() const;

    // Runs the text as a chunk: 1 when it ran without a Lua error and the value on top afterwards reads as a
    // number other than 0 (a text such as "1" counts), else 0.
    int32_t ExecuteScriptString(const char* text);
    // Calls the global function of the name without arguments, judged as ExecuteScriptString judges a text;
    // 0 (logged) when the global is no function.
    int32_t ExecuteScriptFunction(const char* name);
    // 1 when the global of the name is a function.
    int32_t IsScriptFunction(const char* name);

    // Appends the star systems' names to SystemNameList.
    void ValidateList();
    // Whether an entry of SystemNameList begins with the text (case-sensitive; an empty text matches any).
    bool ValidateSystem(const String& text) const;

    // The script section of a saved game: the globals block, the trigger records, BaseAIName. 1 when every
    // transfer succeeded.
    int OnSaveState(OutputStream& stream);
    int OnLoadState(InputStream& stream);
    // Before a load or a new level: the trigger records go and the data globals are cleared; functions,
    // constants and the reserved names stay. 1; 0 without a state.
    int ClearScriptState();

    // Offers an engine trigger's event to the trigger records in order and takes the event, which stays the
    // current trigger context; 1 when a record fired (the later ones are not offered it), else the context
    // flag (0 once a record was offered it).
    int32_t OnTriggerEvent(TriggerEvent* event);
    // The current trigger context's event; null before the first.
    const TriggerEvent* GetCurrentTriggerEvent() const { return m_currentEvent.get(); }
    // The first record of the id, or whose engine trigger has the id; null when none.
    ScriptTrigger* FindTriggerById(uint32_t id) const;
    ScriptTrigger* FindTriggerByObject(uint32_t id) const;
    // Takes the record out of the list and destroys it (once the event being offered is done with it).
    void RemoveTrigger(ScriptTrigger* record);

    // The message box that ShowMsgBox opened answers here with its button: 1 runs the first button's
    // function, 2 the second's, after turning the mothership back from the portal when the box asked about
    // a teleport. What the function reports; any other result is given back unchanged.
    int32_t OnMsgBoxResult(int32_t result);
    // The names of the script functions of the box's buttons (the second empty for a box of one button), and
    // whether the box asks whether to go through a portal. Not saved.
    String MsgBoxFirstFunction;
    String MsgBoxSecondFunction;
    int32_t MsgBoxTeleport = 0;

    // The suffix of the base pilot's name ("BasePilot" + it), set by AttachNewBaseAI: the player's own value
    // (GamePlayer::BaseAIName), which the station reads when it makes a base pilot, saved with the scripts.
    // Empty when the dispatcher is made.
    String& BaseAIName;
    // The mothership's name set by the scripts, and whether the in-flight screen has yet to take it.
    String MothershipCaption;
    int32_t MothershipCaptionChanged = 0;
    // Set when the scripts replaced the player's mothership; the location state clears it.
    int32_t MothershipReplaced = 0;
    // 1 while the trigger records are offered an event.
    int32_t TriggerContextFlag = 0;
    std::vector<std::unique_ptr<ScriptTrigger>> TriggerRecords;
    std::vector<String> SystemNameList;

private:
    bool m_registered = false;
    std::unique_ptr<TriggerEvent> m_currentEvent;
    int32_t m_dispatching = 0;
    std::vector<std::unique_ptr<ScriptTrigger>> m_removedTriggers;
    std::unique_ptr<Lua40Files> m_files;
    std::unique_ptr<Lua40State> m_state;
};

// The call text of a script function: "return " + name + "();".
inline constexpr const char* kCallTextPrefix = "return ";
inline constexpr const char* kCallTextSuffix = "();";

// Runs a script file of the game's data through Root's dispatcher: logs "ExecuteScriptFile - <path>"; 1
// when the file was read and ran without a Lua error; 0 for a missing file (logged), an empty file, a
// script error, or no state.
int32_t ExecuteScriptFile(const char* path);
