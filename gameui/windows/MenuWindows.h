#pragma once
// The menu and information windows by kind: the maker that InstallWindowAnswers puts into the window factory
// (SetGameWindowCreator). Main thread only.
#include <cstdint>
#include <memory>

class GUIGameWindow;

// A new window of a kind built here, or null.
std::unique_ptr<GUIGameWindow> CreateMenuWindow(int32_t kind);
