#pragma once
// What a looking camera looks at: a fixed point, one game object, or the centre of a group of game objects.
// Object targets follow their objects through target sources, each of which hangs a small tracking node under
// the followed scene node; the node's invalidation hook copies the followed position into the source. A
// source is dead once its node is gone or its object released. Main thread only.
#include <cstdint>
#include <memory>

#include "core/EngineList.h"
#include "core/Quaternion.h"
#include "core/Vec3.h"
#include "render/ValueRange.h"

class SceneNode;
class TrackingNode;

// A game object as camera targets see it: its scene node, its size, whether it is deleted or active, and the
// counted reference a target holds while it follows the object. Game objects implement it.
class CameraSubject {
public:
    // The object's mesh node; null when it has none.
    virtual SceneNode* GetSubjectNode() const = 0;
    virtual float GetSubjectRadius() const = 0;
    virtual int32_t IsSubjectDeleted() const = 0;
    virtual int32_t IsSubjectActive() const = 0;
    // Raise and lower the object's count of references held by others.
    virtual void AddSubjectReference() = 0;
    virtual void ReleaseSubjectReference() = 0;

protected:
    ~CameraSubject() = default;
};

// What a target follows.
class TargetSource {
public:
    enum Kind : int32_t { kNode = 1, kGameObject = 2 };

    TargetSource() = default;
    virtual ~TargetSource() = default;
    TargetSource(const TargetSource&) = delete;
    TargetSource& operator=(const TargetSource&) = delete;

    virtual int32_t GetKind() const = 0;
    // The followed rotation; 1 when there is one.
    virtual int32_t GetRotation(Quaternion& out) { return 0; }
    virtual float GetRadius() { return 0.0f; }
    // Stops following: the source becomes dead.
    virtual void Release() { dead = 1; }

    Vec3 position;
    int32_t changed = 1;
    int32_t dead = 0;
};

// Follows a scene node through a tracking node attached under it.
class NodeSource : public TargetSource {
public:
    explicit NodeSource(SceneNode* followed);
    ~NodeSource() override;  // deletes the tracking node

    int32_t GetKind() const override { return kNode; }
    // The followed node's world rotation while alive.
    int32_t GetRotation(Quaternion& out) override;
    // The followed node's bound radius; 0 when dead.
    float GetRadius() override;
    // Dead, and the tracking node deleted.
    void Release() override;
    // The tracking node is being deleted: dead, and the node forgotten without deleting it.
    void NodeGone();
    // The tracking node was moved or detached (invalidation flags).
    void OnTrackingInvalidate(int32_t flags);

    SceneNode* GetFollowedNode() const;
    TrackingNode* GetTrackingNode() const { return m_tracking; }

protected:
    // Dead; the tracking node stays until the source goes.
    virtual void StopFollowing();

private:
    TrackingNode* m_tracking = nullptr;
};

// Follows a game object's scene node and holds a counted reference to the object.
class GameObjectSource : public NodeSource {
public:
    explicit GameObjectSource(CameraSubject* object);
    ~GameObjectSource() override;

    int32_t GetKind() const override { return kGameObject; }
    // 0 when dead or without an object (a deleted object's reference is dropped); otherwise the larger of the
    // node's bound radius and a quarter of the object's radius.
    float GetRadius() override;

    CameraSubject* GetObject() const { return m_object; }

protected:
    // Also drops the object reference.
    void StopFollowing() override;

private:
    void ReleaseObject();

    CameraSubject* m_object = nullptr;  // counted while held
};

class CameraTarget {
public:
    enum Kind : int32_t { kPoint = 0, kObject = 1, kGroup = 2 };

    CameraTarget() = default;
    virtual ~CameraTarget() = default;
    CameraTarget(const CameraTarget&) = delete;
    CameraTarget& operator=(const CameraTarget&) = delete;

    // The target's rotation; the base writes the identity and answers 0 (no rotation).
    virtual int32_t GetRotation(Quaternion& out);
    virtual int32_t HasChanged() = 0;
    virtual int32_t IsAlive() const = 0;
    virtual int32_t GetKind() const = 0;
    virtual void Update() = 0;

    ValueRange radius = ValueRange::Make(0.0001f, 1000.0f, 0.0001f, 0);
    Vec3 position;
};

class PointTarget : public CameraTarget {
public:
    explicit PointTarget(const Vec3& point);

    int32_t HasChanged() override { return m_changed; }
    int32_t IsAlive() const override { return 1; }
    int32_t GetKind() const override { return kPoint; }
    void Update() override { m_changed = 0; }

private:
    int32_t m_changed = 1;
};

class ObjectTarget : public CameraTarget {
public:
    // Takes the source (may be null).
    explicit ObjectTarget(TargetSource* source);
    ~ObjectTarget() override;

    int32_t GetRotation(Quaternion& out) override;
    int32_t HasChanged() override;
    int32_t IsAlive() const override;
    int32_t GetKind() const override { return kObject; }
    // Takes the source's position and clears its changed flag.
    void Update() override;

    TargetSource* GetSource() const { return m_source.get(); }

private:
    std::unique_ptr<TargetSource> m_source;
};

class GroupTarget : public CameraTarget {
public:
    GroupTarget() = default;
    ~GroupTarget() override;  // deletes the sources

    // Takes the source.
    void AddSource(TargetSource* source) { m_sources.Append(source); }
    int32_t GetRotation(Quaternion& out) override;
    int32_t HasChanged() override;
    int32_t IsAlive() const override { return !m_sources.IsEmpty(); }
    int32_t GetKind() const override { return kGroup; }
    // Drops dead sources; with any left, the position becomes their centre and the radius covers them all.
    void Update() override;

    int32_t GetSourceCount() const { return m_sources.Count(); }
    TargetSource* GetSource(int32_t i) { return m_sources.GetAt(i); }

private:
    EngineListOf<TargetSource> m_sources;
};
