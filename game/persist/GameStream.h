#pragma once
// The game stream: the state of every manager and every live game object, written section by section into
// memory, compressed with zlib and written to the caller's stream behind two lengths (the envelope). It is
// the body of saved games and of the whole-world and location stores. Each section is framed by a marker and
// its name; its body belongs to the manager that owns it (GameSections.cpp holds one writer and one reader
// per section, in the stream's order).
//
// Every operation returns 1 or 0, the logical AND of its transfers; a failure names its section in the
// status's error text. A whole-game load follows ResetWorldForLoad and ends with BindAfterGameLoad.
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Stream.h"
#include "core/String.h"

class Game;
class LoadingBar;

// One store or restore: its error text ("All OK" until a section fails), the game, the level and system
// names the script section reads back, and the loading bar a load advances (shown only while the engine
// draws).
class StorageStatus {
public:
    explicit StorageStatus(Game* game);
    virtual ~StorageStatus();
    StorageStatus(const StorageStatus&) = delete;
    StorageStatus& operator=(const StorageStatus&) = delete;

    // Moves the loading bar on and draws a frame, when the engine draws.
    void SetProgress(float fraction);

    String errorText;
    Game* game;
    String levelName;
    String systemName;

private:
    std::unique_ptr<LoadingBar> m_loadingBar;
};

// Makes the bar (kind 3) on first use, moves it on and draws a frame; nothing while the engine does not draw.
void AdvanceLoadingBar(std::unique_ptr<LoadingBar>& bar, float fraction);

// A read-only copy of a byte block.
class StreamIn : public InputStream {
public:
    // No bytes.
    StreamIn() = default;
    StreamIn(const uint8_t* bytes, int32_t size);
    // Takes a block of size bytes over without a copy; reading starts again at its beginning.
    void Adopt(std::unique_ptr<uint8_t[]> bytes, int32_t size);
    int Read(void* buffer, int count) override;
    int GetPosition() const override { return m_position; }
    int GetSize() override { return m_size; }
    const uint8_t* GetBytes() const { return m_bytes.get(); }
    // The bytes not read yet.
    int32_t GetRemaining() const { return m_size - m_position; }

private:
    std::unique_ptr<uint8_t[]> m_bytes;
    int32_t m_size = 0;
    int32_t m_position = 0;
};

// A growing byte block that a save rewinds and fills again; its memory is kept between saves.
class StreamOut : public OutputStream {
public:
    explicit StreamOut(size_t reserve);
    int Write(const void* buffer, int count) override;
    void Rewind() { m_size = 0; }
    const uint8_t* GetBytes() const { return m_bytes.get(); }
    int32_t GetSize() const { return static_cast<int32_t>(m_size); }

private:
    // Grown by doubling without clearing: only written bytes are ever read, and clearing a copy of the whole
    // world cost more than writing it.
    std::unique_ptr<uint8_t[]> m_bytes;
    size_t m_capacity = 0;
    size_t m_size = 0;
};

// The section marker and the object markers of the stream.
constexpr uint32_t kSectionMarker = 0xABABABABu;
constexpr uint32_t kObjectMarker = 0xFFAA0013u;
constexpr uint32_t kObjectsEndMarker = 0x75767778u;
// The largest uncompressed stream a load accepts.
constexpr int32_t kMaxStreamBytes = 0x10000000;

// The marker, the name's length and the name; on failure the error "Error while write ID(<name>) to stream".
int WriteSectionId(const char* name, OutputStream& stream, StorageStatus& status);
// Reads the marker and a name that must equal name byte for byte; on failure the error "Error ID in stream
// for section <name>".
int ReadSectionId(InputStream& stream, const char* name, StorageStatus& status);

// The whole game and the current location, compressed into the caller's stream and read back.
int SaveGameToStream(StorageStatus& status, OutputStream& stream);
int SaveLocationToStream(StorageStatus& status, OutputStream& stream);
int LoadGameFromStream(InputStream& stream, StorageStatus& status);
int LoadLocationFromStream(InputStream& stream, StorageStatus& status);

// The whole game's sections without the envelope. The reader also runs BindAfterGameLoad.
int WriteGameSections(StorageStatus& status, OutputStream& stream);
int ReadGameSections(InputStream& stream, StorageStatus& status);

// The envelope alone: C, U and the zlib stream of the bytes; and back, the bytes becoming out's. Reading
// takes the compressed bytes in steps, so a forged length allocates no more than the stream holds; U must be
// at most kMaxStreamBytes and the bytes must inflate to exactly U. The reader's errors name the envelope.
int WriteEnvelope(const uint8_t* bytes, int32_t size, OutputStream& stream);
int ReadEnvelope(InputStream& stream, StreamIn& out, StorageStatus& status);

// Reset before and binding after a load.
void ResetWorldForLoad();
void ResetLocationForLoad();
int BindAfterGameLoad(StorageStatus& status);
int BindAfterLocationLoad(StorageStatus& status);
// The developer's round trip through "test_save.stream" of the write folder.
void SaveLoadSelfTest(StorageStatus& status);
