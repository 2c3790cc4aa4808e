#pragma once
// The station components over the real GUI and a real player: a mothership with a hangar of three slots and
// a cargo, fighters (with two gun places on a slot picture and two system slots) and pilots of the pilot
// database, guns and system modules of a module database, the script's answers given by the test, and a
// window that carries the hangar and the pilots' list under a host panel "pHangarPanel" and the inventory
// strip over the cargo under "pBaseWindow", and records the events they post.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "crew/CrewAnswers.h"
#include "crew/PilotFixture.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/station/ComponentPanels.h"
#include "gameui/station/EquipmentComponent.h"
#include "gameui/station/HangarComponent.h"
#include "gameui/station/InventoryStripComponent.h"
#include "gameui/station/PilotsComponent.h"
#include "gameui/station/QuantitySelector.h"
#include "gameui/station/ShopListComponent.h"
#include "gameui/station/StationInventoryComponent.h"
#include "gameui/station/StationSource.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUIFixture.h"
#include "gui/GUIStandartColors.h"
#include "gui/GUITextureRect.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "media/KeyMapTable.h"
#include "media/MouseControl.h"
#include "mission/NewsJournal.h"
#include "support/SourceTree.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"

class StationTestWindow : public GUIGameWindow, public StationSource {
public:
    StationTestWindow() : GUIGameWindow(5) {}
    ~StationTestWindow() override { m_guiWindow = nullptr; }

    int32_t HandleEvent(GUIEvent* event) override {
        events.push_back({event->code, event->extra.pointer});
        return WindowComponentHolder::HandleEvent(event);
    }
    HangarComponent* QueryHangar() override { return hangar; }
    InventoryStripComponent* QueryInventoryStrip() override { return strip; }
    PilotsComponent* QueryPilots() override { return pilots; }
    EquipmentComponent* QueryEquipment() override { return equipment; }
    ShopListComponent* QueryShopList() override { return shop; }
    TradeRecord* QueryTradeRecord() override { return record; }
    void SetGUIWindow(GUIWindow* window) { m_guiWindow = window; }

    struct Posted {
        int32_t code;
        void* object;
    };
    std::vector<Posted> events;
    HangarComponent* hangar = nullptr;
    InventoryStripComponent* strip = nullptr;
    PilotsComponent* pilots = nullptr;
    EquipmentComponent* equipment = nullptr;
    ShopListComponent* shop = nullptr;
    TradeRecord* record = nullptr;
};

// New hulls by their database name, as the module manager makes them in the game.
class StationWorldHooks : public CrewWorldAnswers {
public:
    BaseCarcass* CreateCarcassByDescName(const char* name) override {
        ModuleManager* modules = Root::GetModuleManager();
        return modules ? modules->CreateCarcass(name) : nullptr;
    }
};

// The crew's answers of the tests, the player's journal a news journal.
class StationNewsHooks : public TestCrewHooks {
public:
    PlayerJournal* CreateJournal() override { return new NewsJournal(); }
};

class StationFixture : public PilotFixture {
protected:
    void SetUp() override {
        PilotFixture::SetUp();
        if (withNews) CrewHooks::Install(&newsHooks);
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
        // Each kind of module its colour and frame, before anything is shown: the colours are looked up once.
        for (size_t kind = 0; kind < std::size(kKindColours); ++kind)
            GUIStandartColors::Instance().Insert(KindColour(kind), kKindColours[kind]);
        ASSERT_EQ(1,
                  guitest::ReadTextureSheet(
                      *gui->GetTextureManager(),
                      [this](const std::string& path, const std::string& bytes) { WriteFile(path, bytes); },
                      "frames",
                      {"FrameSystem", "FrameSystemBig", "FrameMissile", "FrameTurret", "FrameSmallGun",
                       "FrameBigGun", "FrameEngine", "FrameFighter", "FrameCargo", "FrameVoid"}));
        WriteFile("DATA/GUI/Dynamic/Hangars.scr", SourceText("data/DATA/GUI/Dynamic/Hangars.scr"));
        WriteFile("DATA/GUI/Dynamic/Hangars.def", "[FileHeader]\nFileDesc=TextureFile\n");
        WriteFile("DATA/GUI/Dynamic/Inventory.scr", SourceText("data/DATA/GUI/Dynamic/Inventory.scr"));
        WriteFile("DATA/GUI/Dynamic/inventory.def", "[FileHeader]\nFileDesc=TextureFile\n");
        WriteFile("DATA/GUI/ingamemenu.def", "[FileHeader]\nFileDesc=TextureFile\n");
        WriteFile("DATA/GUI/Info.scr",
                  "[Info]\nClass=GUIWindow\nWidth=800\nHeight=600\nChild=1\nObject1=pInfo\n"
                  "[pInfo]\nClass=GUIPanel\nWidth=300\nHeight=200\nChild=3\n"
                  "Object1=lbText\nObject2=bt1\nObject3=bt2\n[lbText]\nClass=GUIText\nWidth=100\n"
                  "[bt1]\nClass=GUIButton\nWidth=20\nHeight=10\n[bt2]\nClass=GUIButton\nLeft=30\nWidth=20\n"
                  "Height=10\n");
        scripts.Answer("IsCanMountPilot", 1);
        WriteDatabases();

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

        GUIComponent::CreateComponent(GUICLSID_PANEL, guiWindow, "pBaseWindow");
        cargo = mothership->GetCargo();
        window->strip = static_cast<InventoryStripComponent*>(
            window->AddComponent(new InventoryStripComponent("pBaseWindow", window.get())));
        provider = new StationInventoryComponent(window->strip);
        window->strip->SetProvider(provider);
        ASSERT_EQ(1, window->strip->Load());
        window->strip->SetInventory(cargo);
        provider->SelectCategory(0);

        // The pilots' list beside the hangar, as the base and station screens carry it.
        WriteFile("DATA/GUI/Dynamic/Pilots.scr", SourceText("data/DATA/GUI/Dynamic/Pilots.scr"));
        WriteFile("DATA/GUI/Dynamic/Pilots.def", "[FileHeader]\nFileDesc=TextureFile\n");
        window->pilots = static_cast<PilotsComponent*>(window->AddComponent(new PilotsComponent(
            "pHangarPanel", window.get(), "pPilotsMainPanelStd", PilotsComponent::kSmallMode)));
        ASSERT_EQ(1, window->pilots->Load());
        window->pilots->SetTeam(player);
        window->pilots->Refresh();
        guiWindow->SetUserData(window.get());
        window->events.clear();
    }

