#pragma once
// The quest log (window kind 4): the game's quest entries, each with its title, its state in words and colour
// and its description, scrolled to the first quest still in progress. Scripts add the entries and set their
// states; the window only reads them. It stops the game's time while it is shown. Main thread only.
#include <cstdint>

#include "core/ColorValue.h"
#include "core/String.h"
#include "gameui/hud/GUIGameWindow.h"

class GUIScrollPanel;
class ScriptQuestEntry;
template <class T>
class EngineListOf;

class QuestLog final : public GUIGameWindow {
public:
    static constexpr int32_t kKind = 4;

    QuestLog();
    ~QuestLog() override;

    int32_t Create() override;
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    void Reset() override;
    void Update(float dt) override;
    void Refresh() override {}

    // The status text key and the colour of an entry's state; an unknown state has no text.
    static String StatusText(int32_t state);
    static ColorValue StatusColor(int32_t state);

    GUIScrollPanel* GetQuestList() const { return m_questList; }
    GUIScrollPanel* GetWorkList() const { return m_workList; }

    static void OnQuestTab(void* window, GUIComponent* button);

private:
    // One element per entry from the layout section into the list; scrolled to the first entry in progress.
    void FillList(GUIScrollPanel* list, EngineListOf<ScriptQuestEntry>& entries, const char* section,
                  const char* nameLabel, const char* descriptionText, const char* statusLabel);
    void ShowQuestTab();

    GUIScrollPanel* m_questList = nullptr;
    GUIScrollPanel* m_workList = nullptr;
    HardPause m_pause;
};
