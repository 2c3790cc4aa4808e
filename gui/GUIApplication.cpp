#include "gui/GUIApplication.h"

#include "core/Log.h"
#include "core/MarkupText.h"
#include "core/String.h"

GUIApplication::GUIApplication() = default;

GUIApplication::~GUIApplication() {
    Release();
    m_iniFiles.DeleteAll();
}

void GUIApplication::Release() {
    LogInfo("GUIApplication::Release()\n");
}

String GUIApplication::FormatHintText(const String& text) {
    return MarkupToPlainText(text);
}
