/*
 * Saves and loads the game, or one location, as a list of named sections packed into one zlib
 * envelope. A save writes the sections into a memory buffer that is kept between saves, then
 * compresses it into the caller's stream. A load inflates the envelope into a StreamIn, reads the
 * sections in the same order and binds the result only when all were read. StorageStatus travels
 * through each step with the game, the error text, the loading bar and the names the script
 * section reads. Main and location saves differ in their section tables and buffers.
 */
#include "game/persist/GameStream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>
#include <utility>

#include "core/ClassRegistry.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "core/Root.h"
#include "game/Game.h"
#include "game/GameObjectWalk.h"
#include "game/persist/GameSections.h"
#include "game/states/GameState.h"
#include "gameui/hud/DrawPointer.h"
#include "gui/LoadingBar.h"
#include "render/Engine3D.h"
#include "world/LocationManager.h"

namespace {

// The memory of the two save streams is kept from the first save to the end of the program.
constexpr size_t kGameStreamReserve = 0x2800000;
// This is 2 MiB, a starting size and not a limit: StreamOut::Write grows the buffer when a
// location needs more, and starts from nothing if the reservation failed.
constexpr size_t kLocationStreamReserve = 0x200000;
// Compressed bytes are read in steps of this size, so only what the stream really holds is allocated.
constexpr int32_t kReadStep = 0x10000;
// zlib cannot inflate by more than this factor.
constexpr int64_t kMaxInflateRatio = 1032;

StreamOut& GameStreamBuffer() {
    static StreamOut* stream = new StreamOut(kGameStreamReserve);
    return *stream;
}

// Kept apart from the game's buffer, so a location save does not overwrite the bytes of a
// whole-game save.
StreamOut& LocationStreamBuffer() {
    static StreamOut* stream = new StreamOut(kLocationStreamReserve);
    return *stream;
}

// Stops at the first section that fails, leaving the earlier ones in the stream. SaveStreamTo
// therefore writes to memory first, and the caller's stream receives nothing from a failed
// section.
int WriteSections(const GameSection* sections, int32_t count, StorageStatus& status, OutputStream& stream) {
    for (int32_t i = 0; i < count; ++i) {
        const GameSection& section = sections[i];
        if (!WriteSectionId(section.name, stream, status)) return 0;
        if (!section.save(status, stream)) {
            status.errorText.Format("Error while write section %s to stream", section.name);
            return 0;
        }
    }
    return 1;
}

// One section's id and body. The owner's result is logged as it is.
int ReadSection(const GameSection& section, StorageStatus& status, InputStream& stream) {
    if (!ReadSectionId(stream, section.name, status)) return 0;
    int result = 0;
    // An exception thrown by a section's reader becomes an ordinary failure here, so the load ends
    // with an error text and does not unwind through the callers.
    try {
        result = section.load(status, stream);
    } catch (...) {
        LogError("LoadFromStream_%s: CRITICAL_ERROR, GameCrash!\n", section.shortName);
        status.errorText.Format("Error while read section %s from stream", section.name);
        return 0;
    }
    if (result) {
        LogInfo("LoadFromStream_%s: result: Ok!\n", section.shortName);
    } else {
        LogError("LoadFromStream_%s: result: Failed!\n", section.shortName);
        status.errorText.Format("Error while read section %s from stream", section.name);
    }
    return result;
}

int SaveStreamTo(StreamOut& buffer, const GameSection* sections, int32_t count, StorageStatus& status,
                 OutputStream& stream) {
    // The buffer still holds the previous save, and Write appends, so without the rewind the new
    // sections would follow the old ones.
    buffer.Rewind();
    if (!WriteSections(sections, count, status, buffer)) return 0;
    if (WriteEnvelope(buffer.GetBytes(), buffer.GetSize(), stream)) return 1;
    status.errorText = "Error while write the compressed stream";
    return 0;
}

}  // namespace

StorageStatus::StorageStatus(Game* owner) : errorText("All OK"), game(owner) {}

StorageStatus::~StorageStatus() = default;

void StorageStatus::SetProgress(float fraction) {
    AdvanceLoadingBar(m_loadingBar, fraction);
}

// The bar is created on the first step that has an engine with a kernel; without one, as in a
// tool, the call does nothing. The frame is rendered at once because the load does not return to
// its caller between steps.
void AdvanceLoadingBar(std::unique_ptr<LoadingBar>& bar, float fraction) {
    Engine3D* engine = Root::GetEngine3D();
    if (!engine || !engine->GetKernel()) return;
    if (!bar) bar = std::make_unique<LoadingBar>(3);
    bar->SetProgress(fraction);
    engine->RenderFrame(0.0f);
}

StreamIn::StreamIn(const uint8_t* bytes, int32_t size) {
    if (size <= 0) return;
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (copy) std::memcpy(copy.get(), bytes, static_cast<size_t>(size));
    Adopt(std::move(copy), size);
}

// Takes ownership of the bytes. A null pointer gives an empty stream whatever size says, which is
// how the constructor's failed allocation ends up as reads that fail.
void StreamIn::Adopt(std::unique_ptr<uint8_t[]> bytes, int32_t size) {
    m_bytes = std::move(bytes);
    m_size = m_bytes ? std::max(size, 0) : 0;
    m_position = 0;
}

