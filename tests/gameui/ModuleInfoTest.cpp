// The module information over the real GUI: the object information window (its variant with the description)
// and the station screens' variant, the page each class of object gets, the ship's slot rows under each
// variant's filter, and the figures the game's scripts compute.
#include <gtest/gtest.h>

#include "GameWindowsFixture.h"
#include "RecordingGameHost.h"
#include "StationFixture.h"
#include "core/ClassRegistry.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/station/ModuleInfoPanel.h"
#include "gameui/windows/ObjectInfoWindow.h"
#include "gameui/windows/WindowAnswers.h"
#include "gui/controls/GUIPanel.h"
#include "modules/GunModule.h"
#include "modules/TurretModule.h"
#include "support/LogCapture.h"
#include "world/ModuleArray.h"

namespace {

class ModuleInfoTest : public StationFixture, protected GameWindowsFixture {
protected:
    void SetUp() override {
        StationFixture::SetUp();
        WriteFile("DATA/GUI/ObjectInfo.scr", SourceText("data/DATA/GUI/ObjectInfo.scr"));
        for (const char* file : {"common", "panels"})
            WriteFile(std::string("DATA/GUI/") + file + ".def", "[FileHeader]\nFileDesc=TextureFile\n");
        StartWindows(root);
    }
    void TearDown() override {
        for (Serializable* object : made)
            if (auto* gameObject = dynamic_cast<GameObject*>(object)) gameObject->DeleteThis();
        StopWindows(root);
        StationFixture::TearDown();
    }
    ObjectInfo* Open(AbstractModule* object) {
        station::OpenObjectInfo(object);
        return dynamic_cast<ObjectInfo*>(gameInterface->GetWindowStack().Top());
    }
    std::string Text(GUIGameWindow* window, const char* name) {
        auto* text = dynamic_cast<GUIText*>(window->GetGUIWindow()->FindComponent(name));
        return text ? text->caption.Text() : "<none>";
    }
    int32_t Shown(GUIGameWindow* window, const char* name) {
        auto* visual = dynamic_cast<GUIVisual*>(window->GetGUIWindow()->FindComponent(name));
        return visual ? visual->GetVisibleFlag() : -1;
    }
    template <class T>
    T* Make(int32_t classId) {
        Serializable* object = ClassRegistry::CreateInstance(classId);
        made.push_back(object);
        return dynamic_cast<T*>(object);
    }

    std::vector<Serializable*> made;
};

TEST_F(ModuleInfoTest, EachClassGetsItsPageDerivedClassesBeforeTheirBases) {
    scripts.Answer("CalculateRateOfFire", 7.9);
    guiHost.texts["#UI_I_GunValues1"] = "%s|%s|%s";
    struct Case {
        int32_t classId;
        const char* leftNames;
        const char* rightNames;
        int32_t systemInfo;
    };
    const Case cases[] = {
        {18, "#UI_I_GunNames1", "#UI_I_GunNames2", 0},
        {21, "#UI_I_TurretNames1", "#UI_I_TurretNames2", 0},
        {25, "#UI_I_TurretNames1", "#UI_I_TurretNames2", 0},
        {29, "#UI_I_MIRVNames1", "#UI_I_MIRVNames2", 0},
        {27, "#UI_I_RocketNames1", "#UI_I_RocketNames2", 0},
        {32, "", "", 1},
    };
    ObjectInfo* window = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classId);
        auto* object = Make<AbstractModule>(c.classId);
        ASSERT_NE(nullptr, object);
        if (!window) window = Open(object);
        ASSERT_NE(nullptr, window);
        window->SetModule(object);
        EXPECT_EQ(c.systemInfo, Shown(window, "lbSystemInfo"));
        EXPECT_EQ(!c.systemInfo, Shown(window, "pLeftValueTable"));
        if (c.systemInfo) continue;
        EXPECT_EQ(c.leftNames, Text(window, "lbLeftValueTableNames"));
        EXPECT_EQ(c.rightNames, Text(window, "lbRightValueTableNames"));
    }
    // The script's rate of fire of 7.9 prints as 7.
    window->SetModule(Make<AbstractModule>(18));
    EXPECT_NE(std::string::npos, Text(window, "lbLeftValueTableValues").find("7"))
        << Text(window, "lbLeftValueTableValues");
    EXPECT_EQ(std::string::npos, Text(window, "lbLeftValueTableValues").find("7.9"));
    // Null hides the tables and keeps the title.
    window->SetModule(nullptr);
    EXPECT_EQ(0, Shown(window, "pLeftValueTable"));
}

