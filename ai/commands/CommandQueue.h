#pragma once
// The commands a pilot's AI keeps for its strategies and tactics to read during its next update: they peek
// (Find) or take one out (Take) by kind, and the AI throws the rest away at the end of its update. The queue
// owns every command in it. Main thread only.
//
// Saved form: one length-prefixed block, so a reader can skip it: int32 byte length, then inside the block
// int32 count and per command, in arrival order, its class id and its own form.
#include <cstdint>
#include <list>
#include <memory>

#include "core/Serializable.h"

class Command;

class CommandQueue : public Storable {
public:
    CommandQueue();
    ~CommandQueue() override;
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    // Appends the command and takes it over; the new count.
    int32_t Push(Command* command);
    // The oldest command of exactly that kind, left in the queue (and owned by it); null when none.
    Command* Find(uint32_t kind) const;
    // The same, taken out: the caller owns it. Null when none.
    std::unique_ptr<Command> Take(uint32_t kind);
    // Deletes every command.
    void Clear();
    int32_t GetCount() const { return static_cast<int32_t>(m_commands.size()); }

    int SaveState(OutputStream& stream) override;
    // Clears the queue, then reads the block. A command that cannot be made or loaded ends the load with 0
    // and the serialisation message, keeping those read so far; an object that is no command is dropped (0);
    // bytes left over in the block are reported the same way.
    int LoadState(InputStream& stream) override;

private:
    std::list<std::unique_ptr<Command>> m_commands;
};
