#pragma once
// The windows library's answer to the window stack below it: the menu and information windows it makes by
// kind. InstallWindowAnswers puts it in place at start-up, after the game interface's answers; tests that
// open these windows install it the same way. Main thread only.

void InstallWindowAnswers();
// Back to the default: the window stack makes only the windows of its own library.
void RemoveWindowAnswers();
