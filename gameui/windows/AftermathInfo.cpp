#include "gameui/windows/AftermathInfo.h"

#include "core/EngineList.h"
#include "core/Log.h"
#include "core/Stream.h"
#include "core/String.h"
#include "crew/GamePilot.h"
#include "crew/teams/GameTeam.h"

namespace {

int SavePoints(OutputStream& stream, const std::map<std::string, float>& points, const char* error) {
    int ok = WriteInt32(stream, static_cast<int32_t>(points.size()));
    for (const auto& [name, value] : points) {
        const int entry = String(name.c_str()).WriteToStream(stream) && WriteFloat(stream, value);
        if (!entry) LogError("%s", error);
        ok = entry && ok;
    }
    return ok;
}

int LoadPoints(InputStream& stream, std::map<std::string, float>& points, const char* error) {
    int32_t count = 0;
    if (!ReadInt32(stream, count) || count < 0) {
        LogError("%s", error);
        return 0;
    }
    // Entries are read one at a time, so a forged count ends with the stream's bytes.
    for (int32_t i = 0; i < count; ++i) {
        String name;
        float value = 0.0f;
        if (!name.ReadFromStream(stream) || !ReadFloat(stream, value)) {
            LogError("%s", error);
            return 0;
        }
        points[name.Text()] = value;
    }
    return 1;
}

}  // namespace

void AftermathInfo::BeginLevel(GameTeam* playerTeam, int32_t money) {
    if (!playerTeam) return;
    block[kStocksIncome] = 0;
    block[kPiratesBounty] = 0;
    for (int32_t field = kRookieSum; field <= kCaptainCount; ++field) block[field] = 0;
    block[kMoneyAtStart] = money;
    EngineList pilots;
    playerTeam->CollectPilots(pilots);
    for (int32_t i = 0; i < pilots.Count(); ++i) {
        auto* pilot = static_cast<GamePilot*>(pilots.GetAt(i));
        startPoints[pilot->GetName().Text()] = pilot->points.Get();
    }
}

int AftermathInfo::SaveState(OutputStream& stream) {
    int ok = 1;
    for (int32_t value : block) ok = WriteInt32(stream, value) && ok;
    if (!ok) {
        LogError("Ошибка сохранения AftermathInfo!\n");
        return 0;
    }
    ok = SavePoints(stream, endPoints,
                    "Ошибка сохранения информации о пилотах end_pilots_points_info AftermathInfo!\n") &&
         ok;
    ok = SavePoints(stream, startPoints,
                    "Ошибка сохранения информации о пилотах start_pilots_points_info AftermathInfo!\n") &&
         ok;
    return ok;
}

int AftermathInfo::LoadState(InputStream& stream) {
    startPoints.clear();
    endPoints.clear();
    std::array<int32_t, kFieldCount> read{};
    for (int32_t& value : read) {
        if (!ReadInt32(stream, value)) {
            LogError("Ошибка загрузки AftermathInfoStruct!\n");
            return 0;
        }
    }
    block = read;
    return LoadPoints(stream, endPoints,
                      "Ошибка загрузки информации о пилотах end_pilots_points_info AftermathInfo!\n") &&
           LoadPoints(stream, startPoints,
                      "Ошибка загрузки информации о пилотах start_pilots_points_info AftermathInfo!\n");
}
