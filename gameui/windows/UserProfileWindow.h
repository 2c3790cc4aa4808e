#pragma once
// The profile window (kind 18): the player profiles in a list, the name to choose or create in the edit
// field, and the buttons that choose, create or delete a profile. The main menu opens it, and forces it open
// when no profile exists. The profiles are the game's, reached through ProfileBook. Main thread only.
#include <cstdint>
#include <vector>

#include "core/String.h"
#include "gameui/windows/SaveLoadWindows.h"

// The player profiles as the game keeps them; the game installs its book at start-up.
class ProfileBook {
public:
    virtual ~ProfileBook() = default;
    static ProfileBook* Get();
    static void Install(ProfileBook* book);

    // The profiles' names in the profile manager's order.
    virtual std::vector<String> Names() = 0;
    // The current profile's name; empty without one.
    virtual String CurrentName() = 0;
    virtual int32_t Exists(const String& name) = 0;
    // 1 when the profile was made (or existed).
    virtual int32_t Create(const String& name) = 0;
    // 1 when the profile existed and was deleted (the current profile is then none when it was this one).
    virtual int32_t Delete(const String& name) = 0;
    // Makes the profile current as the console's g_current_profile does; an empty name: none.
    virtual void Select(const String& name) = 0;
};

class UserProfileWindow final : public NamedEntryWindow {
public:
    static constexpr int32_t kKind = 18;

    UserProfileWindow() : NamedEntryWindow(kKind, "UserProfileWindow") {}
    ~UserProfileWindow() override { Reset(); }

    int32_t Create() override;
    int32_t Show() override;
    int32_t IsExclusive() const override { return 0; }
    void OnActivate() override;
    void OnDeactivate() override;
    void Update(float dt) override;
    void Refresh() override {}

    // The profile named in the edit field becomes current and the window closes; a name no profile has is
    // first asked about and created.
    void Confirm();
    // Asks, then deletes the profile named in the edit field.
    void Delete();

private:
    std::vector<SavedGameEntry> ListEntries() override;
    void ActivateEdit() override;
    void SetEditActive(int32_t active) override;
    void OnEntryClick(int32_t index) override;
    void OnEntryDoubleClick(int32_t index) override;
    // Fills the list: the current profile's entry selected, or edit mode without one.
    void Fill();
    static void OnSave(void* window, GUIComponent*);
    static void OnDelete(void* window, GUIComponent*);
    static void OnCreateAnswer(void* window, int32_t result);
    static void OnDeleteAnswer(void* window, int32_t result);
};
