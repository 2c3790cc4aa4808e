// Saved games from any bytes: the first byte picks the reader (a saved game's header, a stored world with
// its tag and compressed envelope, the sections without the envelope, a stored location), the rest is the
// stream. Nothing may crash, hang or allocate beyond what the stream holds; the world a failed load leaves
// must save again.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/game/SavedGameWorld.h"
#include "game/GameManager.h"
#include "game/SaveManager.h"
#include "game/persist/GameStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* setting = new fuzzsupport::SavedGameWorld();
    // Kept from one input to the next, as the game keeps its save buffer: mapping a campaign's world afresh
    // for every input slowed the target down.
    static auto* out = new StreamOut(1 << 20);
    if (size < 1) return 0;
    StreamIn stream(data + 1, static_cast<int32_t>(size - 1));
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
    out->Rewind();
    manager.StoreFullWorld(*out);
    return 0;
}
