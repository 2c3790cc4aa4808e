/*
 * Runs console lines bound to keys and keeps a registry of named actions that such lines can
 * trigger. Update executes the line of each eligible key released in the frame; a line may call
 * ui_exec_action, which marks an action if its flags meet the current scopes, and game code then
 * collects the mark through IsUIAction. Scope flags gather between updates and are zeroed at the
 * end of each one, so whoever owns a scope has to set it again before the next. The console
 * commands reach the table through Root and return 0 when there is none.
 */
#include "media/KeyMapTable.h"

#include "core/Console.h"
#include "core/Root.h"
#include "media/Input.h"

namespace {

// Names of actions are trimmed of blanks and lower-cased before they are interned.
InternedString ActionKey(const char* name) {
    String text(name);
    text.TrimBlanks();
    text.MakeLower();
    return InternedString::FromString(text);
}

bool KeyMapTableIsKeyCode(int32_t code) {
    return code >= 0 && code < KeyMapTable::kBindingCount;
}

// A missing argument reads as an empty string, so optional arguments need no check by the
// commands.
String ArgumentText(ConsoleValueList& args, int index) {
    const ConsoleValue* value = args.GetAt(index);
    return value ? value->AsString() : String();
}

int32_t BindCommand(Console& console, ConsoleValueList& args) {
    KeyMapTable* keyMap = Root::GetKeyMapTable();
    if (!keyMap) return 0;
    const ConsoleValue* global = args.GetAt(2);
    keyMap->Bind(KeyNameToCode(ArgumentText(args, 0).Text()), ArgumentText(args, 1),
                 global && global->AsBool() ? 1 : 0);
    return 1;
}

int32_t UnbindCommand(Console& console, ConsoleValueList& args) {
    KeyMapTable* keyMap = Root::GetKeyMapTable();
    if (!keyMap) return 0;
    const String name = ArgumentText(args, 0);
    if (name.EqualsText("all")) {
        keyMap->UnbindAll();
        return 1;
    }
    // An unknown key name changes nothing.
    return keyMap->Unbind(KeyNameToCode(name.Text()));
}

int32_t AddActionCommand(Console& console, ConsoleValueList& args) {
    KeyMapTable* keyMap = Root::GetKeyMapTable();
    if (!keyMap) return 0;
    // The console takes the flags before the description, while AddAction takes them last.
    return keyMap->AddAction(ArgumentText(args, 0).Text(), ArgumentText(args, 2).Text(),
                             ParseActionFlags(ArgumentText(args, 1).Text()));
}

int32_t RemoveActionCommand(Console& console, ConsoleValueList& args) {
    KeyMapTable* keyMap = Root::GetKeyMapTable();
    if (!keyMap) return 0;
    const String name = ArgumentText(args, 0);
    if (name.EqualsText("all")) {
        keyMap->RemoveAllActions();
        return 1;
    }
    return keyMap->RemoveAction(name.Text());
}

int32_t ExecActionCommand(Console& console, ConsoleValueList& args) {
    KeyMapTable* keyMap = Root::GetKeyMapTable();
    if (!keyMap) return 0;
    return keyMap->ExecAction(ArgumentText(args, 0).Text());
}

// The destructor unregisters by this list, so it has to name every command the constructor
// registers; one left out would outlive the table.
constexpr const char* kCommandNames[] = {"ui_bind", "ui_unbind", "ui_add_action", "ui_remove_action",
                                         "ui_exec_action"};

}  // namespace

KeyMapTable::KeyMapTable() {
    Console* console = Root::GetConsole();
    if (!console) return;
    console->RegisterCommand("ui_bind", &BindCommand,
                             ConsoleArgList()
                                 .Add(CONSOLE_STRING, "key code", 1)
                                 .Add(CONSOLE_STRING, "command(s)", 1)
                                 .Add(CONSOLE_BOOL, "global flag", 0));
    console->RegisterCommand("ui_unbind", &UnbindCommand,
                             ConsoleArgList().Add(CONSOLE_STRING, "key code|all", 1));
    console->RegisterCommand("ui_add_action", &AddActionCommand,
                             ConsoleArgList()
                                 .Add(CONSOLE_STRING, "action name", 1)
                                 .Add(CONSOLE_STRING, "action flags", 1)
                                 .Add(CONSOLE_STRING, "action desc", 0));
    console->RegisterCommand("ui_remove_action", &RemoveActionCommand,
                             ConsoleArgList().Add(CONSOLE_STRING, "action name|all", 1));
    console->RegisterCommand("ui_exec_action", &ExecActionCommand,
                             ConsoleArgList().Add(CONSOLE_STRING, "action name", 1));
}

KeyMapTable::~KeyMapTable() {
    if (Console* console = Root::GetConsole()) {
        for (const char* name : kCommandNames) console->Unregister(name);
    }
    RemoveAllActions();
}

