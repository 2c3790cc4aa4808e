/*
 * Builds a tree of popup menus from layout sections, draws it and runs its opening, clicking and
 * closing. BuildItems fills m_items and makes a nested menu for each sub-menu item that names one;
 * items point to their owningMenu, nested menus to their parentMenu, and subMenuOpen marks a menu
 * with a sub-menu showing. Mouse events go through the menu to its items, where a click changes a
 * mark and closes the tree from its root, or opens a sub-menu. Popup places a menu and gives it
 * the mouse, and Close hands the mouse back.
 */
#include "gui/controls/GUIPopupMenu.h"

#include <algorithm>

#include "core/INIFile.h"
#include "core/Log.h"
#include "core/Root.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUIScreen.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIMenuItems.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "platform/input/InputTypes.h"

namespace {

const ColorValue kGUIPopupMenuWhite{1.0f, 1.0f, 1.0f, 1.0f};

GUITextureRect* GUIPopupMenuNewTexture(const char* name) {
    GUIApplication* application = Root::GetGUIApplication();
    GUITextureManager* textures = application ? application->GetTextureManager() : nullptr;
    return textures && name && *name ? textures->CreateTextureRect(name) : nullptr;
}

int32_t ParseItemStyle(const char* value) {
    static const GUIKeyword kStyles[] = {{"NONE", GUIPopupMenuItem::kPlain},
                                         {"CHECKBOX", GUIPopupMenuItem::kCheckBox},
                                         {"RADIOBUTTON", GUIPopupMenuItem::kRadioButton},
                                         {"ENUM", GUIPopupMenuItem::kEnum},
                                         {"SUBMENU", GUIPopupMenuItem::kSubMenu}};
    return ParseKeywordChoice(value, kStyles, 1, GUIPopupMenuItem::kPlain);
}

void DrawAt(GUITextureRect* texture, int32_t x, int32_t y) {
    if (!texture) return;
    texture->SetPosition(GUIPoint{x, y});
    texture->Render();
}

int32_t ImageWidth(const GUIPopupMenuItem& item) {
    return item.itemImage ? item.itemImage->GetSize().w : 0;
}

int32_t CaptionLineWidth(GUIPanel& panel) {
    GUIText* caption = panel.GetCaption();
    return caption ? caption->GetLineWidth(0) : 0;
}

}  // namespace

// Items.

GUIPopupMenuItem::GUIPopupMenuItem(const char* name) : GUIButton(name) {
    SetClass("GUIPopupMenuItem", GUICLSID_POPUPMENUITEM);
}

// The image is the item's own. The value text and the sub-menu were made by CreateComponent under
// the item and the menu, so they are not deleted here.
GUIPopupMenuItem::~GUIPopupMenuItem() {
    delete itemImage;
}

GUIComponent* GUIPopupMenuItem::CreateNew(const char* name) const {
    return MakeNew<GUIPopupMenuItem>(name);
}

int GUIPopupMenuItem::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_POPUPMENUITEM || GUIButton::IsKindOf(classId);
}

// The callback runs before the mark changes, so it sees a check box's old state: an unchecked box
// is still 0 there and becomes 1 afterwards. A separator and a sub-menu item then leave the menus
// open, while the other styles close the whole tree from its root.
void GUIPopupMenuItem::OnClick() {
    if (clickCallback) clickCallback(m_userData, this);
    switch (style) {
        case kSeparator:
            return;
        case kCheckBox:
            itemChecked = !itemChecked;
            break;
        case kRadioButton:
            // The radio items of one menu form a single group, so they are all cleared before this
            // one is set.
            GUIPopupMenu::UncheckRadioItems(owningMenu);
            itemChecked = 1;
            break;
        case kSubMenu:
            if (owningMenu && subMenu) GUIPopupMenu::OpenSubmenu(this, owningMenu);
            return;
        default:
            break;
    }
    if (owningMenu) GUIPopupMenu::Close(GUIPopupMenu::RootMenu(owningMenu));
}

