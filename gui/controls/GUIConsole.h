#pragma once
// The drop-down console window: a window that slides down from the top edge of the screen, covering
// "ScreenSize" of its height when open, speeding up by 10 % every 0.01 s from "Speed" pixels per step. The
// console (core) prints through it while it exists.
//
// Not built yet: the edit line, the prompt, the output area and the console keys. Until then the window
// slides in and out with its background, and printed lines are not shown.
#include <cstdint>

#include "core/Console.h"
#include "gui/controls/GUIWindow.h"

class GUIConsole : public GUIWindow, public ConsoleWindow {
public:
    explicit GUIConsole(const char* name);

    // The window's Init, then (section "font" first) "Speed", "ScreenSize", "EchoCommands"; placed closed.
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    int IsKindOf(int32_t classId) const override;
    void Update(float seconds) override;

    using GUIVisual::Hide;
    using GUIVisual::Show;
    // Opens (closes) by sliding, or at once with instant set.
    void Show(int instant);
    void Hide(int instant);
    // Sliding open, or visible and at rest.
    int IsOpen() const;
    // The window takes the back buffer's size.
    void Layout();
    // The text colour of the edit line and the prompt.
    void SetFontColor(const ColorValue& color) { m_fontColor = color; }
    const ColorValue& GetFontColor() const { return m_fontColor; }
    // The y of the open console.
    int32_t OpenY() const;

    // ConsoleWindow: the console's output; shown by the output area once there is one.
    void Print(const char* text) override {}
    void Clear() override {}

    float speed = 2.0f;
    float screenSize = 0.5f;
    int32_t echoCommands = 1;
    float savedScreenSize = 0.5f;
    int32_t slideDirection = 0;  // 1 opening, -1 closing, 0 at rest

private:
    void ReadKeys(INIFile& layout, const char* section);
    void ResetHistoryPosition();

    float m_stepTimer = 0.0f;
    float m_stepSpeed = 0.0f;
    ColorValue m_fontColor{1.0f, 1.0f, 1.0f, 1.0f};
};