// A read is all or nothing: asking for more than remains copies nothing and leaves the position
// where it was. A count of 0 succeeds even on an empty stream, without touching the null pointer.
int StreamIn::Read(void* buffer, int count) {
    if (count < 0 || count > GetRemaining()) return 0;
    if (count > 0) std::memcpy(buffer, m_bytes.get() + m_position, static_cast<size_t>(count));
    m_position += count;
    return 1;
}

StreamOut::StreamOut(size_t reserve)
    : m_bytes(reserve ? new (std::nothrow) uint8_t[reserve] : nullptr), m_capacity(m_bytes ? reserve : 0) {}

int StreamOut::Write(const void* buffer, int count) {
    if (count < 0) return 0;
    if (count == 0) return 1;
    const size_t needed = m_size + static_cast<size_t>(count);
    if (needed > static_cast<size_t>(kMaxStreamBytes)) return 0;
    // Doubling keeps a long write linear; the world kept in memory during a load grows from nothing.
    if (needed > m_capacity) {
        // With capacity 100 and 90 bytes held, writing 20 needs 110 and grows to 200; from
        // capacity 0 the need itself decides. The old block is replaced only after the new one is
        // filled, so a failed allocation keeps what was written.
        const size_t capacity =
            std::min(std::max(needed, m_capacity * 2), static_cast<size_t>(kMaxStreamBytes));
        std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[capacity]);
        if (!grown) return 0;
        if (m_size) std::memcpy(grown.get(), m_bytes.get(), m_size);
        m_bytes = std::move(grown);
        m_capacity = capacity;
    }
    std::memcpy(m_bytes.get() + m_size, buffer, static_cast<size_t>(count));
    m_size = needed;
    return 1;
}

int WriteSectionId(const char* name, OutputStream& stream, StorageStatus& status) {
    const String text(name);
    const int ok = WriteInt32(stream, static_cast<int32_t>(kSectionMarker)) && text.WriteToStream(stream);
    if (!ok) status.errorText.Format("Error while write ID(%s) to stream", name);
    return ok;
}

// Marker and name must both match, so sections cannot be skipped or reordered on reading. Renaming
// a section or moving it in its table makes existing saves fail here.
int ReadSectionId(InputStream& stream, const char* name, StorageStatus& status) {
    int32_t marker = 0;
    String text;
    if (ReadInt32(stream, marker) && static_cast<uint32_t>(marker) == kSectionMarker &&
        text.ReadFromStream(stream) && text.EqualsText(name))
        return 1;
    status.errorText.Format("Error ID in stream for section %s", name);
    return 0;
}

int WriteEnvelope(const uint8_t* bytes, int32_t size, OutputStream& stream) {
    // The variable goes into compress2 as the room available and comes out as the bytes used. The
    // envelope is that count, the plain size and then the data: 1000 bytes that shrink to 300 are
    // stored as 300, 1000 and 300 bytes.
    uLongf compressedSize = CompressBound(static_cast<uint32_t>(size));
    std::unique_ptr<Bytef[]> compressed(new (std::nothrow) Bytef[compressedSize]);
    if (!compressed) return 0;
    if (compress2(compressed.get(), &compressedSize, bytes, static_cast<uLong>(size), 9) != Z_OK) return 0;
    return WriteInt32(stream, static_cast<int32_t>(compressedSize)) && WriteInt32(stream, size) &&
           stream.Write(compressed.get(), static_cast<int>(compressedSize));
}

int ReadEnvelope(InputStream& stream, StreamIn& out, StorageStatus& status) {
    // Set in advance so that every early return below carries it; the last lines put "All OK"
    // back.
    status.errorText = "Error in the compressed envelope of the stream";
    int32_t compressedSize = 0;
    int32_t size = 0;
    if (!ReadInt32(stream, compressedSize) || !ReadInt32(stream, size)) return 0;
    status.SetProgress(0.45f);
    // Checked before anything of the claimed size is allocated: 100 compressed bytes can claim at
    // most 103200. The product is 64-bit because 3000000 * 1032 already exceeds an int32_t.
    if (compressedSize <= 0 || size <= 0 || size > kMaxStreamBytes ||
        static_cast<int64_t>(size) > static_cast<int64_t>(compressedSize) * kMaxInflateRatio)
        return 0;
    std::vector<uint8_t> compressed;
    // For 150000 bytes the steps are 65536, 65536 and 18928. A stream that ends early fails at the
    // step it cannot fill.
    for (int32_t done = 0; done < compressedSize;) {
        const int32_t step = std::min(kReadStep, compressedSize - done);
        compressed.resize(static_cast<size_t>(done + step));
        if (!stream.Read(compressed.data() + done, step)) return 0;
        done += step;
    }
    // Not cleared first: a whole inflation writes every byte, and anything less is refused.
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!bytes) return 0;
    uLongf produced = static_cast<uLongf>(size);
    const int result =
        uncompress(bytes.get(), &produced, compressed.data(), static_cast<uLong>(compressedSize));
    status.SetProgress(0.55f);
    // Z_OK alone is not enough: data that inflates to fewer bytes than claimed would leave the end
    // of the uncleared block unset.
    if (result != Z_OK || produced != static_cast<uLongf>(size)) return 0;
    out.Adopt(std::move(bytes), size);
    status.errorText = "All OK";
    return 1;
}

