#include "crew/teams/TeamStorage.h"

#include <memory>
#include <vector>

#include "core/Cp1251Literal.h"
#include "core/EngineList.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "crew/CrewHooks.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "world/BigCarcass.h"
#include "world/GamePointer.h"

namespace {

constexpr Cp1251Literal kStartDamaged(
    "TeamStorage::RestoreTeam(): (save/load error) сигнатура начала данных повреждена - считано (%X) вместо "
    "(%X) - выход за диапазон в заголовке файла\n");
constexpr Cp1251Literal kReadError("TeamStorage::RestoreTeam(): (save/load error) ошибка чтения данных\n");
constexpr Cp1251Literal kEndDamaged(
    "TeamStorage::RestoreTeam(): (save/load error) сигнатура конца данных повреждена - считано (%X) вместо "
    "(%X) - выход за диапазон\n");

// The buffer every store writes into: rewound, never shrunk.
class SharedBuffer final : public OutputStream {
public:
    SharedBuffer() { m_bytes.reserve(0x80000); }
    int Write(const void* buffer, int count) override {
        if (count < 0) return 0;
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
        return 1;
    }
    void Rewind() { m_bytes.clear(); }
    const uint8_t* Data() const { return m_bytes.data(); }
    int32_t Size() const { return static_cast<int32_t>(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
};

std::unique_ptr<SharedBuffer>& Shared() {
    static std::unique_ptr<SharedBuffer> buffer;
    if (!buffer) buffer = std::make_unique<SharedBuffer>();
    return buffer;
}

// The player's groups, flights, pilots and ships go: the stored team takes their place. Reading the team only
// lets go of the groups it held, so a restore into a live world (the scripts store and restore at once) would
// leave every old ship flying beside its copy, and a fresh player's empty group would stay behind.
void DeleteTeam(GamePlayer& player) {
    for (auto groups = player.GroupsBegin(); !groups.Equals(GameTeam::GroupsEnd()); groups.Next()) {
        ShipGroup* group = groups.Get();
        if (!group) continue;
        for (auto flights = group->FlightsBegin(); !flights.Equals(ShipGroup::FlightsEnd()); flights.Next())
            if (ShipFlight* flight = flights.Get()) flight->DeleteAllMembers();
    }
    player.DeleteAllGroups();
}

GamePlayer* TeamStoragePlayer() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

}  // namespace

void TeamStorage::ReleaseSharedStream() {
    Shared().reset();
}

int32_t TeamStorage::StoreTeam() {
    LogInfo("TeamStorage::StoreTeam()\n");
    Close();
    SharedBuffer& out = *Shared();
    out.Rewind();
    WriteInt32(out, kStartSignature);
    GamePlayer* player = TeamStoragePlayer();
    if (!player || !player->MinimalSaveState(out)) {
        out.Rewind();
        return 0;
    }
    WriteInt32(out, kEndSignature);
    // A copy of the bytes: the previous block's borrowing mode must not carry over.
    m_mode = 0;
    return AttachMemory(out.Data(), out.Size());
}

int32_t TeamStorage::RestoreTeam() {
    LogInfo("TeamStorage::RestoreTeam()\n");
    if (!IsOpen()) return 0;
    Seek(0, 0);
    MemoryStream in;
    in.Write(GetData(), GetSize());
    int32_t signature = 0;
    if (!ReadInt32(in, signature) || signature != kStartSignature) {
        LogError(kStartDamaged.Text(), signature, kStartSignature);
        return 0;
    }
    GamePlayer* player = TeamStoragePlayer();
    if (player) DeleteTeam(*player);
    if (!player || !player->MinimalLoadState(in)) {
        LogError("%s", kReadError.Text());
        return 0;
    }
    signature = 0;
    if (!ReadInt32(in, signature) || signature != kEndSignature) {
        LogError(kEndDamaged.Text(), signature, kEndSignature);
        return 0;
    }
    GamePointer::ResolvePending();
    Close();

    EngineList pilots;
    if (!player->CollectPilots(pilots)) return 0;
    // The scripts find each pilot again under a global of its own: set through the script interface, never
    // by running text made of the pilots' names.
    CrewHooks& hooks = CrewHooks::Get();
    if (ShipCarcass* mothership = player->GetMothership()) {
        if (GameObject* pilot = mothership->GetPilot())
            hooks.SetScriptPilotGlobal("BasePilot", pilot->GetObjectUniqID());
    }
    for (int32_t i = 0; i < pilots.Count(); ++i) {
        auto* pilot = static_cast<GamePilot*>(pilots.GetAt(i));
        String global("pilot_");
        pilot->GetName().ToString().AppendTo(global);
        hooks.SetScriptPilotGlobal(global.Text(), pilot->GetObjectUniqID());
    }
    return 1;
}

int TeamStorage::SaveToStream(OutputStream& stream) {
    int result = StoreTeam();
    const int32_t size = IsOpen() ? GetSize() : 0;
    result &= WriteInt32(stream, size);
    if (size > 0) result &= stream.Write(GetData(), size);
    return result;
}

int TeamStorage::LoadFromStream(InputStream& stream) {
    Close();
    int32_t size = 0;
    if (!ReadInt32(stream, size) || size < 0) return 0;
    // Read in steps, so that a damaged count allocates no more than the stream holds.
    std::vector<uint8_t> block;
    uint8_t chunk[4096];
    for (int32_t left = size; left > 0;) {
        const int32_t step =
            left < static_cast<int32_t>(sizeof chunk) ? left : static_cast<int32_t>(sizeof chunk);
        if (!stream.Read(chunk, step)) return 0;
        block.insert(block.end(), chunk, chunk + step);
        left -= step;
    }
    m_mode = 0;
    return AttachMemory(block.data(), size);
}
