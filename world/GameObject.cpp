#include "world/GameObject.h"

#include <cmath>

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

void NormalizeQuaternion(Quaternion& out, const Quaternion& in) {
    const float length = std::sqrt(Quaternion::Dot(in, in));
    if (length == 0.0f) {
        out = in;
        return;
    }
    out = {in.x / length, in.y / length, in.z / length, in.w / length};
}
