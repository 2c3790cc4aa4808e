#include "world/EscortDispatcher.h"

#include "core/Stream.h"
#include "core/UniqID.h"

int32_t EscortDispatcher::Register(float size) {
    UniqID id;
    id.Generate();
    m_escorters[static_cast<int32_t>(id.Get())] = size;
    return static_cast<int32_t>(id.Get());
}

void EscortDispatcher::Unregister(int32_t id) {
    m_escorters.erase(id);
}

int EscortDispatcher::SaveState(OutputStream& stream) const {
    int result = WriteInt32(stream, static_cast<int32_t>(m_escorters.size()));
    for (const auto& [id, size] : m_escorters) result &= WriteInt32(stream, id) & WriteFloat(stream, size);
    return result;
}

int EscortDispatcher::LoadState(InputStream& stream) {
    int32_t count = 0;
    if (!ReadInt32(stream, count) || count < 0) return 0;
    m_escorters.clear();
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        float size = 0.0f;
        if (!ReadInt32(stream, id) || !ReadFloat(stream, size)) return 0;
        m_escorters[id] = size;
    }
    return 1;
}
