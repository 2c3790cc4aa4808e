/*
 * Shows the profile names as list entries and turns the text of the edit field into a profile to
 * choose, create or delete. The buttons, the keys and a double click end in Confirm or Delete,
 * which go by the edited name and not by the selected entry. Questions are answered later through
 * static functions, which look the window up again and read the name afresh. The profiles
 * themselves stay behind ProfileBook, and without an installed book the list is empty and these
 * actions do nothing.
 */
#include "gameui/windows/UserProfileWindow.h"

#include "core/Log.h"
#include "core/Root.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/InterfaceStates.h"
#include "gui/GUIApplication.h"
#include "gui/GUIHost.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIEdit.h"
#include "platform/input/InputTypes.h"

namespace {

// Borrowed: Install just stores the pointer and deletes nothing, so the installer must keep the
// book alive until it installs another or null.
ProfileBook* g_book = nullptr;

InterfaceStateStack* States() {
    GameInterface* gameInterface = Root::GetGameInterface();
    return gameInterface ? &gameInterface->GetStateStack() : nullptr;
}

}  // namespace

ProfileBook* ProfileBook::Get() {
    return g_book;
}

void ProfileBook::Install(ProfileBook* book) {
    g_book = book;
}

std::vector<SavedGameEntry> UserProfileWindow::ListEntries() {
    std::vector<SavedGameEntry> entries;
    if (ProfileBook* book = ProfileBook::Get())
        for (const String& name : book->Names()) entries.push_back({name, name, String(), String()});
    return entries;
}

int32_t UserProfileWindow::Create() {
    if (!CreateSavesWindow()) return 0;
    BindEdit();
    if (auto* save = FindControlAs<GUIVisual>("pButtonSave"))
        save->clickCallback = &UserProfileWindow::OnSave;
    if (auto* remove = FindControlAs<GUIVisual>("pButtonDelete"))
        remove->clickCallback = &UserProfileWindow::OnDelete;
    Fill();
    return 1;
}

int32_t UserProfileWindow::Show() {
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] UserProfileWindow::Show - cannot load window save!!!\n");
        return 0;
    }
    return 1;
}

void UserProfileWindow::OnActivate() {
    if (InterfaceStateStack* states = States()) states->Push(ISTATE_MODAL);
}

void UserProfileWindow::OnDeactivate() {
    if (InterfaceStateStack* states = States()) states->PopIfKind(ISTATE_MODAL);
}

// Starts again from the first entry and looks for the current profile by name. With the names A, B
// and C and B current, index becomes 1 and that entry is selected. An empty current name skips the
// search, so index stays -1 and the edit field becomes active.
void UserProfileWindow::Fill() {
    m_selected = 0;
    m_listMode = 0;
    FillList();
    ProfileBook* book = ProfileBook::Get();
    const String current = book ? book->CurrentName() : String();
    int32_t index = -1;
    for (int32_t i = 0; i < GetEntryCount() && !current.IsEmpty(); ++i)
        if (GetEntry(i)->fileName.EqualsText(current.Text())) index = i;
    if (index < 0) {
        SetEditActive(1);
        return;
    }
    SetEditActive(0);
    SelectEntry(index);
}

void UserProfileWindow::SetEditActive(int32_t active) {
    NamedEntryWindow::SetEditActive(active);
    // Delete is offered for a chosen entry, not while a name is being typed.
    if (auto* remove = FindControlAs<GUIVisual>("pButtonDelete")) remove->SetEnabled(!active);
}

void UserProfileWindow::ActivateEdit() {
    NamedEntryWindow::ActivateEdit();
    // The entry that was selected no longer shows as chosen.
    if (GUIVisual* entry = GetEntryPanel(m_selected)) entry->SetTextureRect(nullptr);
}

void UserProfileWindow::Update(float dt) {
    GUIGameWindow::Update(dt);
    // The key is read once and serves one purpose per update: Return confirms, Delete asks for
    // deletion, and other values go to the list.
    const int32_t key = ReleasedKey();
    if (key == platform::KEY_RETURN) {
        Confirm();
        // A choice closes the window (it is gone then) or leaves a box open.
        return;
    }
    if (key == platform::KEY_DELETE)
        Delete();
    else
        MoveOrSwitch(key);
    if (auto* save = FindControlAs<GUIVisual>("pButtonSave")) save->SetEnabled(!EditedName().IsEmpty());
}

// A known name is chosen and the window closes at once; an unknown one leads to a question, and
// OnCreateAnswer goes on from there.
void UserProfileWindow::Confirm() {
    ProfileBook* book = ProfileBook::Get();
    if (!book) return;
    const String name = EditedName();
    if (book->Exists(name)) {
        book->Select(name);
        // Closing deletes the window.
        CloseSelf();
        return;
    }
    AskOrTell("MBT_CONFIRMATION", "#UI_PRDialogCreateNew", 2, &UserProfileWindow::OnCreateAnswer, this);
}

void UserProfileWindow::OnCreateAnswer(void* window, int32_t result) {
    auto* self = dynamic_cast<UserProfileWindow*>(StillOpen(window));
    ProfileBook* book = ProfileBook::Get();
    // A result other than 1 leaves the window open and the typed name in place.
    if (!self || result != 1 || !book) return;
    const String name = self->EditedName();
    if (book->Create(name)) {
        book->Select(name);
    } else if (GUIApplication* gui = Root::GetGUIApplication()) {
        // This box gets no callback and no user data, so it does not depend on the window, which
        // closes right below it. The window closes whether or not the profile could be made.
        gui->MessageBox(GUILocalize(String("#SYS_Profile")).Text(), "#SYS_ProfileNotCreated", 1, nullptr,
                        nullptr);
    }
    // Closing deletes the window.
    self->CloseSelf();
}

void UserProfileWindow::Delete() {
    ProfileBook* book = ProfileBook::Get();
    // A name that no profile has is ignored without a question.
    if (!book || !book->Exists(EditedName())) return;
    AskOrTell("MBT_CONFIRMATION", "#UI_PRDialogDelete", 2, &UserProfileWindow::OnDeleteAnswer, this);
}

void UserProfileWindow::OnDeleteAnswer(void* window, int32_t result) {
    auto* self = dynamic_cast<UserProfileWindow*>(StillOpen(window));
    ProfileBook* book = ProfileBook::Get();
    if (!self || result != 1 || !book) return;
    book->Delete(self->EditedName());
    // The old entry is repainted before Fill, which sets m_selected back to 0 and would lose track
    // of it.
    if (self->m_listMode) {
        Paint(self->GetEntryPanel(self->m_selected), 0);
        self->m_listMode = 0;
    }
    if (self->m_edit) self->m_edit->caption = String();
    self->SetEditActive(1);
    if (book->CurrentName().IsEmpty()) book->Select(String());
    // Fill comes last because it reads the names and the current profile again: after the current
    // profile is deleted it ends in edit mode, after another one it selects the current profile
    // once more.
    self->Fill();
}

void UserProfileWindow::OnEntryClick(int32_t index) {
    SetEditActive(0);
    SelectEntry(index);
}

void UserProfileWindow::OnEntryDoubleClick(int32_t index) {
    // The click comes first, because Confirm works from the edited name and must not act on the
    // one from before.
    OnEntryClick(index);
    Confirm();
}

void UserProfileWindow::OnSave(void* window, GUIComponent*) {
    static_cast<UserProfileWindow*>(window)->Confirm();
}

void UserProfileWindow::OnDelete(void* window, GUIComponent*) {
    static_cast<UserProfileWindow*>(window)->Delete();
}
