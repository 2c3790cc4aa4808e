#include "world/EscortDispatcher.h"

#include "core/Log.h"
#include "core/Quaternion.h"
#include "core/Stream.h"
#include "core/UniqID.h"
#include "render/MeshObject.h"
#include "world/BaseCarcass.h"
#include "world/PilotSkills.h"
#include "world/ScriptParam.h"

namespace {

// The eighteen ring places in multiples of the ring radius: the first ring slightly behind the hull at 30,
// 150, 90, 270, 330 and 210 degrees about its forward axis, a wider ring further back, and the first ring's
// directions once more one radius behind.
constexpr float kRingOffsets[EscortDispatcher::kRingPlaces][3] = {
    {0.866f, 0.5f, -0.2f},  {-0.866f, 0.5f, -0.2f},  {0.0f, 1.0f, -0.2f},     {0.0f, -1.0f, -0.2f},
    {0.866f, -0.5f, -0.2f}, {-0.866f, -0.5f, -0.2f}, {0.75f, 1.299f, -0.7f},  {0.75f, -1.299f, -0.7f},
    {1.5f, 0.0f, -0.7f},    {-1.5f, 0.0f, -0.7f},    {-0.75f, 1.299f, -0.7f}, {-0.75f, -1.299f, -0.7f},
    {0.866f, 0.5f, -1.0f},  {-0.866f, 0.5f, -1.0f},  {0.0f, 1.0f, -1.0f},     {0.0f, -1.0f, -1.0f},
    {0.866f, -0.5f, -1.0f}, {-0.866f, -0.5f, -1.0f},
};

}  // namespace

int32_t EscortDispatcher::Register(float size) {
    UniqID id;
    id.Generate();
    m_escorters[static_cast<int32_t>(id.Get())] = size;
    return static_cast<int32_t>(id.Get());
}

void EscortDispatcher::Unregister(int32_t id) {
    m_escorters.erase(id);
}

int32_t EscortDispatcher::GetEscorterIndex(int32_t id) const {
    auto found = m_escorters.find(id);
    if (found == m_escorters.end()) {
        LogError("EscortDispatcher::GetEscorterIndex(EscorterID id) : requiested id is not regidtered\n");
        return -1;
    }
    return static_cast<int32_t>(std::distance(m_escorters.begin(), found));
}

float EscortDispatcher::GetLargestEscorterSize() const {
    float largest = 0.0f;
    for (const auto& entry : m_escorters)
        if (entry.second > largest) largest = entry.second;
    return largest;
}

Vec3 EscortDispatcher::GetPlaceOffset(int32_t index, float ownerSize) {
    const float radius = ownerSize * 0.5f + kRingMargin;
    if (index < 0) return Vec3();
    if (index < kRingPlaces) {
        const float* row = kRingOffsets[index];
        return {radius * row[0], radius * row[1], radius * row[2]};
    }
    // Two trailing columns, one to either side, starting level with the third ring.
    const int32_t column = (index - kRingPlaces) % 2;
    const float back = kRingMargin * static_cast<float>(index - kRingPlaces - column) + radius;
    return {column == 0 ? kColumnSpacing : -kColumnSpacing, 0.0f, -back};
}

void EscortDispatcher::QueryEscorterPositionAndVelocity(int32_t id, Vec3& place, Vec3& velocity) const {
    if (!m_owner) {
        LogError("EscortDispatcher::QueryEscorterPositionAndVelocity() : owner is NULL\n");
        return;
    }
    Vec3 offset;
    if (PilotSkills::UsesScriptPerks()) {
        ScriptParam call(1, "escortDispatcher", 3);
        call.PushNumber(m_owner->GetSize());
        call.PushNumber(GetLargestEscorterSize());
        call.PushNumber(static_cast<float>(GetEscorterIndex(id)));
        call.Execute();
        // Asked for even after a call that did not run, so the log says that no place came back.
        call.GetVector3(1, offset);
    } else {
        offset = GetPlaceOffset(GetEscorterIndex(id), m_owner->GetSize());
    }
    MeshObject* mesh = m_owner->GetMesh();
    const Quaternion rotation = mesh ? mesh->GetWorldRotation() : Quaternion::Identity;
    place = m_owner->GetPosition() + Quaternion::RotateVector(rotation, offset);
    velocity = m_owner->GetBodyVelocity();
}

int EscortDispatcher::SaveState(OutputStream& stream) const {
    int result = WriteInt32(stream, static_cast<int32_t>(m_escorters.size()));
    for (const auto& [id, size] : m_escorters) {
        result &= WriteInt32(stream, id);
        result &= WriteFloat(stream, size);
    }
    return result;
}

int EscortDispatcher::LoadState(InputStream& stream) {
    int32_t count = 0;
    const int result = ReadInt32(stream, count);
    m_escorters.clear();
    // Pairs are read one by one, so a count beyond the stream ends at its first failed read; a negative one
    // reads none.
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        float size = 0.0f;
        if (!ReadInt32(stream, id) || !ReadFloat(stream, size)) return 0;
        m_escorters[id] = size;
    }
    return result;
}
