/*
 * Draws a value between two limits as a horizontal bar, either smooth or made of equal cells. Init
 * fills three texture slots and the numbers from a layout section and then hands over to the
 * panel. Both Render methods first find the bar's corner with Align and clamp the stored value,
 * then lay the pieces out from left to right by advancing one point. The stepped bar reuses the
 * same slots and numbers but derives a count of whole cells from them.
 */
#include "gui/controls/GUIProgressBar.h"

#include "core/INIFile.h"
#include "core/Log.h"
#include "core/Root.h"
#include "gui/GUIApplication.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITextureRect.h"

namespace {

// The kind answered by progress bars besides the panel's.
constexpr int32_t kProgressBarKind = 13;

// A missing texture is skipped, but the caller still advances its point by the width, so the
// remaining parts keep their places.
void Draw(GUITextureRect* texture, GUIPoint at, int32_t width, int32_t height) {
    if (!texture) return;
    texture->Resize(GUISize{width, height});
    texture->SetPosition(at);
    texture->Render();
}

}  // namespace

GUIProgressBar::GUIProgressBar(const char* name) : GUIPanel(name) {
    SetClass("GUIProgressBar", GUICLSID_PANEL);
}

GUIProgressBar::~GUIProgressBar() {
    delete activeTexture;
    delete sliderTexture;
    delete backgroundTexture;
}

GUIComponent* GUIProgressBar::CreateNew(const char* name) const {
    return MakeNew<GUIProgressBar>(name);
}

// A caller has to ask for kind 13 to tell this bar from a plain panel, since the class id set in
// the constructor is the panel's.
int GUIProgressBar::IsKindOf(int32_t classId) const {
    return classId == kProgressBarKind || GUIPanel::IsKindOf(classId);
}

int GUIProgressBar::Init(INIFile* layout, const char* section, int noChildren) {
    if (layout && section && *section) {
        INIFile& ini = *layout;
        GUIApplication* application = Root::GetGUIApplication();
        GUITextureManager* textures = application ? application->GetTextureManager() : nullptr;
        struct Part {
            const char* textureKey;
            const char* colorKey;
            GUITextureRect*& slot;
        };
        // Each slot is a reference to the member pointer, so storing through it in the loop
        // changes the bar itself.
        const Part parts[] = {{"active_tex", "Active_Color", activeTexture},
                              {"slider_tex", "Slider_Color", sliderTexture},
                              {"fon_tex", "Fon_Color", backgroundTexture}};
        static const ColorValue kWhite{1.0f, 1.0f, 1.0f, 1.0f};
        for (const Part& part : parts) {
            const String name = *ini.GetString(section, part.textureKey, &String::Empty());
            if (!name.IsEmpty()) {
                GUITextureRect* texture = textures ? textures->CreateTextureRect(name.Text()) : nullptr;
                if (texture) {
                    // The old texture goes only once the new one exists; a failed load logs and
                    // keeps the old one.
                    delete part.slot;
                    part.slot = texture;
                } else {
                    LogError("GUIProgressBar(class='%s' name='%s')::Init: cannot load texture(%s): '%s'\n",
                             m_className.Text(), m_name.Text(), part.textureKey, name.Text());
                }
            }
            if (part.slot && ini.KeyExists(section, part.colorKey))
                part.slot->SetColor(*ini.GetColor(section, part.colorKey, &kWhite));
        }
        // The current values serve as defaults, so a key left out changes nothing.
        value = ini.GetInt(section, "value", value);
        minValue = ini.GetInt(section, "minvalue", minValue);
        maxValue = ini.GetInt(section, "maxvalue", maxValue);
    }
    return GUIPanel::Init(layout, section, noChildren);
}

// The minimum is tested last and wins when the limits are reversed: with 10 and 5, a value of 7
// becomes 5, then 10.
void GUIProgressBar::ClampValue() {
    if (value > maxValue) value = maxValue;
    if (value < minValue) value = minValue;
}

void GUIProgressBar::Render() {
    GUIPoint position;
    Align(&position);
    const int32_t w = m_width, h = m_height;
    ClampValue();
    // An empty range has nothing to fill.
    const int64_t range = int64_t{maxValue} - minValue;
    // The 64-bit differences can't overflow for extreme limits. At width 104 and value 50 of 0 to
    // 100, c is 50, giving parts of 52, 10 and 42, which add up to 104.
    const int32_t c =
        range > 0 ? static_cast<int32_t>(static_cast<double>(int64_t{value} - minValue) / range * (w - 4))
                  : 0;
    const int32_t filled = c + 2;
    int32_t slider = 10, background = w - c - 12;
    // Near the full end the slider shrinks so that the background keeps 2 pixels: at width 104 and
    // c 95 the parts are 97, 5 and 2.
    if (w - 2 < c + 12) {
        slider = w - c - 4;
        background = 2;
    }
    Draw(activeTexture, position, filled, h);
    position.x += filled;
    if (slider != 0) {
        Draw(sliderTexture, position, slider, h);
        position.x += slider;
    }
    Draw(backgroundTexture, position, background, h);
}

GUIStepProgressBar::GUIStepProgressBar(const char* name) : GUIProgressBar(name) {
    SetClass("GUIStepProgressBar", GUICLSID_STEPPROGRESSBAR);
}

GUIComponent* GUIStepProgressBar::CreateNew(const char* name) const {
    return MakeNew<GUIStepProgressBar>(name);
}

int GUIStepProgressBar::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_STEPPROGRESSBAR || GUIProgressBar::IsKindOf(classId);
}

void GUIStepProgressBar::Render() {
    GUIPoint position;
    Align(&position);
    ClampValue();
    const int32_t cell = sliderTexture ? sliderTexture->GetSize().w : 0;
    const int64_t range = int64_t{maxValue} - minValue;
    // A cell of width 0 or an empty range draws no cells.
    int32_t cells = cell > 0 && range != 0
                        ? static_cast<int32_t>(static_cast<double>(value) / range * (m_width - 2)) / cell
                        : 0;
    // A negative count would make the background below wider than the bar.
    if (cells < 0) cells = 0;
    if (activeTexture) {
        activeTexture->SetPosition(position);
        activeTexture->Render();
    }
    position.x += 2;
    for (int32_t i = 0; i < cells && sliderTexture; ++i) {
        sliderTexture->SetPosition(position);
        sliderTexture->Render();
        position.x += cell;
    }
    // The background takes what the cells leave: width 102 with five cells of 10 leaves 50.
    Draw(backgroundTexture, position, m_width - cell * cells - 2, m_height);
}