int SaveGameToStream(StorageStatus& status, OutputStream& stream) {
    Game* game = status.game;
    // The current state gets its call before the first section is written, so what it changes
    // there is part of the save.
    if (GameState* state = game ? game->GetCurrentState() : nullptr) state->OnBeforeSave();
    int32_t count = 0;
    const GameSection* sections = GetGameSections(count);
    return SaveStreamTo(GameStreamBuffer(), sections, count, status, stream);
}

int SaveLocationToStream(StorageStatus& status, OutputStream& stream) {
    int32_t count = 0;
    const GameSection* sections = GetLocationSections(count);
    return SaveStreamTo(LocationStreamBuffer(), sections, count, status, stream);
}

int LoadGameFromStream(InputStream& stream, StorageStatus& status) {
    // Raised before the envelope is read, because ReadEnvelope already renders frames through
    // SetProgress.
    if (status.game) status.game->loading = 1;
    StreamIn in;
    if (!ReadEnvelope(stream, in, status)) return 0;
    return ReadGameSections(in, status);
}

// Writes the bare sections without the envelope, the form ReadGameSections takes. It does not call
// OnBeforeSave, unlike SaveGameToStream.
int WriteGameSections(StorageStatus& status, OutputStream& stream) {
    int32_t count = 0;
    const GameSection* sections = GetGameSections(count);
    return WriteSections(sections, count, status, stream);
}

int ReadGameSections(InputStream& stream, StorageStatus& status) {
    // The script section fills both names. Clearing them keeps names from an earlier load out of
    // this one if a section before it fails.
    status.levelName = String();
    status.systemName = String();
    int32_t count = 0;
    const GameSection* sections = GetGameSections(count);
    for (int32_t i = 0; i < count; ++i) {
        // Sections already read have taken effect by then, and a failure here does not undo them.
        if (!ReadSection(sections[i], status, stream)) return 0;
        if (sections[i].progress > 0.0f) status.SetProgress(sections[i].progress);
    }
    return BindAfterGameLoad(status);
}

int LoadLocationFromStream(InputStream& stream, StorageStatus& status) {
    StreamIn in;
    if (!ReadEnvelope(stream, in, status)) return 0;
    // No location section reads a level name, so it stays empty for the binding step.
    status.levelName = String();
    int32_t count = 0;
    const GameSection* sections = GetLocationSections(count);
    for (int32_t i = 0; i < count; ++i)
        if (!ReadSection(sections[i], status, in)) return 0;
    return BindAfterLocationLoad(status);
}

int SaveObjectsBody(StorageStatus&, OutputStream& stream, bool locationOnly) {
    if (!WriteInt32(stream, g_AIShowPointers)) return 0;
    LocationManager* locations = Root::GetLocationManager();
    int ok = 1;
    // The callback returns true to go on and false to stop at the first failed write. Without a
    // location manager a location save skips every object and holds just the end marker.
    ForEachGameObject(LAYER_GAMEOBJECT_SEARCH, [&](GameObject& object) {
        if (object.IsDeleted()) return true;
        if (locationOnly && !(locations && locations->IsLocationClass(*object.GetClassID()))) return true;
        ok = WriteInt32(stream, static_cast<int32_t>(kObjectMarker)) &&
             Serializable::SaveObject(stream, &object);
        return ok != 0;
    });
    return ok && WriteInt32(stream, static_cast<int32_t>(kObjectsEndMarker));
}

int LoadObjectsBody(StorageStatus&, InputStream& stream, const char* shortName) {
    // Read to move past the flag that SaveObjectsBody puts first; the value is not applied.
    int32_t debugFlag = 0;
    if (!ReadInt32(stream, debugFlag)) return 0;
    std::unordered_set<uint32_t> loaded;
    for (;;) {
        int32_t tag = 0;
        if (!ReadInt32(stream, tag)) return 0;
        if (static_cast<uint32_t>(tag) == kObjectsEndMarker) return 1;
        if (static_cast<uint32_t>(tag) != kObjectMarker) {
            LogError("LoadFromStream_%s: unexpected ID in stream\n", shortName);
            return 0;
        }
        Serializable* object = Serializable::LoadObject(stream);
        // An object of a class outside GameObject is deleted here, since nothing else would own
        // it. Objects from earlier rounds stay.
        if (!object || !object->Is_A(GameObject::kClassID)) {
            LogError("LoadFromStream_%s: cant create object from stream\n", shortName);
            delete object;
            return 0;
        }
        const uint32_t id = object->GetObjectUniqID();
        // insert reports false for an id already in the set. A repeated UID is logged and the load
        // goes on.
        if (!loaded.insert(id).second)
            LogError("LoadFromStream_%s: object with UID %d loaded twice or more!\n", shortName,
                     static_cast<int>(id));
    }
}
