#pragma once
// The record handed down the component tree. The sender makes it on the stack and owns it; keyboard and mouse
// events point at Input's own state records, so a component that handles a click clears the button there and
// everything processed after it no longer sees the click.
#include <cstdint>

#include "core/String.h"

struct MouseState;

enum GUIEventCode : int32_t {
    GUIEVENT_UPDATE = 0x6002,  // extra.seconds: the frame time
    GUIEVENT_RENDER = 0x6003,
    GUIEVENT_KEY = 0x6004,    // extra.keys: Input's key-state array (handlers consume keys in it)
    GUIEVENT_MOUSE = 0x6005,  // extra.mouse: Input's MouseState
    GUIEVENT_HOVER = 0x6007,  // extra.value: 1 the pointer entered, 0 it left
    // Codes from here upward are the messages of menus and game windows; the base passes them on unchanged.
    GUIEVENT_USER = 0x6008,
    GUIEVENT_CLOSESUBMENUS = 0x6008,  // every open popup menu closes its sub-menus
};

struct GUIEvent {
    int32_t code = 0;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    String text;
    float time = 0.0f;  // GUI time in seconds when the event was made
    int32_t reserved3 = 0;
    int32_t inputFlag = 0;  // 1 for keyboard and mouse events: children are then asked top-most first
    union Extra {
        float seconds;
        int32_t value;
        int32_t* keys;
        MouseState* mouse;
        void* pointer;
    } extra{};

    GUIEvent() { extra.pointer = nullptr; }
    // A frame or draw event stamped with the GUI time.
    static GUIEvent Update(float seconds, float time);
    static GUIEvent Render(float time);
    static GUIEvent Key(int32_t* keys, float time);
    static GUIEvent Mouse(MouseState* mouse, float time);
    static GUIEvent Hover(int32_t entered);
};

inline GUIEvent GUIEvent::Update(float seconds, float time) {
    GUIEvent event;
    event.code = GUIEVENT_UPDATE;
    event.extra.seconds = seconds;
    event.time = time;
    return event;
}

inline GUIEvent GUIEvent::Render(float time) {
    GUIEvent event;
    event.code = GUIEVENT_RENDER;
    event.time = time;
    return event;
}

inline GUIEvent GUIEvent::Key(int32_t* keys, float time) {
    GUIEvent event;
    event.code = GUIEVENT_KEY;
    event.inputFlag = 1;
    event.extra.keys = keys;
    event.time = time;
    return event;
}

inline GUIEvent GUIEvent::Mouse(MouseState* mouse, float time) {
    GUIEvent event;
    event.code = GUIEVENT_MOUSE;
    event.inputFlag = 1;
    event.extra.mouse = mouse;
    event.time = time;
    return event;
}

inline GUIEvent GUIEvent::Hover(int32_t entered) {
    GUIEvent event;
    event.code = GUIEVENT_HOVER;
    event.extra.value = entered;
    return event;
}
