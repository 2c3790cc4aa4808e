#include "world/GameObject.h"

#include <cmath>

#include "core/Stream.h"
#include "world/PendingPointerTable.h"

void GamePointer::Set(GameObject* object) {
    Release(*this);
    m_object = object;
    if (m_object) ++m_object->pointerCount;
}

void GamePointer::Release(GamePointer& pointer) {
    if (!pointer.m_object) return;
    --pointer.m_object->pointerCount;
    pointer.m_object = nullptr;
}

int GamePointer::LoadFromStream(InputStream& stream, GamePointer& pointer) {
    int32_t value = 0;
    if (!ReadInt32(stream, value)) return 0;
    Release(pointer);
    if (value != 0 && g_PendingPointerTable) {
        UniqID id;
        id.InitFromExistUniqID(static_cast<uint32_t>(value));
        g_PendingPointerTable->Add(&pointer, id);
    }
    return 1;
}
