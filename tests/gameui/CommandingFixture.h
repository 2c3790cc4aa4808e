#pragma once
// The player commanding ships: a player with a carrier and two fighter flights, a hostile and a neutral
// ship, a game interface with its flight state at the bottom of the stack, the input fed frame by frame, the
// camera manager on a camera node, and a selector that answers the object the test puts under the cursor.
// Every pilot's AI records the commands that reach it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "RecordingGameHost.h"
#include "core/ApplicationState.h"
#include "core/Stream.h"
#include "crew/PilotFixture.h"
#include "crew/RecordingPilotAI.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/GameTeam.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/InterfaceStates.h"
#include "gameui/hud/ObjSelector.h"
#include "media/Input.h"
#include "media/KeyMapTable.h"
#include "media/MouseControl.h"
#include "render/CameraManager.h"
#include "render/SceneNode.h"
#include "world/BigCarcass.h"
#include "world/GamePointer.h"

// Bytes written and read back with the stream's whole size in GetSize, as a saved game's stream has it.
class ByteStream final : public InputStream, public OutputStream {
public:
    int Write(const void* buffer, int count) override {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        data.insert(data.end(), bytes, bytes + count);
        return 1;
    }
    int Read(void* buffer, int count) override {
        if (count > static_cast<int>(data.size()) - position) return 0;
        std::memcpy(buffer, data.data() + position, static_cast<size_t>(count));
        position += count;
        return 1;
    }
    int GetPosition() const override { return position; }
    int GetSize() override { return static_cast<int>(data.size()); }

    std::vector<uint8_t> data;
    int position = 0;
};

// The object under the cursor is whatever the test says.
class PointingSelector final : public ObjSelector {
public:
    GameObject* PickByRay(int32_t) override { return under; }
    GameObject* under = nullptr;
};

class CommandingFixture : public PilotFixture {
protected:
    void SetUp() override {
        PilotFixture::SetUp();
        teams->CreatePlayer();
        player = teams->GetPlayer();
        g_PendingPointerTable = new PendingPointerTable(LAYER_GAMEOBJECT_SEARCH);
        input = &root.Make(&Root::g_Input);
        keyMap = &root.Make(&Root::g_KeyMapTable);
        mouseControl = std::make_unique<MouseControl>();
        mouse = root.Set(&Root::g_MouseControl, mouseControl.get());
        mouse->Init();
        cameras = &root.Make(&Root::g_CameraManager);
        cameras->SetCameraNode(&cameraNode);
        GameUIHost::Install(&host);
        host.selector = &selector;
        g_ApplicationActive = 1;
        ui = &root.Make(&Root::g_GameInterface);
        ui->GetStateStack().Push(ISTATE_GAME);

        mothership = AddPlayerPilot("Mothership", "Ace", "carrier");
        alpha = AddPlayerPilot("Alpha", "Hero", "interceptor");
        beta = AddPlayerPilot("Beta", "Plain", "interceptor");
        alpha->GetShip()->SetPosition({0.0f, 0.0f, 10.0f}, 1);
        beta->GetShip()->SetPosition({20.0f, 0.0f, 10.0f}, 1);
        hostile = AddShipOf("Pirates", "Raiders", {0.0f, 0.0f, 200.0f});
        neutral = AddShipOf("Traders", "Haulers", {100.0f, 0.0f, 200.0f});
        diplomacy = Root::GetDiplomacyManager();
        diplomacy->SetRelation(InternedString("PiratesGroup"), ShipFlight::PlayerGroupName(), 1, 1, 0);
        diplomacy->SetRelation(InternedString("TradersGroup"), ShipFlight::PlayerGroupName(), 0, 1, 0);
    }

    void TearDown() override {
        ui->ReleaseWorld();
        cameras->StopMotion(0.0f);
        // The cursor's planes live in a layer that goes with the fixture.
        root->g_MouseControl = nullptr;
        mouseControl.reset();
        PilotFixture::TearDown();
        GameUIHost::Install(nullptr);
        g_ApplicationActive = 0;
    }

    // A ship of a new flight of a new team's group named "<team>Group".
    ShipCarcass* AddShipOf(const char* team, const char* flightName, const Vec3& position) {
        GameTeam* owner = teams->CreateTeam(team);
        ShipGroup* group = owner->CreateGroup((std::string(team) + "Group").c_str());
        ShipFlight* flight = group->CreateFlight(flightName);
        GamePilot* pilot = MakePilot("Plain");
        ShipCarcass* ship = MakeShip();
        ship->SetPilot(pilot);
        flight->AddPilot(pilot);
        ship->SetPosition(position, 1);
        return ship;
    }

    static ShipFlight* FlightOf(GamePilot* pilot) { return ShipFlight::OfPilot(pilot); }
    static RecordingPilotAI& AI(GamePilot* pilot) { return *RecordingPilotAI::Of(pilot); }

    // One frame of input: the keys and buttons in their states, then the interface's update.
    struct Frame {
        std::vector<std::pair<int32_t, int32_t>> keys;          // key code, state
        std::vector<std::pair<int32_t, int32_t>> buttons = {};  // button, state
        float dx = 0.0f, dy = 0.0f, wheel = 0.0f;
        float dt = 0.1f;
    };
    void Run(const Frame& frame) {
        int32_t* keys = input->GetKeyStates();
        for (int32_t code = 0; code < Input::kKeyCount; ++code) keys[code] = 0;
        MouseState& state = input->GetMouseState();
        for (int32_t& button : state.buttons) button = 0;
        for (auto [code, value] : frame.keys) keys[code] = value;
        for (auto [button, value] : frame.buttons) state.buttons[button] = value;
        state.dx = frame.dx;
        state.dy = frame.dy;
        state.wheel = frame.wheel;
        state.x = 512.0f;
        state.y = 384.0f;
        ui->Update(frame.dt);
    }
    // The pointer rests over the object long enough to be marked.
    void Hover(GameObject* object) {
        selector.under = object;
        for (int i = 0; i < 5; ++i) Run({});
    }
    void Click(int32_t button, std::vector<std::pair<int32_t, int32_t>> held = {}) {
        Frame press{held, {{button, KEY_PRESSED}}};
        Frame release{held, {{button, KEY_RELEASED}}};
        Run(press);
        Run(release);
    }

    RecordingGameHost host;
    PointingSelector selector;
    SceneNode cameraNode;
    GamePlayer* player = nullptr;
    Input* input = nullptr;
    KeyMapTable* keyMap = nullptr;
    std::unique_ptr<MouseControl> mouseControl;
    MouseControl* mouse = nullptr;
    CameraManager* cameras = nullptr;
    GameInterface* ui = nullptr;
    DiplomacyManager* diplomacy = nullptr;
    GamePilot* mothership = nullptr;
    GamePilot* alpha = nullptr;
    GamePilot* beta = nullptr;
    ShipCarcass* hostile = nullptr;
    ShipCarcass* neutral = nullptr;
};
