#pragma once
// Pilots as the labels, teams and flights see them until pilots are built: a name key for the labels, the
// ship the pilot flies, the flight the pilot belongs to, the perks a team asks about and the cached at-base
// state that the team's pilot list sets. Main thread only.
#include <cstdint>
#include <vector>

#include "core/InternedString.h"
#include "core/String.h"
#include "crew/PilotAI.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"

class Command;
class GameTeam;
class ShipCarcass;
class ShipFlight;
class ShipGroup;

class GamePilot : public GameObject {
public:
    static constexpr int32_t kClassID = 62;

    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The pilot's live ship; null when it has none or the ship is marked deleted.
    ShipCarcass* GetShip() const;
    // The pilot's flight; null when it has none or the flight is marked deleted.
    ShipFlight* GetFlight() const;
    // The group of the pilot's flight, or null.
    ShipGroup* GetGroup() const;
    // 1 when the pilot has no live ship (a ship docked in a carrier counts once carriers exist).
    int32_t IsInBase() const;
    // Whether the perk set holds the perk.
    bool HasPerk(const InternedString& perk) const;
    // Whether the pilot's group belongs to the team: the team's name against the name of the live team of
    // the pilot's group (the null name when there is none).
    static bool IsInTeam(const GamePilot* pilot, const GameTeam& team);
    // The pilot's AI.
    PilotAI& GetAI() { return m_ai; }
    // What a ship asks of the pilot object behind it (a GamePilot; anything else answers 0): whether it is
    // in base, and the command offered to its AI.
    static int32_t IsInBaseOf(GameObject& pilot);
    static int32_t OfferCommand(GameObject& pilot, const Command& command);

    String name;  // localisation key of the name the labels show
    GamePointer ship;
    GamePointer flight;
    std::vector<InternedString> perks;
    // The at-base state the station screens read (3: in the carrier) and whether it must be worked out
    // again.
    int32_t atBaseState = 0;
    int32_t recomputeAtBase = 1;

private:
    PilotAI m_ai;
};
