// The quest log window: one element per entry with its title, status text and colour, opened scrolled to the
// first quest in progress.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameWindowsFixture.h"
#include "core/ScriptQuestList.h"
#include "gameui/windows/QuestLog.h"
#include "gui/GUIFixture.h"
#include "gui/GUIStandartColors.h"
#include "gui/controls/GUIScrollBar.h"
#include "gui/controls/GUIScrollPanel.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "support/SourceTree.h"

namespace {

// Fills a script quest list, opens the quest log over it through the window stack, and reads back
// what the player would see. The fixture owns the list and hands its address to the game host, so
// quests added before Open are the ones the window shows. List finds the scroll panel inside the
// opened window and Statuses turns its children into plain strings for comparison. One test checks
// element order and scroll position, the other the words and colour of a state, first through the
// static helpers and then in the list.
class QuestLogTest : public guitest::GUIFixture, protected GameWindowsFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartWindows(root);
        StartControls();
        // The texture definitions are header-only stubs, while the layout below is the real one
        // from the source tree, so a control renamed there shows up as a failure here.
        for (const char* file : {"common", "panels", "levelup2"})
            WriteFile(std::string("DATA/GUI/") + file + ".def", "[FileHeader]\nFileDesc=TextureFile\n");
        std::ifstream layout(SourceTreePath("data/DATA/GUI/QuestLog.scr"));
        std::stringstream text;
        text << layout.rdbuf();
        WriteFile("DATA/GUI/QuestLog.scr", text.str());
        // The host keeps a bare pointer, so the list has to outlive the windows. It is a member of
        // the fixture and is destroyed after TearDown has closed them.
        game.questList = &quests;
    }
    void TearDown() override {
        // Windows are closed while the window support and the GUI under them still exist, then the
        // two layers are taken down in the reverse order of SetUp.
        Stack().CloseAll();
        StopWindows(root);
        GUIFixture::TearDown();
    }
    QuestLog* Open() { return dynamic_cast<QuestLog*>(Stack().Open(QuestLog::kKind, 0)); }
    // Gives null when the log did not open, has no GUI window or holds no panel of that name, so a
    // test can assert once on the result.
    GUIScrollPanel* List(QuestLog* log) {
        return log && log->GetGUIWindow()
                   ? dynamic_cast<GUIScrollPanel*>(log->GetGUIWindow()->FindComponent("pQuestList"))
                   : nullptr;
    }
    // The status texts of the list's elements, in order.
    static std::vector<std::string> Statuses(GUIScrollPanel& list) {
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetChildCount(); ++i) {
            GUIComponent* element = list.GetChild(i);
            // The panel's scroll bar is one of its children too. Without this skip it would add a
            // "(none)" that belongs to no quest.
            if (element == list.GetScrollBar()) continue;
            auto* status = dynamic_cast<GUIText*>(element->FindComponent("lbQuestStatus"));
            // A missing text control reads "(none)" and an empty status reads "", which keeps the
            // two apart for the state that has no words.
            texts.push_back(status ? status->caption.Text() : "(none)");
        }
        return texts;
    }

    ScriptQuestList quests;
};

TEST_F(QuestLogTest, TheListOpensOnTheFirstQuestInProgress) {
    // The position is the index of the first entry still in progress. In the second case indexes 0
    // and 1 are finished and 2 and 3 are new, so 2 is expected. With no quests, or with finished
    // ones alone, it stays 0.
    const struct {
        std::vector<int32_t> states;
        int32_t position;
    } cases[] = {
        {{}, 0},
        {{ScriptQuestEntry::kCompleted, ScriptQuestEntry::kFailed, ScriptQuestEntry::kNew,
          ScriptQuestEntry::kNew},
         2},
        {{ScriptQuestEntry::kCompleted, ScriptQuestEntry::kFailed}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.states.size());
        // The list lives for the whole test, so the quests of the previous case must go before the
        // names q0, q1 and so on are used again.
        quests.GetOpenList().DeleteAll();
        std::vector<std::string> expected;
        for (size_t i = 0; i < c.states.size(); ++i) {
            const std::string name = "q" + std::to_string(i);
            ASSERT_EQ(1, quests.Add(name.c_str(), "#title", "#text", c.states[i]));
            expected.push_back(QuestLog::StatusText(c.states[i]).Text());
        }
        QuestLog* log = Open();
        GUIScrollPanel* list = List(log);
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(expected, Statuses(*list));
        ASSERT_NE(nullptr, list->GetScrollBar());
        EXPECT_EQ(static_cast<int32_t>(c.states.size()), list->GetScrollBar()->maximum);
        EXPECT_EQ(c.position, list->GetScrollBar()->position);
        // The next case then opens the log on an empty stack, after its own quests are in the
        // list.
        Stack().CloseAll();
    }
}

TEST_F(QuestLogTest, EachStateHasItsWordsAndColour) {
    // Two of the expected colours come from the shared colour table, so this test follows a change
    // there. The completed and failed colours are fixed numbers.
    const ColorValue light = GUIStandartColors::Instance().GetColor("GuiTextLight");
    const ColorValue plain = GUIStandartColors::Instance().GetColor("Text");
    const struct {
        int32_t state;
        const char* text;
        ColorValue colour;
    } cases[] = {
        {ScriptQuestEntry::kCompleted, "#UI_QuestCompleted", {128.0f / 255.0f, 1.0f, 128.0f / 255.0f, 1.0f}},
        {ScriptQuestEntry::kFailed, "#UI_QuestFailed", {1.0f, 176.0f / 255.0f, 80.0f / 255.0f, 1.0f}},
        {ScriptQuestEntry::kNew, "#UI_QuestInProgress", light},
        {3, "", plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_STREQ(c.text, QuestLog::StatusText(c.state).Text());
        const ColorValue colour = QuestLog::StatusColor(c.state);
        EXPECT_FLOAT_EQ(c.colour.r, colour.r);
        EXPECT_FLOAT_EQ(c.colour.g, colour.g);
        EXPECT_FLOAT_EQ(c.colour.b, colour.b);
        EXPECT_FLOAT_EQ(c.colour.a, colour.a);
    }
    // A state of 3 shows an empty status in the list too.
    ASSERT_EQ(1, quests.Add("odd", "#title", "#text", 3));
    // The fixture is new for this test, so the odd quest is the sole entry and exactly one empty
    // string is expected.
    GUIScrollPanel* list = List(Open());
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(std::vector<std::string>{""}, Statuses(*list));
}

}  // namespace