int GUIPopupMenuItem::ProcessEvent(GUIEvent* event) {
    if (!event) return 0;
    switch (event->code) {
        case GUIEVENT_HOVER: {
            m_hover = event->extra.value;
            if (m_hover) {
                if (owningMenu) {
                    // Closing comes before the highlight and the opening below. It resets the
                    // states of the menu's items and would otherwise undo the highlight and close
                    // the sub-menu that this item has just opened.
                    GUIPopupMenu::CloseSubmenus(owningMenu);
                    GUIApplication* application = Root::GetGUIApplication();
                    // Only an item of a root menu broadcasts. From a nested menu the event would
                    // reach the root too, which would close the very sub-menu the pointer is in.
                    if (!owningMenu->parentMenu && application) {
                        GUIEvent close;
                        close.code = GUIEVENT_CLOSESUBMENUS;
                        application->BroadcastEvent(&close);
                    }
                }
                if (state != kDown && state != kGray) state = kHiLight;
                if (hoverEnterCallback) hoverEnterCallback(m_userData, this);
                // Resting on a sub-menu item opens its sub-menu (the click callback runs within).
                if (style == kSubMenu) OnClick();
                if (owningMenu && !hint.IsEmpty() && owningMenu->GetCaption())
                    owningMenu->GetCaption()->caption = hint;
            } else {
                // An item whose sub-menu is still shown stays highlighted when the pointer moves
                // on into it, so the open path can be seen.
                const bool subMenuShown = style == kSubMenu && subMenu && IsVisible(subMenu);
                if (!subMenuShown)
                    state = kNormal;
                else if (state != kDown && state != kGray)
                    state = kHiLight;
                if (hoverLeaveCallback) hoverLeaveCallback(m_userData, this);
            }
            return 0;
        }
        case GUIEVENT_MOUSE: {
            if (!IsVisible(this)) return 0;
            if (DispatchToChildren(this, event) == 2) return 2;
            MouseState* mouse = event->extra.mouse;
            if (mouse && m_hover && state != kGray) {
                // CloseSubmenus can reset an item to normal while the pointer still rests on it.
                // Replaying the hover then brings back the highlight and, for a sub-menu item, the
                // sub-menu.
                if (state == kNormal) {
                    GUIEvent enter = GUIEvent::Hover(1);
                    ProcessEvent(&enter);
                }
                const int32_t left = mouse->buttons[MOUSE_LEFT];
                if (Input::IsStateDown(left)) {
                    state = kDown;
                } else if (left == KEY_RELEASED) {
                    // Only a release over the item counts as a click. The handler returns at once,
                    // because OnClick may have closed the menu, and so the event callback and
                    // HandleMouse are passed over.
                    state = kHiLight;
                    OnClick();
                    return 0;
                }
            }
            if (m_eventCallback) m_eventCallback(m_userData, this, event);
            return HandleMouse(event);
        }
        case GUIEVENT_KEY: {
            if (!IsVisible(this)) return 0;
            int32_t* keys = event->extra.keys;
            if (IsKeyInputEnabled() && keys) {
                if (keyCallback) keyCallback(m_userData, this, keys);
                // The range test guards the array index. An item bound to Return also answers to
                // the numeric keypad's Enter, and an item without a click callback ignores its
                // key.
                if (clickCallback && key >= 0 && key < Input::kKeyCount &&
                    (keys[key] == KEY_RELEASED ||
                     (key == platform::KEY_RETURN && keys[platform::KEY_NUMPADENTER] == KEY_RELEASED)))
                    OnClick();
            }
            DispatchToChildren(this, event);
            return 0;
        }
        default:
            return GUIButton::ProcessEvent(event);
    }
}

// Menus.

GUIPopupMenu::GUIPopupMenu(const char* name) : GUIPanel(name) {
    SetClass("GUIPopupMenu", GUICLSID_POPUPMENU);
}

