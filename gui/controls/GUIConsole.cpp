#include "gui/controls/GUIConsole.h"

#include "core/INIFile.h"
#include "core/Root.h"
#include "gui/GUIScreen.h"

namespace {

constexpr float kStepSeconds = 0.01f;
constexpr float kSpeedGrowth = 1.1f;

}  // namespace

GUIConsole::GUIConsole(const char* name) : GUIWindow(name) {
    SetClass("GUIConsole", GUICLSID_CONSOLE);
}

GUIComponent* GUIConsole::CreateNew(const char* name) const {
    return MakeNew<GUIConsole>(name);
}

int GUIConsole::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_COMPONENT || classId == GUICLSID_VISUAL || classId == GUICLSID_PANEL ||
           classId == GUICLSID_CONSOLE;
}

void GUIConsole::ReadKeys(INIFile& layout, const char* section) {
    speed = layout.GetFloat(section, "Speed", speed);
    screenSize = layout.GetFloat(section, "ScreenSize", screenSize);
    echoCommands = layout.GetBool(section, "EchoCommands", echoCommands);
}

int GUIConsole::Init(INIFile* layout, const char* section, int noChildren) {
    const int result = GUIWindow::Init(layout, section, noChildren);
    if (result < 0) return result;
    if (layout && section && *section) {
        if (String(section).Differs("font")) {
            const int fontResult = Init(layout, "font", noChildren);
            if (fontResult < 0) return fontResult;
        }
        ReadKeys(*layout, section);
        m_align = 0;
        m_top = -m_height;
    }
    return 0;
}

int32_t GUIConsole::OpenY() const {
    return static_cast<int32_t>((1.0f - screenSize) * static_cast<float>(-m_height));
}

void GUIConsole::ResetHistoryPosition() {
    if (Console* console = g_Root ? g_Root->g_Console : nullptr) console->History().browseIndex = -1;
}

void GUIConsole::Show(int instant) {
    GUIVisual::Show();
    slideDirection = 1;
    m_stepTimer = 0.0f;
    m_stepSpeed = speed;
    ResetHistoryPosition();
    if (instant) {
        m_top = OpenY();
        slideDirection = 0;
    }
}

void GUIConsole::Hide(int instant) {
    if (screenSize == 1.0f) screenSize = savedScreenSize;
    slideDirection = -1;
    m_stepTimer = 0.0f;
    m_stepSpeed = speed;
    ResetHistoryPosition();
    if (instant) {
        m_top = -m_height;
        GUIVisual::Hide();
        slideDirection = 0;
    }
}

int GUIConsole::IsOpen() const {
    return slideDirection > 0 || (IsVisible(this) && slideDirection == 0);
}

void GUIConsole::Layout() {
    int32_t width = 0, height = 0;
    GUIScreen::GetBackBufferSize(width, height);
    SetWidth(width);
    SetHeight(height);
}

void GUIConsole::Update(float seconds) {
    GUIPanel::Update(seconds);
    if (slideDirection != 0) {
        m_stepTimer += seconds;
        if (m_stepTimer >= kStepSeconds) {
            m_top += static_cast<int32_t>(static_cast<float>(slideDirection) * m_stepSpeed);
            m_stepSpeed *= kSpeedGrowth;
            m_stepTimer = 0.0f;
        }
        if (m_top <= -m_height) {
            GUIVisual::Hide();
            m_top = -m_height;
            slideDirection = 0;
        } else if (m_top >= OpenY()) {
            m_visible = 1;
            slideDirection = 0;
        }
    }
    if (!m_visible) return;
    Layout();
    if (slideDirection == 0) m_top = OpenY();
}
