// Any text table (".loc") text: read as a table of whatever kind its second line names, then every key it
// gave is looked up, and the system texts and the money format are read. Nothing may crash or hang; a
// broken modding table's message box goes to standard error here.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Root.h"
#include "game/LocalizationManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Root* root = [] {
        auto* made = new Root();
        g_Root = made;
        return made;
    }();
    if (size > (1 << 20)) return 0;
    LocalizationManager texts;
    root->g_LocalizationManager = &texts;
    const std::string text(reinterpret_cast<const char*>(data), size);
    texts.LoadLOCText("fuzz.loc", text.data(), static_cast<int>(text.size()));
    // Each line's key, as the game would ask for it.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals != std::string::npos) texts.GetString(String(("#" + line.substr(0, equals)).c_str()));
        start = end + 1;
    }
    for (int32_t slot = 0; slot < LocalizationManager::kSystemSlotCount; ++slot) texts.GetSystemString(slot);
    root->g_LocalizationManager = nullptr;
    return 0;
}
