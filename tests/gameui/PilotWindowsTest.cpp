// The level-up, pilot information and perk information windows over the real GUI, the window stack and a
// real player: opened by the hangar's right click with the pilot, buying perks through the perk tree, the
// apply question when leaving a pilot, the read-only page in flight, the help of the perk under the pointer,
// and stepping through the team.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingGameHost.h"
#include "StationFixture.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/station/PilotPropertiesComponent.h"
#include "gameui/station/RightPanel.h"
#include "gameui/station/ShipInfoTabComponent.h"
#include "gameui/windows/CharacterSelect.h"
#include "gameui/windows/LevelUpWindows.h"
#include "gameui/windows/PilotInfoWindows.h"
#include "gameui/windows/WindowAnswers.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIEdit.h"

namespace {

// Puts a real GameInterface, with its window stack, on top of the station fixture, and lets tests
// drive it through control callbacks. SetUp writes the layouts and perk trees, answers the scripts
// and makes two pilots ready; a test then opens a window, clicks, and answers any question. Checks
// read the pilots, the stack and the pause depth recorded by the host, so a purchase can be
// followed from the perk panel to the pilot's points. The host and the opening flags are shared by
// all windows, which is why TearDown puts them back.
class PilotWindowsTest : public StationFixture {
protected:
    void SetUp() override {
        StationFixture::SetUp();
        for (const char* layout : {"LevelUp2", "CharacterLevelUp", "PilotInfo2", "PerkInfo",
                                   "CharacterSelect", "StationTeamWindow"})
            WriteFile(std::string("DATA/GUI/") + layout + ".scr",
                      SourceText((std::string("data/DATA/GUI/") + layout + ".scr").c_str()));
        // These definitions hold a bare file header and declare no images or textures. The tests
        // look at controls, captions and flags, so a new check on a picture from one of these
        // sheets needs real entries here.
        for (const char* file :
             {"common", "panels", "levelup2", "CharacterLevelUp", "StationTeamWindow", "Dynamic/Pilots"})
            WriteFile(std::string("DATA/GUI/") + file + ".def", "[FileHeader]\nFileDesc=TextureFile\n");
        WriteFile("DATA/GUI/Dynamic/Pilots.scr", SourceText("data/DATA/GUI/Dynamic/Pilots.scr"));
        WriteFile("DATA/GUI/Dynamic/Properties.scr", SourceText("data/DATA/GUI/Dynamic/Properties.scr"));
        WriteFile("DATA/GUI/Dynamic/Equipment.scr", SourceText("data/DATA/GUI/Dynamic/Equipment.scr"));
        // Slot order fixes the item order the tests rely on: item 0 is Piloting_2 and item 1 is
        // Piloting_3. Adding or swapping slots breaks the item count of 2 and the help captions
        // checked below.
        WriteFile("DATA/TEXTURE/INTERFACE/PILOT/PERKTREE/tree.ini",
                  "[image]\nname=tree.dds\ntuv=tree.tuv\n[Slot1]\nimage_coord=10 20\nname=Piloting_2\n"
                  "[Slot2]\nimage_coord=60 20\nname=Piloting_3\n");
        // The hero's creation replaces his mapping name with one of these, so each needs a file of
        // its own. They have one slot where tree.ini has two.
        for (const char* tree : {"Hero_pil_perk", "Hero_gun_perk", "Hero_mis_perk", "Hero_sys_perk"})
            WriteFile(std::string("DATA/TEXTURE/INTERFACE/PILOT/PERKTREE/") + tree + ".ini",
                      "[image]\nname=tree.dds\ntuv=tree.tuv\n[Slot1]\nimage_coord=10 20\nname=Piloting_2\n");
        // The script functions carry the pilot's name as a suffix, so each name needs its own pair
        // of answers. A perk costs 3 and may be added; a pilot with another name would find no
        // answer set up here.
        for (const char* name : {"Ace", "Hero", "Plain"}) {
            std::string cost = std::string("GetPropertyCost_") + name;
            scripts.Answer(cost.c_str(), 3);
            std::string can = std::string("CanAddProperty_") + name;
            scripts.Answer(can.c_str(), 1);
        }
        scripts.Answer("GetPilotLevel", 2);
        hero = PilotOf(SlotShip(0));
        plain = PilotOf(SlotShip(1));
        for (GamePilot* pilot : {hero, plain}) {
            // The mapping name selects the perk tree's ini file, here tree.ini. With 6 points and
            // a cost of 3, one purchase leaves 3, the value the tests expect after a yes.
            pilot->mapping_name.Set("tree");
            pilot->points.Set(6.0f);
        }
        // The host and the answers are installed before the interface is built, and TearDown
        // removes them after the interface is gone, so the windows have both for their whole life.
        GameUIHost::Install(&game);
        InstallWindowAnswers();
        gameInterface = std::make_unique<GameInterface>();
        root.Set(&Root::g_GameInterface, gameInterface.get());
    }
    void TearDown() override {
        gameInterface.reset();
        root->g_GameInterface = nullptr;
        RemoveWindowAnswers();
        GameUIHost::Install(nullptr);
        // These are static, so a value left by one test would reach the next one in the same
        // process. The hangar flag matters most here: it decides whether the level-up shows its
        // Apply button.
        LevelUpOpening::fromHangar = LevelUpOpening::fromPilotList = LevelUpOpening::returnKind = 0;
        StationFixture::TearDown();
    }