GUIPopupMenu::~GUIPopupMenu() {
    m_items.DeleteAll();
    for (GUITextureRect*& texture : m_decorations) {
        delete texture;
        texture = nullptr;
    }
}

GUIComponent* GUIPopupMenu::CreateNew(const char* name) const {
    return MakeNew<GUIPopupMenu>(name);
}

int GUIPopupMenu::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_POPUPMENU || GUIPanel::IsKindOf(classId);
}

void GUIPopupMenu::SetUserData(void* userData) {
    GUIPanel::SetUserData(userData);
    for (int i = 0; i < m_items.Count(); ++i) m_items.GetAt(i)->SetUserData(userData);
}

void GUIPopupMenu::SetItemsColor(const ColorValue& color) {
    for (int i = 0; i < m_items.Count(); ++i)
        if (GUITextureRect* image = m_items.GetAt(i)->itemImage) image->SetColor(color);
}

int GUIPopupMenu::Init(INIFile* layout, const char* section, int noChildren) {
    if (layout && section && *section) {
        INIFile& ini = *layout;
        auto load = [&](const char* key, const char* logName) -> GUITextureRect* {
            const String name = *ini.GetString(section, key, &String::Empty());
            if (name.IsEmpty()) return nullptr;
            GUITextureRect* texture = GUIPopupMenuNewTexture(name.Text());
            if (!texture)
                LogError("GUIPopupMenu(class='%s' name='%s')::Init: cannot load texture(%s): '%s'\n",
                         m_className.Text(), m_name.Text(), logName, name.Text());
            return texture;
        };
        if (!m_texture) {
            SetTextureRect(load("Menu_Texture", "texture"));
            if (m_texture && ini.KeyExists(section, "Menu_Color"))
                m_texture->SetColor(*ini.GetColor(section, "Menu_Color", &kGUIPopupMenuWhite));
        }
        m_items.DeleteAll();
        // From here to the mirror flag, a missing key keeps the current value. BuildItems relies
        // on this to let a sub-menu inherit its parent's measures and then override some of them.
        itemHeight = ini.GetInt(section, "Item_Height", itemHeight);
        itemSpacing = ini.GetInt(section, "Item_Spacing", itemSpacing);
        itemGap = ini.GetInt(section, "item_wspace", itemGap);
        decorationWidth = ini.GetInt(section, "image_width", decorationWidth);
        // The four values are left, top, right and bottom: the first and third add to the menu's
        // width, the second and fourth to its height.
        const IntRect current{border[0], border[1], border[2], border[3]};
        const IntRect* read = ini.GetRect(section, "Border_Size", &current);
        border[0] = read->x1;
        border[1] = read->y1;
        border[2] = read->x2;
        border[3] = read->y2;
        captionHeight = ini.GetInt(section, "caption_height", captionHeight);
        captionDown = ini.GetBool(section, "caption_down", captionDown);
        mirror = ini.GetBool(section, "item_mirror_horiz", mirror);
        static const struct {
            const char* key;
            const char* logName;
        } kDecorations[kDecorationCount] = {{"Texture_Rect", "tex_rect"},
                                            {"Texture_CB", "tex_cb"},
                                            {"Texture_RB", "tex_rb"},
                                            {"Texture_Arrow", "tex_arrow"},
                                            {"Texture_Separator", "tex_separator"}};
        // Slots already filled are skipped, so a sub-menu keeps the parent's decorations and its
        // own section only fills the gaps.
        for (int i = 0; i < kDecorationCount; ++i)
            if (!m_decorations[i]) m_decorations[i] = load(kDecorations[i].key, kDecorations[i].logName);
        hotPoint = ParseAlignFlags(ini.GetString(section, "Hot_Point", &String::Empty())->Text());
        if (noChildren == 0) {
            const int result = BuildItems(ini, section);
            if (result < 0) return result;
        }
    }
    return GUIPanel::Init(layout, section, noChildren);
}

