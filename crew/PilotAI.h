#pragma once
// The pilot's AI as pilots, ships and flights use it until the AI is built. Its pilot makes it when a ship is
// assigned and deletes it when the ship goes: attached, it holds its pilot and makes the pilot's ship 0.1
// heavier; detached, the ship is 0.1 lighter again. Every command posted to the pilot's ship is offered to it
// first: it takes the flight's task switches and keeps the last role it was given, and nothing else. It has
// no strategy of its own yet. Its form is the last role (int32). Main thread only.
#include <cstdint>

#include "world/GamePointer.h"

class Command;
class GamePilot;
class InputStream;
class OutputStream;
class ShipCarcass;

class PilotAI {
public:
    // The mass the AI adds to its ship.
    static constexpr float kAddedMass = 0.1f;

    // Takes the pilot and makes its ship heavier; logged without a pilot or a ship.
    void OnAttach(GamePilot* pilot);
    // Makes the ship lighter again.
    void OnDetach();
    int32_t Update(float dt) { return 0; }
    // The pilot's live ship, or null.
    ShipCarcass* GetShip() const;
    // 1 for a task switch (its role is kept), else 0.
    int32_t PostCommand(const Command& command);
    // The class id of the current strategy; 0 for none. The one who gives the pilot an order sets it
    // (ComeToHangar while it docks), and the pilot goes back to its default one (none) when called off.
    int32_t GetStrategyClassID() const { return m_strategyClassID; }
    void SetStrategyClassID(int32_t id) { m_strategyClassID = id; }
    void SwitchToDefaultStrategy() { m_strategyClassID = 0; }

    int SaveState(OutputStream& stream) const;
    int LoadState(InputStream& stream);

    // The role of the last task switch (0 before any) and how many arrived.
    int32_t GetTaskRole() const { return m_taskRole; }
    int32_t GetTaskSwitchCount() const { return m_taskSwitches; }

private:
    GamePointer m_pilot;
    int32_t m_taskRole = 0;
    int32_t m_taskSwitches = 0;
    int32_t m_strategyClassID = 0;
};
