#pragma once
// Message boxes without an owner window, for the game's fatal reports. With a desktop the box shows and
// waits for the user; headless (SDL's dummy driver, or no display) the text becomes a logged line and the
// call returns at once. Texts are code page 1251, as everywhere in the game.
#include <functional>
#include <string>

namespace platform {

enum class MessageBoxIcon { None, Information, Warning, Error };

// The button that closed the box; the boxes have an OK button only.
enum class MessageBoxResult { Ok = 1 };

struct MessageBoxRequest {
    std::string caption;
    std::string text;
    MessageBoxIcon icon = MessageBoxIcon::None;
};

// Takes every box in place of the desktop and the log (tests, so that nothing ever waits for a click);
// an empty sink restores the default.
void SetMessageBoxSink(std::function<void(const MessageBoxRequest&)> sink);

MessageBoxResult ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon);

}  // namespace platform
