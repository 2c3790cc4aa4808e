#pragma once
// The save and load windows: the saved games of the current profile in a list, newest first. The load window
// (kind 15) loads or deletes the selected save; the save window (kind 14) writes the running game under a
// typed or chosen name, asking before it overwrites one, and deletes saves. The saves themselves are the
// game's, reached through GameUIHost. Main thread only.
#include <cstdint>
#include <vector>

#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/GameUIHost.h"

class GUIEdit;
class GUIVisual;

// What both windows share: the list of entry panels, the saves they show and the selected entry.
class SavedGamesWindow : public GUIGameWindow {
public:
    // Hides "pButtonGoMenu".
    void OnGameState(int32_t stateId) override;
    void Reset() override;

    int32_t GetSelected() const { return m_selected; }
    int32_t GetEntryCount() const { return static_cast<int32_t>(m_saves.size()); }
    const SavedGameEntry* GetEntry(int32_t index) const;
    // The entry panel of the index ("pPanel_<index>"); null outside the list.
    GUIVisual* GetEntryPanel(int32_t index) const;

protected:
    SavedGamesWindow(int32_t kind, const char* name);

    // The texture descriptions and the layout, then the buttons both windows have; 1 on success.
    int32_t CreateSavesWindow();
    void DeletePanels();
    // Deletes the entry panels and makes one per entry of ListEntries, in its order.
    void FillList();
    // The entries the list shows: the host's saves.
    virtual std::vector<SavedGameEntry> ListEntries();
    // The index of an entry panel; -1 for anything else.
    int32_t IndexOfPanel(GUIComponent* panel) const;
    // Takes the highlight from the selected entry, gives it to the entry of the index and selects it;
    // resize sizes the entry to its highlight. Nothing for an index outside the list.
    void Highlight(int32_t index, int32_t resize);
    // Colours the texture of a control (a control without one stays as it is).
    static void Paint(GUIVisual* control, int32_t active);
    // The first of Enter, Down, Up, Tab and Delete released in this frame (keypad Enter as Enter); 0 when
    // none was, or when another window (a message box) has the keyboard.
    int32_t ReleasedKey() const;
    // The window itself when it is still open on a stack: message boxes answer after their window may have
    // gone.
    static SavedGamesWindow* StillOpen(void* window);
    // A message box with the system caption of that key; the window is its user data.
    void AskOrTell(const char* captionKey, const char* text, int32_t buttons, void (*answer)(void*, int32_t),
                   void* userData);

    static void OnBack(void* window, GUIComponent*);
    static void OnGoMenu(void* window, GUIComponent*);
    // Each window's own click and double click of an entry.
    virtual void OnEntryClick(int32_t index) = 0;
    virtual void OnEntryDoubleClick(int32_t index) = 0;

    int32_t m_selected = -1;

private:
    static void OnEntryClicked(void* window, GUIComponent* panel);
    static void OnEntryDoubleClicked(void* window, GUIComponent* panel);

    const char* m_name;
    std::vector<GUIVisual*> m_panels;
    std::vector<SavedGameEntry> m_saves;
};

class WindowLoad final : public SavedGamesWindow {
public:
    static constexpr int32_t kKind = 15;

    WindowLoad() : SavedGamesWindow(kKind, "WindowLoad") {}
    ~WindowLoad() override { Reset(); }

    int32_t Create() override;
    int32_t Show() override;
    int32_t IsExclusive() const override { return 0; }
    void OnActivate() override;
    void OnDeactivate() override;
    void Update(float dt) override;
    void Refresh() override {}

    // Hands the selected save to the game's load; a box tells of a failure.
    void Load();
    // Asks, then deletes the selected save.
    void Delete();

private:
    void OnEntryClick(int32_t index) override;
    void OnEntryDoubleClick(int32_t index) override;
    static void OnLoad(void* window, GUIComponent*);
    static void OnDelete(void* window, GUIComponent*);
    static void OnDeleteAnswer(void* window, int32_t result);
};

// The windows whose edit field names an entry: in edit mode the field takes the typing, in list mode it shows
// the selected entry's name; Tab switches between them, Down and Up move the selection in list mode.
class NamedEntryWindow : public SavedGamesWindow {
public:
    int32_t IsListMode() const { return m_listMode; }

protected:
    using SavedGamesWindow::SavedGamesWindow;

    // The edit field, and its pane, whose click starts edit mode.
    void BindEdit();
    // Edit mode: the edit field takes the typing.
    virtual void ActivateEdit();
    // List mode: the edit field shows the entry of the index.
    void SelectEntry(int32_t index);
    virtual void SetEditActive(int32_t active);
    String EditedName() const;
    // Down, Up and Tab; 1 when the key was one of them.
    int32_t MoveOrSwitch(int32_t key);

    GUIEdit* m_edit = nullptr;
    int32_t m_listMode = 0;

private:
    static void OnEditPanel(void* window, GUIComponent*);
};

class WindowSave final : public NamedEntryWindow {
public:
    static constexpr int32_t kKind = 14;

    WindowSave() : NamedEntryWindow(kKind, "WindowSave") {}
    ~WindowSave() override {
        m_pause.End();
        Reset();
    }

    int32_t Create() override;
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    int32_t IsExclusive() const override { return 0; }
    void OnActivate() override;
    void OnDeactivate() override;
    void Update(float dt) override;
    void Refresh() override {}

    // Saves under the name in the edit field, asking first when that save exists.
    void Save();
    // Asks, then deletes the save named in the edit field.
    void Delete();
    int32_t IsClosePending() const { return m_closePending; }

private:
    void OnEntryClick(int32_t index) override;
    void OnEntryDoubleClick(int32_t index) override;
    // Fills the list and starts in edit mode.
    void FillAndEdit();
    // Writes the save; 1 when it was written, else a box tells of the failure.
    int32_t WriteSave(const String& name);
    static void OnSave(void* window, GUIComponent*);
    static void OnDelete(void* window, GUIComponent*);
    static void OnOverwriteAnswer(void* window, int32_t result);
    static void OnDeleteAnswer(void* window, int32_t result);

    int32_t m_closePending = 0;
    int32_t m_closeCountdown = 0;
    HardPause m_pause;
};
