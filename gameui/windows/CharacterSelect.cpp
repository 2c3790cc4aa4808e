/*
 * Lets the player name the pilot called Hero and pick one of four specialisations for him. Create
 * binds the controls and hands the pilot to SetPilot, which selects the first slot; the buttons
 * reach the same Choose later. Choose writes to the pilot at once, while the typed name reaches
 * him only in Next, which then asks for confirmation. OnConfirm closes this window and passes the
 * pilot to the level-up window. Update runs the opening messages and keeps the typed name within
 * its width on each frame.
 */
#include "gameui/windows/CharacterSelect.h"

#include <memory>

#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/PilotManager.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/station/PilotPropertiesComponent.h"
#include "gameui/station/WindowTargets.h"
#include "gameui/windows/LevelUpWindows.h"
#include "gameui/windows/StillOpen.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUIFont.h"
#include "gui/GUIHost.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIEdit.h"
#include "gui/controls/GUIWindow.h"

namespace {

// One choice: the control that picks it, the value for the pilot's mapping_name and the value for
// his face_texture.
struct Specialisation {
    const char* button;
    const char* perkTree;
    const char* picture;
};
// The position in this table is also the index into m_buttons and the value of m_chosen, and slot
// 0 is the one chosen at the start.
constexpr Specialisation kSlots[CharacterSelect::kSpecialisations] = {
    {"btPiloting", "Hero_pil_perk", "Hero_pil"},
    {"btGunnery", "Hero_gun_perk", "Hero_gun"},
    {"btMissiles", "Hero_mis_perk", "Hero_mis"},
    {"btElectronicWarfare", "Hero_sys_perk", "Hero_sys"},
};

// The window travels with the message box to the answer callback, which has to check that it is
// still open. Without a GUI application no box appears; without a host the box gets an empty
// caption.
void Tell(void* window, const char* key, const char* captionKey, int32_t buttons,
          GUIMessageBoxCallback answer) {
    GUIApplication* gui = Root::GetGUIApplication();
    GameUIHost* host = GameUIHost::Get();
    if (!gui) return;
    const String caption = host ? host->GetSystemText(captionKey) : String();
    gui->MessageBox(caption.Text(), key, buttons, answer, window);
}

}  // namespace

CharacterSelect::~CharacterSelect() {
    CharacterSelect::Reset();
}

void CharacterSelect::Reset() {
    m_pilot = nullptr;
    m_name = nullptr;
    m_image = nullptr;
    for (GUIButton*& button : m_buttons) button = nullptr;
    m_help.Forget();
    // The tree is deleted while the base window still stands, then set to null so that the next
    // Create builds another. The other pointers are only forgotten.
    if (m_tree) DeleteComponent(m_tree);
    m_tree = nullptr;
    GUIGameWindow::Reset();
}

int32_t CharacterSelect::Create() {
    if (!CreateGUIWindow("CharacterSelect", "CharacterSelect", {"common.def", "panels.def", "LevelUp2.def"},
                         1, 1))
        return 0;
    m_help.Bind(m_guiWindow);
    m_name = FindControlAs<GUIEdit>("edPilotName");
    m_image = FindControlAs<GUIVisual>("pPilotImage");
    if (auto* next = FindControlAs<GUIVisual>("bWinNext")) next->clickCallback = &OnNext;
    if (auto* menu = FindControlAs<GUIVisual>("btInGameMenu")) menu->clickCallback = &OnInGameMenu;
    for (int32_t i = 0; i < kSpecialisations; ++i) {
        m_buttons[i] = FindControlAs<GUIButton>(kSlots[i].button);
        // A missing button leaves a null in its place, which Choose allows for.
        if (!m_buttons[i]) continue;
        m_buttons[i]->SetEnabled(1);
        m_buttons[i]->checked = 0;
        m_buttons[i]->clickCallback = &OnSpecialisation;
    }
    if (!m_tree)
        m_tree = static_cast<PilotPropertiesComponent*>(
            AddComponent(new PilotPropertiesComponent("tabPerkInfo", this)));
    if (!m_tree->Load()) return 0;
    // The panel's kind is checked before the cast, since only a visual can be moved.
    if (GUIComponent* main = m_tree->GetMainPanel(); main && main->IsKindOf(GUICLSID_VISUAL)) {
        static_cast<GUIVisual*>(main)->SetLeft(6);
        static_cast<GUIVisual*>(main)->SetTop(50);
    }
    m_tree->MarkDirty();
    m_tree->RebuildIfDirty();
    m_tree->UpdatePoints();
    m_chosen = -1;
    SetPilot(FindPilotByName("Hero"));
    return 1;
}

int32_t CharacterSelect::Show() {
    if (GUIGameWindow::Show()) return 1;
    LogError("[ERROR] CharacterSelect::Show - cannot load level up window!!!\n");
    return 0;
}

void CharacterSelect::SetPilot(GamePilot* pilot) {
    // A pilot the tree already shows is left as he is.
    if (m_tree && pilot == m_tree->GetPilot()) return;
    m_pilot = pilot;
    if (!pilot) return;
    m_help.SetDescription(pilot->background.Get());
    if (m_image && !pilot->face_texture.Get().IsEmpty())
        m_image->SetTextureRect(GetPilotPortrait(2, pilot->face_texture.Get().Text()));
    // This name is the starting point for LimitName: while the caption equals it, nothing is
    // measured. A callsign wider than the limit therefore stays until the player edits it.
    m_acceptedName = pilot->callsign.Get();
    if (m_name) {
        m_name->caption = m_acceptedName;
        m_name->UpdateText(1);
    }
    // With -1 no slot counts as chosen, so the call below gets past the test for an unchanged
    // index.
    m_chosen = -1;
    Choose(0);
}

