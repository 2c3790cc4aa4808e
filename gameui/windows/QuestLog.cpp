/*
 * Lists the script's quests with title, description and status. Create finds the two lists and
 * wires the buttons, and Show refills both lists from the host's quest list and then starts the
 * pause, which Hide or the destructor ends. The lists are filled only in Show, so a quest that
 * changes while the window is open appears the next time it is shown. The second list is filled
 * too, although its panel and tab button stay hidden.
 */
#include "gameui/windows/QuestLog.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Root.h"
#include "core/ScriptQuestList.h"
#include "gameui/hud/GameUIHost.h"
#include "gui/GUIApplication.h"
#include "gui/GUIHost.h"
#include "gui/GUIStandartColors.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIScrollBar.h"
#include "gui/controls/GUIScrollPanel.h"
#include "gui/controls/GUIText.h"

namespace {

// FillList creates each list element from a section of this layout.
const char* const kQuestLogLayoutPath = "DATA\\GUI\\QuestLog.scr";

void SetVisible(GUIComponent* component, int visible) {
    // The cast gives null for a null component as well as for one that is not visual, so a failed
    // FindControl can be passed straight in.
    if (auto* visual = dynamic_cast<GUIVisual*>(component)) visual->SetVisible(visible);
}

}  // namespace

QuestLog::QuestLog() : GUIGameWindow(kKind) {}

QuestLog::~QuestLog() {
    // Covers a window destroyed without Hide, which would otherwise leave its pause running.
    m_pause.End();
    Reset();
}

// Returns a text key, not the text itself; FillList localises it.
String QuestLog::StatusText(int32_t state) {
    switch (state) {
        case ScriptQuestEntry::kCompleted:
            return String("#UI_QuestCompleted");
        case ScriptQuestEntry::kFailed:
            return String("#UI_QuestFailed");
        case ScriptQuestEntry::kNew:
            return String("#UI_QuestInProgress");
        default:
            return String();
    }
}

ColorValue QuestLog::StatusColor(int32_t state) {
    switch (state) {
        case ScriptQuestEntry::kCompleted:
            return ColorValue{128.0f / 255.0f, 1.0f, 128.0f / 255.0f, 1.0f};
        case ScriptQuestEntry::kFailed:
            return ColorValue{1.0f, 176.0f / 255.0f, 80.0f / 255.0f, 1.0f};
        case ScriptQuestEntry::kNew:
            return GUIStandartColors::Instance().GetColor("GuiTextLight");
        default:
            return GUIStandartColors::Instance().GetColor("Text");
    }
}

int32_t QuestLog::Create() {
    if (!CreateGUIWindow("QuestLog", "QuestLog", {"common.def", "panels.def", "levelup2.def"}, 1)) return 0;
    m_questList = FindControlAs<GUIScrollPanel>("pQuestList");
    m_workList = FindControlAs<GUIScrollPanel>("pWorkList");
    if (auto* ok = FindControlAs<GUIVisual>("pButtonOk")) {
        // The callback gets this pointer back as its window argument, so it must be a QuestLog for
        // the cast there to hold.
        ok->SetUserData(this);
        ok->clickCallback = [](void* window, GUIComponent*) {
            if (auto* self = static_cast<QuestLog*>(window)) self->CloseSelf();
        };
    }
    ShowQuestTab();
    SetVisible(FindControl("pWinBut"), 1);
    if (auto* quest = FindControlAs<GUIButton>("pWinButQuest")) {
        quest->SetUserData(this);
        quest->clickCallback = &QuestLog::OnQuestTab;
    }
    if (auto* work = FindControlAs<GUIButton>("pWinButWork")) {
        // With this button hidden and given no callback, the quest tab is the only one that can be
        // chosen.
        work->SetVisible(0);
        work->checked = 0;
    }
    return 1;
}

void QuestLog::OnQuestTab(void* window, GUIComponent*) {
    if (auto* self = static_cast<QuestLog*>(window)) self->ShowQuestTab();
}

void QuestLog::ShowQuestTab() {
    SetVisible(FindControl("pMainPanel"), 1);
    SetVisible(FindControl("pWorkPanel"), 0);
    if (auto* quest = FindControlAs<GUIButton>("pWinButQuest")) quest->checked = 1;
}