    // Fighters with two system slots, system modules of each technology and one for big ships only, and the
    // perk of Angor technology.
    void WriteDatabases() {
        std::string hulls = Hulls();
        for (const char* hull : {"name='interceptor'", "name='carrier'"})
            hulls.replace(hulls.find("<systems>0</systems>", hulls.find(hull)), 20, "<systems>2</systems>");
        // The fighter: two gun places on its mesh and a slot picture naming them.
        const size_t fighter = hulls.find("name='interceptor'");
        hulls.replace(hulls.find("<mesh_name>ball</mesh_name>", fighter), 27,
                      "<mesh_name>gunball</mesh_name>");
        hulls.replace(hulls.find("<small_guns>0</small_guns>", fighter), 26, "<small_guns>2</small_guns>");
        hulls.replace(hulls.find("<mapping_name/>", fighter), 15,
                      "<mapping_name>fighter_slots</mapping_name>");
        imd::Mesh gunball = EmptyMesh();
        gunball.bound = {0.0f, 0.0f, 0.0f, 1.0f};
        gunball.spheres.push_back(gunball.bound);
        for (const char* place : {"SMALLGUN:S1", "SMALLGUN:S2"})
            gunball.refPoints.push_back(imd::RefPoint{place});
        WriteMesh("gunball", gunball);
        WriteFile("DATA/TEXTURE/INTERFACE/CARCASS/SLOTS/fighter_slots.ini",
                  "[image]\nname=slots.dds\ntuv=slots.tuv\nindex=0\n"
                  "[Slot1]\ntype=SmallGun\nrefpoint=S1\nimage_coord=10 20\ntext_aligment=ALH_LEFT\n"
                  "[Slot2]\ntype=SmallGun\nrefpoint=S2\nimage_coord=10 90\ntext_aligment=ALH_LEFT\n");
        WriteFile("data/game/carcasses.xml", hulls);
        ASSERT_EQ(1, modules->LoadCarcassXML());
        std::string elements;
        for (const char* radar : {"radar", "angor_radar", "big_radar", "radar_a", "radar_b", "radar_c",
                                  "radar_d", "radar_e", "radar_f", "radar_g"})
            elements +=
                std::string("<RadarModule name='") + radar +
                "'><short_name>n</short_name><hint>h</hint><short_desc/><long_desc/><mesh_name/>"
                "<flat_image/><hit_points>5</hit_points><mass>1</mass><disable_trade>0</disable_trade>"
                "<cost>100</cost>" +
                (std::string(radar) == "angor_radar" ? "<technology>TECHNOLOGY_ANGOR</technology>" : "") +
                "<attach_type>" + (std::string(radar) == "big_radar" ? "ONLY_BIGSHIP" : "ALL_SHIPS") +
                "</attach_type><resolution>1</resolution><max_distance>10</max_distance></RadarModule>";
        for (const char* gun : {"gun", "angor_gun"})
            elements +=
                std::string("<SmallGun name='") + gun +
                "'><short_name>g</short_name><hint/><short_desc/><long_desc/><mesh_name/><flat_image/>"
                "<hit_points>5</hit_points><mass>1</mass><disable_trade>0</disable_trade><cost>50</cost>" +
                (std::string(gun) == "angor_gun" ? "<technology>TECHNOLOGY_ANGOR</technology>" : "") +
                "<recharge_time>1</recharge_time><viewing_angle>15</viewing_angle><dispersion>1</dispersion>"
                "<min_distance>0</min_distance><max_distance>400</max_distance><rate_of_fire>1</rate_of_fire>"
                "<burst_count>1</burst_count><BulletParams><damage>1</damage><bullet_length>1</bullet_length>"
                "<speed>100</speed><sfx_index>0</sfx_index><damage_type>IMPACT</damage_type>"
                "<graph_type>SMALL</graph_type></BulletParams></SmallGun>";
        WriteFile("data/game/modules.xml", "<Modules>" + elements + "</Modules>");
        ASSERT_EQ(1, modules->LoadModuleXML());
        std::string perks = DefaultPerks();
        perks.insert(perks.rfind("</Perks>"), pilotdata::PerkElement("Tech_Adaptation_Angor"));
        WriteFile("data/game/perks.xml", perks);
        ASSERT_EQ(1, pilots->LoadPerkXML());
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

    static std::string SourceText(const char* relative) { return SourceTreeText(relative); }

    // The standard colours of the kinds of objects the station's lists tell apart, each its own.
    static constexpr const char* kKindColours[] = {"ColorSystem",   "ColorRocket",  "ColorTurret",
                                                   "ColorSmallGun", "ColorBigGun",  "ColorGKGun",
                                                   "ColorTurretGK", "ColorFighter", "ColorCargo"};
    static ColorValue KindColour(size_t kind) {
        return ColorValue{0.1f * static_cast<float>(kind), 0.5f, 1.0f - 0.1f * static_cast<float>(kind),
                          1.0f};
    }
    static ColorValue KindColour(const char* name) {
        for (size_t kind = 0; kind < std::size(kKindColours); ++kind)
            if (std::string(kKindColours[kind]) == name) return KindColour(kind);
        return ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
    }
    // Whether the visual's texture has the kind's colour.
    static bool HasKindColour(GUIVisual* visual, const char* name) {
        GUITextureRect* texture = visual ? visual->GetTextureRect() : nullptr;
        if (!texture) return false;
        const ColorValue has = texture->GetColor(), wanted = KindColour(name);
        return has.r == wanted.r && has.g == wanted.g && has.b == wanted.b && has.a == wanted.a;
    }
    // The name of the visual's texture, empty without one.
    static std::string TextureName(GUIVisual* visual) {
        GUITextureRect* texture = visual ? visual->GetTextureRect() : nullptr;
        return texture ? texture->GetName().Text() : "";
    }

    HangarComponent& Hangar() { return *window->hangar; }
    InventoryStripComponent& Strip() { return *window->strip; }
    // The image of the strip's item at the position.
    GUIVisual* StripImage(int32_t position) {
        InventoryStripComponent::InventoryItemDesc* item = Strip().GetItem(position);
        return item ? item->image : nullptr;
    }
    static void Click(GUIVisual* control) {
        ASSERT_NE(nullptr, control);
        ASSERT_NE(nullptr, control->clickCallback);
        control->clickCallback(control->GetUserData(), control);
    }
    // Presses a button of the open message box: 1 the first, 2 the second.
    void Answer(int32_t button) {
        for (int i = 0; i < gui->GetWindowCount(); ++i) {
            GUIWindow* box = gui->GetWindow(i);
            if (box->GetName().FindText("MESSAGE_BOX_WND_") != 0 || !box->GetVisibleFlag()) continue;
            Click(dynamic_cast<GUIVisual*>(box->FindComponent(button == 1 ? "bt1" : "bt2")));
            return;
        }
        ADD_FAILURE() << "no box";
    }
    // The text of the message box shown last, empty when none is open.
    std::string Message() {
        std::string text;
        for (int i = 0; i < gui->GetWindowCount(); ++i) {
            GUIWindow* box = gui->GetWindow(i);
            if (box->GetName().FindText("MESSAGE_BOX_WND_") != 0 || !box->GetVisibleFlag()) continue;
            auto* label = dynamic_cast<GUIText*>(box->FindComponent("lbText"));
            if (label) text = label->caption.Text();
        }
        return text;
    }
    void CloseMessages() { gui->CloseAllMessageBoxes(); }
    // How many of the object's name the cargo holds.
    int32_t CargoCount(const char* name) {
        const int32_t at = cargo->FindItemIndex(name);
        return at >= 0 ? cargo->GetItemAt(at)->GetCount() : 0;
    }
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
    // Set before SetUp: the player's journal holds news.
    bool withNews = false;
    StationNewsHooks newsHooks;
    FakeScripts scripts;
    GamePlayer* player = nullptr;
    BigShip* mothership = nullptr;
    BigShipHangar* hangar = nullptr;
    GameModules::Inventory* cargo = nullptr;
    StationInventoryComponent* provider = nullptr;
    guitest::RecordingHost guiHost;
    std::unique_ptr<Input> input;
    std::unique_ptr<KeyMapTable> keyMap;
    std::unique_ptr<MouseControl> mouse;
    std::unique_ptr<GUIApplication> gui;
    std::unique_ptr<StationTestWindow> window;
};
