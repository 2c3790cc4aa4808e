/*
 * Runs a vertical scroll bar: a track with a slider on it and a step button at each end, showing
 * an integer position between two limits. Button steps, track clicks, the wheel and dragging all
 * end in SetPosition, which clamps the position and then tells the owner through changeCallback.
 * ProcessEvent works out whether the pointer is over the slider, and the step and track click
 * handlers do nothing while it is. The slider's place is not stored: SliderOffset derives it from
 * the position for both drawing and hit testing, so the two agree.
 */
#include "gui/controls/GUIScrollBar.h"

#include <algorithm>
#include <cmath>

#include "core/INIFile.h"
#include "core/Log.h"
#include "core/Root.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUIFont.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIText.h"
#include "media/Input.h"

namespace {

constexpr int32_t kBarWidth = 20;
// The slider is drawn this far right of the track's edge.
constexpr int32_t kSliderInset = 3;

// Gives null when there is no application or texture manager, so callers must cope with a missing
// texture.
GUITextureRect* GUIScrollBarNewTexture(const char* name) {
    GUIApplication* application = Root::GetGUIApplication();
    GUITextureManager* textures = application ? application->GetTextureManager() : nullptr;
    return textures ? textures->CreateTextureRect(name) : nullptr;
}

// The step callbacks receive the button, so the bar is found as its parent; the kind is checked
// before the cast, and a button elsewhere is ignored.
GUIScrollBar* BarOf(GUIComponent* button) {
    GUIComponent* parent = button ? button->GetParent() : nullptr;
    return parent && parent->IsKindOf(GUICLSID_SCROLLBAR) ? static_cast<GUIScrollBar*>(parent) : nullptr;
}

void OnStepUp(void*, GUIComponent* button) {
    if (GUIScrollBar* bar = BarOf(button)) bar->StepUp();
}

void OnStepDown(void*, GUIComponent* button) {
    if (GUIScrollBar* bar = BarOf(button)) bar->StepDown();
}

// The cast is unchecked, so this may be installed only on a scroll bar, as Init does. A click on
// the slider is left to dragging instead of making the position jump.
void OnTrackClick(void*, GUIComponent* component) {
    auto* bar = static_cast<GUIScrollBar*>(component);
    const Input* input = Root::GetInput();
    if (bar->overSlider || !bar->GetParent() || !input) return;
    bar->ClickTrack(input->GetMouseState().y);
}

// One of the two buttons, made by class id as a child and sized by its texture.
GUIButton* MakeButton(GUIScrollBar* bar, const char* suffix, const char* texture, GUIClickCallback step) {
    const String name = String::Concat(bar->GetName(), suffix);
    GUIComponent* made = GUIComponent::CreateComponent(GUICLSID_BUTTON, bar, name.Text());
    if (!made || !made->IsKindOf(GUICLSID_BUTTON)) return nullptr;
    auto* button = static_cast<GUIButton*>(made);
    button->SetLeft(0);
    button->SetAutoSizeFlag(1);
    button->AutoSize();
    button->SetTextureRect(GUIScrollBarNewTexture(texture));
    // The normal, highlighted and pressed looks use the same image, but each slot gets a texture
    // rect of its own because the slots are deleted separately.
    delete button->hiLightTexture;
    button->hiLightTexture = GUIScrollBarNewTexture(texture);
    delete button->downTexture;
    button->downTexture = GUIScrollBarNewTexture(texture);
    if (GUIText* caption = button->GetCaption())
        caption->SetFont(GUIFont::Create("middle", 0.1f, 0.8f, 0.1f, 1.0f));
    // Click and repeat share one function, so each call of either moves the bar by one step.
    button->clickCallback = step;
    button->onRepeat = step;
    return button;
}

}  // namespace

GUIScrollBar::GUIScrollBar(const char* name) : GUIVisual(name) {
    SetClass("GUIScrollBar", GUICLSID_SCROLLBAR);
}

GUIScrollBar::~GUIScrollBar() {
    delete m_slider;
}

GUIComponent* GUIScrollBar::CreateNew(const char* name) const {
    // Only the base's Init: the first Init of the bar itself (its owner's, or its layout's) makes the parts
    // and sets the width, replacing a layout width.
    auto* bar = new GUIScrollBar(name);
    bar->GUIComponent::Init(nullptr, "", 0);
    return bar;
}

