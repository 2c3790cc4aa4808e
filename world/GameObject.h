#pragma once
// Game objects as the renderer and the game's frame see them until world objects are built: the fields that
// camera targets and ship labels read, the layer part through which a deleted object waits in LAYER_GAMETRASH
// for the purge, and the counted pointer that keeps an object's record alive while something refers to it.
// Main thread only.
#include <cstdint>

#include "core/Quaternion.h"
#include "core/Serializable.h"
#include "core/UniqID.h"
#include "render/CameraTarget.h"
#include "render/LayerObject.h"

class SceneNode;

class GameObject : public Serializable, public LayerObject, public CameraSubject {
public:
    static constexpr int32_t kClassID = 0;

    // Takes a fresh UniqID.
    GameObject() { id.Generate(); }
    ~GameObject() override = default;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const int32_t* GetClassID() const override { return &s_classID; }
    uint32_t GetObjectUniqID() const override { return id.Get(); }
    // Not saved until world objects are built.
    int SaveState(OutputStream&) override { return 0; }
    int LoadState(InputStream&) override { return 0; }
    int32_t IsDeleted() const { return deleted; }
    int32_t GetRefCount() const { return pointerCount; }

    // What camera targets read and count.
    SceneNode* GetSubjectNode() const override { return node; }
    float GetSubjectRadius() const override { return radius; }
    int32_t IsSubjectDeleted() const override { return deleted; }
    int32_t IsSubjectActive() const override { return active; }
    void AddSubjectReference() override { ++pointerCount; }
    void ReleaseSubjectReference() override { --pointerCount; }

    int32_t deleted = 0;        // set when the object is marked deleted
    int32_t pointerCount = 0;   // counted references held by others
    SceneNode* node = nullptr;  // the object's mesh node; not owned
    float radius = 0.0f;        // the object's size, used for framing
    int32_t active = 0;         // set while the object is enabled in the world
    UniqID id;

private:
    static inline const int32_t s_classID = kClassID;
};

// A counted reference to a game object: holding one raises the object's pointer count.
class GamePointer {
public:
    GamePointer() = default;
    explicit GamePointer(GameObject* object) { Set(object); }
    ~GamePointer() { Release(*this); }
    GamePointer(const GamePointer&) = delete;
    GamePointer& operator=(const GamePointer&) = delete;

    // Drops the old target and counts the new one (null clears).
    void Set(GameObject* object);
    GameObject* Get() const { return m_object; }
    // Lowers the held object's pointer count by one and clears the pointer; nothing when empty.
    static void Release(GamePointer& pointer);
    // Reads a 4-byte UniqID and binds the pointer to the object of that id, releasing its old target: the
    // game's pending pointer table binds it once every object of the load exists. The read's result.
    static int LoadFromStream(InputStream& stream, GamePointer& pointer);

private:
    GameObject* m_object = nullptr;
};
