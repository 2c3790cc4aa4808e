#include "ai/strategies/Strategies.h"

#include "core/ClassRegistry.h"
#include "core/Stream.h"
#include "core/String.h"

namespace {

// What follows a strategy's name in its path while it has no sub-task.
const char* PathSuffix(int32_t id) {
    switch (id) {
        case ActLikeMe::kClassID:
        case Move::kClassID:
        case Stand::kClassID:
            return "\\no_sub_task_defined";
        case Escort::kClassID:
        case Patrol::kClassID:
            return "";
        case DockWingman::kClassID:
            return "\\Dock";
        default:
            return "\\no subtask selected";
    }
}

int SavePoints(OutputStream& stream, const std::vector<Vec3>& points) {
    int result = WriteInt32(stream, static_cast<int32_t>(points.size()));
    for (const Vec3& point : points) result &= WriteVec3(stream, point);
    return result;
}

int LoadPoints(InputStream& stream, std::vector<Vec3>& points) {
    int32_t count = 0;
    if (!ReadInt32(stream, count) || count < 0) return 0;
    std::vector<Vec3> read;
    for (int32_t i = 0; i < count; ++i) {
        Vec3 point;
        if (!ReadVec3(stream, point)) return 0;
        read.push_back(point);
    }
    points = std::move(read);
    return 1;
}

}  // namespace

template <int32_t Id>
void StrategyOf<Id>::GetPath(String& path) const {
    path.Format("%s%s", ClassRegistry::GetClassName(Id).Text(), PathSuffix(Id));
}

template <int32_t Id>
int PlainStrategy<Id>::SaveState(OutputStream& stream) {
    return Serializable::WriteSeparator(stream);
}

template <int32_t Id>
int PlainStrategy<Id>::LoadState(InputStream& stream) {
    return Serializable::ReadSeparator(stream, this);
}

template <int32_t Id>
void TargetStrategy<Id>::GetOrderText(String& text) const {
    const GameObject* target = GetTarget();
    text.Format("UID#%u", target ? target->GetObjectUniqID() : 0u);
}

template <int32_t Id>
int TargetStrategy<Id>::SaveState(OutputStream& stream) {
    return Serializable::WriteSeparator(stream) && m_target.Save(stream);
}

template <int32_t Id>
int TargetStrategy<Id>::LoadState(InputStream& stream) {
    return Serializable::ReadSeparator(stream, this) && GamePointer::LoadFromStream(stream, m_target);
}

void Stand::GetOrderText(String& text) const {
    text.Format("engage %d", m_engage);
}

int Stand::SaveState(OutputStream& stream) {
    return WriteSeparator(stream) && WriteInt32(stream, m_engage) && m_remembered.Save(stream);
}

int Stand::LoadState(InputStream& stream) {
    return ReadSeparator(stream, this) && ReadInt32(stream, m_engage) && m_remembered.Load(stream);
}

void Move::GetOrderText(String& text) const {
    text.Format("(%.1f, %.1f, %.1f) engage %d", m_destination.x, m_destination.y, m_destination.z, m_engage);
}

int Move::SaveState(OutputStream& stream) {
    return WriteSeparator(stream) && WriteVec3(stream, m_destination) && WriteInt32(stream, m_engage) &&
           m_remembered.Save(stream);
}

int Move::LoadState(InputStream& stream) {
    return ReadSeparator(stream, this) && ReadVec3(stream, m_destination) && ReadInt32(stream, m_engage) &&
           m_remembered.Load(stream);
}

int Escort::SaveState(OutputStream& stream) {
    return TargetStrategy::SaveState(stream) && m_remembered.Save(stream);
}

int Escort::LoadState(InputStream& stream) {
    return TargetStrategy::LoadState(stream) && m_remembered.Load(stream);
}

void Patrol::GetOrderText(String& text) const {
    text.Format("%d points loop %d engage %d", static_cast<int>(m_waypoints.size()), m_loop, m_engage);
}

int Patrol::SaveState(OutputStream& stream) {
    return WriteSeparator(stream) && SavePoints(stream, m_waypoints) && WriteInt32(stream, m_loop) &&
           WriteInt32(stream, m_engage) && m_remembered.Save(stream);
}

int Patrol::LoadState(InputStream& stream) {
    return ReadSeparator(stream, this) && LoadPoints(stream, m_waypoints) && ReadInt32(stream, m_loop) &&
           ReadInt32(stream, m_engage) && m_remembered.Load(stream);
}

template class StrategyOf<126>;
template class StrategyOf<127>;
template class StrategyOf<128>;
template class StrategyOf<129>;
template class StrategyOf<131>;
template class StrategyOf<132>;
template class StrategyOf<133>;
template class StrategyOf<134>;
template class StrategyOf<135>;
template class StrategyOf<136>;
template class StrategyOf<137>;
template class StrategyOf<154>;
template class StrategyOf<155>;
template class StrategyOf<158>;
template class StrategyOf<159>;
template class PlainStrategy<129>;
template class PlainStrategy<131>;
template class PlainStrategy<132>;
template class PlainStrategy<133>;
template class PlainStrategy<134>;
template class TargetStrategy<127>;
template class TargetStrategy<135>;
template class TargetStrategy<136>;
template class TargetStrategy<137>;
template class TargetStrategy<154>;
template class TargetStrategy<158>;
template class TargetStrategy<159>;
