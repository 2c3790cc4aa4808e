/*
 * Builds a column of buttons from one layout section, stacks them under a title and passes events
 * on to them. Init fills m_items, which the menu owns and keeps apart from its child components,
 * so user data, hit tests, drawing and events are forwarded by hand. Update derives the height
 * from the items and Render places them. The animated menu puts a countdown in front of this: Show
 * and Update start a timer whose ticks make the items visible in turn.
 */
#include "gui/controls/GUIMenu.h"

#include "core/INIFile.h"
#include "core/Log.h"
#include "core/Root.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUITextFX.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIMenuItems.h"
#include "gui/controls/GUIText.h"
#include "media/Input.h"

namespace {

constexpr float kRevealStep = 0.1f;

}  // namespace

// A count above the limit is cut to it and logged, so 2000 gives 1024. Zero and negative counts
// pass unchanged, and the callers' loops then make no item.
int32_t ReadItemCount(INIFile& layout, const char* section, const GUIComponent& menu) {
    const int32_t count = layout.GetInt(section, "Item_Count", 0);
    if (count <= kMaxMenuItems) return count;
    LogError("%s(name='%s')::Init: Item_Count %d is more than %d; the first %d are read\n",
             menu.GetClassName().Text(), menu.GetName().Text(), count, kMaxMenuItems, kMaxMenuItems);
    return kMaxMenuItems;
}

// Both kinds of menu call this after the button's own Init, so these keys override what the shared
// section gave. Missing Enabled, Action and Key entries leave the item as it was, while a missing
// hint clears it.
void ReadCommonItemKeys(INIFile& layout, const char* section, int32_t i, GUIButton& item) {
    String key;
    key.Format("Item%d_Hint", i);
    item.hint = *layout.GetString(section, key.Text(), &String::Empty());
    key.Format("Item%d_Enabled", i);
    if (!layout.GetBool(section, key.Text(), 1)) item.SetEnabled(0);
    key.Format("Item%d_Action", i);
    const String action = *layout.GetString(section, key.Text(), &String::Empty());
    GUIApplication* application = action.IsEmpty() ? nullptr : Root::GetGUIApplication();
    if (GUIAction* found = application ? application->FindAction(action.Text()) : nullptr)
        item.clickCallback = found->callback;
    key.Format("Item%d_Key", i);
    const String keyName = *layout.GetString(section, key.Text(), &String::Empty());
    if (!keyName.IsEmpty()) item.key = KeyNameToCode(keyName.Text());
}

String ItemName(const GUIComponent& menu, int32_t i) {
    String name;
    name.Format("%s_MenuItem%d", menu.GetName().Text(), i);
    return name;
}

GUIMenu::GUIMenu(const char* name) : GUIPanel(name) {
    SetClass("GUIMenu", GUICLSID_MENU);
}

GUIMenu::~GUIMenu() {
    m_items.DeleteAll();
}

GUIComponent* GUIMenu::CreateNew(const char* name) const {
    return MakeNew<GUIMenu>(name);
}

int GUIMenu::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_MENU || GUIPanel::IsKindOf(classId);
}

