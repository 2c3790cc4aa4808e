// The decompressed body of a saved game from any bytes: the game's sections read one after another into the
// game (objects, teams, diplomacy, locations, trade, portals, ...) as a load does after the envelope, then
// the game is bound and saved again. The seeds are the sections of real games
// (seeds/SavedGameSectionsFuzz.cpp), so the fuzzer starts inside the sections rather than at the envelope.
// Nothing may crash, hang or allocate beyond what the stream holds; the world a failed load leaves must save
// again.
#include <cstddef>
#include <cstdint>

#include "fuzz/game/SavedGameWorld.h"
#include "game/persist/GameStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* world = new fuzzsupport::SavedGameWorld();
    // Kept from one input to the next, as the game keeps its save buffer: a campaign's sections are larger
    // than what the allocator keeps at hand, and mapping them afresh for every input halved the speed.
    static auto* out = new StreamOut(1 << 20);
    if (size > (1 << 22)) return 0;
    StreamIn stream(data, static_cast<int32_t>(size));
    {
        StorageStatus status(world->game);
        ResetWorldForLoad();
        ReadGameSections(stream, status);
    }
    out->Rewind();
    StorageStatus again(world->game);
    WriteGameSections(again, *out);
    return 0;
}
