/*
 * Keeps the figures of the last mission in a fixed block of integers and two maps of pilot points
 * keyed by pilot name. BeginLevel notes the state before a level, EndMission the state after it,
 * and GetPointsGained compares the two maps. GetPiratesBounty and GetStocksIncome turn the
 * player's records of destroyed ships into credits through script calls, and a nonzero figure in
 * the block marks a payment as done. SaveState and LoadState must handle the block, the end points
 * and the start points in the same order.
 */
#include "gameui/windows/AftermathInfo.h"

#include <algorithm>
#include <vector>

#include "core/CheckedNumbers.h"
#include "core/EngineList.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "core/String.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/teams/GameTeam.h"
#include "world/ScriptParam.h"

namespace {

// A pilot's entry that cannot be written is logged and the next one follows: the points are no reason to
// lose the rest of the game.
void SavePoints(OutputStream& stream, const std::map<std::string, float>& points, const char* error) {
    // The count goes first because LoadPoints uses it to know how many pairs of name and value
    // follow.
    if (!WriteInt32(stream, static_cast<int32_t>(points.size()))) LogError("%s", error);
    for (const auto& [name, value] : points)
        if (!String(name.c_str()).WriteToStream(stream) || !WriteFloat(stream, value)) LogError("%s", error);
}

// An entry that cannot be read is logged and kept as far as it was read. Once the stream has ended, or an
// entry failed without moving it (a stream refuses a read its bytes cannot fill whole), no further entry can
// be read: the rest of a forged count is not walked.
void LoadPoints(InputStream& stream, std::map<std::string, float>& points, const char* error) {
    int32_t count = 0;
    if (!ReadInt32(stream, count)) LogError("%s", error);
    for (int32_t i = 0; i < count; ++i) {
        const int start = stream.GetPosition();
        String name;
        float value = 0.0f;
        // The value is read only after its name was read, so a failed name leaves 0 as the value.
        // The entry is stored either way, and a repeated name overwrites the earlier value.
        const int nameRead = name.ReadFromStream(stream);
        const int valueRead = nameRead && ReadFloat(stream, value);
        points[name.Text()] = value;
        if (valueRead) continue;
        LogError("%s", error);
        if (stream.GetPosition() == start || StreamBytesLeft(stream) <= 0) return;
    }
}

// The name of the ships the script counts as stocks; empty for none.
String StocksName() {
    // The last argument is the number of values the script function takes, which matches the
    // pushes before Execute elsewhere here. The name comes back as result 1.
    ScriptParam call(1, "StocksName", 0);
    call.Execute();
    return call.GetString(1);
}

AftermathInfo* g_record = nullptr;

}  // namespace

AftermathInfo* AftermathInfo::Get() {
    return g_record;
}

// Only the pointer is swapped: the previous record is not deleted, and null takes the record away.
void AftermathInfo::Install(AftermathInfo* record) {
    g_record = record;
}

void AftermathInfo::BeginLevel(GameTeam* playerTeam, int32_t money) {
    if (!playerTeam) return;
    // Zeroing these two figures lets the next bounty and income be paid, since both getters treat
    // a nonzero figure as already settled. The highest mission value is left alone and so carries
    // over from level to level.
    block[kStocksIncome] = 0;
    block[kPiratesBounty] = 0;
    // The loop relies on the nine rank fields, sums, costs and counts, standing side by side in
    // the enum.
    for (int32_t field = kRookieSum; field <= kCaptainCount; ++field) block[field] = 0;
    block[kMoneyAtStart] = money;
    EngineList pilots;
    playerTeam->CollectPilots(pilots);
    for (int32_t i = 0; i < pilots.Count(); ++i) {
        auto* pilot = static_cast<GamePilot*>(pilots.GetAt(i));
        startPoints[pilot->GetName().Text()] = pilot->points.Get();
    }
}

void AftermathInfo::EndMission(GameTeam* playerTeam, int32_t money, int32_t exitCode, int32_t missionLevel,
                               int32_t missionValue) {
    if (!playerTeam) return;
    block[kFinished] = 1;
    // The figure never falls here: with 5 held, a mission of level 3 leaves 5 and one of level 7
    // makes it 7. GetStocksIncome hands it to the script, so the mission just finished counts only
    // once this has run.
    block[kHighestMissionValue] = std::max(block[kHighestMissionValue], missionLevel);
    block[kMoneyAtEnd] = money;
    block[kMissionValue] = missionValue;
    block[kNotResult1] = exitCode != 1;
    EngineList pilots;
    playerTeam->CollectPilots(pilots);
    for (int32_t i = 0; i < pilots.Count(); ++i) {
        auto* pilot = static_cast<GamePilot*>(pilots.GetAt(i));
        endPoints[pilot->GetName().Text()] = pilot->points.Get();
    }
}

