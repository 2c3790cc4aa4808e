/*
 * Shows saved games as a list of clickable panels and lets the player load, overwrite, name or
 * delete them. The base window fills the list and keeps the selection; the load window acts on the
 * selected entry, while the save window acts on the name in its edit field, which selecting an
 * entry fills in. Clicks arrive through static callbacks that cast their first argument back to
 * the window, and keys are polled in Update. Questions are answered later through a callback,
 * which must first find the window on the stack because it may have been deleted by then.
 */
#include "gameui/windows/SaveLoadWindows.h"

#include "core/INIFile.h"
#include "core/Log.h"
#include "core/Root.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/hud/InterfaceStates.h"
#include "gui/GUIApplication.h"
#include "gui/GUIHost.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIEdit.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "platform/input/InputTypes.h"

namespace {

constexpr const char* kEntrySection = "pPanel01";
constexpr const char* kEntryTexture = "edit_image";
const ColorValue kActiveColor{192.0f / 255.0f, 224.0f / 255.0f, 224.0f / 255.0f, 1.0f};
const ColorValue kInactiveColor{64.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f};

GameUIHost* SaveLoadHost() {
    return GameUIHost::Get();
}

// A missing parent, a missing control or one that is not a text is passed over silently, so a
// layout may leave labels out.
void SetCaption(GUIComponent* parent, const char* name, const String& text) {
    GUIComponent* found = parent ? parent->FindComponent(name) : nullptr;
    if (auto* label = dynamic_cast<GUIText*>(found)) label->caption = text;
}

// Pushed when a window becomes active and popped when it stops being so; the two calls must stay
// paired.
void PushModal() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().Push(ISTATE_MODAL);
}

void PopModal() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().PopIfKind(ISTATE_MODAL);
}

}  // namespace

SavedGamesWindow::SavedGamesWindow(int32_t kind, const char* name) : GUIGameWindow(kind), m_name(name) {}

// The pointer leads into m_saves, so it is valid only until the list is next filled or reset. An
// index outside the list, such as the -1 of no selection, gives null.
const SavedGameEntry* SavedGamesWindow::GetEntry(int32_t index) const {
    if (index < 0 || index >= GetEntryCount()) return nullptr;
    return &m_saves[static_cast<size_t>(index)];
}

// Checked against the panels rather than the entries, since FillList may stop early and leave
// fewer panels than entries.
GUIVisual* SavedGamesWindow::GetEntryPanel(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_panels.size())) return nullptr;
    return m_panels[static_cast<size_t>(index)];
}

void SavedGamesWindow::OnGameState(int32_t) {
    if (auto* goMenu = FindControlAs<GUIVisual>("pButtonGoMenu")) goMenu->SetVisible(0);
}

void SavedGamesWindow::DeletePanels() {
    GUIApplication* gui = Root::GetGUIApplication();
    // Panels of a GUI window that is gone (the GUI was released first) went with it.
    if (gui && m_guiWindow && gui->FindWindow(m_name) == m_guiWindow)
        for (GUIVisual* panel : m_panels) GUIComponent::Destroy(panel);
    m_panels.clear();
}

// The panels go first, because DeletePanels compares m_guiWindow with the live GUI window before
// the base class resets its part.
void SavedGamesWindow::Reset() {
    DeletePanels();
    m_saves.clear();
    m_selected = -1;
    GUIGameWindow::Reset();
}

int32_t SavedGamesWindow::CreateSavesWindow() {
    GUIApplication* gui = Root::GetGUIApplication();
    GUITextureManager* textures = gui ? gui->GetTextureManager() : nullptr;
    // The shared textures are read before the window is built; if that fails, no window is
    // created.
    if (!textures || !textures->ReadTextureFile("DATA\\GUI\\common.def")) {
        LogError("ReadTextureFile ERROR: DATA\\GUI\\common.def\n");
        return 0;
    }
    // The same name serves as the window's name here, as the key for DeletePanels' lookup and as
    // the layout file's name in FillList.
    if (!CreateGUIWindow(m_name, m_name, {"InGameMenu.def", "system.def"}, 0)) return 0;
    if (auto* back = FindControlAs<GUIVisual>("pButtonBack")) back->clickCallback = &SavedGamesWindow::OnBack;
    if (auto* goMenu = FindControlAs<GUIVisual>("pButtonGoMenu"))
        goMenu->clickCallback = &SavedGamesWindow::OnGoMenu;
    return 1;
}

