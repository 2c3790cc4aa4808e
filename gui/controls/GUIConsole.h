#pragma once
// The drop-down console window: a window that slides down from the top edge of the screen (speeding up by
// 10 % every 0.01 s from "Speed" pixels a step) to cover "ScreenSize" of its height, shows what the console
// prints in a rich-text area ("GameConsoleStrings") and takes command lines in an edit line
// ("GameConsoleEdit") behind a prompt ("GameConsolePrompt"). Enter submits the line (echoed unless it holds
// mark-up), Escape empties it, Up/Down (Page Up/Page Down) walk the history, Shift+Up/Down step through the
// registered names, Ctrl+Up/Down scroll the output, Tab lists completions and Shift+Tab cycles them. The
// console (core) prints through it while it exists. Main thread only.
#include <cstdint>

#include "core/Console.h"
#include "gui/controls/GUIWindow.h"

class GUIAdvText;
class GUIEdit;
class GUIText;

class GUIConsole : public GUIWindow, public ConsoleWindow {
public:
    explicit GUIConsole(const char* name);

    // The window's Init, then (section "font" first) "Speed", "ScreenSize", "EchoCommands", placed closed;
    // the three parts, initialised from the section (the output from "font" only). 0, or a negative result.
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    // The console keys, then the window's handling; the parts are updated and drawn by the console itself.
    int ProcessEvent(GUIEvent* event) override;
    int IsKindOf(int32_t classId) const override;
    void Render() override;
    void Update(float seconds) override;

    using GUIVisual::Hide;
    using GUIVisual::Show;
    // Opens (closes) by sliding, or at once with instant set; the line is emptied and the history position
    // reset.
    void Show(int instant);
    void Hide(int instant);
    // Sliding open, or visible and at rest.
    int IsOpen() const;
    // The window takes the back buffer's size; the edit line and the output fill the open part.
    void Layout();
    // Formats (at most 511 characters) and appends the text to the output, which scrolls to its last page.
    int Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The text colour of the edit line and the prompt.
    void SetFontColor(const ColorValue& color);
    ColorValue GetFontColor() const;
    // The y of the open console.
    int32_t OpenY() const;

    // ConsoleWindow: the console's output, never read as a format.
    void Print(const char* text) override;
    void Clear() override;

    GUIEdit* GetEditLine() const { return m_edit; }
    GUIText* GetPrompt() const { return m_prompt; }
    GUIAdvText* GetOutput() const { return m_output; }

    float speed = 2.0f;
    float screenSize = 0.5f;
    int32_t echoCommands = 1;
    float savedScreenSize = 0.5f;
    int32_t slideDirection = 0;  // 1 opening, -1 closing, 0 at rest

private:
    void ReadKeys(INIFile& layout, const char* section);
    void InitParts(INIFile& layout, const char* section);
    void HandleKeys(int32_t* keys);
    void Submit();
    void SetLine(const String& text);

    GUIEdit* m_edit = nullptr;
    GUIText* m_prompt = nullptr;
    GUIAdvText* m_output = nullptr;
    float m_stepTimer = 0.0f;
    float m_stepSpeed = 0.0f;
};
