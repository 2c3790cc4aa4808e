// The script section of a saved game from any bytes: the globals block, the record count and the base pilot's
// name read into a live script state. Nothing may crash, recurse without end or allocate beyond what the
// stream holds, and whatever a failed load leaves must save again.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/MemoryStream.h"
#include "core/Root.h"
#include "render/LayerManager.h"
#include "script/ScriptDispatcher.h"

namespace {

struct Setting {
    Setting() {
        g_Root = &root;
        root.g_LayerManager = &layers;
        scripts = std::make_unique<ScriptDispatcher>();
        scripts->RegisterScriptInterface();
        root.g_ScriptDispatcher = scripts.get();
    }

    Root root;
    LayerManager layers;
    std::unique_ptr<ScriptDispatcher> scripts;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setting* setting = new Setting();
    ScriptDispatcher& scripts = *setting->scripts;
    scripts.ClearScriptState();
    MemoryStream in;
    if (size > 0) in.Write(data, static_cast<int>(size));
    scripts.OnLoadState(in);
    MemoryStream out;
    scripts.OnSaveState(out);
    return 0;
}
