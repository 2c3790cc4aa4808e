#pragma once
// What the environment and cloud editors share: their console commands live while the editor is on the
// interface state stack (registered when it arrives, unregistered once when it leaves or goes), the input
// step with its flags, a right-button drag without Shift that hands the camera to the camera state, and the
// notices the editors give (shown nowhere). Main thread only.
#include <cstddef>
#include <cstdint>

#include "core/Console.h"
#include "core/String.h"
#include "gameui/hud/InterfaceStateStack.h"

class Input;

// One console command of an editor: its name, its handler and its arguments (a null text ends them).
struct EditorCommand {
    struct Argument {
        int32_t type = 0;
        const char* text = nullptr;
        int32_t required = 0;
    };
    const char* name;
    ConsoleCommandHandler handler;
    Argument args[3];
};

class EditorState : public IState {
public:
    int32_t Priority() const override { return 3; }
    // The stack's input step: the camera and keyboard flags (the GUI and GAME scopes) through ProcessInput
    // below; what the editor takes is gone for the states below.
    void Update(float timeStep, int32_t* scopes) override;
    // The editor's input with the flags it takes.
    virtual void ProcessInput(float timeStep, int32_t& flags) = 0;
    // Registers the editor's commands once the state is on the stack.
    void Init() override;
    // The state leaves the stack: unregisters them.
    void Release() override { StopEditing(); }

    // What the editor last handed to its notification hook.
    const String& GetLastNotice() const { return m_notice; }

protected:
    // commands: what Init registers (static storage).
    EditorState(int32_t kind, const EditorCommand* commands, size_t commandCount);

    // Unregisters the commands; once. An editor's override also stops it being the current editor.
    virtual void StopEditing();
    void Notify(const String& text) { m_notice = text; }

    // A right-button drag without Shift pushes the camera state and takes the button.
    static void HandOverRightDrag(Input& input);
    // The game's input; null without one.
    static Input* GameInput();
    static bool Released(const Input& input, int32_t code);
    static bool Down(const Input& input, int32_t code);

private:
    const EditorCommand* m_commands;
    size_t m_commandCount;
    int32_t m_deactivated = 0;
    String m_notice;
};