int GUIScrollBar::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_SCROLLBAR || GUIVisual::IsKindOf(classId);
}

int GUIScrollBar::Init(INIFile* layout, const char* section, int noChildren) {
    const int result = GUIVisual::Init(layout, section, noChildren);
    if (result < 0) return result;
    // The slider doubles as the mark that the parts exist: once it is set, a later Init only
    // rereads the numbers and resets the drag.
    if (!m_slider) {
        m_autoSize = 0;
        m_stretch = 0;
        m_width = kBarWidth;
        m_slider = GUIScrollBarNewTexture("scroll_bar_slider");
        if (!m_slider)
            LogError("GUIScrollBar(class='%s' name='%s')::Init: cannot load texture(slider): '%s'\n",
                     m_className.Text(), m_name.Text(), "scroll_bar_slider");
        GUITextureRect* track = GUIScrollBarNewTexture("scroll_bar_fon");
        if (!track)
            LogError("GUIScrollBar(class='%s' name='%s')::Init: cannot load texture(texture): '%s'\n",
                     m_className.Text(), m_name.Text(), "scroll_bar_fon");
        SetTextureRect(track);
        m_up = MakeButton(this, "_BT_UP", "Scrl_ar_up", &OnStepUp);
        m_down = MakeButton(this, "_BT_DOWN", "Scrl_ar_down", &OnStepDown);
        clickCallback = &OnTrackClick;
    }
    if (layout && section && *section) {
        minimum = layout->GetInt(section, "Min_Value", minimum);
        maximum = layout->GetInt(section, "Max_Value", maximum);
        position = layout->GetInt(section, "Position", position);
        step = layout->GetInt(section, "Step", step);
        // Clamping directly, not through SetPosition, keeps changeCallback from being called
        // during Init.
        ClampPosition();
    }
    dragStartY = 0.0f;
    dragging = 0;
    overSlider = 0;
    return 1;
}

// std::clamp is undefined when the lower limit exceeds the upper one, so with reversed limits the
// position stays as it is.
void GUIScrollBar::ClampPosition() {
    if (minimum > maximum) return;
    position = std::clamp(position, minimum, maximum);
}

// The callback runs after the clamp and sees the final position; it is also called when the
// position didn't change, for example on a step at either end.
void GUIScrollBar::SetPosition(int32_t value) {
    position = value;
    ClampPosition();
    if (changeCallback) changeCallback(this);
}

// Unlike ClampPosition, this also acts on reversed limits, where the maximum wins: with minimum 0
// and a new maximum of -5, position 3 becomes -5. No callback is made.
void GUIScrollBar::SetMax(int32_t value) {
    maximum = value;
    if (position < minimum) position = minimum;
    if (position > maximum) position = maximum;
}

void GUIScrollBar::ResetMin() {
    minimum = 0;
    ClampPosition();
}

// Up means towards the minimum. The overSlider flag is the one left by the last mouse event.
void GUIScrollBar::StepUp() {
    if (overSlider) return;
    SetPosition(position - step);
}

void GUIScrollBar::StepDown() {
    if (overSlider) return;
    SetPosition(position + step);
}

int32_t GUIScrollBar::UpHeight() const {
    return m_up ? m_up->GetHeight() : 0;
}

int32_t GUIScrollBar::DownHeight() const {
    return m_down ? m_down->GetHeight() : 0;
}

// Scales the position to the track length that the slider leaves free. With a track of 200, a
// slider of 20 and limits 0 and 100, position 25 gives 180 * 25 / 100 = 45, and position 100 gives
// 180, where the slider touches the track's end. A position below the minimum counts as the
// minimum.
int32_t GUIScrollBar::SliderOffset() {
    const int64_t range = int64_t{maximum} - minimum;
    if (range <= 0) return 0;
    const int32_t sliderHeight = m_slider ? m_slider->GetSize().h : 0;
    const int64_t along = std::max<int64_t>(int64_t{position} - minimum, 0);
    return static_cast<int32_t>(static_cast<int64_t>(TrackLength() - sliderHeight) * along / range);
}

