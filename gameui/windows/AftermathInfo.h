#pragma once
// The aftermath record: what the last mission changed for the player (money before and after, the bounty for
// destroyed pirates, the stocks income, each pilot's free points at the level's start and the mission's end),
// and the mission figures the station reads (the highest mission level reached, the next-level flag). One
// instance, owned by the Game; saved with the game interface's section and behind the team of a save made
// between missions. Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "core/Serializable.h"

class GamePlayer;
class GameTeam;

class AftermathInfo : public Storable {
public:
    // The Game's record, which the game puts in place when it is made (and takes away when it goes); the
    // windows read it from here. Null without a game.
    static AftermathInfo* Get();
    static void Install(AftermathInfo* record);

    // The fields of the fixed block of the stream form, in their order.
    enum Field : int32_t {
        kMoneyAtStart,
        kMoneyAtEnd,
        kStocksIncome,
        kPiratesBounty,
        kReserved,
        kMissionValue,
        kHighestMissionValue,  // the highest mission level reached, which the station's shop scripts get
        kFinished,
        kNotResult1,
        kRookieSum,
        kToughSum,
        kCaptainSum,
        kRookieCost,
        kToughCost,
        kCaptainCost,
        kRookieCount,
        kToughCount,
        kCaptainCount,
        kFieldCount
    };

    // A level is set to load: with a player team, the income and bounty figures are zeroed, the money at the
    // start taken from the player and each team pilot's free points noted (other names stay).
    void BeginLevel(GameTeam* playerTeam, int32_t money);
    // The mission's end: with a player team, the record is finished, the highest mission level raised to the
    // mission's level, the money at the end taken, the mission's value copied, whether the result (the exit
    // code) is not 1 noted and each team pilot's free points kept as his end points.
    void EndMission(GameTeam* playerTeam, int32_t money, int32_t exitCode, int32_t missionLevel,
                    int32_t missionValue);
    // The bounty for the ships the player's pilots destroyed, counted from the player's records (which it
    // consumes) with the script's "CostOfHead" and paid to the player, once: until the next level starts the
    // same total comes back without paying again. The three pirate ranks get their counts and sums.
    int32_t GetPiratesBounty(GamePlayer* player);
    // The income of the stocks (the destroyed ship the script's "StocksName" names) by the script's
    // "CostOfStocks", paid once like the bounty; 0 without such a record.
    int32_t GetStocksIncome(GamePlayer* player);
    // The free points the team's pilot of that name gained between the level's start and the mission's end
    // (each truncated); 0 when no team pilot has that name.
    int32_t GetPointsGained(GameTeam* team, const char* name) const;

    // The fixed block, then the end points and the start points (count, then name and value per entry in
    // name order); 1 only when every part was written.
    int SaveState(OutputStream& stream) override;
    // Both maps are emptied first; a negative count or an entry the stream does not hold fails the load. 1
    // only when every part was read.
    int LoadState(InputStream& stream) override;

    std::array<int32_t, kFieldCount> block{};
    // Whether the mission just completed continues with another level (not saved).
    int32_t nextLevel = 0;
    std::map<std::string, float> startPoints;
    std::map<std::string, float> endPoints;
};
