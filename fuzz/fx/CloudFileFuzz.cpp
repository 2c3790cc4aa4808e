// Any dust cloud file (".cld" body under "DATA\PFX\DustFX\"): the cloud reads it, attaching itself as the
// file says, and when it read it updates, builds its quads, draws and writes itself back; the file it writes
// reads again. Nothing may crash, hang or allocate beyond what the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/PathResolver.h"
#include "fuzz/FuzzSupport.h"
#include "fx/DustFX.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* world = new fuzzsupport::EngineWorld("orvane_cloudfuzz", {"DATA/PFX/DustFX"});
    if (size > (1 << 20)) return 0;
    fuzzsupport::WriteFile(world->folder + "/DATA/PFX/DustFX/f.cld", data, size);
    PathResolver::ForgetListings();
    auto cloud = std::make_unique<DustFX>();
    if (!cloud->InitFromFile("f.cld")) return 0;
    for (int i = 0; i < 3; ++i) cloud->Update2(0.125f);
    cloud->BuildGeometry(Matrix4{});
    cloud->Render();
    if (!cloud->SaveToFile("again.cld")) std::abort();
    auto again = std::make_unique<DustFX>();
    if (!again->InitFromFile("again.cld")) std::abort();
    return 0;
}
