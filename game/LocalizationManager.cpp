#include "game/LocalizationManager.h"

#include "core/String.h"

LocalizationManager::LocalizationManager() = default;

LocalizationManager::~LocalizationManager() = default;

String LocalizationManager::GetString(const String& key) const {
    return key;
}

String LocalizationManager::MakeLocalizedPath() const {
    String path;
    path.Format("DATA\\LocData\\%s", m_languageFolder.Text());
    return path;
}
