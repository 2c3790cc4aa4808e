#pragma once
// A scene node that carries one 3D sound instance and moves it with itself. It owns the instance; when the
// sound manager deletes the instance first (DeleteAll3DSounds), the object's pointer is cleared and the
// object goes on without sound.
#include "render/LayerObject.h"
#include "render/SceneNode.h"

class SoundInstance;

class SoundObject : public SceneNode, public LayerObject {
public:
    // The layer of world objects.
    static constexpr int kLayer = 17;

    // Takes ownership of a 3D instance (may be null) and joins layer 17.
    explicit SoundObject(SoundInstance* instance);
    // Deletes the instance, if the manager has not, and leaves every layer.
    ~SoundObject() override;

    // A changed transform moves the instance to the node's world position.
    void OnInvalidate(int32_t flags) override;

    SoundInstance* GetInstance() const { return m_instance; }

private:
    SoundInstance* m_instance;
};
