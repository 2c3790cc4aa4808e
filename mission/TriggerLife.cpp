/*
 * Polls objects, flights, pilots, a countdown and the mothership's stores, and turns what it finds
 * into trigger states and events. Targets are looked up anew through Live at each evaluation, and
 * a null answer is taken as the target being gone; the kinds differ in whether that fires, ends or
 * merely delays them. The place of SetInactive(1) matters: before Report, an activation made
 * during the event can stand; after it, the trigger ends switched off. Each load reads the fields
 * in the order its save wrote them.
 */
#include "mission/TriggerLife.h"

#include "core/Log.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/actions/Action.h"
#include "crew/actions/ActionSets.h"
#include "crew/teams/TeamManager.h"
#include "mission/TriggerVolume.h"
#include "render/SceneNode.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"
#include "world/ShipCarcass.h"

using TriggerSupport::Live;

namespace {

// Null while there is no team manager; the item kinds then take the item as not held.
GamePlayer* TriggerLifePlayer() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

}  // namespace

// m_inactive is not consulted and the trigger does not switch itself off, so the event goes out
// again at every tick for as long as the target is gone.
int32_t TriggerObjectAlive::UpdateTriggerState(float) {
    if (!Live(target)) {
        m_state = 2;
        Report(kEventInsideVolume);
    }
    return 1;
}

// Lets go of the counted pointer before the base part runs, so a trigger in the trash does not
// hold on to its target. TriggerObjectDied inherits this.
void TriggerObjectAlive::OnDelete() {
    target.Release();
    Trigger::OnDelete();
}

int TriggerObjectAlive::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    return target.Save(stream) && ok;
}

int TriggerObjectAlive::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && GamePointer::LoadFromStream(stream, target);
}

int32_t TriggerObjectDied::UpdateTriggerState(float) {
    if (m_inactive) return 0;
    GameObject* watched = Live(target);
    if (!watched) {
        // State 1 means the death was already told, so a second report is held back.
        if (m_state == 1) return 0;
        m_state = 1;
        SetInactive(1);
        Report(kEventObjectDied);
        return 1;
    }
    SceneNode* node = watched->GetSceneNode();
    if (!node) {
        LogError("TriggerObjectDied('%s')::UpdateTriggerState - targetObject('%s')->GetMesh() == NULL!!!",
                 GetNameText(), watched->GetNameText());
        return 0;
    }
    // Refreshed at each tick while the target lives, because the position cannot be asked for once
    // it is gone. After the death it holds the place seen at the last tick before, up to half a
    // second old.
    lastPosition = node->GetLocal().position;
    return 1;
}

void TriggerObjectDied::SetInactive(int32_t flag) {
    // Switching off is always accepted. Switching on with the target gone stores 1 instead, since
    // the next tick would otherwise find a death at once.
    if (flag != 0 || Live(target)) {
        m_inactive = flag;
        return;
    }
    m_inactive = 1;
}

int TriggerObjectDied::SaveState(OutputStream& stream) {
    int ok = TriggerObjectAlive::SaveState(stream);
    return WriteVec3(stream, lastPosition) && ok;
}

int TriggerObjectDied::LoadState(InputStream& stream) {
    return TriggerObjectAlive::LoadState(stream) && ReadVec3(stream, lastPosition);
}

// The flight counts as dead when it is gone, has no ships, or has no ship with a pilot. In state 1
// the ships are no longer counted, and only the loss of the flight itself can fire.
int32_t TriggerFlightDied::UpdateTriggerState(float) {
    if (m_inactive) return 0;
    auto* watched = RTTI_cast<ShipFlight>(Live(flight));
    bool died = !watched;
    if (!died && m_state != 1) {
        const int32_t count = watched->GetShipCount();
        died = count == 0;
        // A flight whose ships all lost their pilots counts as destroyed.
        bool piloted = false;
        // Stops at the first pilot found: of three ships with a pilot only in the second, i = 1
        // settles it and the third is not asked. Empty ship slots are passed over.
        for (int32_t i = 0; i < count && !piloted; ++i) {
            ShipCarcass* ship = watched->GetShipByNumber(i);
            piloted = ship && ship->GetPilot();
        }
        died = died || !piloted;
    }
    if (died) {
        m_state = 1;
        SetInactive(1);
        Report(kEventFlightDied);
    }
    return 1;
}

void TriggerFlightDied::SetInactive(int32_t flag) {
    // Only the flight's existence is tested here; a flight that exists without pilots can be
    // activated, and the ship count is left to the next tick.
    if (flag != 0 || Live(flight)) {
        m_inactive = flag;
        return;
    }
    m_inactive = 1;
}

void TriggerFlightDied::SetFlight(GameObject* newFlight) {
    if (newFlight) flight.Set(newFlight);
}

void TriggerFlightDied::OnDelete() {
    flight.Release();
    Trigger::OnDelete();
}

int TriggerFlightDied::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    ok = flight.Save(stream) && ok;
    // A zero vector holds a place in the saved record. LoadState reads it and throws it away;
    // dropping it on one side only would shift everything read after it.
    return WriteVec3(stream, Vec3::Zero) && ok;
}

int TriggerFlightDied::LoadState(InputStream& stream) {
    Vec3 reserved;
    return Trigger::LoadState(stream) && GamePointer::LoadFromStream(stream, flight) &&
           ReadVec3(stream, reserved);
}

int32_t TriggerOnTime::UpdateTriggerState(float dt) {
    if (m_inactive) return 0;
    remaining -= dt;
    // The test comes at whole ticks, so the timer can be late by less than one: 1.2 s left runs
    // 0.7, 0.2, -0.3 and fires at the third tick, after 1.5 s. The first countdown uses remaining
    // as it was set; period is not looked at until the timer fires.
    if (remaining > 0.0f) return 0;
    // Switched off before the report, so a handler or script can start the timer again from within
    // the event and that activation stands.
    SetInactive(1);
    Report(kEventTimer);
    // Refilled after the report, so a period changed during the event already counts for the next
    // run, while a remaining set there is overwritten.
    remaining = period;
    return 1;
}

