#pragma once
// The station components over the real GUI and a real player: a mothership with a hangar of three slots,
// fighters and pilots of the pilot database, the script's answers given by the test, and a window that
// carries the components under a host panel "pHangarPanel" and records the events they post.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "crew/CrewAnswers.h"
#include "crew/PilotFixture.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/station/ComponentPanels.h"
#include "gameui/station/HangarComponent.h"
#include "gameui/station/StationSource.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUIFixture.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "media/KeyMapTable.h"
#include "media/MouseControl.h"
#include "support/SourceTree.h"

class StationTestWindow : public GUIGameWindow, public StationSource {
public:
    StationTestWindow() : GUIGameWindow(5) {}
    ~StationTestWindow() override { m_guiWindow = nullptr; }

    int32_t HandleEvent(GUIEvent* event) override {
        events.push_back({event->code, event->extra.pointer});
        return WindowComponentHolder::HandleEvent(event);
    }
    HangarComponent* QueryHangar() override { return hangar; }
    void SetGUIWindow(GUIWindow* window) { m_guiWindow = window; }

    struct Posted {
        int32_t code;
        void* object;
    };
    std::vector<Posted> events;
    HangarComponent* hangar = nullptr;
};

// New hulls by their database name, as the module manager makes them in the game.
class StationWorldHooks : public CrewWorldAnswers {
public:
    BaseCarcass* CreateCarcassByDescName(const char* name) override {
        ModuleManager* modules = Root::GetModuleManager();
        return modules ? modules->CreateCarcass(name) : nullptr;
    }
};

class StationFixture : public PilotFixture {
protected:
    void SetUp() override {
        PilotFixture::SetUp();
        teams->CreatePlayer();
        player = teams->GetPlayer();
        g_PendingPointerTable = new PendingPointerTable(LAYER_GAMEOBJECT_SEARCH);
        WorldHooks::Install(&stationHooks);
        input = std::make_unique<Input>();
        root.Set(&Root::g_Input, input.get());
        keyMap = std::make_unique<KeyMapTable>();
        root.Set(&Root::g_KeyMapTable, keyMap.get());
        mouse = std::make_unique<MouseControl>();
        root.Set(&Root::g_MouseControl, mouse.get());
        gui = std::make_unique<GUIApplication>();
        root.Set(&Root::g_GUIApplication, gui.get());
        gui->SetHost(&guiHost);
        ASSERT_EQ(1, gui->Init());
        gui->RegisterStandardPrototypes();
        WriteFile("DATA/GUI/Dynamic/Hangars.scr", SourceText("data/DATA/GUI/Dynamic/Hangars.scr"));
        WriteFile("DATA/GUI/Dynamic/Hangars.def", "[FileHeader]\nFileDesc=TextureFile\n");
        scripts.Answer("IsCanMountPilot", 1);

        // The carrier and its pilot; two fighters with pilots in slots 0 and 1, slot 2 free.
        mothership = RTTI_cast<BigShip>(AddPlayerPilot("Mothership", "Ace", "carrier")->GetShip());
        hangar = player->GetMothershipHangar();
        hangar->hangar_count.Set(3);
        for (int32_t slot : {0, 1}) {
            GamePilot* pilot =
                AddPlayerPilot(slot == 0 ? "Alpha" : "Beta", slot == 0 ? "Hero" : "Plain", "interceptor");
            ASSERT_EQ(1, hangar->PlaceShip(slot, pilot->GetShip(), 1));
        }

        window = std::make_unique<StationTestWindow>();
        GUIWindow* guiWindow = gui->CreateWindow("StationTest");
        guiWindow->SetWidth(800);
        guiWindow->SetHeight(600);
        GUIComponent::CreateComponent(GUICLSID_PANEL, guiWindow, "pHangarPanel");
        guiWindow->SetUserData(window.get());
        window->SetGUIWindow(guiWindow);
        window->hangar =
            static_cast<HangarComponent*>(window->AddComponent(new HangarComponent(window.get())));
        ASSERT_EQ(1, window->hangar->Load());
        window->hangar->SetHangar(hangar);
        window->hangar->Refresh();
        guiWindow->SetUserData(window.get());
    }

    void TearDown() override {
        window.reset();
        gui.reset();
        root->g_GUIApplication = nullptr;
        mouse.reset();
        keyMap.reset();
        input.reset();
        PilotFixture::TearDown();
    }

    static std::string SourceText(const char* relative) {
        std::ifstream in(SourceTreePath(relative), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    HangarComponent& Hangar() { return *window->hangar; }
    // An image control of a hangar item by its name in the item.
    GUIVisual* Control(int32_t index, const char* suffix) {
        HangarComponent::HangarItemDesc* item = Hangar().GetItem(index);
        if (!item || !item->panel) return nullptr;
        return station::FindVisual(item->panel, (item->templateName.Text() + std::string(suffix)).c_str());
    }
    // The whole gesture as the GUI runs it: begin, accept, end (or cancel when refused).
    bool Drag(GUIVisual* source, GUIVisual* target) {
        GUIDragInfo info;
        if (!source->BeginDrag(GUIPoint{0, 0}, &info)) return false;
        delete info.image;
        if (target && target != source && (target->autoAccept || target->AcceptDrop(source)))
            source->EndDrag(target);
        else
            source->CancelDrag();
        return true;
    }
    ShipCarcass* SlotShip(int32_t slot) { return hangar->GetShip(slot); }
    GamePilot* PilotOf(ShipCarcass* ship) { return ship ? RTTI_cast<GamePilot>(ship->GetPilot()) : nullptr; }

    StationWorldHooks stationHooks;
    FakeScripts scripts;
    GamePlayer* player = nullptr;
    BigShip* mothership = nullptr;
    BigShipHangar* hangar = nullptr;
    guitest::RecordingHost guiHost;
    std::unique_ptr<Input> input;
    std::unique_ptr<KeyMapTable> keyMap;
    std::unique_ptr<MouseControl> mouse;
    std::unique_ptr<GUIApplication> gui;
    std::unique_ptr<StationTestWindow> window;
};
