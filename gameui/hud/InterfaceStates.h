#pragma once
// The interface states by kind, and the small states through which the screens and modes of the game decide
// what input reaches the states below them: the GUI (2), the system keys (3), no input (4), the console (5),
// the main menu (6), an open window (17) and a modal window or box (20). The flight's own state (1), its
// camera drags (7, 27) are in IState_Game.h, the movie's and the video's in IState_Video.h, the gestures that
// end in an object or a frame (8, 13 to 16, 24, 25, 28) in IState_FrameOrder.h and the move orders (9 to 12)
// in IState_MoveOrder.h. Main thread only.
#include <cstdint>
#include <memory>

#include "gameui/hud/InterfaceStateStack.h"

enum InterfaceStateKind : int32_t {
    ISTATE_GAME = 1,
    ISTATE_GUI = 2,
    ISTATE_SYSTEM = 3,
    ISTATE_NOINPUT = 4,
    ISTATE_CONSOLE = 5,
    ISTATE_MAINMENU = 6,
    ISTATE_CAMERADRAG = 7,
    ISTATE_SELECT = 8,
    ISTATE_RIGHTCLICKORDER = 9,
    ISTATE_MOVEWITHHEIGHT = 10,
    ISTATE_MOVEPLANE = 11,
    ISTATE_MOVEHEIGHT = 12,
    ISTATE_FOCUS = 13,
    ISTATE_CTRLATTACK = 14,
    ISTATE_ATTACK = 15,
    ISTATE_MISSILEATTACK = 16,
    ISTATE_WINDOW = 17,
    ISTATE_MOVIE = 18,
    ISTATE_MODAL = 20,
    ISTATE_GUIDRAG = 21,
    ISTATE_ESCORT = 24,
    ISTATE_SPECIALTARGET = 25,
    ISTATE_VIDEO = 26,
    ISTATE_CAMERADRAGMIDDLE = 27,
    ISTATE_QUERY = 28,
};

// The priority of a state of the kind (kinds 1..28); 0 for other kinds.
int32_t InterfaceStatePriority(int32_t kind);

// A new state of a kind 1..28 as this library makes it (the editors' kinds as plain states); null for other
// kinds.
std::unique_ptr<IState> CreateInterfaceState(int32_t kind);

// A state with its kind and priority only.
class IState_Plain : public IState {
public:
    explicit IState_Plain(int32_t kind) : IState(kind) {}
    int32_t Priority() const override { return InterfaceStatePriority(GetKind()); }
};

// Hands the keyboard and the mouse to the GUI under the GUI scope of the key map.
void ProcessGUIInput();

class IState_GUI final : public IState_Plain {
public:
    IState_GUI() : IState_Plain(ISTATE_GUI) {}
    void Update(float dt, int32_t* scopes) override;
};

class IState_System final : public IState_Plain {
public:
    IState_System() : IState_Plain(ISTATE_SYSTEM) {}
    void Update(float dt, int32_t* scopes) override;
};

class IState_NoInput final : public IState_Plain {
public:
    IState_NoInput() : IState_Plain(ISTATE_NOINPUT) {}
    void Update(float dt, int32_t* scopes) override { *scopes = 0; }
};

class IState_Console final : public IState_Plain {
public:
    IState_Console() : IState_Plain(ISTATE_CONSOLE) {}
    void Update(float dt, int32_t* scopes) override;
};

class IState_MainMenu final : public IState_Plain {
public:
    IState_MainMenu() : IState_Plain(ISTATE_MAINMENU) {}
    void Update(float dt, int32_t* scopes) override;
    // Nothing below the main menu draws its overlays.
    int32_t Render() override { return 0; }
};

// Whether the kind has a state of its own here (every kind but the editors' 22 and 23).
bool IsInterfaceStateBuilt(int32_t kind);

// Keeps the flight's keys from the states below while a window is open; B closes the base screen again.
class IState_Window final : public IState_Plain {
public:
    IState_Window() : IState_Plain(ISTATE_WINDOW) {}
    void Update(float dt, int32_t* scopes) override;
};

class IState_Modal final : public IState_Plain {
public:
    IState_Modal() : IState_Plain(ISTATE_MODAL) {}
    void Update(float dt, int32_t* scopes) override;
};

// While the GUI drags something the game gets no input; the state goes when the drop is done.
class IState_GUIDrag final : public IState_Plain {
public:
    IState_GUIDrag() : IState_Plain(ISTATE_GUIDRAG) {}
    void Update(float dt, int32_t* scopes) override;
};
