/*
 * Registers the game's console commands and variables and supplies the handlers behind them. A
 * variable's handler reads the value the console holds, corrects or refuses it where needed, and
 * copies it to a global, the engine, the game or the MainINI settings; a command acts directly on
 * objects reached through Root. Handlers look these objects up on each call and accept null, since
 * a variable's handler also runs at registration, when some may not exist yet. Game registers its
 * entries in two steps, the profile variable is registered separately, and
 * UnregisterConsoleEntries removes the names in kGameEntries.
 */
#include "game/GameConsole.h"

#include "core/Console.h"
#include "core/Format.h"
#include "core/HashStringCache.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/ScreenLog.h"
#include "game/Game.h"
#include "game/persist/UserProfile.h"
#include "game/persist/UserProfileManager.h"
#include "game/states/GameState.h"
#include "gameui/hud/DrawPointer.h"
#include "gameui/hud/GameInterface.h"
#include "render/Engine3D.h"
#include "render/MeshObject.h"
#include "render/PixelFormat.h"
#include "render/RenderKernel.h"
#include "render/TextureManager.h"
#include "script/ScriptDispatcher.h"

int32_t g_ShowInvisible = 0;
int32_t g_AIShowState = 0;

namespace {

// The names the game registers, in the order the destructor removes them.
const char* const kGameEntries[] = {
    "quit",
    "gr_init_resolution",
    "gr_showmissbound",
    "gr_ambient",
    "gr_showfps",
    "gr_togglefps",
    "gr_showfpscounter",
    "__pstr_dump",
    "__clear_slog",
    "ai_showstate",
    "g_showinvisible",
    "ai_showpointers",
    "ai_togglepointers",
    kCurrentProfileVariable,
    "texture_detail",
    "mip_mapping",
    "g_cheats",
};

// The variable's first value when one was assigned; registration also calls the handlers of variables that
// have no value yet, and those keep their start values.
bool FirstValue(ConsoleVariable& variable, ConsoleValue*& value) {
    // The pointer is tested before the type because the list may have no first value. The caller's
    // pointer is written even when the result is false, so use it only after true.
    value = variable.values.GetAt(0);
    return value != nullptr && value->type != CONSOLE_UNASSIGNED;
}

// The variable's first value limited to the setting's range (the range main.ini's value has too), written
// back (and logged) when it was outside, so the saved line holds what the game uses and never the value
// refused; false when no value was assigned.
bool ClampedFirstValue(ConsoleVariable& variable, int32_t low, int32_t high, int32_t& out) {
    ConsoleValue* value;
    if (!FirstValue(variable, value)) return false;
    const int32_t number = value->GetInt();
    // With a range of 0..3, 7 gives 3 and -2 gives 0; 2 passes unchanged and is neither logged nor
    // written back.
    out = number < low ? low : (number > high ? high : number);
    if (out != number) {
        LogError("Console: %i is outside %i..%i for '%s'; %i is used\n", number, low, high,
                 variable.name.Text(), out);
        value->SetInt(out);
    }
    return true;
}

int32_t DumpStringCache(Console& console, ConsoleValueList&) {
    HashStringCache::Instance()->Dump();
    console.Print("@tab@</color:1 1 .1/>PStrCache status dumped to LOG-file");
    return 1;
}

int32_t ClearScreenLog(Console&, ConsoleValueList&) {
    if (ScreenLog* log = Root::GetScreenLog()) log->Clear();
    return 1;
}

int32_t Quit(Console&, ConsoleValueList&) {
    Game* game = Root::GetGame();
    // The switch is skipped when the game is already in the quit state, so repeating the command
    // there does not enter it again.
    if (game && game->GetCurrentStateId() != STATE_QUIT) game->SwitchState(STATE_QUIT);
    return 1;
}

int32_t SetShowInvisible(Console&, ConsoleVariable& variable) {
    ConsoleValue* value;
    if (FirstValue(variable, value)) g_ShowInvisible = value->AsBool() ? 1 : 0;
    return 1;
}

// Needs exactly one value and returns 0 otherwise. A single unassigned value returns 1 and leaves
// the cheats flag as it was.
int32_t SetCheats(Console&, ConsoleVariable& variable) {
    static bool s_offBefore = false;
    ConsoleValue* value;
    if (variable.values.Count() != 1) return 0;
    if (!FirstValue(variable, value)) return 1;
    const int32_t on = value->AsBool() ? 1 : 0;
    if (Game* game = Root::GetGame()) game->cheats = on;
    if (on) {
        LogInfo("ExecuteScriptFile - DATA\\Scripts\\Quests\\active.script\n");
    } else {
        // The first "off" writes no log line, later ones do. s_offBefore is never cleared, so off,
        // on, off logs the active line and then the inactive one.
        if (s_offBefore) LogInfo("ExecuteScriptFile - DATA\\Scripts\\Quests\\inactive.script\n");
        s_offBefore = true;
    }
    return 1;
}

// Checks width, height and bit depth and writes corrections back into the variable's own values,
// not to the engine, so whoever reads the variable next finds the corrected numbers. With fewer
// than four values the list is left untouched.
int32_t SetInitResolution(Console&, ConsoleVariable& variable) {
    ConsoleValueList& values = variable.values;
    if (values.Count() < 4) return 1;
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    // Both are copied before the corrections below, so the error message can still name the
    // refused size.
    const int32_t width = values.GetAt(0)->GetInt();
    const int32_t height = values.GetAt(1)->GetInt();
    const bool fits = width >= kMinWindowWidth && width <= kMaxWindowSide && height >= kMinWindowHeight &&
                      height <= kMaxWindowSide;
    // 0 asks for the screen's size (800x600 before the device exists); a size no window could have gets it
    // too.
    if (!fits) {
        // Both sides are replaced together: on a 1920x1080 screen, 1024x0 becomes 1920x1080, not
        // 1024x1080.
        values.GetAt(0)->SetInt(kernel ? kernel->GetPrimaryWidth() : 800);
        values.GetAt(1)->SetInt(kernel ? kernel->GetPrimaryHeight() : 600);
    }
    // A zero on either side is a request for the screen's size and is not logged; 100x100 is an
    // error and is.
    if (!fits && width != 0 && height != 0)
        LogError(
            "Console: %ix%i is not a window size (%ix%i to %ix%i) for 'gr_init_resolution'; %ix%i is used\n",
            width, height, kMinWindowWidth, kMinWindowHeight, kMaxWindowSide, kMaxWindowSide,
            values.GetAt(0)->GetInt(), values.GetAt(1)->GetInt());
    const int32_t depth = values.GetAt(2)->GetInt();
    if (depth != 16 && depth != 32) {
        // A depth such as 24 gives way to that of the primary format. Without a kernel, or when
        // the format reports no bits, 16 is used.
        int32_t bits = kernel ? GetPixelFormatInfo(kernel->GetPrimaryFormat()).bitsPerPixel : 16;
        values.GetAt(2)->SetInt(bits > 0 ? bits : 16);
    }
    return 1;
}

// The settings and the texture manager are updated independently, so a missing one does not keep
// the level from the other.
int32_t SetTextureDetail(Console&, ConsoleVariable& variable) {
    int32_t level;
    if (!ClampedFirstValue(variable, 0, 3, level)) return 1;
    if (MainINI* settings = Root::GetMainINI()) settings->TextureDetail = level;
    if (TextureManager* textures = Root::GetTextureManager()) textures->SetQualityIndex(level);
    return 1;
}

int32_t SetMipMapping(Console&, ConsoleVariable& variable) {
    ConsoleValue* value;
    MainINI* settings = Root::GetMainINI();
    // On is stored as -1 and off as 1, so code reading this setting must not treat it as a zero or
    // nonzero flag.
    if (FirstValue(variable, value) && settings) settings->TextureMipLevels = value->AsBool() ? -1 : 1;
    return 1;
}

int32_t SetAnisotropy(Console&, ConsoleVariable& variable) {
    int32_t level;
    MainINI* settings = Root::GetMainINI();
    // The clamp stands first in the condition, so an out-of-range value is corrected in the
    // variable even when there are no settings to receive it. SetFSAA relies on the same order.
    if (ClampedFirstValue(variable, 0, 4, level) && settings) settings->TextureAnisotropy = level;
    return 1;
}

int32_t SetFSAA(Console&, ConsoleVariable& variable) {
    int32_t level;
    MainINI* settings = Root::GetMainINI();
    if (ClampedFirstValue(variable, 0, 4, level) && settings) settings->FSAA = level;
    return 1;
}

int32_t SetCameraRocking(Console&, ConsoleVariable& variable) {
    ConsoleValue* value;
    MainINI* settings = Root::GetMainINI();
    if (FirstValue(variable, value) && settings) settings->CameraRocking = value->AsBool() ? 1 : 0;
    return 1;
}

int32_t SetAIShowState(Console&, ConsoleVariable& variable) {
    ConsoleValue* value;
    if (FirstValue(variable, value)) g_AIShowState = value->AsBool() ? 1 : 0;
    return 1;
}

// The interface's map pointers follow the helper pointers.
void ShowMapPointers() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->mapPointersShown = g_AIShowPointers;
}