// Rebuilds the panels and the entries together and leaves m_selected alone, so callers set it
// themselves. Pointers from GetEntry and GetEntryPanel do not survive this call.
void SavedGamesWindow::FillList() {
    DeletePanels();
    GUIApplication* gui = Root::GetGUIApplication();
    GUIComponent* scroll = FindControl("pScrollPanel");
    String path;
    path.Format("DATA\\GUI\\%s.scr", m_name);
    INIFile* layout = gui ? gui->GetLayoutCache().Get(path.Text()) : nullptr;
    // When the list panel or the layout is missing, the old panels are already gone but m_saves
    // keeps its former entries.
    if (!scroll || !layout) return;
    m_saves = ListEntries();
    for (size_t i = 0; i < m_saves.size(); ++i) {
        const SavedGameEntry& save = m_saves[i];
        String name;
        name.Format("pPanel_%d", static_cast<int>(i));
        auto* panel = dynamic_cast<GUIVisual*>(
            GUIComponent::CreateComponent(kEntrySection, layout, scroll, name.Text(), 0));
        // Stopping, rather than skipping one entry, keeps panel i and entry i the same saved game.
        if (!panel) break;
        m_panels.push_back(panel);
        // The entry callbacks take this pointer back as their window argument.
        panel->SetUserData(this);
        SetCaption(panel, "pText01", save.saveName);
        panel->hint = save.saveName;
        panel->showHint = 1;
        // A profile's entry has no place, so no place's text is looked up for it.
        if (!save.placeName.IsEmpty())
            SetCaption(panel, "pText02", GUILocalize(String::Concat(String("#M_location_"), save.placeName)));
        SetCaption(panel, "pText03", save.timeText);
        panel->clickCallback = &SavedGamesWindow::OnEntryClicked;
        panel->doubleClickCallback = &SavedGamesWindow::OnEntryDoubleClicked;
    }
}

std::vector<SavedGameEntry> SavedGamesWindow::ListEntries() {
    GameUIHost* host = SaveLoadHost();
    return host ? host->ListSavedGames() : std::vector<SavedGameEntry>();
}

// Panels are looked up by address, so a control that is not in the current list gives -1 and its
// click is ignored.
int32_t SavedGamesWindow::IndexOfPanel(GUIComponent* panel) const {
    for (size_t i = 0; i < m_panels.size(); ++i)
        if (m_panels[i] == panel) return static_cast<int32_t>(i);
    return -1;
}

// Moves the selection to an entry that has both a panel and data; for another index nothing
// changes, not even m_selected. With resize the panel takes the size of the texture, otherwise it
// keeps the size it had.
void SavedGamesWindow::Highlight(int32_t index, int32_t resize) {
    GUIVisual* panel = GetEntryPanel(index);
    if (!panel || index >= GetEntryCount()) return;
    // Done before the new texture is set, because the previous panel may be the same one; in the
    // other order, selecting an entry again would remove its highlight.
    if (GUIVisual* previous = GetEntryPanel(m_selected)) previous->SetTextureRect(nullptr);
    // Read before SetTexture so that the old size can be put back afterwards.
    const int32_t width = panel->GetWidth();
    const int32_t height = panel->GetHeight();
    panel->SetTexture(kEntryTexture, 0);
    if (GUITextureRect* texture = resize ? panel->GetTextureRect() : nullptr) {
        const GUISize size = texture->GetSize();
        panel->SetWidth(size.w);
        panel->SetHeight(size.h);
    } else {
        panel->SetWidth(width);
        panel->SetHeight(height);
    }
    m_selected = index;
}

