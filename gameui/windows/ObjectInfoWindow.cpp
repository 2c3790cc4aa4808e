/*
 * Runs a small layout window whose content is handled by the ModuleInfoPanel it owns: Create binds
 * that panel to the GUI window, and Reset makes it forget the binding. Show begins the pause, and
 * both Hide and the destructor end it.
 */
#include "gameui/windows/ObjectInfoWindow.h"

#include "core/Log.h"
#include "gameui/station/ComponentPanels.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"
#include "media/Input.h"

ObjectInfo::~ObjectInfo() {
    // The window may be destroyed while still shown, without a Hide, so the pause is ended here as
    // well.
    m_pause.End();
    ObjectInfo::Reset();
}

int32_t ObjectInfo::Create() {
    if (!CreateGUIWindow("ObjectInfo", "ObjectInfo", {"common.def", "panels.def"}, 1)) return 0;
    m_panel.Bind(m_guiWindow);
    if (auto* caption = FindControlAs<GUIPanel>("pRightSlotsCaption"); caption && caption->GetCaption()) {
        caption->GetCaption()->caption = String();
        caption->GetCaption()->UpdateText(1);
    }
    if (auto* close = FindControlAs<GUIButton>("btClose")) {
        close->clickCallback = &OnClose;
        close->key = KeyNameToCode("DIK_ESCAPE");
    }
    return 1;
}

int32_t ObjectInfo::Show() {
    if (!GUIGameWindow::Show()) {
        LogError("[ERROR] ObjectInfo::Show - cannot load window!!!\n");
        return 0;
    }
    m_pause.Begin();
    return 1;
}

void ObjectInfo::Hide(int32_t closeForGood) {
    m_pause.End();
    GUIGameWindow::Hide(closeForGood);
}

void ObjectInfo::Update(float seconds) {
    WindowComponentHolder::Update(seconds);
    RunHintCountdown("ObjectInfo");
}

void ObjectInfo::Reset() {
    // The panel lets go first, before the base class resets the window it was bound to.
    m_panel.Forget();
    GUIGameWindow::Reset();
}

void ObjectInfo::OnClose(void* window, GUIComponent*) {
    if (GUIGameWindow* self = station::WindowOf(window)) self->CloseSelf();
}
