/*
 * Gives camera targets their position and rotation from fixed points, scene nodes or game objects.
 * A tracking node hung under the followed node passes its invalidations to the source, which
 * stores the new world position and raises its changed flag. The target reports that flag through
 * HasChanged, and Update takes the position over and clears the flag. A dead source takes no new
 * positions: an object target keeps the last one, while a group target deletes the source and
 * recentres on the rest.
 */
#include "render/CameraTarget.h"

#include <algorithm>

#include "render/SceneNode.h"

// The node a source hangs under the followed node; it reports moves and its own end to the source.
class TrackingNode : public SceneNode {
public:
    explicit TrackingNode(NodeSource* source) : m_source(source) {}
    ~TrackingNode() override {
        if (m_source) m_source->NodeGone();
    }
    void OnInvalidate(int32_t flags) override {
        if (m_source) m_source->OnTrackingInvalidate(flags);
    }
    void Forget() { m_source = nullptr; }

private:
    NodeSource* m_source;
};

namespace {

constexpr int32_t kInvalidateRemoved = 16;

}  // namespace

NodeSource::NodeSource(SceneNode* followed) {
    if (!followed) {
        dead = 1;
        return;
    }
    m_tracking = new TrackingNode(this);
    m_tracking->AttachTo(followed, Transform::InheritFull);
}

NodeSource::~NodeSource() {
    Release();
}

SceneNode* NodeSource::GetFollowedNode() const {
    return m_tracking ? m_tracking->GetParent() : nullptr;
}

int32_t NodeSource::GetRotation(Quaternion& out) {
    SceneNode* followed = dead ? nullptr : GetFollowedNode();
    if (!followed) return 0;
    out = followed->GetWorldRotation();
    return 1;
}

float NodeSource::GetRadius() {
    SceneNode* followed = dead ? nullptr : GetFollowedNode();
    return followed ? followed->GetLocalBound().bound.radius : 0.0f;
}

void NodeSource::StopFollowing() {
    dead = 1;
}

void NodeSource::Release() {
    StopFollowing();
    if (TrackingNode* tracking = m_tracking) {
        // Both links are cut before the delete; otherwise the tracking node's destructor would
        // call NodeGone on a source that is already letting it go.
        m_tracking = nullptr;
        tracking->Forget();
        delete tracking;
    }
}

// Called from the tracking node's destructor, so the pointer is dropped and not deleted.
void NodeSource::NodeGone() {
    StopFollowing();
    if (m_tracking) m_tracking->Forget();
    m_tracking = nullptr;
}

void NodeSource::OnTrackingInvalidate(int32_t flags) {
    if (flags & kInvalidateRemoved) {
        // The node leaves the followed node. Deleting it here would pull it from under the scene graph's own
        // walk, so it only stops following; the node goes with the source.
        StopFollowing();
        return;
    }
    if (dead || !(flags & SceneNode::kInvalidatePosition) || !m_tracking) return;
    position = m_tracking->GetWorldPosition();
    changed = 1;
}

GameObjectSource::GameObjectSource(CameraSubject* object)
    : NodeSource(object ? object->GetSubjectNode() : nullptr), m_object(object) {
    if (m_object) m_object->AddSubjectReference();
}

GameObjectSource::~GameObjectSource() {
    // By the time the base destructor calls StopFollowing, the override in this class is out of
    // reach, so the reference must be given back here.
    ReleaseObject();
}

void GameObjectSource::ReleaseObject() {
    if (!m_object) return;
    m_object->ReleaseSubjectReference();
    m_object = nullptr;
}

float GameObjectSource::GetRadius() {
    if (dead || !m_object) return 0.0f;
    if (m_object->IsSubjectDeleted()) {
        ReleaseObject();
        return 0.0f;
    }
    // With a node bound of 2 and a subject radius of 12 the result is 3, a quarter of the
    // subject's.
    return std::max(NodeSource::GetRadius(), m_object->GetSubjectRadius() * 0.25f);
}

void GameObjectSource::StopFollowing() {
    ReleaseObject();
    NodeSource::StopFollowing();
}

int32_t CameraTarget::GetRotation(Quaternion& out) {
    out = Quaternion::Identity;
    return 0;
}

PointTarget::PointTarget(const Vec3& point) {
    position = point;
}

ObjectTarget::ObjectTarget(TargetSource* source) : m_source(source) {}

ObjectTarget::~ObjectTarget() = default;

int32_t ObjectTarget::GetRotation(Quaternion& out) {
    if (!IsAlive()) return CameraTarget::GetRotation(out);
    return m_source->GetRotation(out);
}

int32_t ObjectTarget::HasChanged() {
    return m_source ? m_source->changed : 0;
}

int32_t ObjectTarget::IsAlive() const {
    return m_source && !m_source->dead;
}

void ObjectTarget::Update() {
    if (!m_source) return;
    position = m_source->position;
    m_source->changed = 0;
}

GroupTarget::~GroupTarget() {
    m_sources.DeleteAll();
}

int32_t GroupTarget::GetRotation(Quaternion& out) {
    if (m_sources.IsEmpty()) return CameraTarget::GetRotation(out);
    return m_sources.GetAt(0)->GetRotation(out);
}

int32_t GroupTarget::HasChanged() {
    for (int32_t i = 0; i < m_sources.Count(); ++i) {
        const TargetSource* source = m_sources.GetAt(i);
        // A dead source counts as a change so that a caller who checks this flag runs Update,
        // which removes it.
        if (source->dead || source->changed) return 1;
    }
    return 0;
}

void GroupTarget::Update() {
    Vec3 sum;
    for (int32_t i = 0; i < m_sources.Count();) {
        TargetSource* source = m_sources.GetAt(i);
        if (source->dead) {
            // The index stays put after a removal, because the next source moves into this slot.
            m_sources.RemoveAt(i);
            delete source;
            continue;
        }
        source->changed = 0;
        sum += source->position;
        ++i;
    }
    const int32_t n = m_sources.Count();
    // An emptied group keeps its last position and radius.
    if (n < 1) return;
    const Vec3 centre = Vec3::Divide(sum, static_cast<float>(n));
    float largest = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        TargetSource* source = m_sources.GetAt(i);
        // Sources at x 0 and 10 with radii 1 and 3 have their centre at 5, and the largest reach
        // is 3 + 5 = 8.
        largest = std::max(largest, source->GetRadius() + Vec3::Length(centre - source->position));
    }
    ValueRange::SetValue(radius, largest);
    position = centre;
}
