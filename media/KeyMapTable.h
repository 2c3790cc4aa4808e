#pragma once
// Key bindings and named actions. A bound key runs its console command line when it is released; named
// actions are triggered by console lines ("ui_exec_action", usually from a binding) and polled by name
// (IsUIAction). Everything comes from console commands ("DATA\GUI\controls.cfg" at start-up, or typed), and
// nothing is written back: each run starts empty.
//
// Scopes: once per frame the game interface raises GLOBAL, its input states raise the scopes they stand for,
// and KeyMapTable::Update runs the released keys' bindings and resets the scopes. An action can be triggered
// only while one of its scopes is raised; a binding fires only while a scope other than GLOBAL is raised,
// unless it was bound as global.
//
// The constructor registers the console commands ui_bind, ui_unbind, ui_add_action, ui_remove_action and
// ui_exec_action with the Root's console; the destructor unregisters them. Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "core/InternedString.h"
#include "core/String.h"

enum KeyMapScope : int32_t {
    KEYMAP_SCOPE_GLOBAL = 1,
    KEYMAP_SCOPE_SYSTEM = 2,
    KEYMAP_SCOPE_GUI = 4,
    KEYMAP_SCOPE_GAME = 8,
    KEYMAP_SCOPE_ALL = 15,
};

struct KeyBinding {
    String command;      // empty when unbound; several commands joined by "; "
    int32_t global = 0;  // fires even when only GLOBAL is raised
};

struct KeyAction {
    InternedString name;  // trimmed and lower-cased (first member: the list is searched by it)
    String description;
    int32_t triggered = 0;
    int32_t flags = 0;  // KeyMapScope bits in which it may be triggered
};

class KeyMapTable {
public:
    static constexpr int kBindingCount = 256;

    KeyMapTable();
    ~KeyMapTable();
    KeyMapTable(const KeyMapTable&) = delete;
    KeyMapTable& operator=(const KeyMapTable&) = delete;

    // Once per frame, after the scopes were raised: forgets the last frame's triggers, runs the command lines
    // of the keys released in this frame (not while Ctrl, Alt or Shift is down), consumes those keys, then
    // resets the scopes.
    void Update();
    // Adds scope bits for the rest of this frame.
    void RaiseScope(int32_t scopes) { m_scopeFlags |= scopes; }
    int32_t GetScopeFlags() const { return m_scopeFlags; }

    // Appends a command line to a key's binding (joined by "; "); a non-zero global sets the global flag, 0
    // leaves it. 0, and nothing changed, for an empty line or a code outside 0..255.
    int Bind(int32_t code, const String& command, int global);
    // Empties the key's command line (the global flag stays); 0 for a code outside 0..255.
    int Unbind(int32_t code);
    // Empties every command line; the global flags stay.
    void UnbindAll();
    const KeyBinding* GetBinding(int32_t code) const;

    // Names are trimmed of blanks and lower-cased: "Quit", "quit" and " quit " name one action.
    // 0 when the name is empty or an action of that name exists (the first one stays).
    int AddAction(const char* name, const char* description, int32_t flags);
    int RemoveAction(const char* name);
    void RemoveAllActions();
    // Triggers the action when its flags share a bit with the scopes raised now; 1 when triggered.
    int ExecAction(const char* name);
    // Index in the order of adding; -1 when the name is empty or unknown.
    int FindAction(const char* name) const;
    // 1 once per triggering (the flag is cleared); 0 otherwise and for unknown names.
    int IsActionTriggered(const char* name);
    int GetActionCount() const { return m_actions.Count(); }

private:
    KeyAction* Find(const char* name);

    KeyBinding m_bindings[kBindingCount];
    EngineListOf<KeyAction> m_actions;
    int32_t m_scopeFlags = 0;
};

// The scope bits of an action's flags text: "ALL" or an empty text give every scope, otherwise the sum of
// the words SYSTEM, GUI, GAME and GLOBAL it contains (any case, any separator).
int32_t ParseActionFlags(const char* text);

// Polls an action of the Root's key map (KeyMapTable::IsActionTriggered).
int IsUIAction(const char* name);