TEST_F(ModuleInfoTest, AShipListsItsSlotKindsWithASquarePerSlotUnderEachVariantsFilter) {
    // The carrier, a big ship: the arrays of its hull, empty ones among them.
    ShipCarcass* carrier = mothership;
    int32_t filled = 0, emptyTurrets = 0;
    for (int32_t a = 0; a < carrier->GetModuleArrayCount(); ++a) {
        ModuleArray* array = carrier->GetModuleArrayAt(a);
        if (array->GetMaxCount() > 0) ++filled;
        if (array->GetMaxCount() == 0 && array->GetClassId() == TurretModule::kClassID) ++emptyTurrets;
    }
    ASSERT_LT(filled, carrier->GetModuleArrayCount());
    ObjectInfo* window = Open(carrier);
    ASSERT_NE(nullptr, window);
    // The information window lists no empty kind of a big ship.
    EXPECT_EQ(filled, window->GetPanel().GetSlotRowCount());

    // The station variant lists a big ship's empty kinds but an empty turret kind.
    station::ModuleInfoPanel panel(station::ModuleInfoPanel::kStation);
    panel.Bind(window->GetGUIWindow());
    panel.SetModule(carrier);
    EXPECT_EQ(carrier->GetModuleArrayCount() - emptyTurrets, panel.GetSlotRowCount());
    // Rows stack by their heights, squares 10 apart from x 120.
    int32_t y = 0;
    for (int32_t r = 0; r < panel.GetSlotRowCount(); ++r) {
        auto* row = static_cast<GUIVisual*>(panel.GetSlotRow(r));
        EXPECT_EQ(y, row->GetTop());
        y += row->GetHeight();
        if (auto* square = dynamic_cast<GUIVisual*>(row->FindComponent("pShipSlot_1"))) {
            EXPECT_EQ(130, square->GetLeft());
        }
    }
    // A fighter in the information window lists its empty kinds but the turret and main gun kinds.
    ShipCarcass* fighter = SlotShip(0);
    int32_t listed = 0;
    for (int32_t a = 0; a < fighter->GetModuleArrayCount(); ++a) {
        ModuleArray* array = fighter->GetModuleArrayAt(a);
        const int32_t id = array->GetClassId();
        if (array->GetMaxCount() > 0 || (id != 21 && id != 22 && id != 25)) ++listed;
    }
    window->SetModule(fighter);
    EXPECT_EQ(listed, window->GetPanel().GetSlotRowCount());
    // The station variant hides everything for null.
    panel.SetModule(nullptr);
    EXPECT_EQ(0, Shown(window, "pImage"));
    EXPECT_EQ(0, Shown(window, "pRightSlots"));
    panel.Forget();
}

// A ship shown with more energy than its maximum keeps the maximum; an object that is no module is refused
// with its line.
TEST_F(ModuleInfoTest, TheStationVariantLowersAnEnergyAboveTheMaximumAndRefusesAnObjectThatIsNoModule) {
    ShipCarcass* fighter = SlotShip(0);
    ObjectInfo* window = Open(fighter);
    ASSERT_NE(nullptr, window);
    station::ModuleInfoPanel panel(station::ModuleInfoPanel::kStation);
    panel.Bind(window->GetGUIWindow());
    fighter->energy.Set(fighter->GetMaxEnergy() + 25.0f);
    panel.SetModule(fighter);
    EXPECT_EQ(fighter->GetMaxEnergy(), fighter->GetEnergy()) << "lowered in the ship itself";

    auto* other = new GameObject();
    other->SetName("rock");
    made.push_back(other);
    testsupport::LogCapture log;
    panel.SetModule(other);
    EXPECT_NE(std::string::npos, log.Text().find("ObjectInfo::SetModule(rock) - unsupported module type!"));
    panel.Forget();
}

}  // namespace

namespace {

// The station's cargo strip frames and colours each object by its kind (a module made for big ships in the
// big frame, an empty place in the empty frame), and so does the station's information panel for the object
// shown: a turret, a small, a big and a main gun each their own.
TEST_F(ModuleInfoTest, TheStationsStripAndPanelFrameEachObjectByItsKind) {
    for (const char* name : {"gun", "radar", "big_radar"}) ASSERT_EQ(1, cargo->AddModuleWithName(name, 1));
    ASSERT_EQ(1, cargo->AddCarcassWithName("interceptor", 1));
    Strip().Refresh();
    struct Named {
        const char* name;
        const char* frame;
        const char* colour;
    };
    const Named inStrip[] = {{"gun", "framesmallgun", "ColorSmallGun"},
                             {"radar", "framesystem", "ColorSystem"},
                             {"big_radar", "framesystembig", "ColorSystem"},
                             {"interceptor", "framefighter", "ColorFighter"}};
    for (const Named& c : inStrip) {
        SCOPED_TRACE(c.name);
        int32_t position = -1;
        for (int32_t k = 0; Strip().GetItem(k) && position < 0; ++k)
            if (AbstractModule* object = Strip().GetObjectAt(k);
                object && std::string(object->GetNameText()) == c.name)
                position = k;
        ASSERT_GE(position, 0);
        EXPECT_EQ(c.frame, TextureName(Strip().GetItem(position)->ramka));
        EXPECT_TRUE(HasKindColour(Strip().GetItem(position)->ramka, c.colour));
    }
    EXPECT_EQ("framevoid", TextureName(Strip().GetItem(7)->ramka)) << "an empty place";

    ObjectInfo* window = Open(SlotShip(0));
    ASSERT_NE(nullptr, window);
    station::ModuleInfoPanel panel(station::ModuleInfoPanel::kStation);
    panel.Bind(window->GetGUIWindow());
    struct Made {
        int32_t classId;
        const char* frame;
        const char* colour;
    };
    const Made shown[] = {{21, "frameturret", "ColorTurret"},
                          {18, "framesmallgun", "ColorSmallGun"},
                          {19, "framebiggun", "ColorBigGun"},
                          {23, "frameengine", "ColorGKGun"},
                          {32, "framesystem", "ColorSystem"}};
    auto* frame = dynamic_cast<GUIVisual*>(window->GetGUIWindow()->FindComponent("pImageRamka"));
    for (const Made& c : shown) {
        SCOPED_TRACE(c.classId);
        panel.SetModule(Make<AbstractModule>(c.classId));
        EXPECT_EQ(c.frame, TextureName(frame));
        EXPECT_TRUE(HasKindColour(frame, c.colour));
    }
    panel.Forget();
}

}  // namespace
