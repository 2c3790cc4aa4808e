#pragma once
// The ports that receive commands (world/Command.h): a hull, a module, a rocket detonator or a pilot's AI.
// Each port keeps an accept mask of the command kinds it handles, so a poster can ask before building a
// command; a hull's mask gains the kinds of every module fitted to it. Main thread only.
#include <cstdint>

#include "world/Command.h"

class CommandPort {
public:
    CommandPort() = default;
    virtual ~CommandPort() = default;
    CommandPort(const CommandPort&) = delete;
    CommandPort& operator=(const CommandPort&) = delete;

    // Offers a command to the port; whether it took it. The base takes nothing.
    virtual int PostCommand(const Command* command) { return 0; }

    uint32_t GetAcceptMask() const { return m_acceptMask; }
    void SetAcceptMask(uint32_t mask) { m_acceptMask = mask; }

protected:
    uint32_t m_acceptMask = 0;
};
