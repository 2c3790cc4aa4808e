#pragma once
// The player's team kept between locations and missions: while the old world is torn down and the new one
// built, the team (its groups, flights, pilots and their ships, in their short forms) waits here as bytes in
// a memory file. One belongs to the Game; it is closed (nothing stored) or open over one stored team.
//
// Stored team, little-endian: int32 0x00B0FB0F, the player's short form, int32 0x00E0FE0F.
// Main thread only.
#include <cstdint>

#include "core/VFSFile.h"

class InputStream;
class OutputStream;

class TeamStorage : public VFSFile {
public:
    static constexpr int32_t kStartSignature = 0x00B0FB0F;
    static constexpr int32_t kEndSignature = 0x00E0FE0F;

    // Stores the player's team (the previous one is dropped first): 1, or 0 when the team could not be
    // written (the storage then stays closed).
    int32_t StoreTeam();
    // Rebuilds the player's team from the storage, binds the pointers read and tells the scripts which pilots
    // exist again: 1, or 0 when nothing is stored or the bytes are damaged (the storage then stays open).
    int32_t RestoreTeam();
    // The team stored anew, then its byte count (int32) and its bytes; the AND of the steps.
    int SaveToStream(OutputStream& stream);
    // Closes the storage, reads a byte count and that many bytes into a new block; a negative count or a
    // block the stream cannot supply fails. The AND of the steps.
    int LoadFromStream(InputStream& stream);

    // Frees the shared output buffer of the stores (at program exit).
    static void ReleaseSharedStream();
};