int32_t SetAIShowPointers(Console&, ConsoleVariable& variable) {
    ConsoleValue* value;
    if (FirstValue(variable, value)) g_AIShowPointers = value->AsBool() ? 1 : 0;
    // Runs even when no value was assigned, so registering the variable also copies the current
    // flag to the interface, if there is one.
    ShowMapPointers();
    return 1;
}

int32_t ToggleAIPointers(Console&, ConsoleValueList&) {
    // Changes the global directly instead of going through SetAIShowPointers, so the interface has
    // to be brought in line here as well.
    g_AIShowPointers = g_AIShowPointers ? 0 : 1;
    ShowMapPointers();
    return 1;
}

int32_t SetShowMissBound(Console&, ConsoleVariable& variable) {
    ConsoleValue* value;
    if (FirstValue(variable, value)) MeshObject::s_showBounds = value->AsBool() ? 1 : 0;
    return 1;
}

int32_t SetShowFps(Console&, ConsoleVariable& variable) {
    ConsoleValue* value;
    Engine3D* engine = Root::GetEngine3D();
    // The flag lives in the engine, so without one the call changes nothing and still returns 1.
    if (FirstValue(variable, value) && engine) engine->m_showFps = value->AsBool() ? 1 : 0;
    return 1;
}

int32_t ToggleFps(Console& console, ConsoleValueList&) {
    Engine3D* engine = Root::GetEngine3D();
    // Sends a console line instead of setting the engine's flag, so the change passes through the
    // gr_showfps variable and its handler: with the display on, "gr_showfps 0" is executed.
    if (engine) console.ExecuteF("gr_showfps %d", engine->m_showFps ? 0 : 1);
    return 1;
}

