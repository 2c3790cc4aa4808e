#pragma once
// A node of the scene's transform hierarchy, in the minimal form its users need until the scene graph is
// built: a node has no parent, so its world transform is its own position and rotation, and changing either
// invalidates it.
#include "core/Quaternion.h"
#include "core/Vec3.h"

class SceneNode {
public:
    // Invalidation flag of a changed transform.
    static constexpr int kTransformChanged = 2;

    SceneNode() = default;
    virtual ~SceneNode() = default;
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    // Called with a flag whenever the node's transform is invalidated; derived nodes react to it.
    virtual void Invalidate(int flag) {}

    Vec3 GetWorldPosition() const { return m_position; }
    Quaternion GetWorldRotation() const { return m_rotation; }
    void SetPosition(const Vec3& position) {
        m_position = position;
        Invalidate(kTransformChanged);
    }
    void SetRotation(const Quaternion& rotation) {
        m_rotation = rotation;
        Invalidate(kTransformChanged);
    }

private:
    Vec3 m_position;
    Quaternion m_rotation;
};