int GUIMenu::Init(INIFile* layout, const char* section, int noChildren) {
    if (layout && section && *section) {
        INIFile& ini = *layout;
        m_items.DeleteAll();
        const int32_t count = ReadItemCount(ini, section, *this);
        itemHeight = ini.GetInt(section, "Item_Height", itemHeight);
        itemSpacing = ini.GetInt(section, "Item_Spacing", itemSpacing);
        const int32_t captionAlign =
            ParseAlignFlags(ini.GetString(section, "Item_Aligment", &String::Empty())->Text());
        for (int32_t i = 0; i < count; ++i) {
            auto* item = new GUIButton(ItemName(*this, i).Text());
            item->SetUserData(m_userData);
            const int result = item->Init(layout, section, 1);
            // A failed item has not entered m_items yet, so it must be deleted here; the items
            // before it stay, and itemCount is set to match them.
            if (result < 0) {
                delete item;
                itemCount = m_items.Count();
                return result;
            }
            String key;
            key.Format("Item%d_Caption", i);
            if (GUIText* caption = item->GetCaption()) {
                caption->caption = *ini.GetString(section, key.Text(), &String::Empty());
                caption->alignment = captionAlign;
            }
            // The item was initialised from the menu's own section and may have taken its
            // alignment. Render computes the final position, so that alignment must not act again.
            item->SetAlign(AL_NONE);
            ReadCommonItemKeys(ini, section, i, *item);
            key.Format("Item%d_Checked", i);
            item->checked = ini.GetBool(section, key.Text(), 0);
            m_items.Append(item);
        }
    }
    itemCount = m_items.Count();
    const int result = GUIPanel::Init(layout, section, noChildren);
    if (result < 0) return result;
    // The texture keys of the section style the items; the menu draws none of its own.
    delete m_texture;
    m_texture = nullptr;
    return 1;
}

void GUIMenu::SetUserData(void* userData) {
    GUIPanel::SetUserData(userData);
    for (int i = 0; i < m_items.Count(); ++i) m_items.GetAt(i)->SetUserData(userData);
}

// Render draws from item 0 on, so the search runs backwards and the item drawn last wins where two
// overlap. The panel is asked only when no item matches.
GUIVisual* GUIMenu::ComponentAt(GUIPoint point) {
    for (int i = m_items.Count() - 1; i >= 0; --i)
        if (GUIVisual* found = m_items.GetAt(i)->ComponentAt(point)) return found;
    return GUIPanel::ComponentAt(point);
}

void GUIMenu::Update(float seconds) {
    const int32_t n = m_items.Count();
    // Spacing lies only between items: three items of height 10 with spacing 5 give 3 * 10 + 2 * 5
    // = 40.
    m_height = n > 0 ? n * itemHeight + (n - 1) * itemSpacing : 0;
    GUIPanel::Update(seconds);
}

int32_t GUIMenu::TitleOffset() {
    // An initialised menu always has its caption, empty or not: the items stand below it.
    if (!m_caption) return 0;
    return m_caption->GetLineHeight() + 2 * itemSpacing;
}

void GUIMenu::Render() {
    GUIPoint position;
    Align(&position);
    int32_t title = 0;
    if (m_caption) {
        m_caption->SetLeft(position.x);
        m_caption->SetTop(position.y);
        m_caption->SetWidth(m_width);
        m_caption->SetHeight(m_height);
        GUIEvent render = GUIEvent::Render(0.0f);
        m_caption->ProcessEvent(&render);
        title = TitleOffset();
    }
    for (int32_t i = 0; i < itemCount && i < m_items.Count(); ++i) {
        GUIButton* item = m_items.GetAt(i);
        item->SetLeft(position.x);
        // With the menu at y 100, a title offset of 30, height 10 and spacing 5, item 2 stands at
        // 100 + 30 + 2 * 15 = 160.
        item->SetTop(position.y + title + i * (itemHeight + itemSpacing));
        item->SetWidth(m_width);
        item->SetHeight(itemHeight);
        GUIEvent render = GUIEvent::Render(0.0f);
        item->ProcessEvent(&render);
    }
}

int GUIMenu::ProcessEvent(GUIEvent* event) {
    if (!event) return 0;
    if (event->code == GUIEVENT_RENDER) {
        if (IsVisible(this)) {
            Render();
            DispatchToChildren(this, event);
        }
        return 0;
    }
    // Hovers are held back because each item would take one meant for the menu as its own. The
    // items' results are ignored, and the menu still handles the event afterwards.
    if (IsVisible(this) && event->code != GUIEVENT_HOVER)
        for (int i = 0; i < m_items.Count(); ++i) m_items.GetAt(i)->ProcessEvent(event);
    return GUIPanel::ProcessEvent(event);
}

// Animated menu.

