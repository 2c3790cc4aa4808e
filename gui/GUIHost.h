#pragma once
// What the GUI needs of the game above it: localised texts, the counted game pause and the game interface's
// stack of input states. The program sets one host at start-up (GUIApplication::SetHost); without one, texts
// stay as written, nothing is paused and no input state is pushed. Main thread only.
#include <cstdint>

#include "core/String.h"

class GUIHost {
public:
    virtual ~GUIHost() = default;

    // A text that begins with "#" as the current language's text; any other text unchanged.
    virtual String GetLocalizedString(const String& text) = 0;
    // The current language's folder, ending in a separator.
    virtual String MakeLocalizedPath() = 0;
    // The counted pause of windows that stop the game while they are open.
    virtual void BeginPause() = 0;
    virtual void EndPause() = 0;
    // The game interface's input states: push one, pop down through one, read or pop the top (0: empty).
    virtual void PushInterfaceState(int32_t kind) = 0;
    virtual void PopInterfaceStateThrough(int32_t kind) = 0;
    virtual int32_t GetTopInterfaceState() const = 0;
    virtual void PopInterfaceState() = 0;
};

// Through the GUI application's host: the localised text ("#" keys), or the text itself without a host.
String GUILocalize(const String& text);
