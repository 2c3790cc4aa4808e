/*
 * Tests buttons, check boxes, radio buttons and progress bars that are built from layout text.
 * Frame drives a button with one mouse event and then one update, while the check box, radio and
 * bar tests mostly call OnClick or Render themselves. The callbacks write into one shared list,
 * g_calls, so a test learns what fired, and in which order, by comparing that list. The order of
 * the names in the texture sheet matters as well, because the state tests recognise a texture by
 * its index there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUIFixture.h"
#include "gui/GUIFont.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIProgressBar.h"
#include "gui/controls/GUIText.h"
#include "platform/input/InputTypes.h"

namespace guitest {
namespace {

// The callbacks are plain functions with no fixture to write to, so they share this list. It
// outlives a single test, which is why SetUp empties it.
std::vector<std::string> g_calls;
void Record(void*, GUIComponent* component) {
    g_calls.push_back(component->GetName().Text());
}
void RecordRepeat(void*, GUIComponent*) {
    g_calls.emplace_back("repeat");
}
void RecordEnter(void*, GUIComponent*) {
    g_calls.emplace_back("enter");
}
void RecordLeave(void*, GUIComponent*) {
    g_calls.emplace_back("leave");
}

// Buttons at (10, 10), 50 x 20, in the window "w"; the pointer starts over them.
class GUIButtonTest : public GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartControls();
        // The position in this list is the index that StatesPickTexturesAndCaptionColours expects:
        // btn 0, hi 1, down 2, gray 3, check 4. New names belong at the end, or those numbers
        // shift.
        WriteTextureSheet("buttons", {"btn", "hi", "down", "gray", "check", "act", "sld", "fon"});
        g_calls.clear();
        PointAt(20, 15);
    }

    // Builds the control from a section named "b", so a click recorded by Record appears in
    // g_calls as "b". The extra keys are pasted in front of "Left=10", so each of them has to end
    // with a newline.
    template <class T = GUIButton>
    T* Button(const char* className, const std::string& keys = "") {
        T* button = Make<T>(std::string("[b]\nClass=") + className + "\n" + keys +
                                "Left=10\nTop=10\nWidth=50\nHeight=20\nTexture=btn\nHiLight_Texture=hi\n"
                                "Down_Texture=down\nGray_Texture=gray\nCheck_Texture=check\n",
                            "b", GUICLSID_BUTTON);
        EXPECT_NE(nullptr, button);
        button->clickCallback = &Record;
        return button;
    }
    // One mouse frame for the button: the left button's state, then the frame's update.
    void Frame(GUIButton* button, int32_t left, float seconds = 0.1f) {
        // The button state is written before the event is made and the update comes last, so the
        // time that passes belongs to the state set for this same frame.
        Mouse().buttons[MOUSE_LEFT] = left;
        GUIEvent mouse = GUIEvent::Mouse(&Mouse(), 0.0f);
        button->ProcessEvent(&mouse);
        GUIEvent update = GUIEvent::Update(seconds, 0.0f);
        button->ProcessEvent(&update);
    }
};

TEST_F(GUIButtonTest, ShortPressClicksAndALongPressRepeatsWithoutAClick) {
    GUIButton* button = Button("GUIButton");
    button->onRepeat = &RecordRepeat;
    Frame(button, KEY_UP);
    EXPECT_EQ(GUIButton::kHiLight, button->state);
    Frame(button, KEY_PRESSED);
    EXPECT_EQ(GUIButton::kDown, button->state);
    Frame(button, KEY_RELEASED);
    EXPECT_EQ((std::vector<std::string>{"b"}), g_calls);
    EXPECT_EQ(GUIButton::kHiLight, button->state);

    // Held for 0.6 s: a repeat once the first delay is over, then every interval; no click at the release.
    g_calls.clear();
    // The frame lengths are binary fractions and add up exactly. They reach 0.375 s with no call,
    // 0.5 s with the first repeat, 0.5625 s with nothing new and 0.625 s with the second repeat.
    Frame(button, KEY_PRESSED, 0.25f);
    Frame(button, KEY_HELD, 0.125f);
    EXPECT_TRUE(g_calls.empty());
    Frame(button, KEY_HELD, 0.125f);
    EXPECT_EQ((std::vector<std::string>{"repeat"}), g_calls);
    Frame(button, KEY_HELD, 0.0625f);
    EXPECT_EQ(1u, g_calls.size());
    Frame(button, KEY_HELD, 0.0625f);
    EXPECT_EQ((std::vector<std::string>{"repeat", "repeat"}), g_calls);
    Frame(button, KEY_RELEASED);
    EXPECT_EQ((std::vector<std::string>{"repeat", "repeat"}), g_calls);
    EXPECT_EQ(0, button->repeating);

    // A long press without a repeat callback gives no click either; the pointer off the button stops repeats.
    button->onRepeat = nullptr;
    // The list is not cleared here, so the two old repeats must still be its whole content after a
    // press of a full second.
    Frame(button, KEY_PRESSED, 0.5f);
    Frame(button, KEY_HELD, 0.5f);
    Frame(button, KEY_RELEASED);
    EXPECT_EQ((std::vector<std::string>{"repeat", "repeat"}), g_calls);
}

TEST_F(GUIButtonTest, HotKeyFiresOnReleaseAndIsUsedUpThePadEnterToo) {
    GUIButton* button = Button("GUIButton", "Key=RETURN\n");
    // One event serves the whole test. It has to refer to the live key states, since SetKey
    // changes them between the calls.
    GUIEvent keys = GUIEvent::Key(input->GetKeyStates(), 0.0f);
    SetKey(platform::KEY_RETURN, KEY_HELD);
    button->ProcessEvent(&keys);
    EXPECT_TRUE(g_calls.empty());
    SetKey(platform::KEY_RETURN, KEY_RELEASED);
    button->ProcessEvent(&keys);
    EXPECT_EQ(1u, g_calls.size());
    // The click resets the key to KEY_UP, so whatever looks at the keys next no longer finds the
    // release.
    EXPECT_EQ(KEY_UP, input->GetKeyState(platform::KEY_RETURN));
    SetKey(platform::KEY_NUMPADENTER, KEY_RELEASED);
    button->ProcessEvent(&keys);
    EXPECT_EQ(2u, g_calls.size());
    // The pad's Enter fires a button bound to RETURN, but its own release stays in the key states.
    EXPECT_EQ(KEY_RELEASED, input->GetKeyState(platform::KEY_NUMPADENTER));
    // Hidden, or with key input off, the key does nothing.
    button->SetEnabled(0);
    // The pad's release is still set from above, so an enabled button would click a third time
    // here.
    button->ProcessEvent(&keys);
    EXPECT_EQ(2u, g_calls.size());
}

TEST_F(GUIButtonTest, StatesPickTexturesAndCaptionColours) {
    GUIButton* button = Button("GUIButton", "Caption=Go\nFontColor=0 0 1 1\nHiLight_FColor=1 0 0 1\n");
    button->enterCallback = &RecordEnter;
    button->leaveCallback = &RecordLeave;
    // Record would add "b" for either hover callback or for a click. The exact list {"enter",
    // "leave"} further down therefore also shows that none of these ran.
    button->hoverEnterCallback = &Record;
    button->hoverLeaveCallback = &Record;
    // Asks for the state's texture anew on every call, so it follows each change of state.
    auto sheetIndex = [&] { return button->StateTexture()->GetSymbolRect(0)->tuvIndex; };
    EXPECT_EQ(0, sheetIndex());
    Frame(button, KEY_UP);
    EXPECT_EQ(1, sheetIndex());
    // The caption's colour is read after this call. Red is 1 in the highlight colour 1 0 0 1 and 0
    // in the normal colour 0 0 1 1, so the red channel tells them apart.
    button->SelectStateTexture();
    EXPECT_FLOAT_EQ(1.0f, button->GetCaption()->GetFont()->color.r);
    Frame(button, KEY_HELD);
    EXPECT_EQ(2, sheetIndex());
    button->StopRepeat();
    PointAt(200, 200);
    Frame(button, KEY_UP);  // the release hands the mouse back; the next frame sees the pointer gone
    Frame(button, KEY_UP);
    EXPECT_EQ(0, sheetIndex());
    button->SelectStateTexture();
    EXPECT_FLOAT_EQ(1.0f, button->GetCaption()->GetFont()->color.b);
    EXPECT_EQ((std::vector<std::string>{"enter", "leave"}), g_calls);

    // Disabled: gray, and the pointer changes nothing; enabled again: normal.
    button->SetEnabled(0);
    Frame(button, KEY_UP);
    EXPECT_EQ(3, sheetIndex());
    PointAt(20, 15);
    Frame(button, KEY_RELEASED);
    EXPECT_EQ(GUIButton::kGray, button->state);
    button->SetEnabled(1);
    // The pointer is over the button, yet the first frame after enabling ends in kNormal and not
    // in kHiLight.
    Frame(button, KEY_UP);
    EXPECT_EQ(GUIButton::kNormal, button->state);
    button->checked = 1;
    EXPECT_EQ(4, sheetIndex());
}

TEST_F(GUIButtonTest, CheckBoxesToggleAndRadioButtonsClearTheirGroup) {
    GUICheckBox* box = Button<GUICheckBox>("GUICheckBox");
    box->OnClick();
    EXPECT_EQ(1, box->checked);
    box->OnClick();
    EXPECT_EQ(0, box->checked);
    GUIComponent::Destroy(box);

    GUIWindow* group = gui->CreateWindow("group");
    std::vector<GUIRadioButton*> radios;
    // All five start checked, which clicking would not produce within a group, so every button
    // that a click clears can be seen.
    for (int32_t radioGroup : {1, 1, 1, 2, -1}) {
        auto* radio =
            static_cast<GUIRadioButton*>(GUIComponent::CreateComponent(group, "r", "GUIRadioButton"));
        radio->radioGroup = radioGroup;
        radio->checked = 1;
        radios.push_back(radio);
    }
    // Clears the other two of group 1. Group 2 and the button with -1 keep their checks, which
    // gives 0, 1, 0, 1, 1.
    radios[1]->OnClick();
    const std::vector<int32_t> afterGroupOne = {0, 1, 0, 1, 1};
    for (size_t i = 0; i < radios.size(); ++i) EXPECT_EQ(afterGroupOne[i], radios[i]->checked) << i;
    radios[1]->OnClick();  // a checked radio button stays checked
    EXPECT_EQ(1, radios[1]->checked);
    radios[4]->checked = 0;
    radios[4]->OnClick();  // no group: nobody else is cleared
    EXPECT_EQ(1, radios[3]->checked);
    EXPECT_EQ(1, radios[4]->checked);
}

TEST_F(GUIButtonTest, CheckBoxWithItsTextOnTheLeftDrawsTheBoxAtTheRightEdge) {
    GUICheckBox* box = Button<GUICheckBox>("GUICheckBox", "text_aligment=LEFT\nCaption=x\n");
    GUIEvent update = GUIEvent::Update(0.0f, 0.0f);
    box->ProcessEvent(&update);
    box->Render();
    EXPECT_EQ(52, box->GetTextureRect()->GetPosition().x);  // 10 + 50 - 8
    // LEFT in the layout is the side of the box on which the text stands. The text itself is
    // aligned right, so that it ends next to the box.
    EXPECT_EQ(ALH_RIGHT | ALV_TOP, box->GetCaption()->alignment);
    EXPECT_EQ(10, box->GetCaption()->GetLeft());
    EXPECT_EQ(50 - 5 - 8, box->GetCaption()->GetWidth());
}

TEST_F(GUIButtonTest, ProgressBarsSplitTheirWidthIntoThreeParts) {
    const struct {
        int32_t value, minValue, maxValue;
        int32_t active, slider, background;
        int32_t stored;
    } cases[] = {
        {0, 0, 100, 2, 10, 192, 0},    {50, 0, 100, 102, 10, 92, 50}, {100, 0, 100, 202, 0, 2, 100},
        {150, 0, 100, 202, 0, 2, 100}, {-5, 0, 100, 2, 10, 192, 0},   {100, 50, 150, 102, 10, 92, 100},
        {7, 5, 5, 2, 10, 192, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto* bar = Make<GUIProgressBar>(
            "[p]\nClass=GUIProgressBar\nWidth=204\nHeight=8\nactive_tex=act\nslider_tex=sld\nfon_tex=fon\n",
            "p", GUICLSID_PANEL);
        ASSERT_NE(nullptr, bar);
        // The fields are set directly, so it is Render that has to clamp the value.
        bar->value = c.value;
        bar->minValue = c.minValue;
        bar->maxValue = c.maxValue;
        bar->Render();
        EXPECT_EQ(c.active, bar->activeTexture->GetSize().w);
        // A full bar has 0 here, and its slider size is left unchecked.
        if (c.slider) {
            EXPECT_EQ(c.slider, bar->sliderTexture->GetSize().w);
        }
        EXPECT_EQ(c.background, bar->backgroundTexture->GetSize().w);
        EXPECT_EQ(c.stored, bar->value);
        GUIComponent::Destroy(bar);
    }

    // Steps: cells as wide as the slider texture, the rest background.
    auto* steps = Make<GUIStepProgressBar>(
        "[s]\nClass=GUIStepProgressBar\nWidth=102\nHeight=8\nactive_tex=act\nslider_tex=sld\nfon_tex=fon\n"
        "value=50\n",
        "s", GUICLSID_STEPPROGRESSBAR);
    ASSERT_NE(nullptr, steps);
    // Fixes the cell width at 10, so that a value of 50 fills five cells. The background then
    // starts at 2 + 50 and takes the remaining 50 of the 102.
    steps->sliderTexture->Resize(GUISize{10, 8});
    steps->Render();
    EXPECT_EQ(2 + 5 * 10, steps->backgroundTexture->GetPosition().x);
    EXPECT_EQ(50, steps->backgroundTexture->GetSize().w);
    // An empty range fills no cell, so the background gets all 100 after the first 2 pixels.
    steps->minValue = steps->maxValue = 50;
    steps->Render();
    EXPECT_EQ(100, steps->backgroundTexture->GetSize().w);
}

}  // namespace
}  // namespace guitest