// The reverse of SliderOffset: the slider's top moves to the clicked height. With a free length of
// 180 and limits 0 and 100, a click 90 below the up button gives 50. A click at 190 gives 105,
// which SetPosition clamps to 100.
void GUIScrollBar::ClickTrack(float y) {
    GUIPoint corner;
    Align(&corner);
    const float along = y - static_cast<float>(corner.y + UpHeight());
    const int32_t track = TrackLength();
    if (along < 0.0f || along > static_cast<float>(track)) return;
    // A slider filling the whole track leaves nothing to jump along.
    const int32_t free = track - (m_slider ? m_slider->GetSize().h : 0);
    if (free <= 0) return;
    const int64_t range = int64_t{maximum} - minimum;
    SetPosition(minimum + static_cast<int32_t>(along / static_cast<float>(free) * static_cast<float>(range)));
}

int GUIScrollBar::ProcessEvent(GUIEvent* event) {
    if (event && event->code == GUIEVENT_MOUSE && event->extra.mouse && IsVisible(this)) {
        MouseState& mouse = *event->extra.mouse;
        if (mouse.wheel > 0.0f)
            SetPosition(position - step);
        else if (mouse.wheel < 0.0f)
            SetPosition(position + step);
        // The event's own mouse state is cleared, so whoever handles it next, the base included,
        // doesn't scroll again.
        mouse.wheel = 0.0f;

        GUIPoint corner;
        Align(&corner);
        const GUISize slider = m_slider ? m_slider->GetSize() : GUISize{};
        const float sliderX = static_cast<float>(corner.x + kSliderInset);
        // Computed after the wheel has been applied, so the hit test uses the slider's new place.
        const float sliderY = static_cast<float>(corner.y + UpHeight() + SliderOffset());
        overSlider = mouse.x >= sliderX && mouse.x <= sliderX + static_cast<float>(slider.w) &&
                     mouse.y >= sliderY && mouse.y <= sliderY + static_cast<float>(slider.h);
        const int32_t left = mouse.buttons[MOUSE_LEFT];
        const float width = static_cast<float>(slider.w);
        // A drag tolerates the pointer straying up to four slider widths to either side. Beyond
        // that the position stays put, but dragging remains set, so the drag resumes when the
        // pointer comes back with the button still down.
        if (dragging && Input::IsStateDown(left) && mouse.x >= sliderX - 4.0f * width &&
            mouse.x <= sliderX + 5.0f * width) {
            // The pointer may run ahead of the slider during a drag; setting the flag keeps the
            // step and click handlers quiet meanwhile.
            overSlider = 1;
            // A range or a track of no length has no pixels per unit to drag by.
            const int64_t range = int64_t{maximum} - minimum;
            const int32_t free = TrackLength() - slider.h;
            if (range > 0 && free > 0) {
                pixelsPerUnit = static_cast<float>(free) / static_cast<float>(range);
                // Measured from where the drag began, not from the last event, so rounding doesn't
                // add up. With 2 pixels per unit and a start at 50, moving down 15 pixels gives
                // 57.5, rounded up to 58.
                SetPosition(static_cast<int32_t>(std::ceil(static_cast<float>(dragStartPosition) -
                                                           (dragStartY - mouse.y) / pixelsPerUnit)));
            }
        }
        // Coming after the drag step, a fresh press only records its starting point; movement
        // counts from the next event.
        if (left == KEY_RELEASED) {
            dragging = 0;
        } else if (Input::IsStateDown(left) && !dragging && overSlider) {
            dragging = 1;
            dragStartPosition = position;
            dragStartY = mouse.y;
        }
    }
    // The base comes last so that any click it raises sees the overSlider flag of this very event.
    return GUIVisual::ProcessEvent(event);
}

// The track is drawn before the slider, which must lie on top. The buttons are only placed here,
// relative to the bar, so they follow a change of height: at height 240 with buttons of 20, the
// track gets 200 and the lower button sits at 220.
void GUIScrollBar::Render() {
    GUIPoint corner;
    Align(&corner);
    const int32_t up = UpHeight();
    const int32_t down = DownHeight();
    if (m_texture) {
        m_texture->Resize(GUISize{m_width, m_height - up - down});
        m_texture->SetPosition(GUIPoint{corner.x, corner.y + up});
        m_texture->Render();
    }
    if (m_up) {
        m_up->SetLeft(0);
        m_up->SetTop(0);
    }
    if (m_down) {
        m_down->SetLeft(0);
        m_down->SetTop(m_height - down);
    }
    if (m_slider) {
        m_slider->SetPosition(GUIPoint{corner.x + kSliderInset, corner.y + up + SliderOffset()});
        m_slider->Render();
    }
}
