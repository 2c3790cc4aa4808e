#pragma once
// The test automation's lines for the in-flight screen (see GameAutomation.h): "<frame> !screen" logs what
// the screen shows (its flight and pilot panels with their bars, roles and special buttons, the flight cards,
// the message and the game log), "<frame> !pointcontrol <name> [<n>]" puts the pointer on the middle of the
// n-th (from 1) shown control of that name, where a player would click it, "<frame> !cuttexts <name>" logs
// each text shown in that control whose lines run out of their own box, "<frame> !boxes <name> [<n>]" logs
// where the control and each shown control below it and each line of their texts are drawn, and "<frame>
// !fpsline" logs the controls that the frame-rate line in the corner lies over. Main thread only.
#include <string>

namespace GameAutomation {

void LogScreen();
// false (logged) when no such control is shown.
bool PointAtControl(const std::string& arguments, float& x, float& y);
// Each shown text below the first shown control of the name with a line that leaves the text's box, then
// their count.
void LogCutTexts(const std::string& name);
// The box on the screen of the n-th shown control of "<name> [<n>]" and of each shown control below it,
// depth first, with the size its picture is drawn at and each line of its text with its box.
void LogBoxes(const std::string& arguments);
// The frame-rate line's box as last drawn, then each shown control of the interface with words on it (a
// button, a text, a panel's caption) that the line lies over, then their count.
void LogUnderFpsLine();

}  // namespace GameAutomation