void SavedGamesWindow::Paint(GUIVisual* control, int32_t active) {
    if (GUITextureRect* texture = control ? control->GetTextureRect() : nullptr)
        texture->SetColor(active ? kActiveColor : kInactiveColor);
}

// Reports at most one key per call, with Enter ahead of the others, and both Enter keys come back
// as KEY_RETURN. It gives 0 while another GUI window has the focus, so keys meant for that one do
// not act here.
int32_t SavedGamesWindow::ReleasedKey() const {
    const Input* input = Root::GetInput();
    GUIApplication* gui = Root::GetGUIApplication();
    if (!input || (gui && m_guiWindow && gui->GetFocusWindow() != m_guiWindow)) return 0;
    if (input->IsKeyReleased(platform::KEY_RETURN) || input->IsKeyReleased(platform::KEY_NUMPADENTER))
        return platform::KEY_RETURN;
    for (int32_t key : {platform::KEY_DOWN, platform::KEY_UP, platform::KEY_TAB, platform::KEY_DELETE})
        if (input->IsKeyReleased(key)) return key;
    return 0;
}

// Compares the pointer with the windows on the stack and never reads through it, so it may be
// called with the address of a deleted window. The cast is applied to the stack's own pointer.
SavedGamesWindow* SavedGamesWindow::StillOpen(void* window) {
    GameInterface* gameInterface = Root::GetGameInterface();
    if (!gameInterface || !window) return nullptr;
    const GameWindowStack& stack = gameInterface->GetWindowStack();
    for (int32_t i = 0; i < stack.GetCount(); ++i)
        if (stack.GetAt(i) == window) return dynamic_cast<SavedGamesWindow*>(stack.GetAt(i));
    return nullptr;
}

// The caption is a key looked up through the host, while the text is handed on as it is. Callers
// here pass 1 for a plain message and 2 for a question, whose answer counts as yes when the result
// is 1. Without a GUI nothing is shown and the answer is not called.
void SavedGamesWindow::AskOrTell(const char* captionKey, const char* text, int32_t buttons,
                                 void (*answer)(void*, int32_t), void* userData) {
    GUIApplication* gui = Root::GetGUIApplication();
    if (!gui) return;
    GameUIHost* host = SaveLoadHost();
    const String caption = host ? host->GetSystemText(captionKey) : String();
    gui->MessageBox(caption.Text(), text, buttons, answer, userData);
}

void SavedGamesWindow::OnBack(void* window, GUIComponent*) {
    // Closing deletes the window.
    static_cast<SavedGamesWindow*>(window)->CloseSelf();
}

void SavedGamesWindow::OnGoMenu(void* window, GUIComponent*) {
    if (GameWindowStack* stack = static_cast<SavedGamesWindow*>(window)->GetStack()) stack->OpenInGameMenu();
}

// Turns the clicked panel into an index and leaves the reaction to OnEntryClick, which each window
// fills in its own way.
void SavedGamesWindow::OnEntryClicked(void* window, GUIComponent* panel) {
    auto* self = static_cast<SavedGamesWindow*>(window);
    const int32_t index = self->IndexOfPanel(panel);
    if (index >= 0) self->OnEntryClick(index);
}

void SavedGamesWindow::OnEntryDoubleClicked(void* window, GUIComponent* panel) {
    auto* self = static_cast<SavedGamesWindow*>(window);
    const int32_t index = self->IndexOfPanel(panel);
    if (index >= 0) self->OnEntryDoubleClick(index);
}

int32_t WindowLoad::Create() {
    if (!CreateSavesWindow()) return 0;
    if (auto* load = FindControlAs<GUIVisual>("pButtonLoad")) load->clickCallback = &WindowLoad::OnLoad;
    if (auto* remove = FindControlAs<GUIVisual>("pButtonDelete"))
        remove->clickCallback = &WindowLoad::OnDelete;
    // No selection before the first fill, so Highlight has no previous panel to clear. With an
    // empty list it stays -1, which the arrow keys check for.
    m_selected = -1;
    FillList();
    Highlight(0, 1);
    return 1;
}