int32_t QuestLog::Show() {
    // A failed load returns before the pause begins, so no pause is left without a window to end
    // it.
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] QuestLog::Show - cannot load quest log!!!\n");
        return 0;
    }
    GameUIHost* host = GameUIHost::Get();
    ScriptQuestList* entries = host ? host->GetQuestList() : nullptr;
    // Stands in when there is no host or no quest list. FillList still runs then and clears what
    // an earlier Show left behind.
    ScriptQuestList empty;
    ScriptQuestList& list = entries ? *entries : empty;
    FillList(m_questList, list.GetOpenList(), "pQuestDesc", "lbQuestName", "txtQuestDesc", "lbQuestStatus");
    FillList(m_workList, list.GetSecondList(), "pWorkDesc", "lbWorkName", "txtWorkDesc", "lbWorkStatus");
    m_pause.Begin();
    return 1;
}

void QuestLog::FillList(GUIScrollPanel* list, EngineListOf<ScriptQuestEntry>& entries, const char* section,
                        const char* nameLabel, const char* descriptionText, const char* statusLabel) {
    if (!list) return;
    // Old elements go first, or every Show would add the entries a second time.
    list->DeleteChildren();
    GUIApplication* gui = Root::GetGUIApplication();
    INIFile* layout = gui ? gui->GetLayoutCache().Get(kQuestLogLayoutPath) : nullptr;
    // Index of the first entry still in progress, -1 while none is found. With states completed,
    // new, new it becomes 1 and the list opens scrolled to position 1.
    int32_t target = -1;
    const int32_t count = entries.Count();
    // Without a layout no element is made, but the scroll bar below is still set.
    for (int32_t i = 0; layout && i < count; ++i) {
        ScriptQuestEntry* entry = entries.GetAt(i);
        // The list is passed as the parent, which is why DeleteChildren can clear the elements
        // later.
        GUIComponent* element = GUIComponent::CreateComponent(section, layout, list, section, 0);
        if (!element) break;
        const ColorValue color = StatusColor(entry->state);
        if (auto* name = dynamic_cast<GUIText*>(element->FindComponent(nameLabel))) {
            name->caption = GUILocalize(entry->title);
            name->SetFontColor(color);
        }
        if (auto* description = dynamic_cast<GUIAdvText*>(element->FindComponent(descriptionText))) {
            description->Clear();
            description->SetText(GUILocalize(entry->description));
        }
        if (auto* status = dynamic_cast<GUIText*>(element->FindComponent(statusLabel))) {
            status->caption = GUILocalize(StatusText(entry->state));
            status->SetFontColor(color);
        }
        if (target < 0 && entry->state == ScriptQuestEntry::kNew) target = i;
    }
    if (GUIScrollBar* bar = list->GetScrollBar()) {
        bar->ResetMin();
        bar->SetMax(count);
        // With no quest in progress the list opens at the top; an empty list has count 0 and also
        // gives 0.
        bar->SetPosition(std::clamp(target < 0 ? 0 : target, 0, count));
    }
}

void QuestLog::Hide(int32_t closeForGood) {
    // Time runs again whether the window is only hidden or closed for good.
    m_pause.End();
    GUIGameWindow::Hide(closeForGood);
}

void QuestLog::Reset() {
    GUIApplication* gui = Root::GetGUIApplication();
    // The lists went with a GUI window that is gone (the GUI was released first).
    if (gui && m_guiWindow && gui->FindWindow("QuestLog") == m_guiWindow) {
        if (m_questList) m_questList->DeleteChildren();
        if (m_workList) m_workList->DeleteChildren();
    }
    // Cleared in both cases, so that nothing can reach the old lists. The base Reset comes last
    // because the check above still needs m_guiWindow.
    m_questList = nullptr;
    m_workList = nullptr;
    GUIGameWindow::Reset();
}

void QuestLog::Update(float dt) {
    GUIGameWindow::Update(dt);
    // The countdown runs down without offering a hint.
    if (hintCountdown > 0) --hintCountdown;
}
