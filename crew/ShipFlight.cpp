#include "crew/ShipFlight.h"

#include "crew/GamePilot.h"

namespace {

struct CachedNames {
    InternedString player;
    InternedString playerGroup;
    InternedString mothership;
};

CachedNames& Names() {
    static CachedNames names;
    return names;
}

void Create(InternedString& handle, const char* text) {
    if (handle.IsNull()) handle = InternedString(text);
}

}  // namespace

ShipFlight* ShipFlight::OfPilot(GameObject* pilot) {
    ShipFlight* flight = pilot ? static_cast<GamePilot*>(pilot)->flight : nullptr;
    return flight && !flight->IsDeleted() ? flight : nullptr;
}

void ShipFlight::InitCachedNames() {
    CachedNames& names = Names();
    Create(names.player, "Player");
    Create(names.playerGroup, "PlayerGroup");
    Create(names.mothership, "Mothership");
}

void ShipFlight::ReleaseCachedNames() {
    CachedNames& names = Names();
    names.player.Release();
    names.playerGroup.Release();
    names.mothership.Release();
}

const InternedString& ShipFlight::PlayerName() {
    return Names().player;
}
const InternedString& ShipFlight::PlayerGroupName() {
    return Names().playerGroup;
}
const InternedString& ShipFlight::MothershipName() {
    return Names().mothership;
}