void CharacterSelect::Choose(int32_t index) {
    if (index == m_chosen || index < 0 || index >= kSpecialisations) return;
    // Clearing all the buttons before marking one keeps at most one of them checked.
    for (GUIButton* button : m_buttons)
        if (button) button->checked = 0;
    if (m_buttons[index]) m_buttons[index]->checked = 1;
    m_chosen = index;
    if (!m_pilot) return;
    // The pilot is changed right away, not on confirmation, so the last slot picked holds even if
    // the question in Next is declined.
    m_pilot->face_texture.Set(kSlots[index].picture);
    m_pilot->mapping_name.Set(kSlots[index].perkTree);
    if (m_tree) {
        // The pilot is the same object though his perk tree has changed. Passing null first makes
        // the tree see a new pilot instead of the one it already has.
        m_tree->SetPilot(nullptr);
        m_tree->SetPilot(m_pilot);
    }
}

void CharacterSelect::Refresh() {
    WindowComponentHolder::Refresh();
    m_help.Restart();
}

// The limit is a width, not a number of letters: WWWWW just fits, WWWWWW is put back to the last
// accepted name, and narrower letters allow longer names. The font is made only when the caption
// has changed, and without it any name is accepted.
void CharacterSelect::LimitName() {
    if (!m_name || m_name->caption.EqualsText(m_acceptedName.Text())) return;
    std::unique_ptr<GUIFont> font(GUIFont::Create("int02", 1.0f, 1.0f, 1.0f, 1.0f));
    const int32_t limit = font ? font->GetTextWidth("WWWWW") : 0;
    if (font && font->GetTextWidth(m_name->caption.Text()) > limit) {
        m_name->caption = m_acceptedName;
        m_name->UpdateText(1);
    }
    // On both paths the caption is now the accepted name, so the next frame returns early until
    // another edit.
    m_acceptedName = m_name->caption;
}

void CharacterSelect::Update(float dt) {
    GUIGameWindow::Update(dt);
    // Counting down from 3, the hint and the note both come on the second frame.
    if (hintCountdown != 0) {
        // The comparison sees the value before the decrement. From 3, the first frame only leaves
        // 2; the second matches 2, shows the hint and leaves 1, which the next test turns into 0
        // so that neither message comes again.
        if (hintCountdown-- == 2) ShowHintBox("#UI_HB_CharacterSelect");
        if (hintCountdown == 1) {
            hintCountdown = 0;
            Tell(this, "#UI_SelectTreeNote", "MBT_CONFIRMATION", 1, nullptr);
        }
    }
    LimitName();
    m_help.Tick(dt);
}

// Perk events drive the help, but each event still goes on to the components, and their answer is
// the one returned. An entered event without data is only passed on.
int32_t CharacterSelect::HandleEvent(GUIEvent* event) {
    if (event && event->code == WCEVENT_PERK_ENTERED && event->extra.pointer)
        m_help.ShowHelp(*static_cast<const PerkEntered*>(event->extra.pointer), "IntStd");
    else if (event && event->code == WCEVENT_PERK_LEFT)
        m_help.Left(event->extra.pointer);
    return WindowComponentHolder::HandleEvent(event);
}

void CharacterSelect::Next() {
    if (!m_name || m_name->caption.IsEmpty()) {
        Tell(this, "#UI_NeedNameInput", "MBT_ERROR", 1, nullptr);
        return;
    }
    // The name is stored before the question is asked, so it stays with the pilot whatever the
    // answer.
    if (m_pilot) m_pilot->callsign.Set(m_name->caption);
    Tell(this, "#UI_SelectTree", "MBT_CONFIRMATION", 2, &OnConfirm);
}

void CharacterSelect::OnConfirm(void* window, int32_t result) {
    CharacterSelect* self = StillOpen<CharacterSelect>(window);
    // Only the answer 1 goes on; any other leaves the window open for another choice.
    if (!self || result != 1) return;
    // The stack is taken before CloseSelf, because self must not be used after it. For the same
    // reason the pilot is looked up by name again below.
    GameWindowStack* stack = self->GetStack();
    if (GUIApplication* gui = Root::GetGUIApplication(); gui && self->m_guiWindow)
        gui->HideWindow(self->m_guiWindow, 0, 1);
    self->CloseSelf();
    if (!stack) return;
    // Both flags are cleared so that the level-up window does not take this opening for a right
    // click in a list.
    LevelUpOpening::fromPilotList = 0;
    LevelUpOpening::fromHangar = 0;
    if (ItemSelectionTarget* levelUp = ItemSelectionTarget::Of(stack->Open(CharacterLevelUp::kKind, 0)))
        levelUp->SelectItem(FindPilotByName("Hero"));
}

void CharacterSelect::OnNext(void* window, GUIComponent*) {
    if (CharacterSelect* self = StillOpen<CharacterSelect>(window)) self->Next();
}

void CharacterSelect::OnInGameMenu(void* window, GUIComponent*) {
    if (CharacterSelect* self = StillOpen<CharacterSelect>(window); self && self->GetStack())
        self->GetStack()->OpenInGameMenu();
}

void CharacterSelect::OnSpecialisation(void* window, GUIComponent* button) {
    CharacterSelect* self = StillOpen<CharacterSelect>(window);
    if (!self) return;
    for (int32_t i = 0; i < kSpecialisations; ++i) {
        // The clicked button is found by its address, which gives the slot index. The caption is
        // set from the button's hint even when that slot is already chosen, in which case Choose
        // does nothing.
        if (self->m_buttons[i] != button) continue;
        if (auto* specialisation = self->FindControlAs<GUIText>("pSpec")) {
            specialisation->caption = GUILocalize(self->m_buttons[i]->hint);
            specialisation->UpdateText(1);
        }
        self->Choose(i);
    }
}
