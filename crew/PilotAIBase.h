#pragma once
// The pilot's AI as the pilot, its flight and the game below the AI see it: a command port with the AI's
// frame update, its attachment to a pilot and the few questions they ask. The AI library's PilotAI (class id
// 63) is the one implementation; a pilot makes it through the class registry by that id, so the pilots work
// without the AI library (a pilot then flies without an AI). Main thread only.
#include <cstdint>

#include "core/Serializable.h"
#include "world/CommandPort.h"

class GamePilot;

class PilotAIBase : public CommandPort, public Serializable {
public:
    static constexpr int32_t kClassID = 63;
    // The class ids of the strategies the game below the AI asks about: standing, coming to a hangar,
    // escorting.
    static constexpr int32_t kStandClassID = 126;
    static constexpr int32_t kComeToHangarClassID = 135;
    static constexpr int32_t kEscortClassID = 137;

    // A new AI through the class registry; null when no creator is registered for the class.
    static PilotAIBase* Create();

    // Binds the AI to the pilot that has just received it and makes the pilot's ship 0.1 heavier; logged,
    // and the AI left without a pilot, when the pilot or its live ship is missing.
    virtual void OnAttach(GamePilot* pilot) = 0;
    // Called just before the AI is deleted: the ship loses the 0.1 again.
    virtual void OnDetach() = 0;
    // The frame step: the current strategy, the queue cleared, the engine power set.
    virtual void Update(float dt) = 0;
    // Whether some pilot fires at the ship.
    virtual int IsUnderAttack() const = 0;
    // The current strategy stops and the standing strategy starts.
    virtual void RevertToStand() = 0;
    // Whether a strategy is current and it is the one that acts as the leader says, or the ship leads its
    // flight.
    virtual int IsLeaderOrActingLikeMe() = 0;
    // The class id of the current strategy; -1 for none.
    virtual int32_t GetCurrentStrategyID() const = 0;
};