int32_t WindowLoad::Show() {
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] WindowLoad::Show - cannot load window load!!!\n");
        return 0;
    }
    return 1;
}

void WindowLoad::OnActivate() {
    PushModal();
}

void WindowLoad::OnDeactivate() {
    PopModal();
}

void WindowLoad::Update(float dt) {
    GUIGameWindow::Update(dt);
    switch (ReleasedKey()) {
        case platform::KEY_RETURN:
            // Loading may close this window, so nothing after the switch touches a member.
            Load();
            break;
        case platform::KEY_DOWN:
            // Stops at the last entry: with 3 entries and the last one selected, min(3, 2) stays
            // at 2. Up stops at 0 in the same way.
            if (m_selected != -1) Highlight(std::min(m_selected + 1, GetEntryCount() - 1), 1);
            break;
        case platform::KEY_UP:
            if (m_selected != -1) Highlight(std::max(m_selected - 1, 0), 1);
            break;
        case platform::KEY_DELETE:
            Delete();
            break;
        default:
            break;
    }
}

void WindowLoad::Load() {
    const SavedGameEntry* save = GetEntry(m_selected);
    GameUIHost* host = SaveLoadHost();
    if (!save || !host) return;
    // On success the load state takes over and closes every window, this one too.
    if (host->LoadSavedGame(save->fileName)) return;
    AskOrTell("MBT_ERROR", "#UI_LoadDialogError", 1, nullptr, GetStack() ? GetStack()->Top() : nullptr);
}

// Only asks. The entry to delete is the one selected when the answer comes, not one remembered
// from here.
void WindowLoad::Delete() {
    if (GetEntryCount() == 0) return;
    AskOrTell("MBT_CONFIRMATION", "#UI_LSDialogDelete", 2, &WindowLoad::OnDeleteAnswer, this);
}

void WindowLoad::OnDeleteAnswer(void* window, int32_t result) {
    auto* self = dynamic_cast<WindowLoad*>(StillOpen(window));
    GameUIHost* host = SaveLoadHost();
    if (!self || result != 1 || !host) return;
    // Kept because m_selected is cleared below, and the selection should return to the same place
    // in the list.
    const int32_t previous = self->m_selected;
    const SavedGameEntry* save = self->GetEntry(previous);
    if (!save) return;
    // The file name is used before FillList, which replaces the entries that save points into.
    host->DeleteListedGame(save->fileName);
    Paint(self->GetEntryPanel(previous), 0);
    // The old index means nothing for the new panels, so Highlight must not treat it as the
    // previous selection.
    self->m_selected = -1;
    self->FillList();
    // If the last of 4 entries is deleted, clamp(3, 0, 2) selects the new last one. The count is
    // checked first because clamp needs an upper bound that is not below the lower one.
    if (self->GetEntryCount() > 0) self->Highlight(std::clamp(previous, 0, self->GetEntryCount() - 1), 1);
}

void WindowLoad::OnEntryClick(int32_t index) {
    Highlight(index, 1);
}

void WindowLoad::OnEntryDoubleClick(int32_t index) {
    // Selects first, because Load takes its entry from m_selected.
    Highlight(index, 1);
    Load();
}

void WindowLoad::OnLoad(void* window, GUIComponent*) {
    static_cast<WindowLoad*>(window)->Load();
}

void WindowLoad::OnDelete(void* window, GUIComponent*) {
    static_cast<WindowLoad*>(window)->Delete();
}

// Either control may be missing from the layout; m_edit is then null, which the other methods test
// for.
void NamedEntryWindow::BindEdit() {
    m_edit = FindControlAs<GUIEdit>("pEdit");
    if (auto* editPanel = FindControlAs<GUIVisual>("pPanelEdit"))
        editPanel->clickCallback = &NamedEntryWindow::OnEditPanel;
}

