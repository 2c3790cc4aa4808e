/*
 * Builds one component per table row from a layout text and checks that the section's keys ended
 * up in its fields, textures, child components and size. The set-up starts the null engine, the
 * font "middle" and the GUI prototypes, then reads a sheet of named pictures, whose order gives
 * the indices that the checks expect. A row goes through Make, which parents the component to
 * window "w" and tests its class id, then to the row's own check function, and the component is
 * destroyed before the next row. Two further tests cover a window whose child reads its parts from
 * the same file, and the limits on item counts and on nesting.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GUIFixture.h"
#include "gui/GUIFont.h"
#include "gui/GUITextFX.h"
#include "gui/GUITextureFX.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIEdit.h"
#include "gui/controls/GUIMenu.h"
#include "gui/controls/GUIPopupMenu.h"
#include "gui/controls/GUIProgressBar.h"
#include "gui/controls/GUIScrollBar.h"
#include "gui/controls/GUIScrollPanel.h"
#include "gui/controls/GUIText.h"
#include "platform/input/InputTypes.h"

namespace guitest {
namespace {

// Every control class made from a layout section, with the texture templates of a description file.
class GUIControlsTest : public GUIFixture {
protected:
    // The order matters: the sheet is read into the texture manager of the GUI, which
    // StartControls brings up, and that in turn needs the root objects of the base SetUp.
    void SetUp() override {
        GUIFixture::SetUp();
        StartControls();
        // A name's place in this list is its picture number, counted from 0: "pan" is 0, "btn" 1,
        // "menu" 10, "Scrl_ar_down" 19. The checks below hold these numbers, so a new name belongs
        // at the end. The sheet is 256 pixels wide and a picture takes 8, which leaves room for 32
        // names.
        WriteTextureSheet("controls", {"pan",
                                       "btn",
                                       "hi",
                                       "down",
                                       "gray",
                                       "check",
                                       "img",
                                       "act",
                                       "sld",
                                       "fon",
                                       "menu",
                                       "cb",
                                       "rb",
                                       "arrow",
                                       "sep",
                                       "frame",
                                       "scroll_bar_slider",
                                       "scroll_bar_fon",
                                       "Scrl_ar_up",
                                       "Scrl_ar_down"});
    }
};

// The texture's first symbol rectangle shows picture i of the sheet.
int32_t SheetIndex(GUITextureRect* texture) {
    // A null texture or one without rectangles gives -1, which no picture has, so a missing
    // texture fails the comparison instead of crashing the test.
    return texture && texture->GetSymbolRectCount() > 0 ? texture->GetSymbolRect(0)->tuvIndex : -1;
}

// The cast is unchecked. It relies on the row's class id, tested by Make, and on the Class key
// that the loop puts into the layout.
template <class T>
T& As(GUIComponent* component) {
    return *static_cast<T*>(component);
}

// A row's keys follow the "[t]" section header and the Class line, so they belong to the component
// itself until they open a section of their own, as "[fx]" and "[sub]" do.
TEST_F(GUIControlsTest, EveryControlClassReadsItsLayoutKeys) {
    // Parts for the GUISpinEdit row, whose comp_file key names this file. It has to exist before
    // the loop reaches that row.
    WriteFile("DATA/GUI/spin.scr",
              "[btSpinEditUp]\nClass=GUIButton\nTexture=btn\n[btSpinEditDown]\nClass=GUIButton\n"
              "[pUp]\nClass=GUIPanel\n[pDown]\nClass=GUIPanel\n");
    // The class name goes into the layout and is read back from the component; the id is what Make
    // passes to IsKindOf.
    const struct {
        const char* className;
        int32_t classId;
        std::string keys;
        // Called with a component that is not null. An ASSERT inside it leaves just this function,
        // so the loop still destroys the component and goes on with the next row.
        std::function<void(GUIComponent*)> check;
    } cases[] = {
        {"GUIPanel", GUICLSID_PANEL, "Texture=pan\nCaption=Hello\nTextureFX=fx\n[fx]\nclass=BLINK\n",
         [](GUIComponent* c) {
             auto& panel = As<GUIPanel>(c);
             EXPECT_EQ(0, SheetIndex(panel.GetTextureRect()));
             EXPECT_STREQ("Hello", panel.GetCaption()->caption.Text());
             // The caption is a component of its own, named after its owner "t" with a suffix.
             EXPECT_STREQ("t_COMPONENT_CAPTION", panel.GetCaption()->GetName().Text());
             ASSERT_NE(nullptr, panel.GetTextureFX());
             // The "[fx]" section names no component, so the effect works on the panel that refers
             // to it.
             EXPECT_EQ(&panel, panel.GetTextureFX()->GetTarget());
         }},
        {"GUIWindow", GUICLSID_WINDOW, "Style=transp_key system_window\nExclusive=1\nWidth=0\n",
         [](GUIComponent* c) {
             auto& window = As<GUIWindow>(c);
             // Several words in the Style key add up to a set of flags.
             EXPECT_EQ(GUIWND_TRANSP_KEY | GUIWND_SYSTEM, window.style);
             EXPECT_EQ(1, window.exclusive);
             // Width=0 is not kept as zero. The parent window and the back buffer are both 800
             // wide, so the number does not tell which of them is the source.
             EXPECT_EQ(800, window.GetWidth());
         }},
        {"GUIText", GUICLSID_TEXT,
         "Caption=a|b\nFontName=middle\nFontSize=20\nFontFlags=bold\nSpacing=3\nAligment=ALH_RIGHT\nTextDX="
         "4\n"
         "TextDY=5\nword_wrap=1\nmax_strings_count=2\nshow_background=1\nbackground_color=0 0 1 1\n"
         "FX_Type=FX_FLASH\nFX_Color=1 0 0 1\n",
         [](GUIComponent* c) {
             auto& text = As<GUIText>(c);
             EXPECT_EQ(20, text.GetFont()->size);
             EXPECT_EQ(FONT_BOLD, text.GetFont()->flags);
             EXPECT_EQ(3, text.spacing);
             EXPECT_EQ(ALH_RIGHT, text.alignment);
             EXPECT_EQ(4, text.textDX);
             EXPECT_EQ(5, text.textDY);
             EXPECT_EQ(1, text.wordWrap);
             EXPECT_EQ(2, text.maxStringsCount);
             EXPECT_EQ(1, text.showBackground);
             // The background switch and its colour do not give the text a texture rectangle.
             EXPECT_EQ(nullptr, text.GetTextureRect());
             ASSERT_NE(nullptr, text.GetTextFX());
             EXPECT_EQ(GUITextFX::FX_FLASH, text.GetTextFX()->kind);
             // Lays the caption out before its lines are looked at. "a|b" is split at the bar into
             // two lines, which is as many as max_strings_count=2 allows.
             text.UpdateText(1);
             ASSERT_EQ(2, text.GetLineCount());
             EXPECT_NE(nullptr, text.GetLineBox(0));
             EXPECT_NE(nullptr, text.FirstTextFX());
         }},
        {"GUIButton", GUICLSID_BUTTON,
         "Key=RETURN\nTexture=btn\nColor=1 0 0 1\nHiLight_Texture=hi\nDown_Texture=down\nGray_Texture=gray\n"
         "Check_Texture=check\nImage_Texture=img\nImage_Stretch=1\nimage_dx=3\nimage_dy=4\nFontColor=0 0 1 "
         "1\n"
         "HiLight_FColor=1 1 0 1\nDown_FFlags=BOLD\nChecked=1\npress_delay_before=0.3\npress_interval=0.2\n",
         [](GUIComponent* c) {
             auto& button = As<GUIButton>(c);
             EXPECT_EQ(platform::KEY_RETURN, button.key);
             EXPECT_EQ(1, SheetIndex(button.GetTextureRect()));
             // Colours are written as red, green, blue, alpha, so "1 0 0 1" has green at 0. The
             // font colours below are probed through blue in the same way: "0 0 1 1" gives 1 and
             // "1 1 0 1" gives 0.
             EXPECT_FLOAT_EQ(0.0f, button.GetTextureRect()->GetColor().g);
             EXPECT_EQ(2, SheetIndex(button.hiLightTexture));
             EXPECT_EQ(3, SheetIndex(button.downTexture));
             EXPECT_EQ(4, SheetIndex(button.grayTexture));
             EXPECT_EQ(5, SheetIndex(button.checkTexture));
             EXPECT_EQ(6, SheetIndex(button.image));
             EXPECT_EQ(1, button.imageStretch);
             EXPECT_EQ(3, button.imageDX);
             EXPECT_EQ(4, button.imageDY);
             EXPECT_FLOAT_EQ(1.0f, button.fontColor.b);
             EXPECT_FLOAT_EQ(0.0f, button.hiLightFColor.b);
             // Flag words are accepted in either case: "BOLD" here and "bold" in the GUIText row
             // give the same flag.
             EXPECT_EQ(FONT_BOLD, button.downFFlags);
             EXPECT_EQ(1, button.checked);
             EXPECT_FLOAT_EQ(0.3f, button.pressDelayBefore);
             EXPECT_FLOAT_EQ(0.2f, button.pressInterval);
         }},
        {"GUICheckBox", GUICLSID_CHECKBOX, "Texture=btn\ntext_aligment=left\nh_spacing=2\nw_spacing=7\n",
         [](GUIComponent* c) {
             auto& box = As<GUICheckBox>(c);
             // The word "left" is stored as 0. The radio button row shows the value for a word
             // that is not known.
             EXPECT_EQ(0, box.textAlignment);
             EXPECT_EQ(2, box.hSpacing);
             EXPECT_EQ(7, box.wSpacing);
             // A check box also answers to the button's class id, so code that looks for buttons
             // by id finds it.
             EXPECT_EQ(1, box.IsKindOf(GUICLSID_BUTTON));
         }},
        {"GUIRadioButton", GUICLSID_RADIOBUTTON, "radio_group=3\ntext_aligment=nowhere\n",
         [](GUIComponent* c) {
             EXPECT_EQ(3, As<GUIRadioButton>(c).radioGroup);
             // "nowhere" is not an alignment, and the field ends up as 1 rather than the 0 of
             // "left".
             EXPECT_EQ(1, As<GUIRadioButton>(c).textAlignment);
         }},
        {"GUIMenu", GUICLSID_MENU,
         "Texture=btn\nItem_Count=2\nItem_Height=20\nItem_Spacing=4\nItem_Aligment=ALH_CENTER\n"
         "Item0_Caption=Open\nItem0_Hint=h\nItem0_Key=ESCAPE\nItem0_Action=A_TOGGLECONSOLE\n"
         "Item1_Caption=Off\nItem1_Enabled=0\nItem1_Checked=1\nItem1_Action=NOSUCH\n",
         [](GUIComponent* c) {
             auto& menu = As<GUIMenu>(c);
             EXPECT_EQ(nullptr, menu.GetTextureRect());  // the section's texture styles the items
             ASSERT_EQ(2, menu.GetItemCount());
             GUIButton* open = menu.GetItem(0);
             // Items are named after the menu, with an index that starts at 0 like the ItemN_
             // keys.
             EXPECT_STREQ("t_MenuItem0", open->GetName().Text());
             EXPECT_EQ(1, SheetIndex(open->GetTextureRect()));
             EXPECT_STREQ("Open", open->GetCaption()->caption.Text());
             EXPECT_EQ(ALH_CENTER, open->GetCaption()->alignment);
             EXPECT_STREQ("h", open->hint.Text());
             EXPECT_EQ(platform::KEY_ESCAPE, open->key);
             // The action name was found and turned into a callback. Item 1 names an action that
             // does not exist: it is still made, but its callback stays null.
             EXPECT_NE(nullptr, open->clickCallback);
             GUIButton* off = menu.GetItem(1);
             // Item1_Enabled=0 shows up as key input being switched off for the item.
             EXPECT_EQ(0, off->IsKeyInputEnabled());
             EXPECT_EQ(1, off->checked);
             EXPECT_EQ(nullptr, off->clickCallback);
             EXPECT_EQ(20, menu.itemHeight);
             EXPECT_EQ(4, menu.itemSpacing);
         }},
        {"GUIAnimatedMenu", GUICLSID_ANIMATEDMENU, "Item_Count=1\nFXEffect=showupdown\nShowDelay=0.5\n",
         [](GUIComponent* c) {
             auto& menu = As<GUIAnimatedMenu>(c);
             EXPECT_EQ(GUIAnimatedMenu::kAllAtOnce, menu.effect);
             EXPECT_FLOAT_EQ(0.5f, menu.showDelay);
             // The countdown begins at the full ShowDelay of 0.5 s, and the menu is hidden when it
             // comes out of the layout.
             EXPECT_FLOAT_EQ(0.5f, menu.countdown);
             EXPECT_EQ(0, menu.GetVisibleFlag());
             // An animated menu does not answer to the id of GUIMenu, so a search by GUICLSID_MENU
             // passes it by and a cast to GUIMenu must not be based on that id.
             EXPECT_EQ(0, menu.IsKindOf(GUICLSID_MENU));
         }},
        {"GUIPopupMenu", GUICLSID_POPUPMENU,
         "Menu_Texture=menu\nItem_Height=16\nItem_Spacing=2\nitem_wspace=6\nimage_width=9\nBorder_Size=1 2 3 "
         "4\n"
         "caption_height=12\ncaption_down=1\nitem_mirror_horiz=1\nTexture_Rect=frame\nTexture_CB=cb\n"
         "Texture_RB=rb\nTexture_Arrow=arrow\nTexture_Separator=sep\nHot_Point=ALH_RIGHT ALV_BOTTOM\n"
         "Item_Count=5\nItem0_Caption=Plain\nItem0_Texture=img\nItem0_Checked=1\nItem1_Caption=-\n"
         "Item2_Style=checkbox\nItem3_Style=ENUM\nItem3_Value=3\nItem3_MaxValue=7\nItem4_Style=SUBMENU\n"
         "Item4_Submenu=sub\n[sub]\nItem_Count=1\n",
         [](GUIComponent* c) {
             auto& popup = As<GUIPopupMenu>(c);
             EXPECT_EQ(10, SheetIndex(popup.GetTextureRect()));
             EXPECT_EQ(16, popup.itemHeight);
             EXPECT_EQ(2, popup.itemSpacing);
             EXPECT_EQ(6, popup.itemGap);
             EXPECT_EQ(9, popup.decorationWidth);
             // The four Border_Size numbers are stored in the order written. The size check at the
             // end of this row uses 1 and 3 for the width and 2 and 4 for the height.
             EXPECT_EQ(4, popup.border[3]);
             EXPECT_EQ(12, popup.captionHeight);
             EXPECT_EQ(1, popup.captionDown);
             EXPECT_EQ(1, popup.mirror);
             EXPECT_EQ(15, SheetIndex(popup.GetDecoration(GUIPopupMenu::kFrame)));
             EXPECT_EQ(14, SheetIndex(popup.GetDecoration(GUIPopupMenu::kSeparatorLine)));
             // A horizontal and a vertical alignment word are combined into one value.
             EXPECT_EQ(ALH_RIGHT | ALV_BOTTOM, popup.hotPoint);
             ASSERT_EQ(5, popup.GetItemCount());
             EXPECT_EQ(6, SheetIndex(popup.GetItem(0)->itemImage));
             EXPECT_EQ(1, popup.GetItem(0)->itemChecked);
             // A caption of "-" is enough to make a separator; the item has no Style key.
             EXPECT_EQ(GUIPopupMenuItem::kSeparator, popup.GetItem(1)->style);
             // The separator item is hidden but keeps its place: it is one of the five items
             // counted above and one of the five heights of 16 added up below.
             EXPECT_EQ(0, popup.GetItem(1)->GetVisibleFlag());
             EXPECT_EQ(GUIPopupMenuItem::kCheckBox, popup.GetItem(2)->style);
             GUIPopupMenuItem* value = popup.GetItem(3);
             EXPECT_EQ(7, value->maxValue);
             // An ENUM item carries an extra text component for its value, as a child of the item.
             ASSERT_NE(nullptr, value->valueText);
             EXPECT_EQ(value, value->valueText->GetParent());
             // The submenu comes from the "[sub]" section of the same layout text and keeps a
             // pointer back to the menu that opened it.
             GUIPopupMenu* sub = popup.GetItem(4)->subMenu;
             ASSERT_NE(nullptr, sub);
             EXPECT_EQ(&popup, sub->parentMenu);
             EXPECT_EQ(1, sub->GetItemCount());
             // "[sub]" has no Menu_Texture key, and the parent's texture is not passed down to it.
             EXPECT_EQ(nullptr, sub->GetTextureRect());
             EXPECT_EQ(0, sub->GetVisibleFlag());
             // 1 + 3 + gap 6 + the widest caption "Plain" (30) and its image (8); 5 x 16 + 4 x 2 + 2 + 4
             // + 12.
             EXPECT_EQ(48, popup.GetWidth());
             EXPECT_EQ(106, popup.GetHeight());
         }},
        {"GUIEdit", GUICLSID_EDIT,
         "Caption=abc\nCursor=_\nCursorFlashDelay=0.25\nInputMask=0123\nInvertMask=1\nMaxLength=4\n",
         [](GUIComponent* c) {
             auto& edit = As<GUIEdit>(c);
             EXPECT_STREQ("_", edit.cursorText.Text());
             EXPECT_NE(nullptr, edit.GetCursorSymbol());
             EXPECT_FLOAT_EQ(0.25f, edit.cursorFlashDelay);
             EXPECT_STREQ("0123", edit.inputMask.Text());
             EXPECT_EQ(1, edit.invertMask);
             EXPECT_EQ(4, edit.maxLength);
             // The cursor stands behind the last character of the caption: "abc" gives position 3.
             EXPECT_EQ(3, edit.cursorPos);
             // The section has no alignment key, so this is the default for an edit box.
             EXPECT_EQ(ALH_LEFT | ALV_TOP, edit.alignment);
         }},
        {"GUISpinEdit", GUICLSID_SPINEDIT,
         "value=5\nup_value=1\ndown_value=2\nvalue_delta=3\ncomp_file=DATA\\GUI\\spin.scr\n",
         [](GUIComponent* c) {
             auto& spin = As<GUISpinEdit>(c);
             EXPECT_EQ(5, spin.value);
             EXPECT_EQ(3, spin.valueDelta);
             // The parts come from the sections of spin.scr but get names derived from the spin
             // edit, so "[btSpinEditUp]" becomes "t_button_up".
             ASSERT_NE(nullptr, spin.upButton);
             EXPECT_STREQ("t_button_up", spin.upButton->GetName().Text());
             EXPECT_EQ(1, SheetIndex(spin.upButton->GetTextureRect()));
             EXPECT_NE(nullptr, spin.downButton);
             EXPECT_NE(nullptr, spin.upPanel);
             ASSERT_NE(nullptr, spin.downPanel);
             // An update of zero seconds is enough for the lower panel to show its number, which
             // is down_value=2 and not the value 5 of the spin edit itself.
             spin.Update(0.0f);
             EXPECT_STREQ("2", spin.downPanel->GetCaption()->caption.Text());
         }},
        {"GUIProgressBar", GUICLSID_PANEL,
         "active_tex=act\nActive_Color=0 1 0 "
         "1\nslider_tex=sld\nfon_tex=fon\nvalue=7\nminvalue=-3\nmaxvalue=9\n",
         [](GUIComponent* c) {
             // This row passes the panel's class id to Make, so the cast to the more special class
             // rests on the Class key alone.
             auto& bar = As<GUIProgressBar>(c);
             EXPECT_EQ(7, SheetIndex(bar.activeTexture));
             EXPECT_FLOAT_EQ(0.0f, bar.activeTexture->GetColor().r);
             EXPECT_EQ(8, SheetIndex(bar.sliderTexture));
             EXPECT_EQ(9, SheetIndex(bar.backgroundTexture));
             EXPECT_EQ(7, bar.value);
             // A range may begin below zero; the sign survives the reading.
             EXPECT_EQ(-3, bar.minValue);
             EXPECT_EQ(9, bar.maxValue);
             EXPECT_EQ(1, bar.IsKindOf(13));
         }},
        {"GUIStepProgressBar", GUICLSID_STEPPROGRESSBAR, "slider_tex=sld\nmaxvalue=20\n",
         [](GUIComponent* c) {
             EXPECT_EQ(8, SheetIndex(As<GUIStepProgressBar>(c).sliderTexture));
             EXPECT_EQ(20, As<GUIStepProgressBar>(c).maxValue);
         }},
        {"GUIScrollBar", GUICLSID_SCROLLBAR,
         "Width=40\nHeight=100\nMin_Value=2\nMax_Value=8\nPosition=12\nStep=3\n",
         [](GUIComponent* c) {
             auto& bar = As<GUIScrollBar>(c);
             // The width in the layout does not decide the width of the bar: 40 is asked for and
             // 20 comes out.
             EXPECT_EQ(20, bar.GetWidth());
             // A position outside the range is brought back into it: 12 with a maximum of 8 gives
             // 8.
             EXPECT_EQ(8, bar.position);
             EXPECT_EQ(3, bar.step);
             // The section names no textures. The bar finds its slider, background and arrows
             // under fixed names, which is why the last four names of the sheet must stay spelled
             // as they are.
             EXPECT_EQ(16, SheetIndex(bar.GetSlider()));
             EXPECT_EQ(17, SheetIndex(bar.GetTextureRect()));
             ASSERT_NE(nullptr, bar.GetUpButton());
             EXPECT_STREQ("t_BT_UP", bar.GetUpButton()->GetName().Text());
             EXPECT_EQ(18, SheetIndex(bar.GetUpButton()->GetTextureRect()));
             // The height of the up arrow equals the 8 pixels of a sheet picture.
             EXPECT_EQ(8, bar.UpHeight());
             EXPECT_EQ(19, SheetIndex(bar.GetDownButton()->downTexture));
         }},
        {"GUIScrollPanel", GUICLSID_SCROLLPANEL, "Width=50\nHeight=100\nitem_height=15\nitem_spacing=1\n",
         [](GUIComponent* c) {
             auto& panel = As<GUIScrollPanel>(c);
             EXPECT_EQ(15, panel.itemHeight);
             EXPECT_EQ(1, panel.itemSpacing);
             ASSERT_NE(nullptr, panel.GetScrollBar());
             EXPECT_STREQ("tSCROLL_BAR", panel.GetScrollBar()->GetName().Text());
             // The panel makes the scroll bar itself and places it at its right edge, so left
             // equals the panel's width of 50. The bar also takes over the height of 100.
             EXPECT_EQ(50, panel.GetScrollBar()->GetLeft());
             EXPECT_EQ(100, panel.GetScrollBar()->GetHeight());
         }},
        {"GUIVariableScrollPanel", GUICLSID_VARIABLESCROLLPANEL, "item_spacing=7\n",
         [](GUIComponent* c) {
             EXPECT_EQ(7, As<GUIVariableScrollPanel>(c).itemSpacing);
             // The scroll bar is made even though this section gives neither a width nor a height.
             EXPECT_NE(nullptr, As<GUIVariableScrollPanel>(c).GetScrollBar());
         }},
        {"GUIAdvText", GUICLSID_ADVTEXT, "TabSize=30\nMaxLines=4\nTextDX=2\nAligment=ALV_TOP\nword_wrap=1\n",
         [](GUIComponent* c) {
             auto& text = As<GUIAdvText>(c);
             EXPECT_EQ(30, text.tabSize);
             EXPECT_EQ(4, text.maxLines);
             EXPECT_EQ(2, text.textDX);
             // A single vertical word is stored as it is, with no horizontal flag added.
             EXPECT_EQ(ALV_TOP, text.alignment);
             EXPECT_EQ(1, text.wordWrap);
             // No font is named in the section, and the text still ends up with "middle", the font
             // written by the fixture.
             EXPECT_STREQ("middle", text.GetFont()->name.Text());
         }},
        {"GUIScreenLog", GUICLSID_SCREENLOG, "maxVisibleItems=2\nlifeTime=3\nSpacing=4\nFontSize=15\n",
         [](GUIComponent* c) {
             auto& log = As<GUIScreenLog>(c);
             EXPECT_EQ(2, log.maxVisibleItems);
             EXPECT_FLOAT_EQ(3.0f, log.lifeTime);
             EXPECT_EQ(4, log.spacing);
             EXPECT_EQ(15, log.GetFont()->size);
         }},
    };
    for (const auto& c : cases) {
        // Puts the class name into failure messages; the checks share one test and would be hard
        // to tell apart without it.
        SCOPED_TRACE(c.className);
        const std::string text = std::string("[t]\nClass=") + c.className + "\n" + c.keys;
        // The section is called "t" in all rows, and the names expected by the checks, such as
        // "t_BT_UP", are built from it.
        GUIComponent* made = Make<GUIComponent>(text, "t", c.classId);
        // Unlike a failed check inside a row, a component that cannot be made ends the whole test
        // here.
        ASSERT_NE(nullptr, made);
        EXPECT_STREQ(c.className, made->GetClassName().Text());
        c.check(made);
        // The next row makes another "t" under the same window, so this one has to go first.
        GUIComponent::Destroy(made);
    }
    // The captured log covers all rows, so a texture that could not be loaded for one of them is
    // caught here.
    EXPECT_FALSE(Logged("cannot load texture"));
}

// The window reads "spin" first and "after" second, which puts the second use of the file in the
// middle of reading the children.
TEST_F(GUIControlsTest, PartsReadFromTheLayoutBeingReadLeaveTheRestOfItsTree) {
    // The spin edit's parts come from the very file its window is read from: that file stays whole until the
    // window has read its last child.
    WriteFile("DATA/GUI/own.scr",
              "[w]\nClass=GUIWindow\nChild=2\nObject1=spin\nObject2=after\n"
              "[spin]\nClass=GUISpinEdit\ncomp_file=DATA\\GUI\\own.scr\n[after]\nClass=GUIPanel\n"
              "[btSpinEditUp]\nClass=GUIButton\n[btSpinEditDown]\nClass=GUIButton\n[pUp]\nClass=GUIPanel\n"
              "[pDown]\nClass=GUIPanel\n");
    // The path is spelled just as in comp_file, so the window and its spin edit mean the same
    // file.
    ASSERT_EQ(1, gui->LoadWindow("DATA\\GUI\\own.scr", nullptr, "w", ""));
    GUIWindow* window = gui->FindWindow("w");
    ASSERT_NE(nullptr, window);
    // This child is made after the spin edit has finished with the file. It would be missing if
    // reading the parts had dropped the layout.
    EXPECT_NE(nullptr, window->FindComponent("after"));
    auto* spin = static_cast<GUISpinEdit*>(window->FindComponent("spin"));
    ASSERT_NE(nullptr, spin);
    EXPECT_NE(nullptr, spin->downPanel);
}

// Both limits protect loading from a layout that asks for too much, but they act differently: too
// many items are cut down and the menu is kept, while nesting without end makes the whole
// component fail.
TEST_F(GUIControlsTest, LayoutCountsAreBoundedAndSubMenusThatNameThemselvesStop) {
    GUIMenu* menu = Make<GUIMenu>("[m]\nClass=GUIMenu\nItem_Count=100000\n", "m", GUICLSID_MENU);
    ASSERT_NE(nullptr, menu);
    // The items have no keys of their own and are made all the same, up to the limit.
    EXPECT_EQ(1024, menu->GetItemCount());
    EXPECT_TRUE(Logged("Item_Count 100000 is more than 1024"));

    GUIComponent* popup = Make<GUIComponent>(
        "[p]\nClass=GUIPopupMenu\nItem_Count=2\nItem0_Style=SUBMENU\nItem0_Submenu=p\nItem1_Style=SUBMENU\n"
        "Item1_Submenu=p\n",
        "p", GUICLSID_POPUPMENU);
    // Both items name "p" itself, so the tree would double with each level, to 2^32 menus at depth
    // 32. A depth limit alone would not end that in reasonable time; the first failure has to stop
    // the items beside it too.
    EXPECT_EQ(nullptr, popup);
    // Make also returns null for a wrong class, so the message shows that the nesting limit was
    // the cause.
    EXPECT_TRUE(Logged("children nest deeper than 32 levels"));
}

}  // namespace
}  // namespace guitest
