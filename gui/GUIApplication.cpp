#include "gui/GUIApplication.h"

#include "core/Log.h"
#include "core/MarkupText.h"
#include "core/Root.h"
#include "core/String.h"

GUIApplication::GUIApplication() = default;

GUIApplication::~GUIApplication() {
    Release();
    m_iniFiles.DeleteAll();
}

void GUIApplication::Release() {
    LogInfo("GUIApplication::Release()\n");
}

int GUIApplication::ShowSplashScreen(const char* name) {
    if (!name) return 0;
    DeleteSplashScreen();
    return 0;
}

void GUIApplication::DeleteSplashScreen() {
    splashFadeTime = 0.0f;
    splashFadeLeft = 0.0f;
}

String GUIApplication::FormatHintText(const String& text) {
    return MarkupToPlainText(text);
}

int InitGUIApplication(void* window) {
    return g_Root && g_Root->g_GUIApplication ? 1 : 0;
}
