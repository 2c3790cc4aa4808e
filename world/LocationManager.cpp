/*
 * Keeps the state of visited locations as byte blocks in memory, found by lower-case name, and
 * brings a location up either from its block or from its scripts. The work on the game itself goes
 * through the installed LocationHost: StoreLocation lets it write into a buffer that is kept in
 * m_stored, and LoadLocation hands that buffer back to it. currentSystemName chooses the script
 * folder and must be set before LoadLocation is called. Save and Load move the whole table, with
 * the class list, the id translation and the two system names, through a stream in one fixed
 * order.
 */
#include "world/LocationManager.h"

#include <cstring>

#include "core/FileName.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/MemoryStream.h"
#include "core/Root.h"
#include "core/Seams.h"
#include "core/Stream.h"
#include "core/VFS.h"
#include "render/TextureManager.h"

namespace {

// Stands in while no host is installed, so callers of LocationHost::Get need no null test.
LocationHost g_noGame;
LocationHost* g_host = nullptr;
// The variable exists for the call that initialises it; the lambda looks at g_host when it is run,
// not when it is declared.
[[maybe_unused]] const bool kLocationManagerSeamDeclared =
    Seams::Declare("LocationHost", [] { return g_host != nullptr; });

// The bytes of a stored location, read back.
class BytesIn final : public InputStream {
public:
    // The bytes are referenced, not copied, so the vector must outlive the reader and stay
    // unchanged meanwhile.
    explicit BytesIn(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    int Read(void* buffer, int count) override {
        // A read is all or nothing: when too few bytes are left it returns 0 and the position
        // stays. Comparing with the difference avoids the overflow that adding count to the
        // position could cause.
        if (count < 0 || count > GetSize() - m_position) return 0;
        if (count) std::memcpy(buffer, m_bytes.data() + m_position, static_cast<size_t>(count));
        m_position += count;
        return 1;
    }
    int GetPosition() const override { return m_position; }
    int GetSize() override { return static_cast<int>(m_bytes.size()); }

private:
    const std::vector<uint8_t>& m_bytes;
    int m_position = 0;
};

// The bytes of a location being stored.
class BytesOut final : public OutputStream {
public:
    explicit BytesOut(size_t reserve) { m_bytes.reserve(reserve); }
    int Write(const void* buffer, int count) override {
        if (count < 0) return 0;
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
        return 1;
    }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

int32_t Left(InputStream& stream) {
    return StreamBytesLeft(stream);
}

// A stored location's name. Its length is read first: one the string form refuses (below 0, or 0x7fff and
// more) leaves the name empty and the reading goes on after it, as the saved form has it; 0 only when the
// stream cannot give the length or the characters.
int ReadStoredName(InputStream& stream, String& name) {
    constexpr int32_t kRefusedLength = 0x7fff;
    int32_t length = 0;
    if (!ReadInt32(stream, length)) return 0;
    if (length < 0 || length >= kRefusedLength) {
        LogError("LocationManager::Load: a stored location's name of length %i is left empty\n", length);
        return 1;
    }
    char* characters = name.Reserve(length);
    // An empty name is complete once its length is read, so no characters are asked for.
    return length == 0 || stream.Read(characters, length);
}

// A count read from the stream whose entries of at least entryBytes each fit into the bytes left.
int ReadCount(InputStream& stream, int32_t entryBytes, int32_t& count, const char* what) {
    if (!ReadInt32(stream, count)) return 0;
    // Dividing the bytes left avoids the overflow of multiplying a huge count. With 100 bytes left
    // and entries of 8, up to 12 are accepted; a larger or negative count is refused before a loop
    // starts on it.
    if (count >= 0 && count <= Left(stream) / entryBytes) return 1;
    LogError("LocationManager::Load: %i %s cannot be in the %i bytes left\n", count, what, Left(stream));
    return 0;
}

String WithFile(const String& folder, const char* file) {
    String path(folder);
    // The name is passed as an argument, so a percent sign in it is not taken as formatting.
    path.AppendFormat("%s", file);
    return path;
}

}  // namespace

LocationHost& LocationHost::Get() {
    return g_host ? *g_host : g_noGame;
}

void LocationHost::Install(LocationHost* host) {
    g_host = host;
}

LocationManager::LocationManager() {
    Clear();
}

LocationManager::~LocationManager() = default;

// Names become a folder in a script path, so only a plain file name will do.
int32_t LocationManager::IsLocationName(const char* name) {
    return IsPlainFileName(name);
}

// The path ends in a backslash so that WithFile can append a file name directly. Null is treated
// as an empty name.
String LocationManager::ScriptFolder(const char* name) {
    String folder;
    folder.Format("DATA\\Scripts\\Locations\\%s\\", name ? name : "");
    return folder;
}

void LocationManager::Clear() {
    m_locationClasses.clear();
    m_remapTable.clear();
    m_stored.clear();
    m_remapSwitch = 0;
    currentSystemName = String();
    lastSystemName = String();
    // An empty manager still knows the default classes. Load starts from here too, so the classes
    // it reads are added to these.
    for (int32_t classId : kDefaultClasses) m_locationClasses.insert(classId);
}

// The lookup is exact, so the name must already be in lower case to find what StoreLocation kept.
// The pointer leads into the table and ends with its entry, for instance at Clear or Load.
const std::vector<uint8_t>* LocationManager::GetStoredLocation(const char* name) const {
    const auto found = m_stored.find(name ? name : "");
    return found == m_stored.end() ? nullptr : &found->second;
}

// Works on a lower-case copy and leaves the caller's text alone, unlike LoadLocation and
// StoreLocation, which change the String they are given.
int32_t LocationManager::CanLoadLocation(const char* name) const {
    if (!IsLocationName(name)) return 0;
    String lower(name);
    lower.MakeLower();
    if (HasStoredLocation(lower.Text())) return 1;
    return VFS::Exists(WithFile(ScriptFolder(lower.Text()), "location.script").Text()) ? 1 : 0;
}

int32_t LocationManager::LoadLocation(String& name) {
    name.MakeLower();
    // The scripts come from the current location's folder; the stored state is found by the name given.
    if (!IsLocationName(name.Text()) || !IsLocationName(currentSystemName.Text())) {
        LogError("LocationManager::LoadLocation: '%s' (current '%s') is no location name\n", name.Text(),
                 currentSystemName.Text());
        return 0;
    }
    if (TextureManager* textures = Root::GetTextureManager()) textures->LoadPrecacheFile(name.Text());
    const String folder = ScriptFolder(currentSystemName.Text());
    LocationHost& host = LocationHost::Get();
    const std::vector<uint8_t>* stored = GetStoredLocation(name.Text());
    if (!stored) {
        const String script = WithFile(folder, "location.script");
        // The test comes before the reset, so a missing script returns 0 while the host's present
        // location is still untouched.
        if (!VFS::Exists(script.Text())) return 0;
        host.ResetLocationForLoad();
        host.RunScriptFile(script.Text());
    } else {
        BytesIn in(*stored);
        // A failed restore is only logged: the steps below still run and the result is still 1.
        if (!host.RestoreLocation(in))
            LogError("LocationManager::LoadLocation: the stored location '%s' was not restored whole\n",
                     name.Text());
    }
    // These steps follow both ways of loading, so functions.script and activate.script also run
    // for a location restored from its block and must cope with one that was already set up.
    host.EnterPlayerTeam();
    host.RunScriptFile(WithFile(folder, "functions.script").Text());
    host.RunScriptFile(WithFile(folder, "activate.script").Text());
    host.EnterTrade();
    return 1;
}

int32_t LocationManager::StoreLocation(String& name) {
    name.MakeLower();
    if (!IsLocationName(name.Text())) {
        LogError("LocationManager::StoreLocation: '%s' is no location name\n", name.Text());
        return 0;
    }
    MainINI* settings = Root::GetMainINI();
    TextureManager* textures = Root::GetTextureManager();
    // The texture list is saved under the current location's name, while the state below is kept
    // under the name given.
    if (settings && settings->CollectTextureCache == 1 && textures)
        textures->SavePrecacheFile(currentSystemName.Text());
    BytesOut out(kStoreReserve);
    LocationHost::Get().StoreLocation(out);
    // A location stored before under the same name is overwritten. Copying leaves the large
    // reserve with the buffer, which is freed on return, instead of in the table.
    std::vector<uint8_t>& kept = m_stored[std::string(name.Text(), static_cast<size_t>(name.Length()))];
    kept.assign(out.Bytes().begin(), out.Bytes().end());
    return 1;
}

int LocationManager::Save(OutputStream& stream) const {
    // The order here is what Load expects. Each write stands before "&& ok", so it is carried out
    // even after an earlier one has failed, and one failure is enough to make the result 0.
    int ok = WriteInt32(stream, static_cast<int32_t>(m_locationClasses.size()));
    for (int32_t classId : m_locationClasses) ok = WriteInt32(stream, classId) && ok;
    ok = WriteInt32(stream, static_cast<int32_t>(m_remapTable.size())) && ok;
    for (const auto& pair : m_remapTable) {
        ok = WriteInt32(stream, static_cast<int32_t>(pair.first)) && ok;
        ok = WriteInt32(stream, static_cast<int32_t>(pair.second)) && ok;
    }
    ok = WriteInt32(stream, static_cast<int32_t>(m_stored.size())) && ok;
    for (const auto& entry : m_stored) {
        ok = String(entry.first.data(), static_cast<int>(entry.first.size())).WriteToStream(stream) && ok;
        const auto size = static_cast<int32_t>(entry.second.size());
        ok = WriteInt32(stream, size) && ok;
        // An empty block is written as its size alone, and Load likewise skips the read for size
        // 0.
        if (size) ok = stream.Write(entry.second.data(), size) && ok;
    }
    ok = WriteInt32(stream, m_remapSwitch) && ok;
    ok = currentSystemName.WriteToStream(stream) && ok;
    ok = lastSystemName.WriteToStream(stream) && ok;
    return ok;
}

// What was there before is dropped first, and a failure part of the way returns 0 with the entries
// read so far still in place.
int LocationManager::Load(InputStream& stream) {
    Clear();
    int32_t count = 0;
    if (!ReadCount(stream, 4, count, "location classes")) return 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t classId = 0;
        if (!ReadInt32(stream, classId)) return 0;
        m_locationClasses.insert(classId);
    }
    if (!ReadCount(stream, 8, count, "translated ids")) return 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t stored = 0, given = 0;
        if (!ReadInt32(stream, stored) || !ReadInt32(stream, given)) return 0;
        m_remapTable.emplace(static_cast<uint32_t>(stored), static_cast<uint32_t>(given));
    }
    // Eight bytes is the least a stored location can take: four for the length of its name and
    // four for its size.
    if (!ReadCount(stream, 8, count, "stored locations")) return 0;
    for (int32_t i = 0; i < count; ++i) {
        String name;
        int32_t size = 0;
        // A name that cannot be read leaves the stream out of step, and one that cannot name a location
        // would become a folder: either ends the load. A refused length leaves the name empty.
        if (!ReadStoredName(stream, name) || (!name.IsEmpty() && !IsLocationName(name.Text()))) {
            LogError("LocationManager::Load: stored location %i has no location name ('%s')\n", i,
                     name.Text());
            return 0;
        }
        // The size is checked against the bytes left before the buffer is made, so a damaged size
        // cannot ask for more memory than the stream could fill.
        if (!ReadInt32(stream, size) || size < 0 || size > Left(stream)) {
            LogError("LocationManager::Load: the stored location '%s' has a size beyond the stream\n",
                     name.Text());
            return 0;
        }
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        if (size && !stream.Read(bytes.data(), size)) return 0;
        // If a name occurs twice in the stream, emplace keeps the first block.
        m_stored.emplace(std::string(name.Text(), static_cast<size_t>(name.Length())), std::move(bytes));
    }
    // All three reads are tried even if one fails, and the result is 1 only when all succeed.
    int ok = ReadInt32(stream, m_remapSwitch);
    ok = currentSystemName.ReadFromStream(stream) && ok;
    return lastSystemName.ReadFromStream(stream) && ok;
}