// Makes one item per index from the menu's section. On a negative return the items appended so far
// stay in m_items and the menu is not resized.
int GUIPopupMenu::BuildItems(INIFile& ini, const char* section) {
    // A sub-menu may name the section it sits in: the nesting and the components made are bounded.
    GUILayoutScope scope(&ini);
    if (!scope.Enter(section)) return -30;
    const int32_t captionAlign =
        ParseAlignFlags(ini.GetString(section, "Item_Aligment", &String::Empty())->Text());
    const int32_t count = ReadItemCount(ini, section, *this);
    String key;
    for (int32_t i = 0; i < count; ++i) {
        if (!GUILayoutScope::CountComponent(&ini, section)) return -30;
        auto* item = new GUIPopupMenuItem(ItemName(*this, i).Text());
        item->SetUserData(m_userData);
        const int result = item->GUIButton::Init(&ini, section, 1);
        if (result < 0) {
            delete item;
            return result;
        }
        key.Format("Item%d_Caption", i);
        const String caption = *ini.GetString(section, key.Text(), &String::Empty());
        if (GUIText* label = item->GetCaption()) {
            label->caption = caption;
            label->alignment = captionAlign;
        }
        // The shared section may carry the menu's alignment and visibility. Render places the
        // items, and an item hidden along with its menu in the layout would stay hidden when the
        // menu opens.
        item->SetAlign(AL_NONE);
        item->SetVisible(1);
        item->SetStretchFlag(1);
        item->owningMenu = this;
        ReadCommonItemKeys(ini, section, i, *item);
        key.Format("Item%d_Style", i);
        const String styleValue = *ini.GetString(section, key.Text(), &String::Empty());
        // A separator has no style keyword: the caption "-" makes one, whatever the style key
        // says.
        item->style =
            caption.EqualsText("-") ? GUIPopupMenuItem::kSeparator : ParseItemStyle(styleValue.Text());
        key.Format("Item%d_Checked", i);
        const String checkedKey = key;
        switch (item->style) {
            case GUIPopupMenuItem::kPlain: {
                key.Format("Item%d_Texture", i);
                const String image = *ini.GetString(section, key.Text(), &String::Empty());
                if (!image.IsEmpty()) {
                    item->itemImage = GUIPopupMenuNewTexture(image.Text());
                    if (!item->itemImage)
                        LogError(
                            "GUIPopupMenu(class='%s' name='%s')::Init::GUIPopupMenuItem(capion='%s') cannot "
                            "load "
                            "texture: '%s'\n",
                            m_className.Text(), m_name.Text(), caption.Text(), image.Text());
                }
                key.Format("Item%d_Color", i);
                if (item->itemImage && ini.KeyExists(section, key.Text()))
                    item->itemImage->SetColor(*ini.GetColor(section, key.Text(), &kGUIPopupMenuWhite));
                item->itemChecked = ini.GetBool(section, checkedKey.Text(), item->itemChecked);
                break;
            }
            case GUIPopupMenuItem::kCheckBox:
            case GUIPopupMenuItem::kRadioButton:
                item->itemChecked = ini.GetBool(section, checkedKey.Text(), item->itemChecked);
                break;
            case GUIPopupMenuItem::kEnum: {
                key.Format("Item%d_Value", i);
                item->value = ini.GetInt(section, key.Text(), item->value);
                key.Format("Item%d_MaxValue", i);
                item->maxValue = ini.GetInt(section, key.Text(), item->maxValue);
                key.Format("Item%d_ValueText", i);
                GUIComponent* made = CreateComponent(item, key.Text(), "GUIText");
                if (made && made->IsKindOf(GUICLSID_TEXT)) {
                    auto* text = static_cast<GUIText*>(made);
                    // The menu's section gives the text its base look. The second pass uses the
                    // style value itself as a section name, so a layout can restyle these texts
                    // there.
                    text->Init(&ini, section, 1);
                    text->Init(&ini, styleValue.Text(), 1);
                    text->SetVisible(1);
                    text->caption = String();
                    text->SetAlign(AL_NONE);
                    text->alignment = 0;
                    text->textDX = 0;
                    text->textDY = 0;
                    item->valueText = text;
                }
                break;
            }
            case GUIPopupMenuItem::kSubMenu: {
                key.Format("Item%d_Submenu", i);
                const String subSection = *ini.GetString(section, key.Text(), &String::Empty());
                if (subSection.IsEmpty()) break;
                GUIComponent* made = CreateComponent(this, subSection.Text(), "GUIPopupMenu");
                if (!made || !made->IsKindOf(GUICLSID_POPUPMENU)) break;
                auto* sub = static_cast<GUIPopupMenu*>(made);
                // The first pass takes over the parent's measures and decorations without making
                // items. The parent's background is then dropped, so that the sub-menu loads the
                // one its own section names, and the second pass makes the items.
                sub->Init(&ini, section, 1);
                sub->SetTextureRect(nullptr);
                const int result = sub->Init(&ini, subSection.Text(), 0);
                sub->parentMenu = this;
                sub->SetVisible(0);
                item->subMenu = sub;
                if (result < 0) {
                    // The item is not in the list yet; appending it before the return keeps it
                    // owned, so the menu deletes it later.
                    m_items.Append(item);
                    return result;
                }
                break;
            }
            case GUIPopupMenuItem::kSeparator:
                // Hidden, a separator ignores mouse and key events in its ProcessEvent; its line
                // is still drawn, since DrawItemDecoration does not look at visibility.
                item->SetEnabled(1);
                item->SetVisible(0);
                break;
            default:
                break;
        }
        m_items.Append(item);
    }
    SizeToItems();
    return 0;
}

