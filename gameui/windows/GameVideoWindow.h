#pragma once
// The game video window (kind 19): the overlay of the video player and of scripted scenes. A title or a
// pilot's message goes to the message panel ("pTextOut", with the speaking pilot's name and portrait in
// "pPilot"), a plain title to the bottom caption strip ("pClipTextOutDown"); both stay for the title's time
// (or while the message's voice plays), a pilot's message may name a script function that runs once the
// message has had its time, and every message joins the player's message log. The game keeps running while
// it is open. Main thread only.
#include <cstdint>

#include "core/String.h"
#include "gameui/hud/GUIGameWindow.h"
#include "media/MediaHost.h"

class DS8_SoundStream;
class GUIText;
class GUIVisual;

class GameVideoWindow final : public GUIGameWindow, public VideoTitleWindow {
public:
    static constexpr int32_t kKind = 19;

    GameVideoWindow();
    ~GameVideoWindow() override;

    int32_t Create() override;
    // The default Show, then the pause is ended again: the game keeps running.
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    void Reset() override;
    void Update(float dt) override;
    // Nothing of its own to refresh; it takes no interface state.
    void Refresh() override {}
    void OnActivate() override {}
    void OnDeactivate() override {}

    // Opens the voice stream named by the key and plays it; 1 when it opened.
    int32_t PlayVoice(const String& key) override;
    // A message of the pilot of that id: the in-flight screen's incoming message is cut short, the panel
    // shows the pilot's name and portrait and the text for the time (or the voice's length), the previous
    // message's pending script function runs at once and the new one's when the message has had its time.
    // Without such a pilot the text alone is shown for the time and the script functions are left alone.
    // Either way the message joins the player's message log.
    void AddMessage(const UniqID& pilot, const String& text, float duration, const String& callback) override;
    // A caption in the bottom strip for the time.
    void ShowCaption(const String& text, float time);
    void ShowText(const String& text, float duration) override { ShowCaption(text, duration); }
    VideoTitleWindow* QueryVideoTitleWindow() override { return this; }

    // Whether the message's voice is playing.
    int32_t IsVoicePlaying() const;
    GUIVisual* GetTextPanel() const { return m_textPanel; }
    GUIText* GetText() const { return m_text; }
    GUIVisual* GetPilotPanel() const { return m_pilotPanel; }
    GUIVisual* GetPilotImage() const { return m_pilotImage; }
    float GetShowTimer() const { return m_showTimer; }
    float GetCallbackDelay() const { return m_callbackDelay; }
    const String& GetPendingCallback() const { return m_pendingCallback; }

private:
    void CloseVoice();
    // The message without a pilot: the text alone, at the panel's left edge.
    void ShowNarration(const String& text);
    void HideFlightScreenMessage();
    static void AddToMessageLog(const String& line);
    // Runs the script function of that name when it is a plain name of a defined function.
    static void RunCallback(const String& name);

    float m_showTimer = 0.0f;
    float m_callbackDelay = 0.0f;
    String m_pendingCallback;
    GUIVisual* m_textPanel = nullptr;    // "pTextOut"
    GUIText* m_text = nullptr;           // "lbTextOut"
    GUIVisual* m_stripUp = nullptr;      // "pClipTextOutUp"
    GUIText* m_stripUpText = nullptr;    // "lbClipTextUp"
    GUIVisual* m_stripDown = nullptr;    // "pClipTextOutDown"
    GUIText* m_stripDownText = nullptr;  // "lbClipTextDown"
    GUIVisual* m_pilotPanel = nullptr;   // "pPilot"
    GUIVisual* m_pilotImage = nullptr;   // "pPilotImage"
    DS8_SoundStream* m_voice = nullptr;
};
