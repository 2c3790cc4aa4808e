// Saved games from any bytes: the first byte picks the reader (a saved game's header, a stored world with
// its tag and compressed envelope, the sections without the envelope, a stored location), the rest is the
// stream. Nothing may crash, hang or allocate beyond what the stream holds; the world a failed load leaves
// must save again.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/MemoryStream.h"
#include "fuzz/game/SavedGameWorld.h"
#include "game/GameManager.h"
#include "game/SaveManager.h"
#include "game/persist/GameStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* setting = new fuzzsupport::SavedGameWorld();
    if (size < 1) return 0;
    MemoryStream stream;
    stream.Write(data + 1, static_cast<int>(size - 1));
    GameManager& manager = *setting->game->GetGameManager();
    switch (data[0] % 4) {
        case 0: {
            SaveFileHeader header;
            header.LoadFromStream(stream, 0);
            break;
        }
        case 1:
            manager.RestoreFullWorld(stream);
            break;
        case 2: {
            StorageStatus status(setting->game);
            ResetWorldForLoad();
            ReadGameSections(stream, status);
            break;
        }
        default:
            manager.RestoreLocation(stream);
            break;
    }
    MemoryStream out;
    manager.StoreFullWorld(out);
    return 0;
}