// A first size from captions and images, without the decoration column, which Update adds.
void GUIPopupMenu::SizeToItems() {
    textWidth = 0;
    for (int i = 0; i < m_items.Count(); ++i) {
        GUIPopupMenuItem* item = m_items.GetAt(i);
        textWidth = std::max(textWidth, CaptionLineWidth(*item) + ImageWidth(*item));
    }
    const int32_t n = m_items.Count();
    m_width = border[0] + border[2] + itemGap + textWidth;
    m_height = n * itemHeight + (n - 1) * itemSpacing + border[1] + border[3] + captionHeight;
}

void GUIPopupMenu::Update(float seconds) {
    GUIPanel::Update(seconds);
    if (m_decorations[kFrame]) decorationWidth = m_decorations[kFrame]->GetSize().w;
    textWidth = 0;
    const int32_t n = m_items.Count();
    for (int i = 0; i < n; ++i) {
        GUIPopupMenuItem* item = m_items.GetAt(i);
        textWidth = std::max(textWidth, CaptionLineWidth(*item) + ImageWidth(*item));
        GUIEvent update = GUIEvent::Update(seconds, 0.0f);
        item->ProcessEvent(&update);
        if (item->style == GUIPopupMenuItem::kEnum && item->valueText)
            decorationWidth = std::max(decorationWidth, item->valueText->GetLineWidth(0));
    }
    // With a frame 16 wide, gap 10, borders of 4 and a widest caption of 100, the width is 16 + 10
    // + 4 + 4 + 100 = 134.
    m_width = decorationWidth + itemGap + border[2] + border[0] + textWidth;
    m_height = n * itemHeight + (n - 1) * itemSpacing + captionHeight + border[3] + border[1];
}

