/*
 * Shows timed messages, narration and captions, plays a voice with them and runs a script function
 * afterwards. AddMessage and ShowCaption fill the controls and set m_showTimer and
 * m_callbackDelay; Update counts these down, hides the panels and runs the pending callback.
 * PlayVoice has to come before AddMessage, which takes its times from the voice that is open at
 * that moment. One voice and one pending callback are held at a time.
 */
#include "gameui/windows/GameVideoWindow.h"

#include <cctype>

#include "core/Log.h"
#include "core/Root.h"
#include "core/UniqID.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "crew/teams/MessageLog.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GameLogComponent.h"
#include "gameui/hud/GameWindow2.h"
#include "gameui/hud/GameWindowStack.h"
#include "gui/GUIHost.h"
#include "gui/GUIScreen.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/DS8_SoundStream.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "world/ScriptParam.h"

namespace {

// Accepts null, so a control that the layout lacks is simply skipped.
void SetShown(GUIVisual* visual, int32_t shown) {
    if (visual) visual->SetVisible(shown);
}

void SetText(GUIText* text, const String& caption) {
    if (text) text->caption = caption;
}

// A script function's name: a letter or '_' and then letters, digits and '_'; anything else could be code.
bool IsPlainName(const String& name) {
    const char* text = name.Text();
    // The cast matters: the character functions are undefined for negative values, which a plain
    // char above 127 may have. "OnEnd_2" passes, "2nd" and "f()" do not.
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
        // The strip starts 68 pixels above the screen's foot: at a height of 768 its top is 700.
        m_stripDown->SetTop(height - 68);
    }
    return 1;
}

int32_t GameVideoWindow::Show() {
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] GameVideoWindow::Show - cannot load test window!!!\n");
        return 0;
    }
    // Comes after the base class's Show, so that the game runs on while the window is up.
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

// The stream is closed through the music manager; without one only the pointer is dropped. m_voice
// is null afterwards in either case.
void GameVideoWindow::CloseVoice() {
    MusicManager* music = GameMusic();
    if (m_voice && music) music->CloseStream(m_voice);
    m_voice = nullptr;
}

int32_t GameVideoWindow::IsVoicePlaying() const {
    MusicManager* music = GameMusic();
    return m_voice && music && music->IsStreamPlaying(m_voice) ? 1 : 0;
}

// Closes the previous voice first, even if the new one then fails to open. Returns 0 without a
// music manager or a stream, and m_voice is then null.
int32_t GameVideoWindow::PlayVoice(const String& key) {
    CloseVoice();
    MusicManager* music = GameMusic();
    if (!music) return 0;
    m_voice = music->OpenStream(key.Text(), 1);
    if (!m_voice) return 0;
    music->PlayStream(m_voice, 1.0f, 1.0f);
    return 1;
}

// An empty name is the normal case of no callback and passes silently; a malformed one is logged
// and not run.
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

// Does nothing without the text panel. An id of zero or one that matches no pilot makes the text a
// narration; otherwise the pilot's portrait and callsign are shown with it.
void GameVideoWindow::AddMessage(const UniqID& pilotId, const String& text, float duration,
                                 const String& callback) {
    if (!m_textPanel) return;
    HideFlightScreenMessage();
    GamePilot* pilot = pilotId.Get() ? FindPilotByUID(pilotId.Get()) : nullptr;
    m_showTimer = duration;
    m_callbackDelay = 0.0f;
    SetShown(m_textPanel, 1);
    SetShown(m_pilotPanel, pilot ? 1 : 0);
    // The text starts at 80 to leave room for a visible portrait, and at 10 without one.
    if (m_text) m_text->SetLeft(m_pilotImage && GUIVisual::IsVisible(m_pilotImage) ? 80 : 10);
    if (!pilot) {
        ShowNarration(text);
        return;
    }
    const String face = pilot->face_texture.Get();
    if (m_pilotImage && !face.IsEmpty()) m_pilotImage->SetTextureRect(GetPilotPortrait(1, face.Text()));
    const String name = GUILocalize(pilot->callsign.Get());
    if (auto* namePanel = dynamic_cast<GUIPanel*>(m_pilotPanel); namePanel && namePanel->GetCaption()) {
        namePanel->GetCaption()->caption = name;
        namePanel->GetCaption()->UpdateText(1);
    }
    SetText(m_text, text);
    // A message that arrives before the last one's callback has run must not lose it, so that
    // callback runs now. The member is emptied first, because the script may come back into this
    // window and would otherwise find the same callback still pending.
    if (!m_pendingCallback.IsEmpty()) {
        const String previous = m_pendingCallback;
        m_pendingCallback = String();
        RunCallback(previous);
    }
    m_pendingCallback = callback;
    // An open voice overrides the duration given for the panel: a voice of 4 seconds keeps it up
    // for 4.5.
    if (m_voice) {
        const float length = m_voice->GetLength();
        m_showTimer = length + 0.5f;
        m_callbackDelay = duration - length;
    }
    String line;
    line.Format("</color:1 1 1, font:int01/>[%s]</color:0.55 0.67 0.67/> %s", name.Text(),
                GUILocalize(text).Text());
    AddToMessageLog(line);
}

// The timer is already set by AddMessage. The log line carries no name, as nobody is speaking.
void GameVideoWindow::ShowNarration(const String& text) {
    SetShown(m_pilotPanel, 0);
    SetShown(m_stripUp, 0);
    SetShown(m_stripDown, 0);
    if (m_text) m_text->SetLeft(10);
    SetText(m_text, text);
    SetShown(m_textPanel, 1);
    String line;
    line.Format("</color:0.55 0.67 0.67/>%s", GUILocalize(text).Text());
    AddToMessageLog(line);
}

// Keeps the in-flight screen's message from standing beside this window's own; without that
// screen, or with no message shown there, nothing happens.
void GameVideoWindow::HideFlightScreenMessage() {
    GameWindowStack* stack = GetStack();
    auto* screen = stack ? dynamic_cast<GameWindow2*>(stack->FindWindowOfKind(GAMEWINDOW_INFLIGHT)) : nullptr;
    GameLogComponent* log = screen ? screen->GetGameLog() : nullptr;
    if (log && log->IsMessageShown()) log->HideIncomingMessage();
}

void GameVideoWindow::AddToMessageLog(const String& line) {
    TeamManager* teams = Root::GetTeamManager();
    if (GamePlayer* player = teams ? teams->GetPlayer() : nullptr)
        player->GetMessageLog().AddMessage(line.Text());
}

// Takes the place of a message: the panels are hidden and the timer starts anew. Without the lower
// strip it returns before changing either.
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
    // -0.1 marks panels that are already hidden. The exact comparison works because the same
    // constant is assigned below; while the mark stands, only the callback's delay counts down.
    if (m_showTimer > 0.0f || m_showTimer != -0.1f) {
        m_showTimer -= dt;
        if (m_showTimer <= 0.0f) {
            // The step is given back, so the timer stays just above zero and the test repeats at
            // the next update: 0.02 less 0.03 is -0.01, and adding 0.03 makes it 0.02 again. The
            // return holds the callback's delay still as well.
            if (IsVoicePlaying()) {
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
        // Copied and emptied before the call, since the script may add a message with a callback
        // of its own, which clearing afterwards would wipe out.
        const String name = m_pendingCallback;
        m_pendingCallback = String();
        RunCallback(name);
    }
}
