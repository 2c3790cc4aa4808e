#pragma once
// The saved-game manager. Until saved games are built it is an empty object that Root creates and deletes.
class SaveManager {
public:
    SaveManager() = default;
    ~SaveManager() = default;
    SaveManager(const SaveManager&) = delete;
    SaveManager& operator=(const SaveManager&) = delete;
};