// Triggers last from one update to the next at most, so they are cleared before any line runs and
// can set new ones. The scope flags are reset even when input or console is missing.
void KeyMapTable::Update() {
    for (int i = 0; i < m_actions.Count(); ++i) m_actions.GetAt(i)->triggered = 0;
    m_scopeFlags |= KEYMAP_SCOPE_GLOBAL;
    // Taken once, before any line runs: a binding that is not global fires only if some scope
    // besides the global one was set since the last update.
    const bool otherScope = (m_scopeFlags & ~KEYMAP_SCOPE_GLOBAL) != 0;

    Input* input = Root::GetInput();
    Console* console = Root::GetConsole();
    if (input && console) {
        bool fired[kBindingCount] = {};
        for (int32_t code = 0; code < kBindingCount; ++code) {
            const KeyBinding& binding = m_bindings[code];
            // Bindings fire on release, not on press, and not while Ctrl, Alt or Shift is down. A
            // modifier's own release can still fire, since a released key no longer counts as
            // down.
            if (input->GetKeyState(code) != KEY_RELEASED || input->IsAnyModifierDown()) continue;
            if (binding.command.IsEmpty() || !(binding.global || otherScope)) continue;
            // A copy: the line may well change the bindings it came from.
            const String line(binding.command);
            console->Execute(line, 1, 0);
            fired[code] = true;
        }
        // Fired keys are consumed only after the whole pass, so every line sees the same key
        // states; later readers in this frame then find these keys up.
        for (int32_t code = 0; code < kBindingCount; ++code) {
            if (fired[code]) input->ClearKey(code);
        }
    }
    m_scopeFlags = 0;
}

// A second bind adds to the first instead of replacing it: "a" and then "b" on one key leaves "a;
// b", run as one line. The global flag belongs to the key, not to the single command, so one
// global bind makes the whole line global.
int KeyMapTable::Bind(int32_t code, const String& command, int global) {
    if (command.IsEmpty() || !KeyMapTableIsKeyCode(code)) return 0;
    KeyBinding& binding = m_bindings[code];
    if (binding.command.IsEmpty()) {
        binding.command = command;
    } else {
        binding.command.AppendFormat("; %s", command.Text());
    }
    if (global) binding.global = 1;
    return 1;
}

int KeyMapTable::Unbind(int32_t code) {
    if (!KeyMapTableIsKeyCode(code)) return 0;
    m_bindings[code].command = "";
    return 1;
}

void KeyMapTable::UnbindAll() {
    for (KeyBinding& binding : m_bindings) binding.command = "";
}

const KeyBinding* KeyMapTable::GetBinding(int32_t code) const {
    return KeyMapTableIsKeyCode(code) ? &m_bindings[code] : nullptr;
}

// Refuses a name already present after trimming and lower-casing, so " Jump " collides with
// "jump". The table owns the new action until RemoveAction or RemoveAllActions deletes it.
int KeyMapTable::AddAction(const char* name, const char* description, int32_t flags) {
    InternedString key = ActionKey(name);
    if (key.IsNull() || m_actions.IndexOf(key) >= 0) return 0;
    KeyAction* action = new KeyAction;
    action->name = key;
    action->description = description;
    action->flags = flags;
    m_actions.Append(action);
    return 1;
}

int KeyMapTable::RemoveAction(const char* name) {
    const int index = FindAction(name);
    if (index < 0) return 0;
    delete m_actions.RemoveAt(index);
    return 1;
}

void KeyMapTable::RemoveAllActions() {
    m_actions.DeleteAll();
}

// One shared scope bit is enough: an action for GUI and GAME triggers while either is set. Once
// Update has zeroed the flags, every call returns 0 until a scope is set again.
int KeyMapTable::ExecAction(const char* name) {
    KeyAction* action = Find(name);
    if (!action || (action->flags & m_scopeFlags) == 0) return 0;
    action->triggered = 1;
    return 1;
}

int KeyMapTable::FindAction(const char* name) const {
    const InternedString key = ActionKey(name);
    if (key.IsNull()) return -1;
    return m_actions.IndexOf(key);
}

// Reading consumes the trigger: the first caller gets 1 and later ones 0 until the action is
// executed again.
int KeyMapTable::IsActionTriggered(const char* name) {
    KeyAction* action = Find(name);
    if (!action || !action->triggered) return 0;
    action->triggered = 0;
    return 1;
}

KeyAction* KeyMapTable::Find(const char* name) {
    const int index = FindAction(name);
    return index < 0 ? nullptr : m_actions.GetAt(index);
}

// Looks for the words anywhere in the text, in either case, so the separator is free: "gui|game"
// and "GUI GAME" both give the two bits. Empty text means all scopes; text with no known word
// gives 0, and such an action can't be triggered.
int32_t ParseActionFlags(const char* text) {
    String flags(text);
    flags.TrimBlanks();
    flags.MakeUpper();
    if (flags.IsEmpty() || flags.FindText("ALL") >= 0) return KEYMAP_SCOPE_ALL;
    int32_t result = 0;
    if (flags.FindText("SYSTEM") >= 0) result |= KEYMAP_SCOPE_SYSTEM;
    if (flags.FindText("GUI") >= 0) result |= KEYMAP_SCOPE_GUI;
    if (flags.FindText("GAME") >= 0) result |= KEYMAP_SCOPE_GAME;
    if (flags.FindText("GLOBAL") >= 0) result |= KEYMAP_SCOPE_GLOBAL;
    return result;
}

int IsUIAction(const char* name) {
    KeyMapTable* keyMap = Root::GetKeyMapTable();
    return keyMap ? keyMap->IsActionTriggered(name) : 0;
}