int32_t PrintFps(Console& console, ConsoleValueList&) {
    Engine3D* engine = Root::GetEngine3D();
    const double fps = engine ? engine->GetFramesPerSecond() : 0.0;
    console.Print("@tab@</color:1 1 .1/>current FPS value is: %.2f", fps);
    return 1;
}

// Runs the text as a Lua chunk; without a script state the result is false.
int32_t RunScript(Console& console, ConsoleValueList& args) {
    ScriptDispatcher* scripts = Root::GetScriptDispatcher();
    // The argument count is tested before GetAt(0), so a call without text gives 0 and prints
    // false, just as a missing dispatcher does.
    const int32_t result =
        scripts && args.Count() > 0 ? scripts->ExecuteScriptString(args.GetAt(0)->AsString().Text()) : 0;
    console.Print(result ? "@tab@</color:0 1 0/>Script result = true"
                         : "@tab@</color:1 0 0/>Script result = false");
    return result;
}

// Makes the named profile current. Returns 0 for any value count other than one and for a refused
// name; a single unassigned value returns 1 and changes nothing, so registration can run before a
// name is set.
int32_t SetCurrentProfile(Console&, ConsoleVariable& variable) {
    if (variable.values.Count() != 1) {
        LogWrite("ARG 0\n");
        return 0;
    }
    ConsoleValue* value;
    if (!FirstValue(variable, value)) return 1;
    Game* game = Root::GetGame();
    UserProfileManager* profiles = game ? game->GetProfiles() : nullptr;
    const String name = value->AsString();
    // An empty name skips the validity check and is passed on to SetCurrentProfile.
    if (!name.IsEmpty() && !IsValidProfileName(name.Text())) {
        // No profile can have that name: it is refused, the current profile stays, and the name is never
        // written back.
        LogErrorOnScreen("Console: '%s' is not a profile name for '%s'; refused\n",
                         Excerpt(name.Text()).Text(), kCurrentProfileVariable);
        // The variable already holds the refused text, so it has to be overwritten: with the
        // current profile's name if there is one, otherwise as unassigned, which FirstValue
        // reports as no value.
        const char* current = profiles ? profiles->CurrentProfileName() : nullptr;
        if (current)
            value->SetString(String(current));
        else
            value->Reset(CONSOLE_UNASSIGNED);
        return 0;
    }
    if (profiles) profiles->SetCurrentProfile(name.Text());
    return 1;
}

ConsoleArgList Flag(const char* name) {
    return ConsoleArgList().Add(CONSOLE_BOOL, name, 1);
}

