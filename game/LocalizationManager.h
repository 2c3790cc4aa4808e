#pragma once
// The texts of the current language by key (keys begin with "#"). Until localisation is built there are no
// tables, and a key's text is the key itself.
class String;

class LocalizationManager {
public:
    LocalizationManager();
    ~LocalizationManager();
    LocalizationManager(const LocalizationManager&) = delete;
    LocalizationManager& operator=(const LocalizationManager&) = delete;

    String GetString(const String& key) const;
};