void NamedEntryWindow::SetEditActive(int32_t active) {
    if (m_edit) m_edit->SetEnabled(active);
    Paint(FindControlAs<GUIVisual>("pPanelEdit"), active);
}

// Leaves list mode, in which the arrow keys move the selection, for typing. The selected panel is
// dimmed but m_selected stays, so Tab can return to the same entry.
void NamedEntryWindow::ActivateEdit() {
    if (m_listMode) {
        m_listMode = 0;
        Paint(GetEntryPanel(m_selected), 0);
    }
    SetEditActive(1);
}

// Copies the entry's name into the edit field. That links the list to saving and deleting, which
// read the edit field and not the selection. The panel keeps its size here.
void NamedEntryWindow::SelectEntry(int32_t index) {
    const SavedGameEntry* entry = GetEntry(index);
    if (!entry) return;
    m_listMode = 1;
    Highlight(index, 0);
    if (m_edit) m_edit->caption = entry->saveName;
}

// Without an edit field the name is empty, which WindowSave::Save reports as a missing name.
String NamedEntryWindow::EditedName() const {
    return m_edit ? m_edit->caption : String();
}

// Returns 1 for the keys it knows, even when an arrow does nothing because the edit field is in
// use, and 0 for the rest.
int32_t NamedEntryWindow::MoveOrSwitch(int32_t key) {
    switch (key) {
        case platform::KEY_DOWN:
            if (m_listMode) SelectEntry(std::min(m_selected + 1, GetEntryCount() - 1));
            return 1;
        case platform::KEY_UP:
            if (m_listMode) SelectEntry(std::max(m_selected - 1, 0));
            return 1;
        case platform::KEY_TAB:
            if (m_listMode) {
                ActivateEdit();
            } else {
                SetEditActive(0);
                SelectEntry(m_selected);
            }
            return 1;
        default:
            return 0;
    }
}

void NamedEntryWindow::OnEditPanel(void* window, GUIComponent*) {
    static_cast<NamedEntryWindow*>(window)->ActivateEdit();
}

int32_t WindowSave::Create() {
    if (!CreateSavesWindow()) return 0;
    // Must come before FillAndEdit, which enables the edit field through m_edit.
    BindEdit();
    if (auto* save = FindControlAs<GUIVisual>("pButtonSave")) save->clickCallback = &WindowSave::OnSave;
    if (auto* remove = FindControlAs<GUIVisual>("pButtonDelete"))
        remove->clickCallback = &WindowSave::OnDelete;
    FillAndEdit();
    return 1;
}

int32_t WindowSave::Show() {
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] WindowSave::Show - cannot load window save!!!\n");
        return 0;
    }
    // A window shown again must not carry over a close that was still waiting. The pause begins
    // only once the window is really shown, and Hide ends it.
    m_closePending = 0;
    m_pause.Begin();
    return 1;
}

void WindowSave::Hide(int32_t closeForGood) {
    m_pause.End();
    GUIGameWindow::Hide(closeForGood);
}

void WindowSave::OnActivate() {
    PushModal();
}

void WindowSave::OnDeactivate() {
    PopModal();
}

// Entry 0 is set as selected without being highlighted: the player starts in the edit field, and
// the first Tab goes to the top entry.
void WindowSave::FillAndEdit() {
    m_selected = 0;
    m_listMode = 0;
    FillList();
    SetEditActive(1);
}

void WindowSave::Update(float dt) {
    GUIGameWindow::Update(dt);
    const int32_t key = ReleasedKey();
    switch (key) {
        case platform::KEY_RETURN:
            Save();
            // A save closes the window (it is gone then) or leaves a box open.
            return;
        case platform::KEY_DELETE:
            Delete();
            break;
        default:
            MoveOrSwitch(key);
            break;
    }
    // The countdown runs only while a close is pending. Set to 2 by the overwrite answer, it drops
    // to 1 in one update and returns, then reaches 0 in the next and the window closes.
    if (!m_closePending || --m_closeCountdown > 0) return;
    m_closePending = 0;
    // Closing deletes the window.
    CloseSelf();
}