void TriggerOnTime::OnDelete() {
    target.Release();
    Trigger::OnDelete();
}

int TriggerOnTime::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    ok = target.Save(stream) && ok;
    ok = WriteVec3(stream, destination) && ok;
    ok = WriteFloat(stream, period) && ok;
    ok = WriteFloat(stream, remaining) && ok;
    return WriteInt32(stream, timerTag) && ok;
}

int TriggerOnTime::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && GamePointer::LoadFromStream(stream, target) &&
           ReadVec3(stream, destination) && ReadFloat(stream, period) && ReadFloat(stream, remaining) &&
           ReadInt32(stream, timerTag);
}

int32_t TriggerOnHealth::UpdateTriggerState(float) {
    if (m_inactive) return 0;
    auto* carcass = RTTI_cast<AbstractModule>(Live(target));
    if (!carcass) {
        // A destroyed target has fallen below any threshold.
        m_state = 1;
        // With belowFlag 1 the loss is reported like a fall below the threshold. With any other
        // value the trigger ends in state 1 without an event, since a dead target cannot climb to
        // it.
        if (belowFlag == 1) Report(kEventOnHealth);
        SetInactive(1);
        LogInfo("TriggerOnHealth::UpdateTriggerState - targetObject is dead (health=%i,Flag=%i)\n",
                static_cast<int>(threshold), belowFlag);
        return 1;
    }
    const float health = carcass->GetCurrentHitPoints();
    // Both comparisons include the threshold: at 500, exactly 500 hit points fire with belowFlag 1
    // and with belowFlag 0. Other flag values never fire on a living target.
    const bool met = belowFlag == 1 ? health <= threshold : (belowFlag == 0 && health >= threshold);
    if (!met) return 1;
    m_state = 1;
    Report(kEventOnHealth);
    SetInactive(1);
    return 1;
}

void TriggerOnHealth::OnDelete() {
    target.Release();
    Trigger::OnDelete();
}

int TriggerOnHealth::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    ok = target.Save(stream) && ok;
    ok = WriteFloat(stream, threshold) && ok;
    return WriteInt32(stream, belowFlag) && ok;
}

int TriggerOnHealth::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && GamePointer::LoadFromStream(stream, target) &&
           ReadFloat(stream, threshold) && ReadInt32(stream, belowFlag);
}

void TriggerOnPilot::OnDelete() {
    target.Release();
    Trigger::OnDelete();
}

int TriggerOnPilot::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    return target.Save(stream) && ok;
}

int TriggerOnPilot::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && GamePointer::LoadFromStream(stream, target);
}

int32_t TriggerOnPilotIntoBase::UpdateTriggerState(float) {
    if (m_inactive) return 0;
    auto* pilot = RTTI_cast<GamePilot>(Live(target));
    // A pilot who is gone does not end the trigger; it stays active and silent.
    if (pilot && pilot->IsInBase() == 1) {
        m_state = 1;
        Report(kEventOnPilotIntoBase);
        SetInactive(1);
    }
    return 1;
}

int32_t TriggerOnUseSpecial::UpdateTriggerState(float) {
    if (m_inactive) return 0;
    auto* pilot = RTTI_cast<GamePilot>(Live(target));
    if (!pilot) return 1;
    // Use is recognised by its trace: a running recharge timer. Timers of 0, 0 and 12.5 sum to
    // 12.5 and fire. An ability already recharging at activation fires at the first tick, and a
    // recharge that starts and ends between two ticks goes unseen.
    float recharging = 0.0f;
    for (const auto& [type, action] : pilot->GetAbilities().GetActions())
        if (action) recharging += action->GetRechargeTimer();
    if (recharging > 0.0f) {
        m_state = 1;
        Report(kEventOnUseSpecial);
        SetInactive(1);
    }
    return 1;
}

int32_t TriggerItemInInventory::UpdateTriggerState(float) {
    const int32_t held = Holds();
    // presentFlag 1 copies the answer, any other value inverts it: an item held gives 1 or 0, a
    // missing one 0 or 1. The switch is not consulted.
    m_state = presentFlag == 1 ? held : (held ? 0 : 1);
    return 1;
}

int32_t TriggerItemInInventory::Holds() {
    GamePlayer* player = TriggerLifePlayer();
    GameModules::Inventory* hold = player ? player->GetMothershipInventory() : nullptr;
    // Index 0 is a valid find, hence >= 0. Without a player or a hold the answer is 0, which the
    // inverted flag turns into state 1.
    return hold && hold->FindItemIndex(itemName.Text()) >= 0 ? 1 : 0;
}

int TriggerItemInInventory::SaveState(OutputStream& stream) {
    int ok = Trigger::SaveState(stream);
    ok = itemName.WriteToStream(stream) && ok;
    return WriteInt32(stream, presentFlag) && ok;
}

int TriggerItemInInventory::LoadState(InputStream& stream) {
    return Trigger::LoadState(stream) && itemName.ReadFromStream(stream) && ReadInt32(stream, presentFlag);
}

// Replaces only the question of where to look; the evaluation and the saved record stay those of
// TriggerItemInInventory. Without a player or a hangar the answer is 0.
int32_t TriggerItemInHungar::Holds() {
    GamePlayer* player = TriggerLifePlayer();
    BigShipHangar* hangar = player ? player->GetMothershipHangar() : nullptr;
    return hangar && hangar->HasShipNamed(InternedString(itemName.Text())) ? 1 : 0;
}
