#include "gameui/windows/GameVideoWindow.h"

#include <cctype>

#include "core/Log.h"
#include "core/Root.h"
#include "gui/GUIScreen.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/DS8_SoundStream.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "world/ScriptParam.h"

namespace {

void SetShown(GUIVisual* visual, int32_t shown) {
    if (visual) visual->SetVisible(shown);
}

void SetText(GUIText* text, const String& caption) {
    if (text) text->caption = caption;
}

// A script function's name: a letter or '_' and then letters, digits and '_'; anything else could be code.
bool IsPlainName(const String& name) {
    const char* text = name.Text();
    if (!text || !*text || std::isdigit(static_cast<unsigned char>(*text))) return false;
    for (const char* c = text; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_') return false;
    return true;
}

}  // namespace

GameVideoWindow::GameVideoWindow() : GUIGameWindow(kKind) {}

GameVideoWindow::~GameVideoWindow() {
    Reset();
}

int32_t GameVideoWindow::Create() {
    if (!CreateGUIWindow("GameVideoWindow", "GameVideoWindow", {"common.def"}, 1)) return 0;
    m_textPanel = FindControlAs<GUIVisual>("pTextOut");
    m_text = FindControlAs<GUIText>("lbTextOut");
    m_stripUp = FindControlAs<GUIVisual>("pClipTextOutUp");
    m_stripUpText = FindControlAs<GUIText>("lbClipTextUp");
    m_stripDown = FindControlAs<GUIVisual>("pClipTextOutDown");
    m_stripDownText = FindControlAs<GUIText>("lbClipTextDown");
    m_pilotPanel = FindControlAs<GUIVisual>("pPilot");
    m_pilotImage = FindControlAs<GUIVisual>("pPilotImage");
    SetShown(m_textPanel, 0);
    SetShown(m_stripUp, 0);
    SetShown(m_stripDown, 0);
    if (m_stripDown) {
        int32_t width = 0, height = 0;
        GUIScreen::GetBackBufferSize(width, height);
        m_stripDown->SetWidth(width);
        m_stripDown->SetLeft(0);
        m_stripDown->SetTop(height - 68);
    }
    return 1;
}

int32_t GameVideoWindow::Show() {
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] GameVideoWindow::Show - cannot load test window!!!\n");
        return 0;
    }
    ReleasePause();
    return 1;
}

void GameVideoWindow::Hide(int32_t closeForGood) {
    CloseVoice();
    GUIGameWindow::Hide(closeForGood);
}

void GameVideoWindow::Reset() {
    CloseVoice();
    m_textPanel = m_stripUp = m_stripDown = m_pilotPanel = m_pilotImage = nullptr;
    m_text = m_stripUpText = m_stripDownText = nullptr;
    m_showTimer = 0.0f;
    m_callbackDelay = 0.0f;
    GUIGameWindow::Reset();
}

void GameVideoWindow::CloseVoice() {
    MusicManager* music = GameMusic();
    if (m_voice && music) music->CloseStream(m_voice);
    m_voice = nullptr;
}

int32_t GameVideoWindow::PlayVoice(const String& key) {
    CloseVoice();
    MusicManager* music = GameMusic();
    if (!music) return 0;
    m_voice = music->OpenStream(key.Text(), 1);
    if (!m_voice) return 0;
    music->PlayStream(m_voice, 1.0f, 1.0f);
    return 1;
}

void GameVideoWindow::RunCallback(const String& name) {
    if (!IsPlainName(name)) {
        if (!name.IsEmpty())
            LogError("GameVideoWindow: \"%s\" is not a script function's name\n", name.Text());
        return;
    }
    // A title's callback that the scripts do not define is no error.
    if (!ScriptParam::IsScriptFunction(name.Text())) return;
    ScriptParam call(0, name.Text(), 0);
    call.Execute();
}

void GameVideoWindow::AddMessage(const UniqID& pilot, const String& text, float duration,
                                 const String& callback) {
    if (!m_textPanel) return;
    // Every message has the no-pilot form until pilots can be found by their id.
    m_showTimer = duration;
    m_callbackDelay = 0.0f;
    SetShown(m_pilotPanel, 0);
    SetShown(m_stripUp, 0);
    SetShown(m_stripDown, 0);
    if (m_text) m_text->SetLeft(10);
    SetText(m_text, text);
    SetShown(m_textPanel, 1);
    if (!m_pendingCallback.IsEmpty()) {
        const String previous = m_pendingCallback;
        m_pendingCallback = String();
        RunCallback(previous);
    }
    m_pendingCallback = callback;
    if (m_voice) {
        const float length = m_voice->GetLength();
        m_showTimer = length + 0.5f;
        m_callbackDelay = duration - length;
    }
}

void GameVideoWindow::ShowCaption(const String& text, float time) {
    if (!m_stripDown) return;
    m_showTimer = time;
    m_callbackDelay = 0.0f;
    SetShown(m_pilotPanel, 0);
    SetShown(m_textPanel, 0);
    SetShown(m_stripDown, 0);
    SetText(m_stripDownText, text);
    SetShown(m_stripDown, 1);
}

void GameVideoWindow::Update(float dt) {
    GUIGameWindow::Update(dt);
    if (m_showTimer <= 0.0f && m_callbackDelay <= 0.0f) return;
    if (m_showTimer > 0.0f || m_showTimer != -0.1f) {
        m_showTimer -= dt;
        if (m_showTimer <= 0.0f) {
            MusicManager* music = GameMusic();
            if (m_voice && music && music->IsStreamPlaying(m_voice)) {
                // The panels stay while the voice speaks.
                m_showTimer += dt;
                return;
            }
            SetShown(m_textPanel, 0);
            SetShown(m_stripUp, 0);
            SetShown(m_stripDown, 0);
            m_showTimer = -0.1f;
        }
    }
    m_callbackDelay -= dt;
    if (m_callbackDelay <= 0.0f && !m_pendingCallback.IsEmpty()) {
        const String name = m_pendingCallback;
        m_pendingCallback = String();
        RunCallback(name);
    }
}