// On failure the error box opens and 0 comes back, so callers leave the window open and the typed
// name stays.
int32_t WindowSave::WriteSave(const String& name) {
    GameUIHost* host = SaveLoadHost();
    if (host && host->SaveGame(name)) return 1;
    AskOrTell("MBT_ERROR", SaveErrorText(host).Text(), 1, nullptr, this);
    return 0;
}

void WindowSave::Save() {
    const String name = EditedName();
    GameUIHost* host = SaveLoadHost();
    if (!host) return;
    if (name.IsEmpty()) {
        // Nothing is written without a name; the player reads why.
        AskOrTell("MBT_ERROR", SaveErrorText(host, "#UI_SaveNameEmpty").Text(), 1, nullptr, this);
        return;
    }
    // An existing save is not written over here; the write moves to OnOverwriteAnswer, and the
    // window stays open until then.
    if (host->SavedGameExists(name)) {
        AskOrTell("MBT_CONFIRMATION", "#UI_SDialogOverwrite", 2, &WindowSave::OnOverwriteAnswer, this);
        return;
    }
    // Closing deletes the window.
    if (WriteSave(name)) CloseSelf();
}

void WindowSave::OnOverwriteAnswer(void* window, int32_t result) {
    auto* self = dynamic_cast<WindowSave*>(StillOpen(window));
    // The name is read from the edit field again, so it is the one there at the time of the
    // answer. A refusal or a failed write leaves the window open.
    if (!self || result != 1 || !self->WriteSave(self->EditedName())) return;
    // The window closes once the box has gone.
    self->m_closePending = 1;
    self->m_closeCountdown = 2;
}

void WindowSave::Delete() {
    GameUIHost* host = SaveLoadHost();
    // Goes by the name in the edit field, typed or filled in from the list, and asks nothing when
    // no such save exists.
    if (!host || !host->SavedGameExists(EditedName())) return;
    AskOrTell("MBT_CONFIRMATION", "#UI_LSDialogDelete", 2, &WindowSave::OnDeleteAnswer, this);
}

void WindowSave::OnDeleteAnswer(void* window, int32_t result) {
    auto* self = dynamic_cast<WindowSave*>(StillOpen(window));
    GameUIHost* host = SaveLoadHost();
    if (!self || result != 1 || !host) return;
    const String name = self->EditedName();
    // Checked again because the question was asked earlier, and the name or the save may have
    // changed since.
    if (!host->SavedGameExists(name)) return;
    host->DeleteSavedGame(name);
    if (self->m_listMode) {
        // Needs the old panel and index, so it comes before FillAndEdit rebuilds the list and sets
        // the selection to 0.
        Paint(self->GetEntryPanel(self->m_selected), 0);
        self->m_listMode = 0;
    }
    // The deleted name is cleared so that it does not remain as the name for the next save.
    if (self->m_edit) self->m_edit->caption = String();
    self->FillAndEdit();
}

void WindowSave::OnEntryClick(int32_t index) {
    // The edit field is disabled first; SelectEntry then writes the entry's name into it.
    SetEditActive(0);
    SelectEntry(index);
}

void WindowSave::OnEntryDoubleClick(int32_t index) {
    // Puts the entry's name into the edit field, so Save finds an existing game and asks before
    // overwriting it.
    OnEntryClick(index);
    Save();
}

// Save may delete the window, so nothing may use it after this call.
void WindowSave::OnSave(void* window, GUIComponent*) {
    static_cast<WindowSave*>(window)->Save();
}

void WindowSave::OnDelete(void* window, GUIComponent*) {
    static_cast<WindowSave*>(window)->Delete();
}