void GUIPopupMenu::Render() {
    GUIPoint position;
    Align(&position);
    if (m_autoSize) AutoSize();
    if (m_texture) {
        if (m_stretch) m_texture->Resize(GUISize{m_width, m_height});
        m_texture->SetPosition(position);
        m_texture->Render();
    }
    if (GUIText* title = m_caption) {
        const int32_t lineHeight = title->GetLineHeight();
        const int32_t x =
            mirror ? position.x + border[0] : position.x + m_width - border[2] - title->GetLineWidth(0);
        const int32_t y = captionDown ? position.y + m_height - lineHeight - 2 : position.y + 2;
        title->SetLeft(x);
        title->SetTop(y);
        title->SetWidth(m_width);
        title->SetHeight(m_height);
        GUIEvent render = GUIEvent::Render(0.0f);
        title->ProcessEvent(&render);
    }
    const int32_t ix = position.x + 1;
    int32_t iy = position.y + border[1] + (captionDown ? 0 : captionHeight);
    GUIPoint decoration{border[0] + ix + 1, iy + 4};
    // At x 100 with borders of 4, gap 10 and a text width of 100, decoration.x is 106 + 110 = 216.
    // The frame is drawn 2 to the left, at 214, and with a width of 16 ends at 230, exactly the
    // inner edge of a menu 134 wide.
    if (!mirror) decoration.x += textWidth + itemGap;
    for (int i = 0; i < m_items.Count(); ++i) {
        GUIPopupMenuItem& item = *m_items.GetAt(i);
        item.SetLeft(ix);
        item.SetTop(iy);
        item.SetWidth(m_width - 2);
        item.SetHeight(itemHeight);
        const int32_t imageWidth = ImageWidth(item);
        const int32_t imageX = mirror ? ix + m_width + itemGap - border[2] - 1 : ix + border[0];
        if (GUIText* caption = item.GetCaption()) {
            if (mirror) {
                caption->alignment = ALH_RIGHT | ALV_TOP | ALX_RELATIVE;
                caption->textDX = 1 - border[2] - imageWidth;
            } else {
                // An image pushes the caption right by its width: with border 4 and gap 10 the
                // offset is 13 without an image and 29 with one 16 wide.
                caption->textDX = imageWidth + border[0] + itemGap - 1;
            }
        }
        if (item.style == GUIPopupMenuItem::kEnum && item.valueText) {
            item.valueText->caption.Format("%d/%d", item.value, item.maxValue);
            // The text is a component of the item, so the column's screen position is made
            // relative to the item's left edge.
            item.valueText->SetLeft(decoration.x - ix);
            item.valueText->SetTop(0);
        }
        GUIEvent render = GUIEvent::Render(0.0f);
        item.ProcessEvent(&render);
        // Drawn after the item, or the item's own texture would cover the image and the
        // decoration.
        DrawAt(item.itemImage, imageX, iy);
        DrawItemDecoration(item, decoration, ix, iy);
        iy += itemHeight + itemSpacing;
        decoration.y += itemHeight + itemSpacing;
    }
}

void GUIPopupMenu::DrawItemDecoration(GUIPopupMenuItem& item, GUIPoint decoration, int32_t ix, int32_t iy) {
    switch (item.style) {
        case GUIPopupMenuItem::kCheckBox:
        case GUIPopupMenuItem::kRadioButton:
            if (item.itemChecked)
                DrawAt(m_decorations[item.style == GUIPopupMenuItem::kCheckBox ? kCheckMark : kRadioMark],
                       decoration.x, decoration.y);
            // The frame is drawn whether or not the item is checked, 2 up and left of the mark so
            // that it surrounds it.
            DrawAt(m_decorations[kFrame], decoration.x - 2, decoration.y - 2);
            break;
        case GUIPopupMenuItem::kSubMenu:
            DrawAt(m_decorations[kArrow], decoration.x, decoration.y);
            break;
        case GUIPopupMenuItem::kSeparator:
            if (GUITextureRect* line = m_decorations[kSeparatorLine]) {
                line->Resize(GUISize{item.GetWidth() - border[2] - border[0], 2});
                DrawAt(line, border[0] + ix, iy + itemHeight / 2);
            }
            break;
        default:
            break;
    }
}