    GameWindowStack& Stack() { return gameInterface->GetWindowStack(); }
    // The level-up window the hangar's right click on the pilot of the slot opens.
    CharacterLevelUp* RightClickHangarPilot(int32_t slot) {
        // Slots count from 0 and the hangar's bays from 1, so slot 0 is looked up as bay 1. A
        // missing control is reported as a failure and ends in null, which the caller has to
        // check.
        GUIVisual* image = Control(slot + 1, "PilotImage");
        EXPECT_NE(nullptr, image);
        if (!image) return nullptr;
        image->rightClickCallback(image->GetUserData(), image);
        // The cast also checks the outcome: if the click left a window of another class on top,
        // the result is null.
        return dynamic_cast<CharacterLevelUp*>(Stack().Top());
    }
    // Gives null for a null window, a window without its GUI part, an unknown name, or a control
    // that is not a T. The last case means that a wrong template argument looks the same as a
    // missing control.
    template <class T = GUIVisual>
    T* Find(GUIGameWindow* window, const char* name) {
        return window && window->GetGUIWindow()
                   ? dynamic_cast<T*>(window->GetGUIWindow()->FindComponent(name))
                   : nullptr;
    }
    // A null control counts as 0 here and in Shown. An expected 1 therefore proves that the
    // control exists, while an expected 0 does not tell a missing control from a disabled or
    // hidden one.
    static int32_t Usable(GUIVisual* control) { return control && control->IsMouseInputEnabled(); }
    static int32_t Shown(GUIVisual* control) { return control && control->GetVisibleFlag(); }
    void ClickPerk(PilotPropertiesComponent* tree, int32_t item) {
        GUIVisual* panel = tree->GetItem(item)->panel;
        // A fatal assertion leaves this helper but not the calling test, which goes on with its
        // next line. In the read-only mode the panel has no click callback, so this helper cannot
        // be used there.
        ASSERT_NE(nullptr, panel->clickCallback);
        panel->clickCallback(panel->GetUserData(), panel);
        // Gives the tree one frame with no time passed before the caller reads the pilot and the
        // buttons.
        tree->Update(0.0f);
    }
    // The item of the level-up window's pilot list that holds the pilot.
    GUIVisual* ListImage(LevelUpWindow* window, GamePilot* pilot) {
        PilotsComponent* list = window->QueryPilots();
        // The list pointer is tested in the loop condition, so a window without a pilot list falls
        // through to null, just like a pilot who is not listed.
        for (int32_t i = 0; list && i < PilotsComponent::kItemCount; ++i)
            if (list->GetItem(i) && list->GetItem(i)->pilot == pilot) return list->GetItem(i)->image;
        return nullptr;
    }

