#pragma once
// The pilot's AI as pilots and flights use it until the AI is built: every command posted to the pilot's ship
// is offered to it first. It takes the flight's task switches and keeps the last role it was given; it takes
// nothing else. Main thread only.
#include <cstdint>

class Command;

class PilotAI {
public:
    // 1 for a task switch (its role is kept), else 0.
    int32_t PostCommand(const Command& command);

    // The role of the last task switch (0 before any) and how many arrived.
    int32_t GetTaskRole() const { return m_taskRole; }
    int32_t GetTaskSwitchCount() const { return m_taskSwitches; }

private:
    int32_t m_taskRole = 0;
    int32_t m_taskSwitches = 0;
};
