/*
 * Holds commands in arrival order in a list of owning pointers: Clear deletes them, while Take
 * passes one to the caller. Saving fills a block in memory before writing it, and loading takes in
 * the whole block before any command is made from it.
 */
#include "ai/commands/CommandQueue.h"

#include "core/Log.h"
#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "world/Command.h"

namespace {

void ReportLoadError() {
    // "Serialization error in BOOL CommandQueue::LoadState(StreamIn& stream)", in the log's code page.
    LogError(
        "\xCE\xF8\xE8\xE1\xEA\xE0 \xF1\xE5\xF0\xE8\xE0\xEB\xE8\xE7\xE0\xF6\xE8\xE8 \xE2 BOOL "
        "CommandQueue::LoadState(StreamIn& stream)\n");
}

}  // namespace

CommandQueue::CommandQueue() = default;

CommandQueue::~CommandQueue() {
    Clear();
}

int32_t CommandQueue::Push(Command* command) {
    m_commands.emplace_back(command);
    return GetCount();
}

Command* CommandQueue::Find(uint32_t kind) const {
    for (const std::unique_ptr<Command>& command : m_commands)
        if (command->GetKind() == kind) return command.get();
    return nullptr;
}

std::unique_ptr<Command> CommandQueue::Take(uint32_t kind) {
    for (auto it = m_commands.begin(); it != m_commands.end(); ++it) {
        if ((*it)->GetKind() != kind) continue;
        std::unique_ptr<Command> taken = std::move(*it);
        // Erasing ends the iterator's life, so the command is moved out first and the loop is left
        // at once.
        m_commands.erase(it);
        return taken;
    }
    return nullptr;
}

void CommandQueue::Clear() {
    m_commands.clear();
}

int CommandQueue::SaveState(OutputStream& stream) {
    MemoryStream block;
    int result = WriteInt32(block, GetCount());
    for (const std::unique_ptr<Command>& command : m_commands)
        result &= Serializable::SaveObject(block, command.get());
    result &= block.Save(stream);
    return result;
}

int CommandQueue::LoadState(InputStream& stream) {
    Clear();
    // The block's length comes from outside: the block takes only the bytes that actually arrive.
    MemoryStream block;
    int32_t count = 0;
    const int read = block.Load(stream) && ReadInt32(block, count);
    int result = read;
    for (int32_t i = 0; read && i < count; ++i) {
        Serializable* object = Serializable::LoadObject(block);
        if (!object) {
            result = 0;
            // Without an object nothing tells where the next one begins, so the rest of the block
            // is given up.
            break;
        }
        if (!object->Is_A(Command::kClassID)) {
            delete object;
            result = 0;
            // This object has read its own form, so the block stands at the next one and loading
            // can go on.
            continue;
        }
        Push(static_cast<Command*>(object));
    }
    if (!result || block.GetSize() != 0) ReportLoadError();
    return result;
}
