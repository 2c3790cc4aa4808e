#pragma once
// The texts of the current language by key (keys begin with "#"). Until localisation is built there are no
// tables, and a key's text is the key itself.
#include "core/String.h"

class LocalizationManager {
public:
    LocalizationManager();
    ~LocalizationManager();
    LocalizationManager(const LocalizationManager&) = delete;
    LocalizationManager& operator=(const LocalizationManager&) = delete;

    String GetString(const String& key) const;
    // "DATA\LocData\" followed by the language folder (which ends in '\'; empty until the language is set).
    String MakeLocalizedPath() const;

private:
    String m_languageFolder;
};
