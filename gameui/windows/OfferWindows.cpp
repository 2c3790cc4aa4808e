/*
 * Implements one offer window in two variants, which differ in a constant Kind record and in what
 * OK does. Create looks up the controls and wires the buttons, Fill puts an offer's texts and
 * picture into them, and Reset drops the pointers. Each variant's constructor clears its current
 * offer, so the opener has to set it afterwards, or OK does nothing.
 */
#include "gameui/windows/OfferWindows.h"

#include "core/Log.h"
#include "gui/GUIHost.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"

namespace {

const OfferWindow::Kind kRecruit{DynWindowRecruit::kKind, "WindowRecruit",
                                 "[ERROR] DynWindowRecruit::Show - cannot load quest log!!!\n",
                                 "DynWindowRecruit"};
const OfferWindow::Kind kMission{DynWindowMission::kKind, "WindowMission",
                                 "[ERROR] DynWindowMission::Show - cannot load quest log!!!\n",
                                 "DynWindowMission"};

void SetCaption(GUIPanel* panel, const String& text) {
    if (GUIText* caption = panel ? panel->GetCaption() : nullptr) caption->caption = text;
}

}  // namespace

// Only a reference to the record is kept, so it must outlive the window; kRecruit and kMission
// last as long as the program.
OfferWindow::OfferWindow(const Kind& kind) : GUIGameWindow(kind.kind), m_kindInfo(kind) {}

OfferWindow::~OfferWindow() {
    m_pause.End();
    Reset();
}

int32_t OfferWindow::Create() {
    if (!CreateGUIWindow(m_kindInfo.window, m_kindInfo.window, {"common.def"}, 1)) return 0;
    m_header = FindControlAs<GUIPanel>("pPanelHeader");
    m_cost = FindControlAs<GUIPanel>("pPanelCost");
    m_image = FindControlAs<GUIVisual>("pPanelImage");
    m_text = FindControlAs<GUIAdvText>("pAdvText");
    if (auto* ok = FindControlAs<GUIVisual>("pButtonOk")) {
        // Stored as an OfferWindow pointer because the callback casts the void pointer back to
        // exactly that type.
        ok->SetUserData(this);
        ok->clickCallback = [](void* window, GUIComponent*) {
            if (auto* self = static_cast<OfferWindow*>(window)) self->OnOk();
        };
    }
    if (auto* cancel = FindControlAs<GUIVisual>("pButtonCancel")) {
        cancel->SetUserData(this);
        cancel->clickCallback = [](void* window, GUIComponent*) {
            if (auto* self = static_cast<OfferWindow*>(window)) self->CloseSelf();
        };
    }
    return 1;
}

int32_t OfferWindow::Show() {
    if (!GUIGameWindow::Show()) {
        LogWrite("%s", m_kindInfo.showFailure);
        return 0;
    }
    m_pause.Begin();
    return 1;
}

void OfferWindow::Hide(int32_t closeForGood) {
    m_pause.End();
    GUIGameWindow::Hide(closeForGood);
}

void OfferWindow::Reset() {
    m_header = nullptr;
    m_cost = nullptr;
    m_image = nullptr;
    m_text = nullptr;
    GUIGameWindow::Reset();
}

void OfferWindow::Update(float dt) {
    GUIGameWindow::Update(dt);
    RunHintCountdown(m_kindInfo.hintClass);
}

void OfferWindow::Fill(const String& header, const String& cost, const String& description,
                       GUITextureRect* picture) {
    SetCaption(m_header, header);
    SetCaption(m_cost, cost);
    if (m_text) {
        m_text->Clear();
        m_text->SetText(description);
    }
    if (m_image) {
        m_image->SetTextureRect(picture);
    } else {
        // The picture was handed over with the call, so without an image control to take it, it is
        // deleted here; deleting null does nothing.
        delete picture;
    }
}

DynWindowRecruit::DynWindowRecruit() : OfferWindow(kRecruit) {
    currentOffer = nullptr;
}

void DynWindowRecruit::OnOk() {
    if (!currentOffer) return;
    // The window passes itself along and does not close here; what follows is up to the work
    // window.
    if (workWindow) workWindow->ChooseRecruitOffer(*this, currentOffer);
}

DynWindowMission::DynWindowMission() : OfferWindow(kMission) {
    MissionOffers::current = nullptr;
}

void DynWindowMission::OnOk() {
    if (!MissionOffers::current) return;
    // The marks are cleared before one is set, as the current offer may be in the list: with A
    // chosen and B current, A goes to 0 and B ends at 1.
    for (const auto& offer : MissionOffers::list) offer->chosen = 0;
    MissionOffers::current->chosen = 1;
    CloseSelf();
}
