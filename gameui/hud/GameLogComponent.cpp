/*
 * Runs the in-flight message panel and the log beside it. ShowMessage and ShowNarration set the
 * timers and hand a formatted line to ShowLine, which fills the panel and adds the line to the
 * player's log. Update then counts the time down, hides the panel and calls the pending script
 * function. Load looks the controls up first; one that is missing stays null and is skipped. The
 * open state of the log is a file-wide flag, which ApplyLogState carries over to a newly loaded
 * component.
 */
#include "gameui/hud/GameLogComponent.h"

#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/FlightsPanel.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/GameWindow2.h"
#include "gui/GUIHost.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/DS8_SoundStream.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "render/Engine3D.h"
#include "world/ScriptParam.h"

namespace {

// Whether the game log is open; it outlives a reload of the screen.
int32_t g_logOpen = 0;

constexpr int32_t kSideMargin = 214;

GamePlayer* GameLogPlayer() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

// A missing engine or a zero width gives 800, so the panel widths derived from it stay positive.
int32_t ScreenWidth() {
    Engine3D* engine = Root::GetEngine3D();
    const int32_t width = engine ? static_cast<int32_t>(engine->deviceSettings.backBufferWidth) : 0;
    return width > 0 ? width : 800;
}

// Without a host the game counts as running, so message timers still advance.
int32_t Paused() {
    GameUIHost* host = GameUIHost::Get();
    return host && host->GetTimeMode() == 0;
}

// Null for a missing parent, an unknown name or a control of another type, so lookups below a
// missing panel simply give null too.
template <class T>
T* Child(GUIComponent* parent, const char* name) {
    return parent ? dynamic_cast<T*>(parent->FindComponent(name)) : nullptr;
}

void SetShown(GUIVisual* visual, int32_t shown) {
    if (visual) visual->SetVisible(shown);
}

void SetWidth(GUIVisual* visual, int32_t width) {
    if (visual) visual->SetWidth(width);
}

}  // namespace

GameLogComponent::GameLogComponent(GUIGameWindow* owner) : WindowComponent("pGameLog", owner) {}

GameLogComponent::~GameLogComponent() {
    GameLogComponent::Unload();
}

int32_t GameLogComponent::IsLogOpen() {
    return g_logOpen;
}

// Starts from a clean state: a voice still open is closed and a pending function is dropped
// without being called. The log panel's visibility is left to ApplyLogState.
int32_t GameLogComponent::Load() {
    CloseVoice();
    m_messageTimer = 0.0f;
    m_afterTimer = 0.0f;
    m_messageShown = 0;
    m_pendingFunction = String();
    GUIWindow* window = GetOwner() ? GetOwner()->GetGUIWindow() : nullptr;
    m_logPanel = Child<GUIVisual>(window, "pGameLog");
    // The log shares its controls' names with the message panel, so it comes from the dynamic layout.
    if (!m_logPanel && window) m_logPanel = CreateFlightsVisual("pGameLog", window);
    m_logText = Child<GUIAdvText>(m_logPanel, "txtGameLog");
    m_logTopButton = Child<GUIVisual>(m_logPanel, "btTopLogButton");
    m_messagePanel = Child<GUIVisual>(window, "pMessage");
    m_innerPanel = Child<GUIVisual>(m_messagePanel, "pMessagePanel");
    m_messageText = Child<GUIAdvText>(m_messagePanel, "txtGameLog");
    m_messageTopButton = Child<GUIVisual>(m_messagePanel, "btTopLogButton");
    m_speakerBox = Child<GUIVisual>(m_messagePanel, "pPilotInfo");
    m_speakerName = Child<GUIText>(m_speakerBox, "lbPilotName");
    m_speakerPortrait = Child<GUIVisual>(m_speakerBox, "pPilotImage");
    SetShown(m_messagePanel, 0);
    // At a screen width of 1024 the panels are 810 wide, the text areas 790 and the top buttons
    // 775.
    const int32_t width = ScreenWidth() - kSideMargin;
    SetWidth(m_messagePanel, width);
    SetWidth(m_innerPanel, width);
    if (m_messageText) m_messageText->SetAreaWidth(width - 20);
    SetWidth(m_messageTopButton, width - 35);
    SetWidth(m_logPanel, width);
    if (m_logText) m_logText->SetAreaWidth(width - 20);
    SetWidth(m_logTopButton, width - 35);
    if (GamePlayer* player = GameLogPlayer()) player->GetMessageLog().Bind(m_logText);
    // The cast gives both list elements one type, which the braced list needs. A click on the log
    // closes it, while a click on the message below opens it.
    for (GUIVisual* visual : {static_cast<GUIVisual*>(m_logText), m_logTopButton})
        if (visual) visual->clickCallback = &OnHideLog;
    for (GUIVisual* visual : {static_cast<GUIVisual*>(m_messageText), m_messageTopButton})
        if (visual) visual->clickCallback = &OnShowLog;
    return 1;
}

