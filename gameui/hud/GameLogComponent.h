#pragma once
// The in-flight screen's messages: the game log "pGameLog", opened and closed by the player, shows the
// player's whole message history; the incoming-message panel "pMessage" shows the latest spoken message for a
// while with the speaker's name, portrait and recorded voice, then calls the script function that came with
// it. Main thread only.
#include <cstdint>

#include "core/String.h"
#include "gameui/hud/WindowComponent.h"

class DS8_SoundStream;
class GUIAdvText;
class GUIComponent;
class GUIText;
class GUIVisual;

class GameLogComponent final : public WindowComponent {
public:
    explicit GameLogComponent(GUIGameWindow* owner);
    ~GameLogComponent() override;

    int32_t Load() override;
    void Unload() override;
    void Update(float dt) override;
    // Opens or closes the log as the log-open flag says.
    void Refresh() override { ApplyLogState(); }
    void ApplyLogState();

    void OpenLog();
    void CloseLog();
    // The log button and the log key: closes an open log, opens a closed one (only the flag without a log).
    static void Toggle(GameLogComponent* log);
    static int32_t IsLogOpen();
    void UpdateMessagePanel();

    // A message of a pilot: its text and voice by key, shown for the duration (0 or less: nothing), then
    // the named global script function is called. A speaker that is not found makes it a narration.
    void ShowMessage(const char* key, uint32_t speakerId, float duration, const char* function);
    // A message without speaker; the pending function stays.
    void ShowNarration(const char* key, float duration);
    // Cuts the shown message short and calls its function.
    void HideIncomingMessage();
    // Forgets the pending function so that none is called.
    void ClearPendingFunction() { m_pendingFunction = String(); }

    int32_t IsMessageShown() const { return m_messageShown; }
    float GetMessageTimer() const { return m_messageTimer; }
    float GetAfterTimer() const { return m_afterTimer; }
    const String& GetPendingFunction() const { return m_pendingFunction; }
    GUIAdvText* GetMessageText() const { return m_messageText; }
    GUIVisual* GetMessagePanel() const { return m_messagePanel; }
    GUIVisual* GetInnerPanel() const { return m_innerPanel; }
    GUIVisual* GetLogPanel() const { return m_logPanel; }

private:
    void CloseVoice();
    void CallPendingFunction();
    void ShowLine(const String& line);
    static void OnHideLog(void* userData, GUIComponent* component);
    static void OnShowLog(void* userData, GUIComponent* component);

    GUIVisual* m_logPanel = nullptr;
    GUIAdvText* m_logText = nullptr;
    GUIVisual* m_logTopButton = nullptr;
    GUIVisual* m_messagePanel = nullptr;
    GUIVisual* m_innerPanel = nullptr;
    GUIAdvText* m_messageText = nullptr;
    GUIVisual* m_messageTopButton = nullptr;
    GUIText* m_speakerName = nullptr;
    GUIVisual* m_speakerPortrait = nullptr;
    GUIVisual* m_speakerBox = nullptr;
    float m_messageTimer = 0.0f;
    float m_afterTimer = 0.0f;
    DS8_SoundStream* m_voice = nullptr;
    int32_t m_messageShown = 0;
    String m_pendingFunction;
};
