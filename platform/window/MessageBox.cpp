/*
 * Routes each message box to one of three places: an installed sink, an SDL box on the desktop, or
 * the log. The sink is asked first and ends the call, so neither SDL nor the log is touched while
 * one is set. Every route answers Ok.
 */
#include "platform/window/MessageBox.h"

#include <SDL2/SDL.h>

#include "platform/Cp1251.h"
#include "platform/PlatformLog.h"
#include "platform/window/SdlVideo.h"

namespace platform {
namespace {

std::function<void(const MessageBoxRequest&)>& Sink() {
    // Built on the first call, so a sink can be set even during another file's static
    // initialization.
    static std::function<void(const MessageBoxRequest&)> sink;
    return sink;
}

Uint32 SdlFlags(MessageBoxIcon icon) {
    switch (icon) {
        case MessageBoxIcon::Error:
            return SDL_MESSAGEBOX_ERROR;
        case MessageBoxIcon::Warning:
            return SDL_MESSAGEBOX_WARNING;
        case MessageBoxIcon::Information:
        case MessageBoxIcon::None:
            break;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}

}  // namespace

void SetMessageBoxSink(std::function<void(const MessageBoxRequest&)> sink) {
    Sink() = std::move(sink);
}

MessageBoxResult ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon) {
    // A std::string cannot be built from a null pointer, so null texts become empty ones here.
    caption = caption ? caption : "";
    text = text ? text : "";
    if (Sink()) {
        Sink()(MessageBoxRequest{caption, text, icon});
        return MessageBoxResult::Ok;
    }
    if (!sdlvideo::IsHeadless()) {
        const std::string utf8Caption = Cp1251ToUtf8(caption);
        const std::string utf8Text = Cp1251ToUtf8(text);
        // When SDL fails to show the box, control falls through to the log below.
        if (SDL_ShowSimpleMessageBox(SdlFlags(icon), utf8Caption.c_str(), utf8Text.c_str(), nullptr) == 0)
            return MessageBoxResult::Ok;
    }
    // Nobody to click it: the text goes to the log and the program carries on as if OK was pressed.
    Log(icon == MessageBoxIcon::Error ? LogLevel::Error : LogLevel::Info, "Message box \"%s\": %s\n", caption,
        text);
    return MessageBoxResult::Ok;
}

}  // namespace platform
