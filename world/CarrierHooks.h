#pragma once
// What carriers' hangars and the fighters they carry ask of the libraries above the world: the game's hangar
// doors, the player's mothership, the pilots and their flights, the rescue pod and the camera. The module
// library, the crew and the game install their answers in turn at start-up, each deriving from the one below;
// until then the defaults below give the neutral answer (no mothership, no pilot side, no flight, no pod).
//
// Main thread only.
#include <cstdint>

class BaseCarcass;
class GameObject;
class ShipCarcass;
class ShipFlight;

class CarrierHooks {
public:
    virtual ~CarrierHooks() = default;

    // The installed hooks, or the defaults.
    static CarrierHooks& Get();
    // null: back to the defaults. The caller keeps ownership.
    static void Install(CarrierHooks* hooks);

    // The object database's flag that shows signs over pilotless hulls.
    virtual int32_t ShowNullCarcassMarkers() { return 0; }
    // The game: the carrier's hangar doors open for the coming launch.
    virtual void RequestHangarDoorsOpen() {}

    // The player: whether the carrier is the player's mothership; how many of the player team's pilots fly
    // to a hangar (their AI's strategy is ComeToHangar); and sending those back to their default strategy.
    virtual int32_t IsPlayerMothership(const BaseCarcass& carrier) { return 0; }
    virtual int32_t CountPlayerPilotsComingToHangar() { return 0; }
    virtual void RecallPlayerPilotsComingToHangar() {}

    // Pilots: whether the pilot's side is "Player"; the in-base answer set directly (it holds until the
    // pilot's ship changes).
    virtual int32_t IsPlayerSide(GameObject& pilot) { return 0; }
    virtual void SetPilotInBase(GameObject& pilot, int32_t state) {}
    // Flights: a message {kind, value} to the flight.
    virtual void SendFlightMessage(ShipFlight& flight, int32_t kind, uint32_t value) {}
    // The pilot's member record in its flight: role 4 (docked) keeping the role before it, unless it is 4
    // already; and the role before it back.
    virtual void SetDockedRole(GameObject& pilot) {}
    virtual void RestoreRole(GameObject& pilot) {}

    // The pilot's fate when its ship is destroyed. The flight lead passes from a dead leader of another side
    // than the player's to the next member, with its AI. The pilot leaves its flight for the player team's
    // pool; or, for another side, for a new flight of its group.
    virtual void PassFlightLead(GameObject& deadPilot) {}
    virtual void ReturnPilotToPlayerPool(GameObject& pilot) {}
    virtual void MovePilotToNewFlight(GameObject& pilot) {}
    // A new rescue pod ("rescuePod" of the object database), null when it cannot be made; the pod's module
    // takes the pilot.
    virtual BaseCarcass* CreateRescuePod() { return nullptr; }
    virtual void PutPilotIntoPod(BaseCarcass& pod, GameObject& pilot) {}

    // The interface: a fighter went into a hangar (a camera that followed it goes to the mothership).
    virtual void OnFighterDocked(ShipCarcass& fighter) {}
};
