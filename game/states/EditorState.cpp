/*
 * Gives an editor its console commands and its input step. The constructor only notes the command
 * table, Init registers it, and StopEditing withdraws it once, whether the stack or a destructor
 * asks first.
 */
#include "game/states/EditorState.h"

#include "core/Console.h"
#include "core/Root.h"
#include "gameui/hud/GameInterface.h"
#include "media/Input.h"

namespace {

// The interface state that turns the camera with the mouse.
constexpr int32_t kCameraState = 7;

}  // namespace

EditorState::EditorState(int32_t kind, const EditorCommand* commands, size_t commandCount)
    : IState(kind), m_commands(commands), m_commandCount(commandCount) {}

void EditorState::Init() {
    Console* console = Root::GetConsole();
    if (!console) return;
    for (size_t i = 0; i < m_commandCount; ++i) {
        const EditorCommand& command = m_commands[i];
        ConsoleArgList args;
        for (const EditorCommand::Argument& arg : command.args)
            if (arg.text) args.Add(arg.type, arg.text, arg.required);
        console->RegisterCommand(command.name, command.handler, args);
    }
}

void EditorState::StopEditing() {
    // The mark is never reset, so one editor object serves for one stay on the stack.
    if (m_deactivated) return;
    m_deactivated = 1;
    if (Console* console = Root::GetConsole())
        for (size_t i = 0; i < m_commandCount; ++i) console->Unregister(m_commands[i].name);
}

void EditorState::Update(float timeStep, int32_t* scopes) {
    // ProcessInput sees only these two bits. What it leaves of them is merged back, and the
    // caller's other scope bits pass through unchanged.
    int32_t flags = *scopes & (INPUT_CAMERA | INPUT_KEYBOARD_MOUSE);
    ProcessInput(timeStep, flags);
    *scopes = (*scopes & ~(INPUT_CAMERA | INPUT_KEYBOARD_MOUSE)) | flags;
}

void EditorState::HandOverRightDrag(Input& input) {
    if (Down(input, platform::KEY_LSHIFT) || Down(input, platform::KEY_RSHIFT) ||
        !Input::IsStateDown(input.GetMouseButtonState(MOUSE_RIGHT)) || !IsMouseDragging())
        return;
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().Push(kCameraState);
    // Taken so that the same press is not handled a second time in this frame.
    input.ClearMouseButton(MOUSE_RIGHT);
}

Input* EditorState::GameInput() {
    return Root::GetInput();
}

bool EditorState::Released(const Input& input, int32_t code) {
    return input.GetKeyState(code) == KEY_RELEASED;
}

bool EditorState::Down(const Input& input, int32_t code) {
    return input.IsKeyDown(code, 0) != 0;
}