void GameLogComponent::Unload() {
    // Unbinds only while the player's log still points at this component's control, so a binding
    // made since by another screen survives. It must run before m_logText is cleared.
    if (GamePlayer* player = GameLogPlayer())
        if (m_logText && player->GetMessageLog().GetControl() == m_logText)
            player->GetMessageLog().Bind(nullptr);
    m_logPanel = m_logTopButton = m_messagePanel = m_innerPanel = m_messageTopButton = m_speakerBox = nullptr;
    m_speakerPortrait = nullptr;
    m_logText = m_messageText = nullptr;
    m_speakerName = nullptr;
    CloseVoice();
    m_messageTimer = 0.0f;
    m_afterTimer = 0.0f;
    m_messageShown = 0;
    m_pendingFunction = String();
}

// Without a component only the flag changes, and the next ApplyLogState acts on it.
void GameLogComponent::OnHideLog(void* userData, GUIComponent*) {
    GameWindow2* screen = GameWindow2::Of(userData);
    if (GameLogComponent* log = screen ? screen->GetGameLog() : nullptr)
        log->CloseLog();
    else
        g_logOpen = 0;
}

void GameLogComponent::OnShowLog(void* userData, GUIComponent*) {
    GameWindow2* screen = GameWindow2::Of(userData);
    if (GameLogComponent* log = screen ? screen->GetGameLog() : nullptr)
        log->OpenLog();
    else
        g_logOpen = 1;
}

void GameLogComponent::Toggle(GameLogComponent* log) {
    if (!log)
        g_logOpen = !g_logOpen;
    else if (g_logOpen)
        log->CloseLog();
    else
        log->OpenLog();
}

void GameLogComponent::ApplyLogState() {
    if (g_logOpen)
        OpenLog();
    else
        CloseLog();
}

// The flag is set even if the panel is missing. UpdateMessagePanel comes last because it reads the
// log panel's visibility.
void GameLogComponent::OpenLog() {
    if (m_logPanel) {
        m_logPanel->SetVisible(1);
        m_logPanel->BringToFront();
    }
    if (m_logText) m_logText->ScrollTo(m_logText->CountFittingLines());
    GameWindow2Controls::SetButtonChecked(GetOwner() ? GetOwner()->QueryControls() : nullptr, "btTalk", 1);
    g_logOpen = 1;
    UpdateMessagePanel();
}

void GameLogComponent::CloseLog() {
    SetShown(m_logPanel, 0);
    g_logOpen = 0;
    GameWindow2Controls::SetButtonChecked(GetOwner() ? GetOwner()->QueryControls() : nullptr, "btTalk", 0);
    UpdateMessagePanel();
}

// While a message is shown, its inner panel gives way to a visible log, which receives the same
// line. OpenLog, CloseLog and every change of m_messageShown must be followed by this call.
void GameLogComponent::UpdateMessagePanel() {
    if (m_messageShown) {
        SetShown(m_messagePanel, 1);
        SetShown(m_innerPanel, !(m_logPanel && GUIVisual::IsVisible(m_logPanel)));
    } else {
        SetShown(m_innerPanel, 1);
        SetShown(m_messagePanel, 0);
    }
}

// Can be called repeatedly, as the pointer is cleared each time.
void GameLogComponent::CloseVoice() {
    MusicManager* music = GameMusic();
    if (m_voice && music) music->CloseStream(m_voice);
    m_voice = nullptr;
}

void GameLogComponent::CallPendingFunction() {
    if (m_pendingFunction.IsEmpty()) return;
    // Copied and cleared before the call, so a script that shows a new message can store its own
    // function without losing it here.
    const String function = m_pendingFunction;
    m_pendingFunction = String();
    ScriptParam call(0, function.Text(), 1);
    call.Execute();
}

void GameLogComponent::ShowLine(const String& line) {
    if (m_messageText) {
        m_messageText->Clear();
        m_messageText->SetText(line);
        // The height is measured after the text is set, and the rest follows from it: a text 40
        // high gives an area of 50, panels of 64 and the button at 50.
        const int32_t height = m_messageText->GetTextHeight();
        m_messageText->SetAreaHeight(height + 10);
        if (m_messagePanel) m_messagePanel->SetHeight(height + 24);
        if (m_innerPanel) m_innerPanel->SetHeight(height + 24);
        if (m_messageTopButton) m_messageTopButton->SetTop(height + 10);
    }
    // The chime stands in for a voice, so callers must open or close the voice before ShowLine.
    if (!m_voice) PlayVoice("Incoming_message.wav", 1.0f);
    if (GamePlayer* player = GameLogPlayer()) player->GetMessageLog().AddMessage(line.Text());
}