int GUIPopupMenu::ProcessEvent(GUIEvent* event) {
    if (!event) return 0;
    switch (event->code) {
        case GUIEVENT_RENDER:
            if (IsVisible(this)) {
                Render();
                DispatchToChildren(this, event);
            }
            return 0;
        case GUIEVENT_KEY: {
            if (!IsVisible(this)) return 0;
            int32_t* keys = event->extra.keys;
            if (IsKeyInputEnabled() && keyCallback) keyCallback(m_userData, this, keys);
            DispatchToChildren(this, event);
            if (IsKeyInputEnabled() && keys && keys[platform::KEY_ESCAPE] == KEY_RELEASED) {
                // The children, and so an open sub-menu, saw the keys first. Clearing the key here
                // means one Escape closes the innermost menu and its parents stay open.
                keys[platform::KEY_ESCAPE] = KEY_UP;
                Close(this);
            }
            return 0;
        }
        case GUIEVENT_CLOSESUBMENUS:
            CloseSubmenus(this);
            return 0;
        case GUIEVENT_MOUSE: {
            if (DispatchToChildren(this, event) == 2) return 2;
            MouseState* mouse = event->extra.mouse;
            // A press while the pointer is off this menu dismisses it. With a sub-menu open the
            // pointer may be over that one, so the parent leaves the decision to it.
            if (mouse && IsVisible(this) && !m_hover && !subMenuOpen) {
                for (int32_t button : mouse->buttons)
                    if (Input::IsStateDown(button)) {
                        Close(this);
                        break;
                    }
            }
            if (!IsVisible(this)) return 0;
            for (int i = 0; i < m_items.Count(); ++i) m_items.GetAt(i)->ProcessEvent(event);
            if (m_eventCallback) m_eventCallback(m_userData, this, event);
            return HandleMouse(event);
        }
        default:
            // Items are updated by the menu's own update, once a frame.
            if (IsVisible(this) && event->code != GUIEVENT_HOVER && event->code != GUIEVENT_UPDATE)
                for (int i = 0; i < m_items.Count(); ++i) m_items.GetAt(i)->ProcessEvent(event);
            return GUIPanel::ProcessEvent(event);
    }
}

void GUIPopupMenu::Popup(GUIPoint point, GUIPopupMenu* menu) {
    if (!menu) return;
    // A sub-menu's point is relative to its parent menu; the screen's edges are kept in screen coordinates,
    // or a sub-menu could never open left of its parent.
    GUIPoint origin;
    if (menu->parentMenu) menu->parentMenu->Align(&origin);
    int32_t px = point.x + origin.x, py = point.y + origin.y;
    const int32_t w = menu->GetWidth(), h = menu->GetHeight();
    // The hot point is the part of a root menu that is put on the given point: with x 300 and
    // width 100, right alignment gives 200 and centring 250. For a sub-menu, OpenSubmenu has
    // already chosen the side.
    if (!menu->parentMenu) {
        if (menu->hotPoint & ALH_RIGHT)
            px -= w;
        else if (menu->hotPoint & ALH_CENTER)
            px -= w / 2;
        if (menu->hotPoint & ALV_BOTTOM)
            py -= h;
        else if (menu->hotPoint & ALV_CENTER)
            py -= h / 2;
    }
    px = std::max(px, 0);
    py = std::max(py, 0);
    int32_t screenWidth = 0, screenHeight = 0;
    GUIScreen::GetBackBufferSize(screenWidth, screenHeight);
    // A menu that would cross the edge moves back by its full size, so it ends at the point
    // instead of starting there: on a screen 800 wide, x 750 with width 100 becomes 650.
    if (px + w > screenWidth) px -= w;
    if (py + h > screenHeight) py -= h;
    menu->SetLeft(px - origin.x);
    menu->SetTop(py - origin.y);
    menu->SetVisible(1);
    if (GUIApplication* application = Root::GetGUIApplication()) {
        application->SetMouseReceiver(menu);
        application->SetCapturedButton(MOUSE_LEFT);
    }
}

