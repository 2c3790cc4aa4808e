#pragma once
// What the world's objects ask of the libraries above them: the module manager's databases, the pilots,
// groups and diplomacy of the crew, the game's localisation and pause, and the in-flight interface's camera
// targets and markers. The module library, the crew and the game install their answers in turn at start-up,
// each deriving from the one below (modules/ModuleAnswers.h); until a question has its answer there, the
// defaults below give the neutral one (no element, the key itself, not paused, no marker, no attacker).
//
// Main thread only.
#include <cstdint>

#include "core/InternedString.h"
#include "core/String.h"

class AbstractModule;
class BaseCarcass;
class BaseModule;
class Command;
class EngineList;
class GameObject;
class NullCarcass;
class ShipCarcass;
namespace GameModules {
class Inventory;
}
namespace XML {
class XMLElement;
}

// An in-flight marker or overlay bound to one hull, made by the interface.
class HudMarker {
public:
    virtual ~HudMarker() = default;
    // Once per hull update: releases a target marked deleted, then refreshes the marker while it has a
    // target and switches it off when it has none.
    virtual void Upkeep() = 0;
    virtual void Hide() {}
    // The interface fades an overlay with the hull's size on the screen (0 transparent, 1 opaque).
    virtual void SetAlpha(float) {}
};

class WorldHooks {
public:
    virtual ~WorldHooks() = default;

    // The installed hooks, or the defaults.
    static WorldHooks& Get();
    // null: back to the defaults. The caller keeps ownership.
    static void Install(WorldHooks* hooks);

    // The database element of an object, and a new module made from the module database by name (the
    // module manager); null when there is none.
    virtual XML::XMLElement* FindElementForObject(GameObject& object) { return nullptr; }
    virtual BaseModule* CreateModule(const char* name) { return nullptr; }
    // Hulls by name: a complete ship of a ship description (a bare hull for a hull name), a hull of the hull
    // database, and whichever of the hull and module databases has the name (hulls first); null when none.
    virtual BaseCarcass* CreateCarcassByDescName(const char* name) { return nullptr; }
    virtual BaseCarcass* CreateCarcass(const char* name) { return nullptr; }
    virtual AbstractModule* CreateModuleOrCarcass(const char* name) { return nullptr; }
    // The module manager's list of floating containers (1 when it changed or holds the container).
    virtual int RegisterNullCarcass(NullCarcass& container) { return 0; }
    virtual int UnregisterNullCarcass(NullCarcass& container) { return 0; }
    virtual int IsNullCarcassRegistered(NullCarcass& container) { return 0; }
    // The localised text of a key beginning with '#'.
    virtual String Localize(const char* key) { return String(key); }

    // The game: the paused state, and the marker flag that lets a hull's marker time show its marker.
    virtual int32_t IsGamePaused() const { return 0; }
    virtual int32_t IsMarkerFlagSet() const { return 0; }
    // The interface: its marker option, the marker and overlay objects of a hull (owned by the hull), and
    // the camera targets a hull leaves when it hides or goes.
    virtual int32_t IsMarkerOptionOn() const { return 0; }
    virtual HudMarker* CreateHudMarker(BaseCarcass& hull) { return nullptr; }
    virtual HudMarker* CreateHudOverlay(BaseCarcass& hull) { return nullptr; }
    virtual void RemoveCameraTarget(BaseCarcass& hull) {}
    // The hull that was the player's mothership (GetPlayerMothership) burns out and no other has taken its
    // place: the camera sequence at the hull.
    virtual void ShowMothershipLoss(BaseCarcass& hull) {}
    // A rocket the ship launched: the camera movie that plays may follow it.
    virtual void OnRocketLaunched(BaseCarcass& ship, GameObject& rocket) {}

    // The crew: the group of the pilot behind the object that caused a hit (null when there is none), the
    // relation between two groups (0 neutral, 1 hostile, 2 allied), the group name a ship with a live pilot
    // shows, and a pilot's speech.
    virtual InternedString GetAttackerGroup(GameObject* causer) { return InternedString(); }
    virtual int32_t GetRelation(const InternedString& a, const InternedString& b) { return 0; }
    virtual String GetPilotGroupName(BaseCarcass& ship) { return String(); }
    virtual void PlayPilotReplica(GameObject& pilot, int32_t speechEvent) {}
    // A pilot's ship: the one it sits in (null when none), and the pilot's side of a ship's SetPilot.
    virtual ShipCarcass* GetPilotShip(GameObject& pilot) { return nullptr; }
    virtual void AssignPilotShip(GameObject& pilot, ShipCarcass* ship) {}
    // A pilot's callsign (empty when it has none).
    virtual String GetPilotCallsign(GameObject& pilot) { return String(); }
    // The cargo hold of the player's mothership; null without a mothership.
    virtual GameModules::Inventory* GetMothershipInventory() const { return nullptr; }
    // A big hull's pilot going down with it leaves its live flight.
    virtual void RemovePilotFromFlight(GameObject& pilot) {}

    // The pilot behind a ship: whether it is in base, and the command offered to its AI (1 when taken).
    virtual int32_t IsPilotInBase(GameObject& pilot) { return 0; }
    virtual int32_t OfferCommandToPilot(GameObject& pilot, const Command& command) { return 0; }
    // A space object's reaction to being shot at or bombarded; its PostCommand's result.
    virtual int32_t ReactToAttack(BaseCarcass& attacked, const Command& command) { return 1; }

    // Combat. Whether the infinite-energy cheat is on.
    virtual int32_t IsInfiniteEnergyCheatOn() const { return 0; }
    // The damage after the active special action under key 1 of the pilot's group.
    virtual float FilterDamageBySpecialAction(GameObject& pilot, float damage) { return damage; }
    // The player's kill experience for a ship destroyed by the attacker; 1 when it was awarded.
    virtual int32_t AwardKillExperience(ShipCarcass& victim, ShipCarcass& attacker) { return 0; }
    // Whether the ship's flight is cloaked as a whole (a flight cloak works for every member).
    virtual int32_t IsFlightCloaked(ShipCarcass& ship) { return 0; }
    // Whether the pilot's flight, without its dead members, is the pilot alone.
    virtual int32_t IsFlyingAlone(GameObject& pilot) { return 0; }
    // The player's ship lost hit points: its armour warnings.
    virtual void OnPlayerShipDamaged(ShipCarcass& ship, int32_t wasAboveHalf, int32_t wasAboveFifth) {}
    // The player's ship was destroyed: the game tells the player and pauses when the profile asks for it.
    virtual void OnPlayerShipDestroyed() {}
    // The target of an order to destroy is gone: the game pauses when the profile asks for it.
    virtual void OnEnemyDestroyed() {}
    // The player's mothership; null without one.
    virtual BaseCarcass* GetPlayerMothership() const { return nullptr; }

    // Rockets. Whether an anti-missile system of the ship's flight destroyed the missile (0 without a
    // flight).
    virtual int32_t DoesFlightCoverMissile(ShipCarcass& ship, GameObject& missile) { return 0; }
    // Keeps in the list (of game objects) only those hostile to the pilot's group; a pilot without a group
    // keeps them all.
    virtual void FilterHostileToPilot(GameObject& pilot, EngineList& objects) {}

    // Turrets. The ships hostile to the ship's group among those its group sees within the range (0: any
    // distance); 0 when the ship has no flight or group. A ship's group turning hostile to the target's
    // group, when both are named and differ.
    virtual int32_t CollectHostileShipsInRange(ShipCarcass& ship, EngineList& out, float range) { return 0; }
    virtual void DeclareHostile(ShipCarcass& ship, BaseCarcass& target) {}
};
