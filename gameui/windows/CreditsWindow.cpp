#include "gameui/windows/CreditsWindow.h"

#include <cmath>

#include "core/Log.h"
#include "core/Root.h"
#include "gui/GUIScreen.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIWindow.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"

namespace {

const char* const kCreditsPlayList = "Credits_Playlist";

}  // namespace

int32_t CreditsWindow::Create() {
    if (!CreateGUIWindow("CreditsWindow", "CreditsWindow", {}, 1)) return 0;
    int32_t width = 0, height = 0;
    GUIScreen::GetBackBufferSize(width, height);
    for (const char* name : {"pBG", "pCredits"}) {
        if (auto* panel = FindControlAs<GUIVisual>(name)) {
            panel->SetWidth(width);
            panel->SetHeight(height);
        }
    }
    if (auto* ok = FindControlAs<GUIVisual>("pButtonOk")) {
        ok->SetLeft(width - ok->GetWidth() - 10);
        ok->SetTop(height - ok->GetHeight() - 10);
    }
    m_text = FindControlAs<GUIAdvText>("txtHelpText");
    if (m_text) {
        // Centred in the screen's height, the text's place is (screen - height - top) / 2: from this top it
        // starts just below the screen and rises half a pixel for each pixel the top grows.
        m_text->SetAlign(ALH_LEFT | ALV_CENTER);
        m_text->MarkDirty(GUIAdvText::kDirtyAll);
        const int32_t textHeight = m_text->GetTextHeight();
        m_text->SetHeight(textHeight);
        m_text->SetTop(-(textHeight + height));
    }
    return 1;
}

int32_t CreditsWindow::Show() {
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] CreditsWindow::Show - cannot load credits!!!\n");
        return 0;
    }
    ReleasePause();
    if (MusicManager* music = GameMusic()) {
        music->FadeOutCurrent(1.0f);
        music->StopPlayList(1.0f);
        // The track goes in at every showing: the list plays it once more each time.
        music->CreatePlayList(kCreditsPlayList);
        music->AddToPlayList(kCreditsPlayList, "credits");
        music->SetPlayListFlag(kCreditsPlayList);
        music->SetCurrentPlayList(kCreditsPlayList);
        music->StartPlayList(kCreditsPlayList, -1.0f, -1.0f);
    }
    return 1;
}

void CreditsWindow::Hide(int32_t closeForGood) {
    if (MusicManager* music = GameMusic()) {
        music->FadeOutCurrent(1.0f);
        music->StopPlayList(1.0f);
        music->StartPlayList("Menu_PlayList", -1.0f, -1.0f);
        music->DeleteCreditsPlayList();
    }
    GUIGameWindow::Hide(closeForGood);
}

void CreditsWindow::Update(float dt) {
    GUIGameWindow::Update(dt);
    if (!m_text) return;
    // Whole steps of the update only, and whole pixels of them: a shorter update moves nothing.
    const float pixels = std::floor(dt / kStepSeconds) * kScrollSpeed;
    m_text->SetTop(m_text->GetTop() + static_cast<int32_t>(pixels));
}

void CreditsWindow::Reset() {
    m_text = nullptr;
    GUIGameWindow::Reset();
}