    // Declared before the interface, so it is destroyed after it: members go in reverse order, and
    // the windows may still use their host while closing.
    RecordingGameHost game;
    std::unique_ptr<GameInterface> gameInterface;
    // Borrowed from the ships in slots 0 and 1, not owned by the fixture.
    GamePilot* hero = nullptr;
    GamePilot* plain = nullptr;
};

TEST_F(PilotWindowsTest,
       TheHangarsRightClickOpensTheLevelUpWhereAPerkBoughtAndGivenBackLeavesNothingToApply) {
    CharacterLevelUp* window = RightClickHangarPilot(0);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(hero, window->GetShownPilot());
    EXPECT_GT(game.pauseDepth, 0);
    PilotPropertiesComponent* tree = window->GetPerkTree();
    ASSERT_NE(nullptr, tree);
    EXPECT_EQ(hero, tree->GetPilot());
    ASSERT_EQ(2, tree->GetItemCount());
    EXPECT_EQ(0, tree->GetMode()) << "perks can be bought";
    GUIVisual* apply = Find(window, "btApply");
    EXPECT_EQ(0, Shown(apply)) << "opened from the hangar: kept or dropped when leaving";

    ClickPerk(tree, 0);
    EXPECT_TRUE(hero->HasProperty("Piloting_2"));
    EXPECT_EQ(1, Usable(apply));
    // A second click on a perk bought in this visit gives it back: the points go from 6 to 3 and
    // return to 6, which turns Apply off again.
    ClickPerk(tree, 0);
    EXPECT_FALSE(hero->HasProperty("Piloting_2"));
    EXPECT_EQ(0, Usable(apply)) << "the points are back at their value at selection";

    // Next with a perk pending asks; yes keeps it and goes back to the screen below.
    ClickPerk(tree, 0);
    Click(Find(window, "bWinNext"));
    // The level-up stays on top of the stack while the question is open, and leaves it after the
    // answer.
    ASSERT_EQ(CharacterLevelUp::kKind, Stack().TopKind()) << "the question comes first";
    Answer(1);
    EXPECT_TRUE(hero->HasProperty("Piloting_2"));
    EXPECT_FLOAT_EQ(3.0f, hero->points.Get());
    EXPECT_EQ(0, Stack().GetCount());
    EXPECT_EQ(0, game.pauseDepth);
}

// A pilot's emblem names a texture of the GUI, a texture description of one rectangle, or nothing known.
TEST_F(PilotWindowsTest, APilotsEmblemIsANamedRectangleOrATextureDescriptionWithItsIndex) {
    // The entry lists texture, coordinates and index. The lookup adds the GUI folder and the
    // extensions, so "signs,signs_tuv,7" becomes GUI\signs.dds, GUI\signs_tuv.tuv and 7.
    WriteFile("DATA/TEXTURE/GUI/signs.ini", "[Textures]\nsign_wolf=signs,signs_tuv,7\n");
    // Here the path goes through two sections: the texture sign_eagle has one rectangle naming the
    // image pic, and that image supplies the colour and coordinate files. The index 5 comes from
    // the rectangle.
    WriteFile(
        "DATA/GUI/signs.def",
        "[FileHeader]\nFileDesc=TextureFile\n[Images]\ncount=1\n[Image1]\nname=pic\ncolor=GUI\\pic.dds\n"
        "coord=GUI\\pic.tuv\n[Textures]\ncount=1\n[Texture1]\nname=sign_eagle\nrect=1\nRect1Index=5\n"
        "Rect1Tex=pic\n");
    GUITextureManager* textures = gui->GetTextureManager();
    ASSERT_EQ(1, textures->ReadShortTextureFile("DATA\\TEXTURE\\GUI\\signs.ini"));
    ASSERT_EQ(1, textures->ReadTextureFile("DATA\\GUI\\signs.def"));
    // The mixed-case rows show that names match without regard to case, for both kinds of file. An
    // unknown name gives 0, empty names and the index -1.
    struct Case {
        const char* sign;
        int32_t found;
        const char* texture;
        const char* coordinates;
        int32_t index;
    } cases[] = {
        {"sign_eagle", 1, "GUI\\pic.dds", "GUI\\pic.tuv", 5},
        {"Sign_EAGLE", 1, "GUI\\pic.dds", "GUI\\pic.tuv", 5},
        {"Sign_Wolf", 1, "GUI\\signs.dds", "GUI\\signs_tuv.tuv", 7},
        {"sign_none", 0, "", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sign);
        hero->sign_texture.Set(String(c.sign));
        String texture, coordinates;
        int32_t index = -1;
        EXPECT_EQ(c.found, hero->GetSignImage(texture, coordinates, index));
        EXPECT_STREQ(c.texture, texture.Text());
        EXPECT_STREQ(c.coordinates, coordinates.Text());
        EXPECT_EQ(c.index, index);
    }
}

TEST_F(PilotWindowsTest, ChangingPilotWithPendingPerksAsksAndTheAnswerKeepsOrDropsThem) {
    // 1 is yes and 2 is no. The yes runs first, so the second round starts with a perk already
    // bought, which the next two lines have to undo.
    for (const int32_t answer : {1, 2}) {
        SCOPED_TRACE(answer);
        hero->RefundProperty(3, "Piloting_2");
        // Set outright, so that both rounds start from 6 whatever the refund did to the points.
        // From there a yes must end at 3 and a no at 6.
        hero->points.Set(6.0f);
        // With the flag clear the window counts as opened from elsewhere than the hangar, and
        // Apply is visible, unlike in the hangar's test.
        LevelUpOpening::fromHangar = 0;
        auto* window = dynamic_cast<LevelUp2*>(Stack().Open(LevelUp2::kKind, 0));
        ASSERT_NE(nullptr, window);
        window->SelectItem(hero);
        EXPECT_EQ(1, Shown(Find(window, "btApply")));
        ClickPerk(window->GetPerkTree(), 0);
        EXPECT_EQ(1, Usable(Find(window, "btApply")));
        Click(ListImage(window, plain));
        EXPECT_EQ(hero, window->GetShownPilot()) << "asked first";
        Answer(answer);
        EXPECT_EQ(answer == 1, hero->HasProperty("Piloting_2"));
        EXPECT_FLOAT_EQ(answer == 1 ? 3.0f : 6.0f, hero->points.Get());
        EXPECT_EQ(plain, window->GetShownPilot());
        EXPECT_EQ(plain, window->GetPerkTree()->GetPilot());
        EXPECT_EQ(0, Usable(Find(window, "btApply")));
        Stack().CloseAll();
    }
}

TEST_F(PilotWindowsTest, TheLevelUpPageInFlightOnlyShowsAndAMothershipPilotHasNoShipPage) {
    // Set before the window opens. Under this state the buying controls are hidden and the perk
    // tree reports mode 1, where the docked tests see 0.
    game.stateId = 5;
    auto* window = dynamic_cast<LevelUp2*>(Stack().Open(LevelUp2::kKind, 0));
    ASSERT_NE(nullptr, window);
    for (const char* name : {"pWinBut", "bWinNext", "bWinPrev", "btApply", "btCancel"})
        EXPECT_EQ(0, Shown(Find(window, name))) << name;
    auto* back = Find<GUIButton>(window, "btReturn");
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(1, Shown(back));
    EXPECT_EQ(KeyNameToCode("DIK_ESCAPE"), back->key);
    window->SelectItem(hero);
    EXPECT_EQ(1, window->GetPerkTree()->GetMode()) << "read-only";
    EXPECT_EQ(nullptr, window->GetPerkTree()->GetItem(0)->panel->clickCallback);
    EXPECT_EQ(1, Usable(Find(window, "btTabShip")));
    EXPECT_EQ(SlotShip(0), window->GetShipPage()->GetShip());
    Click(ListImage(window, plain));
    EXPECT_EQ(plain, window->GetShownPilot()) << "no question in flight";

    // The ship page shown stays shown, empty, for a pilot without a ship of his own.
    window->SelectItem(hero);
    Click(Find(window, "btTabShip"));
    ASSERT_EQ(1, Shown(Find(window, "tabShipInfo")));
    window->SelectItem(PilotOf(mothership));
    EXPECT_EQ(0, Usable(Find(window, "btTabShip")));
    EXPECT_EQ(nullptr, window->GetShipPage()->GetShip());
    EXPECT_EQ(1, Shown(Find(window, "tabShipInfo")));
    EXPECT_EQ(0, Shown(Find(window, "tabPerkInfo")));
    // The perk page shown stays shown as well.
    window->SelectItem(hero);
    Click(Find(window, "btTabPerks"));
    window->SelectItem(PilotOf(mothership));
    EXPECT_EQ(0, Shown(Find(window, "tabShipInfo")));
    EXPECT_EQ(1, Shown(Find(window, "tabPerkInfo")));
    Click(back);
    EXPECT_EQ(0, Stack().GetCount());
}

TEST_F(PilotWindowsTest, APerksHelpReplacesTheDescriptionUntilHalfASecondAfterThePointerLeft) {
    auto* window = dynamic_cast<LevelUp2*>(Stack().Open(LevelUp2::kKind, 0));
    ASSERT_NE(nullptr, window);
    window->SelectItem(hero);
    window->Update(0.02f);
    GUIVisual* description = Find(window, "pPilotDesc");
    GUIVisual* help = Find(window, "pHelpDesc");
    PilotPropertiesComponent* tree = window->GetPerkTree();
    GUIVisual* first = tree->GetItem(0)->panel;
    GUIVisual* second = tree->GetItem(1)->panel;
    // The pointer is played by calling the panel's own callbacks, so no mouse position is involved
    // and the timing depends on the Update calls alone.
    first->hoverEnterCallback(first->GetUserData(), first);
    EXPECT_EQ(0, Shown(description));
    EXPECT_EQ(1, Shown(help));
    EXPECT_EQ("F Piloting_2", std::string(Find<GUIText>(window, "lbHelpDescCaption")->caption.Text()));
    // Onto the next perk: its help stays up.
    first->hoverLeaveCallback(first->GetUserData(), first);
    second->hoverEnterCallback(second->GetUserData(), second);
    // 0.6 seconds is longer than the half-second delay, so the help would be gone by now if
    // entering the second perk had not stopped the countdown begun by leaving the first.
    window->Update(0.6f);
    EXPECT_EQ(1, Shown(help));
    second->hoverLeaveCallback(second->GetUserData(), second);
    // Two steps of 0.3 seconds lie on either side of the delay: at 0.3 the help is still up, at
    // 0.6 the description is back.
    window->Update(0.3f);
    EXPECT_EQ(1, Shown(help));
    window->Update(0.3f);
    EXPECT_EQ(1, Shown(description));
    EXPECT_EQ(0, Shown(help));
}

TEST_F(PilotWindowsTest, ThePilotWindowStepsThroughTheTeamAndKeepsTheBasePilotApart) {
    auto* window = dynamic_cast<PilotInfo2*>(Stack().Open(PilotInfo2::kKind, 0));
    ASSERT_NE(nullptr, window);
    window->SetPilot(hero, hero->GetShip());
    EXPECT_EQ("cs_Hero", std::string(Find<GUIText>(window, "lbPilotName")->caption.Text()));
    EXPECT_EQ(1, Shown(Find(window, "lbLevelDesc"))) << "a fighter shows its level";
    EXPECT_EQ(1, Usable(Find(window, "btTabPerks")));
    EXPECT_EQ(1, Shown(Find(window, "btNextPilot")));
    // The team is Ace (on the carrier), Hero and Plain; stepping wraps around.
    std::vector<GamePilot*> seen;
    // Three steps from the hero make one full round, so the last pilot seen must be the hero
    // again. A team of another size would need another count.
    for (int i = 0; i < 3; ++i) {
        Click(Find(window, "btNextPilot"));
        seen.push_back(window->GetPilot());
    }
    EXPECT_EQ((std::vector<GamePilot*>{plain, PilotOf(mothership), hero}), seen);
    Click(Find(window, "btPrevPilot"));
    EXPECT_EQ(PilotOf(mothership), window->GetPilot());
    EXPECT_EQ(0, Shown(Find(window, "lbLevelDesc"))) << "a carrier shows no fighter level";

    // A pilot without a ship: the perk page, the ship tab disabled.
    window->SetPilot(plain, nullptr);
    EXPECT_EQ(0, Usable(Find(window, "btTabShip")));
    EXPECT_EQ(1, Shown(Find(window, "tabPerkInfo")));

    // Made from the same "Plain" entry as the team's pilot and then renamed to tell them apart. He
    // never joins the team, so the test that created him also deletes him.
    GamePilot* base = pilots->CreatePilot("Plain");
    base->SetName("BasePilotOne");
    window->SetPilot(base, nullptr);
    for (const char* name : {"btPrevPilot", "btNextPilot", "btTabPerks", "lbPilotsLevel"})
        EXPECT_EQ(0, Shown(Find(window, name))) << name;
    // With the perk tab hidden, the ship tab is expected at this left edge.
    EXPECT_EQ(355, Find(window, "btTabShip")->GetLeft());
    Click(Find(window, "btNextPilot"));
    EXPECT_EQ(base, window->GetPilot()) << "the base pilot is not in the team's list";
    base->DeleteThis();
}

TEST_F(PilotWindowsTest, APerksRightClickOpensItsInformationOverTheWindow) {
    auto* window = dynamic_cast<PilotInfo2*>(Stack().Open(PilotInfo2::kKind, 0));
    ASSERT_NE(nullptr, window);
    window->SetPilot(hero, hero->GetShip());
    GUIVisual* perk = nullptr;
    // The perk page is found by its class, not by its index, so the order of the panel's pages may
    // change. Item 1 is the tree's second slot, Piloting_3.
    for (int32_t i = 0; i < window->GetRightPanel()->GetPageCount(); ++i)
        if (auto* page = dynamic_cast<PilotPropertiesTabComponent*>(window->GetRightPanel()->GetPage(i)))
            perk = page->GetProperties()->GetItem(1)->panel;
    ASSERT_NE(nullptr, perk);
    perk->rightClickCallback(perk->GetUserData(), perk);
    ASSERT_EQ(PerkInfo::kKind, Stack().TopKind());
    GUIGameWindow* info = Stack().Top();
    EXPECT_EQ("F Piloting_3", std::string(Find<GUIText>(info, "pCaption")->caption.Text()));
    EXPECT_EQ(1, Shown(window->GetGUIWindow())) << "not exclusive";
    Click(Find(info, "pButtonOk"));
    EXPECT_EQ(PilotInfo2::kKind, Stack().TopKind());
}

// The hero's creation: the first specialisation is taken at once, a click on another gives the hero its
// picture and perk tree (the chosen one again changes nothing); Next without a name says so, a "no" to the
// question stays, a "yes" hands the hero with the typed name to his level-up.
TEST_F(PilotWindowsTest, TheCharacterSelectionGivesTheHeroHisTreeAndNameAndHandsHimToHisLevelUp) {
    auto* window = dynamic_cast<CharacterSelect*>(Stack().Open(CharacterSelect::kKind, 0));
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(hero, window->GetPilot());
    EXPECT_EQ(0, window->GetChosen());
    EXPECT_EQ(std::string("Hero_pil_perk"), hero->mapping_name.Get().Text());
    EXPECT_EQ(hero, window->GetPerkTree()->GetPilot());

    Click(Find(window, "btMissiles"));
    EXPECT_EQ(2, window->GetChosen());
    EXPECT_EQ(std::string("Hero_mis_perk"), hero->mapping_name.Get().Text());
    EXPECT_EQ(std::string("Hero_mis"), hero->face_texture.Get().Text());
    EXPECT_EQ(1, Find<GUIButton>(window, "btMissiles")->checked);
    EXPECT_EQ(0, Find<GUIButton>(window, "btPiloting")->checked);
    EXPECT_EQ(hero, window->GetPerkTree()->GetPilot());
    // A marker value: had the repeated click applied the specialisation again, it would have
    // overwritten "tree" with Hero_mis_perk. The real name is put back below because the level-up
    // is checked against it at the end.
    hero->mapping_name.Set("tree");
    Click(Find(window, "btMissiles"));
    EXPECT_EQ(std::string("tree"), hero->mapping_name.Get().Text()) << "the chosen one again changes nothing";
    hero->mapping_name.Set("Hero_mis_perk");

    auto* name = Find<GUIEdit>(window, "edPilotName");
    ASSERT_NE(nullptr, name);
    name->caption = String();
    Click(Find(window, "bWinNext"));
    Answer(1);
    EXPECT_EQ(CharacterSelect::kKind, Stack().TopKind()) << "no name, no going on";
    name->caption = String("Kite");
    // The no comes first because it must leave the window open for the second Next. The yes then
    // replaces it with the level-up.
    for (const int32_t answer : {2, 1}) {
        Click(Find(window, "bWinNext"));
        Answer(answer);
    }
    EXPECT_EQ(std::string("Kite"), hero->callsign.Get().Text());
    auto* levelUp = dynamic_cast<CharacterLevelUp*>(Stack().Top());
    ASSERT_NE(nullptr, levelUp);
    EXPECT_EQ(hero, levelUp->GetShownPilot());
    EXPECT_EQ(std::string("Hero_mis_perk"), hero->mapping_name.Get().Text());
    Stack().CloseAll();
    EXPECT_EQ(0, game.pauseDepth);
}

// The game as the screens see it, with the hints asked for.
class HintRecordingHost : public RecordingGameHost {
public:
    // Notes every request, repeated ones included, so a list that stays at one entry shows that
    // the hint was asked for once.
    int32_t TakeHint(const char* key) override {
        hints.emplace_back(key);
        return 0;
    }
    std::vector<std::string> hints;
};

// The hero's creation shows its hint and its note together, on its second frame, and nothing after; the
// portrait shown stays the hero's own whatever specialisation is chosen, though the hero's picture follows
// it.
TEST_F(PilotWindowsTest, TheCharacterSelectionsHintAndNoteComeOnTheSecondFrameAndThePortraitStays) {
    HintRecordingHost host;
    // Takes the place of the fixture's host before the window opens, so that its requests for
    // hints land in this one.
    GameUIHost::Install(&host);
    guiHost.texts["#UI_SelectTreeNote"] = "Choose well";
    auto* window = dynamic_cast<CharacterSelect*>(Stack().Open(CharacterSelect::kKind, 0));
    ASSERT_NE(nullptr, window);
    const std::string portrait = TextureName(Find(window, "pPilotImage"));
    EXPECT_NE(std::string::npos, portrait.find("face")) << portrait;
    window->Update(0.02f);
    EXPECT_TRUE(host.hints.empty());
    EXPECT_EQ("", Message());
    window->Update(0.02f);
    EXPECT_EQ(std::vector<std::string>{"#UI_HB_CharacterSelect"}, host.hints);
    EXPECT_EQ("Choose well", Message());
    // The note is closed so that the third frame can show it does not return; left open, it would
    // still be read as the current message.
    CloseMessages();
    window->Update(0.02f);
    EXPECT_EQ(1u, host.hints.size());
    EXPECT_EQ("", Message());

    Click(Find(window, "btGunnery"));
    EXPECT_EQ(std::string("Hero_gun"), hero->face_texture.Get().Text());
    EXPECT_EQ(portrait, TextureName(Find(window, "pPilotImage")));
    // The window closes while the host it was opened with is still installed. The fixture's host
    // goes back afterwards, because this local one ends with the test and TearDown still needs a
    // host.
    Stack().CloseAll();
    GameUIHost::Install(&game);
}

// The station's team page has the perk page only; Previous never reacts; Station with a perk pending asks
// and goes to the station window after the answer; Back leaves the station with the pause it held.
TEST_F(PilotWindowsTest, TheStationTeamPageAsksBeforeItGoesToTheStationAndBackLeaves) {
    auto* window = dynamic_cast<StationTeamWindow*>(Stack().Open(StationTeamWindow::kKind, 0));
    ASSERT_NE(nullptr, window);
    window->SelectItem(hero);
    EXPECT_EQ(nullptr, window->GetShipPage());
    EXPECT_EQ(nullptr, Find(window, "btTabShip"));
    EXPECT_EQ(1, Shown(Find(window, "bWinPrev")));
    EXPECT_EQ(0, Usable(Find(window, "bWinPrev")));
    EXPECT_EQ(0, window->GetPerkTree()->GetMode()) << "perks can be bought while docked";
    EXPECT_GT(game.pauseDepth, 0);

    ClickPerk(window->GetPerkTree(), 0);
    Click(Find(window, "pWinButBase"));
    ASSERT_EQ(StationTeamWindow::kKind, Stack().TopKind()) << "the question comes first";
    Answer(1);
    EXPECT_TRUE(hero->HasProperty("Piloting_2"));
    // The window gets one more frame after the answer before the test checks that it has given up
    // the top of the stack.
    window->Update(0.0f);
    EXPECT_NE(StationTeamWindow::kKind, Stack().TopKind());
    Stack().CloseAll();
    EXPECT_EQ(0, game.pauseDepth);

    // Opened afresh, with no perk clicked, so Back has nothing to ask about and closes at once.
    // The pause depth must fall to 0 on this way out as well.
    window = dynamic_cast<StationTeamWindow*>(Stack().Open(StationTeamWindow::kKind, 0));
    ASSERT_NE(nullptr, window);
    auto* back = Find<GUIButton>(window, "btReturn");
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(KeyNameToCode("DIK_ESCAPE"), back->key);
    Click(back);
    EXPECT_EQ(0, Stack().GetCount());
    EXPECT_EQ(0, game.pauseDepth);
}

}  // namespace