int32_t AftermathInfo::GetPiratesBounty(GamePlayer* player) {
    // A total of 0 does not count as settled, so the next call goes through the records again.
    // Without a player nothing is counted or paid.
    if (block[kPiratesBounty] != 0 || !player) return block[kPiratesBounty];
    static const char* const kRanks[] = {"PirateRookie", "PirateTough", "PirateCaptain"};
    // The counts are added up below, so they have to start from zero on each pass.
    for (int32_t rank = 0; rank < 3; ++rank) block[kRookieCount + rank] = 0;
    int32_t total = 0;
    for (const GamePlayer::DestroyedShips& record : player->GetDestroyedShips()) {
        ScriptParam call(1, "CostOfHead", 1);
        call.PushString(record.ship.Text());
        call.Execute();
        const int32_t perHead = call.GetInteger(1);
        // The rank is an offset into the three groups of fields. Three ships named PirateTough at
        // 200 a head match rank 1 and give kToughCount 3, kToughCost 200 and kToughSum 600.
        for (int32_t rank = 0; rank < 3; ++rank) {
            if (!record.ship.EqualsText(kRanks[rank])) continue;
            block[kRookieCount + rank] += record.count;
            block[kRookieCost + rank] = perHead;
            block[kRookieSum + rank] = perHead * record.count;
        }
        // Ships of no pirate rank count towards the total as well, though no rank field shows
        // them.
        total += perHead * record.count;
    }
    // The stocks' record stays for the stocks income, which would otherwise never find it.
    const String stocks = StocksName();
    // With no stocks name every record is dropped; otherwise only the records of that ship
    // survive. This has to follow the loop above, which reads them all.
    std::erase_if(player->GetDestroyedShips(), [&stocks](const GamePlayer::DestroyedShips& record) {
        return stocks.IsEmpty() || !record.ship.EqualsText(stocks.Text());
    });
    block[kPiratesBounty] = total;
    player->SetCredits(player->GetCredits() + total);
    return total;
}

int32_t AftermathInfo::GetStocksIncome(GamePlayer* player) {
    // As with the bounty, a nonzero income has been paid and is only reported again.
    if (block[kStocksIncome] != 0 || !player) return block[kStocksIncome];
    const String stocks = StocksName();
    if (stocks.IsEmpty()) return 0;
    std::vector<GamePlayer::DestroyedShips>& records = player->GetDestroyedShips();
    for (auto record = records.begin(); record != records.end(); ++record) {
        if (!record->ship.EqualsText(stocks.Text())) continue;
        // The script works out the income from three numbers in this order: the ships destroyed,
        // the highest mission level and the value kept in the record.
        ScriptParam cost(1, "CostOfStocks", 3);
        cost.PushNumber(static_cast<float>(record->count));
        cost.PushNumber(static_cast<float>(block[kHighestMissionValue]));
        cost.PushNumber(record->value);
        cost.Execute();
        block[kStocksIncome] = cost.GetInteger(1);
        player->SetCredits(player->GetCredits() + block[kStocksIncome]);
        // The erase invalidates the iterator, so the loop must end here. It also comes after the
        // last use of the record, and only the first matching record is taken.
        records.erase(record);
        break;
    }
    return block[kStocksIncome];
}

// The name has to belong to a pilot now in the team; an entry in the maps alone is not enough. A
// pilot with no start entry, such as one who joined during the mission, has all his end points
// counted as gained.
int32_t AftermathInfo::GetPointsGained(GameTeam* team, const char* name) const {
    if (!team || !name) return 0;
    EngineList pilots;
    team->CollectPilots(pilots);
    for (int32_t i = 0; i < pilots.Count(); ++i) {
        const std::string pilot = static_cast<GamePilot*>(pilots.GetAt(i))->GetName().Text();
        if (pilot != name) continue;
        const auto end = endPoints.find(pilot);
        const auto start = startPoints.find(pilot);
        // Points are floats a script can make as large as it likes, and the tables come from saved games.
        const int32_t gained = end != endPoints.end() ? CheckedInt32(end->second, "GetPointsGained: end") : 0;
        const int32_t had =
            start != startPoints.end() ? CheckedInt32(start->second, "GetPointsGained: start") : 0;
        // Both sides are cut to whole points before subtracting: 2.7 at the start and 5.2 at the
        // end give 5 - 2 = 3. The start is widened to 64 bits before the minus sign because the
        // lowest 32-bit value has no positive counterpart.
        return CheckedSum(gained, -static_cast<int64_t>(had), "GetPointsGained");
    }
    return 0;
}

int AftermathInfo::SaveState(OutputStream& stream) {
    int ok = 1;
    // The write stands before the && so that each field is still attempted after one has failed.
    for (int32_t value : block) ok = WriteInt32(stream, value) && ok;
    if (!ok) {
        LogError("Ошибка сохранения AftermathInfo!\n");
        return 0;
    }
    SavePoints(stream, endPoints,
               "Ошибка сохранения информации о пилотах end_pilots_points_info AftermathInfo!\n");
    SavePoints(stream, startPoints,
               "Ошибка сохранения информации о пилотах start_pilots_points_info AftermathInfo!\n");
    return 1;
}

int AftermathInfo::LoadState(InputStream& stream) {
    startPoints.clear();
    endPoints.clear();
    // The block is read into a copy and taken over only when complete, so a short stream leaves
    // the old figures in place. The two maps are already empty by then.
    std::array<int32_t, kFieldCount> read{};
    for (int32_t& value : read) {
        if (!ReadInt32(stream, value)) {
            LogError("Ошибка загрузки AftermathInfoStruct!\n");
            return 0;
        }
    }
    block = read;
    // The end points come first, as SaveState wrote them; swapping the two calls would exchange
    // the maps without any error.
    LoadPoints(stream, endPoints,
               "Ошибка загрузки информации о пилотах end_pilots_points_info AftermathInfo!\n");
    LoadPoints(stream, startPoints,
               "Ошибка загрузки информации о пилотах start_pilots_points_info AftermathInfo!\n");
    return 1;
}