void GUIPopupMenu::Close(GUIPopupMenu* menu) {
    if (!menu) return;
    // Its open sub-menus go with it: shown again, it must not bring an old sub-menu back.
    CloseSubmenus(menu);
    menu->SetVisible(0);
    // The press that closed the menu must not be read again by whatever takes the mouse next.
    if (Input* input = Root::GetInput()) input->ClearMouseButton(MOUSE_LEFT);
    GUIApplication* application = Root::GetGUIApplication();
    // The mouse goes back one level, to the parent menu, or from a root menu to the focus window.
    // The sub-menus closed above made their own hand-overs, so the last one, from this menu, is
    // the one that stands.
    if (menu->parentMenu) {
        menu->parentMenu->subMenuOpen = 0;
        if (application) application->SetMouseReceiver(menu->parentMenu);
    } else if (application) {
        application->SetMouseReceiver(application->GetFocusWindow());
    }
    if (application) application->SetCapturedButton(MOUSE_LEFT);
}

void GUIPopupMenu::OpenSubmenu(GUIPopupMenuItem* item, GUIPopupMenu* menu) {
    GUIPopupMenu* sub = item ? item->subMenu : nullptr;
    if (!sub || !menu) return;
    GUIPoint corner;
    menu->Align(&corner);
    int32_t screenWidth = 0, screenHeight = 0;
    GUIScreen::GetBackBufferSize(screenWidth, screenHeight);
    // Opens right of the menu unless it would cross the screen edge: with the menu at 600 and 134
    // wide, a sub-menu of 100 would end at 834 on a screen of 800, so the offset is -100.
    const int32_t ox =
        corner.x + menu->GetWidth() + sub->GetWidth() > screenWidth ? -sub->GetWidth() : menu->GetWidth();
    // The item's top is the screen position left by the last Render, hence the subtraction of
    // corner.y. Item top 140, corner 100 and border 4 give 36, which puts the sub-menu's first
    // item level with this one when no caption is above it. Too low on the screen, the bottoms are
    // aligned instead: on a screen 600 high, top 560, height 20 and a sub-menu 72 high give 408,
    // ending at 580.
    const int32_t oy = item->GetTop() + sub->GetHeight() > screenHeight
                           ? item->GetTop() + item->GetHeight() - corner.y - sub->GetHeight()
                           : item->GetTop() - corner.y - sub->border[1];
    // Without this flag CloseSubmenus would return early and the sub-menu would stay open.
    menu->subMenuOpen = 1;
    Popup(GUIPoint{ox, oy}, sub);
}

// The flag is tested once, on entry. Close clears it on the way, yet the loop goes on, so the
// remaining items are reset and their sub-menus closed as well. Close and CloseSubmenus call each
// other down the tree, and a menu with nothing open ends the descent.
void GUIPopupMenu::CloseSubmenus(GUIPopupMenu* menu) {
    if (!menu || !menu->subMenuOpen) return;
    for (int i = 0; i < menu->m_items.Count(); ++i) {
        GUIPopupMenuItem* item = menu->m_items.GetAt(i);
        if (item->state != GUIButton::kGray) item->state = GUIButton::kNormal;
        if (item->style == GUIPopupMenuItem::kSubMenu && item->subMenu) Close(item->subMenu);
    }
}

void GUIPopupMenu::UncheckRadioItems(GUIPopupMenu* menu) {
    if (!menu) return;
    for (int i = 0; i < menu->m_items.Count(); ++i) {
        GUIPopupMenuItem* item = menu->m_items.GetAt(i);
        if (item->style == GUIPopupMenuItem::kRadioButton) item->itemChecked = 0;
    }
}

GUIPopupMenu* GUIPopupMenu::RootMenu(GUIPopupMenu* menu) {
    // A chain that loops back on itself ends where it started.
    GUIPopupMenu* root = menu;
    for (int steps = 0; root && root->parentMenu && steps < kMaxMenuItems; ++steps) root = root->parentMenu;
    return root;
}