// A duration of 0 or less leaves the current message and its pending function untouched, and the
// new function is not stored. Otherwise the earlier message's function is called early, before the
// new one replaces it.
void GameLogComponent::ShowMessage(const char* key, uint32_t speakerId, float duration,
                                   const char* function) {
    if (duration <= 0.0f) return;
    m_messageTimer = duration;
    m_afterTimer = 0.0f;
    CallPendingFunction();
    m_pendingFunction = String(function ? function : "");
    GamePilot* speaker = speakerId ? FindPilotByUID(speakerId) : nullptr;
    if (!speaker) {
        // The function stored above stays pending, so it is called when the narration ends.
        ShowNarration(key, duration);
        return;
    }
    m_messageShown = 1;
    UpdateMessagePanel();
    SetShown(m_speakerBox, 1);
    CloseVoice();
    if (MusicManager* music = GameMusic()) {
        // The key names the recording as well as the text. If no stream opens, the message stays
        // for the given duration.
        m_voice = music->OpenStream(key, 1);
        if (m_voice) {
            SoundManager* sound = Root::GetSoundManager();
            music->PlayStream(m_voice, 1.0f, sound ? sound->GetSoundVolume() : 1.0f);
            const float length = m_voice->GetLength();
            // With a voice, its length decides how long the panel stays. For a duration of 5 and a
            // voice of 3 seconds, the panel shows for 3.5 and the function follows about 2 later.
            // If the voice outlasts the duration, the second timer is negative and the function is
            // called as the panel hides.
            m_messageTimer = length + 0.5f;
            m_afterTimer = duration - length;
        }
    }
    const String callsign = speaker->callsign.Get();
    if (m_speakerName) {
        m_speakerName->caption = callsign;
        m_speakerName->UpdateText(1);
    }
    if (m_speakerPortrait) {
        const String face = speaker->face_texture.Get();
        m_speakerPortrait->SetTextureRect(face.IsEmpty() ? nullptr : GetPilotPortrait(2, face.Text()));
    }
    String line;
    line.Format("</color:1 1 1, font:int01/>[%s]: @spc@ </color:0.55 0.67 0.67/> %s",
                GUILocalize(callsign).Text(), GUILocalize(String(key)).Text());
    ShowLine(line);
}

// Also called directly, when a function left by an earlier message is called at the end of this
// narration.
void GameLogComponent::ShowNarration(const char* key, float duration) {
    if (duration <= 0.0f) return;
    m_messageTimer = duration;
    m_messageShown = 1;
    m_afterTimer = 0.0f;
    UpdateMessagePanel();
    SetShown(m_speakerBox, 0);
    CloseVoice();
    String line;
    line.Format("</color:0.55 0.67 0.67/>%s", GUILocalize(String(key)).Text());
    ShowLine(line);
}

// Does nothing once the panel is hidden, so the wait after a message cannot be cut short here. The
// function is called last, so a message its script shows is not hidden again.
void GameLogComponent::HideIncomingMessage() {
    if (!m_messageShown) return;
    m_messageShown = 0;
    m_messageTimer = 0.0f;
    UpdateMessagePanel();
    MusicManager* music = GameMusic();
    if (m_voice && music && music->IsStreamPlaying(m_voice)) CloseVoice();
    CallPendingFunction();
}

void GameLogComponent::Update(float dt) {
    if (m_messageTimer <= 0.0f && m_afterTimer <= 0.0f) return;
    if (Paused()) return;
    if (m_messageTimer > 0.0f) {
        m_messageTimer -= dt;
        if (m_messageTimer > 0.0f) return;
        MusicManager* music = GameMusic();
        if (m_voice && music && music->IsStreamPlaying(m_voice)) {
            // Gives the time back so that the timer stays above zero and the test repeats next
            // frame, keeping the panel up until the voice ends.
            m_messageTimer += dt;
            return;
        }
        m_messageShown = 0;
        m_messageTimer = 0.0f;
        UpdateMessagePanel();
    }
    // Reached in the same frame in which the panel hides. Without a voice this timer is 0, so the
    // function is called at once.
    m_afterTimer -= dt;
    if (m_afterTimer > 0.0f) return;
    m_afterTimer = 0.0f;
    CallPendingFunction();
}
