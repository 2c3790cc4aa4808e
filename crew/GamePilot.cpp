#include "crew/GamePilot.h"

#include <algorithm>

#include "crew/ShipFlight.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "world/ShipCarcass.h"

ShipCarcass* GamePilot::GetShip() const {
    return RTTI_cast<ShipCarcass>(ship.Get());
}

ShipFlight* GamePilot::GetFlight() const {
    return RTTI_cast<ShipFlight>(flight.Get());
}

ShipGroup* GamePilot::GetGroup() const {
    ShipFlight* live = GetFlight();
    return live ? live->GetGroup() : nullptr;
}

int32_t GamePilot::IsInBase() const {
    return GetShip() ? 0 : 1;
}

bool GamePilot::HasPerk(const InternedString& perk) const {
    return !perk.IsNull() && std::find(perks.begin(), perks.end(), perk) != perks.end();
}

bool GamePilot::IsInTeam(const GamePilot* pilot, const GameTeam& team) {
    ShipGroup* group = pilot ? pilot->GetGroup() : nullptr;
    GameTeam* owner = group ? group->GetOwner() : nullptr;
    return (owner ? owner->GetName() : InternedString::Null()) == team.GetName();
}

int32_t GamePilot::IsInBaseOf(GameObject& pilot) {
    auto* live = RTTI_cast<GamePilot>(&pilot);
    return live ? live->IsInBase() : 0;
}

int32_t GamePilot::OfferCommand(GameObject& pilot, const Command& command) {
    auto* live = RTTI_cast<GamePilot>(&pilot);
    return live ? live->GetAI().PostCommand(command) : 0;
}