GUIAnimatedMenu::GUIAnimatedMenu(const char* name) : GUIMenu(name) {
    SetClass("GUIAnimatedMenu", GUICLSID_ANIMATEDMENU);
}

GUIComponent* GUIAnimatedMenu::CreateNew(const char* name) const {
    return MakeNew<GUIAnimatedMenu>(name);
}

int GUIAnimatedMenu::IsKindOf(int32_t classId) const {
    // A kind of its own, not a plain menu's.
    return classId == GUICLSID_ANIMATEDMENU || GUIPanel::IsKindOf(classId);
}

int GUIAnimatedMenu::Init(INIFile* layout, const char* section, int noChildren) {
    const int result = GUIMenu::Init(layout, section, 0);
    if (result < 0) return result;
    if (!layout || !section || !*section) return 0;
    const String value = *layout->GetString(section, "FXEffect", &String::Empty());
    static const GUIKeyword kEffects[] = {{"NONE", kOneByOne}, {"SHOWUPDOWN", kAllAtOnce}};
    effect = ParseKeywordChoice(value.Text(), kEffects, 1, kOneByOne);
    timer.delay = kRevealStep;
    timer.repeatMode = GUIFXTimer::kRepeatNone;
    showDelay = layout->GetFloat(section, "ShowDelay", showDelay);
    // With a delay set, a menu that the layout makes visible is hidden again and its countdown
    // started; Update shows it when the time is up.
    if (m_visible) {
        countdown = showDelay;
        m_visible = 0;
    }
    for (int i = 0; i < m_items.Count(); ++i) m_items.GetAt(i)->SetVisible(0);
    if (showDelay == 0.0f) m_visible = 1;
    return 0;
}

void GUIAnimatedMenu::Show() {
    // Only a hidden menu with no countdown is delayed here. When Update calls after the countdown
    // it has set -1, so this test fails and the menu appears; a Show during the countdown also
    // gets past it and appears at once.
    if (!m_visible && countdown == 0.0f && showDelay != 0.0f) {
        countdown = showDelay;
        return;
    }
    countdown = 0.0f;
    m_visible = 1;
    if (effect == kAllAtOnce) {
        for (int i = 0; i < m_items.Count(); ++i) m_items.GetAt(i)->SetVisible(1);
        return;
    }
    timer.Reset();
    timer.Start();
    nextItem = 0;
    indexStep = 1;
    endIndex = m_items.Count();
}

void GUIAnimatedMenu::Hide() {
    for (int i = 0; i < m_items.Count(); ++i) m_items.GetAt(i)->SetVisible(0);
    timer.Stop();
    m_visible = 0;
}

void GUIAnimatedMenu::Update(float seconds) {
    if (!m_visible) {
        if (countdown > 0.0f) {
            // With a delay of 0.5 and frames of 0.2 the countdown runs 0.3, 0.1, -0.1, so the
            // third frame shows the menu and goes on to its normal update.
            countdown -= seconds;
            if (countdown <= 0.0f) {
                countdown = -1.0f;
                Show();
            }
        }
        if (!m_visible) return;
    }
    GUIMenu::Update(seconds);
    if (!timer.Update(seconds)) return;
    // With three items, ticks reveal items 0, 1 and 2, and the next one finds nextItem at endIndex
    // 3 and stops the timer.
    if (nextItem == endIndex) {
        timer.Stop();
    } else if (nextItem >= 0 && nextItem < m_items.Count()) {
        GUIButton* item = m_items.GetAt(nextItem);
        GUIText* caption = item->GetCaption();
        GUITextFX* first = caption ? caption->FirstTextFX() : nullptr;
        // The cast relies on the kind check. The flag is set before StartTextFX below, so the
        // effect starts with it.
        if (first && first->kind == GUITextFX::FX_FLASH) static_cast<GUITextFX_FL*>(first)->fadeIn = 1;
        item->SetVisible(1);
        item->SelectStateTexture();
        if (caption) caption->StartTextFX();
    }
    nextItem += indexStep;
}