ConsoleArgList Integer(const char* name) {
    return ConsoleArgList().Add(CONSOLE_INT, name, 1);
}

// A flag whose setting exists before its variable: a first start without a stored value begins from the
// setting, and the configuration file then records it.
void RegisterFlag(Console& console, const char* name, ConsoleChangeHandler handler, const char* argument,
                  int32_t current) {
    const ConsoleArgList args = Flag(argument);
    const float initial = current ? 1.0f : 0.0f;
    // Seeding has to come before registration, because registering calls the handler, which should
    // find a value by then.
    console.SeedVariable(name, args, &initial, 1);
    console.RegisterVariable(name, handler, args, 1);
}

}  // namespace

void Game::RegisterFirstConsoleEntries() {
    Console* console = Root::GetConsole();
    if (!console) return;
    // Set after the null check, so the flag is not raised when there was no console to register
    // with.
    m_consoleEntriesRegistered = true;
    const ConsoleArgList none;
    console->RegisterCommand("__pstr_dump", DumpStringCache, none);
    console->RegisterCommand("__clear_slog", ClearScreenLog, none);
    console->RegisterCommand("quit", Quit, none);
    // The developer flags are seeded from their globals. The variables registered directly get no
    // seed, so their handlers leave the settings alone until a value is assigned.
    RegisterFlag(*console, "g_showinvisible", SetShowInvisible, "flag", g_ShowInvisible);
    console->RegisterVariable("g_cheats", SetCheats, Flag("flag"), 0);
    console->RegisterVariable("gr_init_resolution", SetInitResolution,
                              ConsoleArgList()
                                  .Add(CONSOLE_INT, "XRes", 1)
                                  .Add(CONSOLE_INT, "YRes", 1)
                                  .Add(CONSOLE_INT, "BitDepth", 1)
                                  .Add(CONSOLE_BOOL, "FullScreen", 1),
                              0);
    console->RegisterVariable("texture_detail", SetTextureDetail, Integer("detail_level"), 0);
    console->RegisterVariable("mip_mapping", SetMipMapping, Flag("flag"), 0);
    console->RegisterVariable("texture_anisotropy", SetAnisotropy, Integer("anisotropy_level"), 0);
    console->RegisterVariable("fsaa", SetFSAA, Integer("fsaa_level"), 0);
    // Declared as an integer, but SetCameraRocking reduces it to 0 or 1, so 5 is stored in the
    // settings as 1.
    console->RegisterVariable("camera_rocking", SetCameraRocking, Integer("camera_rocking"), 0);
    RegisterFlag(*console, "ai_showstate", SetAIShowState, "flag", g_AIShowState);
    RegisterFlag(*console, "ai_showpointers", SetAIShowPointers, "flag", g_AIShowPointers);
    console->RegisterCommand("ai_togglepointers", ToggleAIPointers, none);
}

void Game::RegisterWorldConsoleEntries() {
    Console* console = Root::GetConsole();
    if (!console) return;
    RegisterFlag(*console, "gr_showmissbound", SetShowMissBound, "", MeshObject::s_showBounds);
    // The frame-rate display is on from the window's creation.
    Engine3D* engine = Root::GetEngine3D();
    // Seeding from the engine's own flag means that registration does not switch a display that
    // was already turned off back on; 1 stands in while there is no engine.
    RegisterFlag(*console, "gr_showfps", SetShowFps, "flag", engine ? engine->m_showFps : 1);
    console->RegisterCommand("gr_togglefps", ToggleFps, ConsoleArgList());
    console->RegisterCommand("gr_showfpscounter", PrintFps, ConsoleArgList());
    console->RegisterCommand("runscript", RunScript, ConsoleArgList().Add(CONSOLE_STRING, "text", 1));
}

// Registered without a seed: with no value assigned, SetCurrentProfile returns early and the
// current profile stays.
void RegisterProfileConsoleEntry(Console& console) {
    console.RegisterVariable(kCurrentProfileVariable, SetCurrentProfile,
                             ConsoleArgList().Add(CONSOLE_STRING, "name", 1), 0);
}

// Works from kGameEntries, which is kept in step by hand: a name added to one of the registering
// functions but not to that list stays in the console after this call.
void Game::UnregisterConsoleEntries() {
    Console* console = Root::GetConsole();
    if (!console) return;
    // "texture_anisotropy", "fsaa", "camera_rocking" and "runscript" stay registered.
    for (const char* name : kGameEntries) console->Unregister(name);
}
