#include "crew/GamePlayer.h"

#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "crew/ShipFlight.h"
#include "crew/teams/ShipGroup.h"
#include "gui/GUIStandartColors.h"
#include "world/BigCarcass.h"

namespace {

constexpr Cp1251Literal kNoGroup("GamePlayer::GetGroup() - у игрока нет группы!\n");

}  // namespace

void GamePlayer::InitPlayerTeam() {
    SetName("Player");
    CreateGroup("PlayerGroup");
}

ShipGroup* GamePlayer::GetGroup() {
    ShipGroup* group = FindGroup(InternedString("PlayerGroup"));
    if (!group) LogError("%s", kNoGroup.Text());
    return group;
}

BigShip* GamePlayer::GetMothership() {
    ShipGroup* group = GetGroup();
    ShipFlight* flight = group ? group->FindFlight(InternedString("Mothership")) : nullptr;
    if (!flight) return nullptr;
    for (auto walk = flight->ShipsBegin(); !walk.Equals(ShipFlight::ShipsEnd()); walk.Next())
        if (auto* ship = RTTI_cast<BigShip>(walk.GetShip())) return ship;
    return nullptr;
}

ColorValue GamePlayer::GetGroupColourName(int32_t index) {
    String name("ColorGroupNoSelect");
    if (index == 0) {
        name = String("ColorGroupBase");
    } else if (index >= 1 && index <= 6) {
        name.Format("ColorGroup%d", index);
    }
    return GUIStandartColors::Instance().GetColor(name.Text());
}
