#pragma once
// The game video window (kind 19): the overlay of the video player and of scripted scenes. A title with a
// pilot goes to the message panel ("pTextOut"), a plain title to the bottom caption strip
// ("pClipTextOutDown"); both stay for the title's time (or while the message's voice plays), and a message
// may name a script function that runs once the message has had its time. The game keeps running while it is
// open. Pilots are looked up once the pilot database exists; until then every message has the no-pilot form.
// Main thread only.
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
    int32_t PlayVoice(const String& key);
    // A message: the panel with the text for the time (or the voice's length); the previous message's
    // pending script function runs at once; the new one's runs when the message has had its time.
    void AddMessage(const UniqID& pilot, const String& text, float duration, const String& callback) override;
    // A caption in the bottom strip for the time.
    void ShowCaption(const String& text, float time);
    void ShowText(const String& text, float duration) override { ShowCaption(text, duration); }
    VideoTitleWindow* QueryVideoTitleWindow() override { return this; }

    float GetShowTimer() const { return m_showTimer; }
    float GetCallbackDelay() const { return m_callbackDelay; }
    const String& GetPendingCallback() const { return m_pendingCallback; }

private:
    void CloseVoice();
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
