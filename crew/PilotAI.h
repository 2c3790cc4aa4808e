#pragma once
// The pilot's AI as pilots, ships and flights use it until the AI is built. Its pilot makes it when a ship is
// assigned and deletes it when the ship goes: attached, it holds its pilot and makes the pilot's ship 0.1
// heavier; detached, the ship is 0.1 lighter again. Every command posted to the pilot's ship is offered to it
// first: it takes the flight's task switches and keeps the last role it was given, and the flight's orders
// (stand, come to a hangar, escort a ship), which make the matching strategy current and are kept as the last
// order; it flies none of them yet. Its form is the last role (int32). Main thread only.
#include <cstdint>

#include "world/GamePointer.h"

class Command;
class GameObject;
class GamePilot;
class InputStream;
class OutputStream;
class ShipCarcass;

class PilotAI {
public:
    // The mass the AI adds to its ship.
    static constexpr float kAddedMass = 0.1f;
    // The class ids of the strategies the orders start.
    static constexpr int32_t kStandClassID = 126;
    static constexpr int32_t kComeToHangarClassID = 135;
    static constexpr int32_t kEscortClassID = 137;

    // The last order taken: the command's kind (0 before any), its target's id (0 for none) and a stop's
    // engage flag.
    struct Order {
        uint32_t kind = 0;
        uint32_t targetId = 0;
        int32_t engage = 0;
    };

    // Takes the pilot and makes its ship heavier; logged without a pilot or a ship.
    void OnAttach(GamePilot* pilot);
    // Makes the ship lighter again.
    void OnDetach();
    int32_t Update(float dt) { return 0; }
    // The pilot's live ship, or null.
    ShipCarcass* GetShip() const;
    // 1 for a task switch (its role is kept) and for the orders, also those it ignores: a stop makes Stand
    // current; a come-to-hangar makes ComeToHangar current unless it already is, the pilot has no ship, the
    // carrier is gone or is the pilot's own big ship; an escort of a live ship makes Escort current. Else 0.
    int32_t PostCommand(const Command& command);
    // The class id of the current strategy (0 for none); Stand at first. The one who gives the pilot an order
    // may set it (ComeToHangar while it docks), and the pilot goes back to Stand when called off.
    int32_t GetStrategyClassID() const { return m_strategyClassID; }
    void SetStrategyClassID(int32_t id) { m_strategyClassID = id; }
    void SwitchToDefaultStrategy() { m_strategyClassID = kStandClassID; }
    const Order& GetLastOrder() const { return m_lastOrder; }
    // Whether the check of the current task accepts it; no strategy kept yet has a task to accept.
    int32_t CheckCurrentTask() const { return 0; }

    int SaveState(OutputStream& stream) const;
    int LoadState(InputStream& stream);

    // The role of the last task switch (0 before any) and how many arrived.
    int32_t GetTaskRole() const { return m_taskRole; }
    int32_t GetTaskSwitchCount() const { return m_taskSwitches; }

private:
    // The strategy becomes current and the order is kept.
    void TakeOrder(const Command& command, int32_t strategy, const GameObject* target, int32_t engage);

    GamePointer m_pilot;
    int32_t m_taskRole = 0;
    int32_t m_taskSwitches = 0;
    int32_t m_strategyClassID = kStandClassID;
    Order m_lastOrder;
};
