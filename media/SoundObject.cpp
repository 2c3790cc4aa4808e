#include "media/SoundObject.h"

#include "media/SoundInstance.h"

SoundObject::SoundObject(SoundInstance* instance) : LayerObject(kLayer), m_instance(instance) {
    if (m_instance) m_instance->SetOwnerSlot(&m_instance);
}

SoundObject::~SoundObject() {
    delete m_instance;
}

void SoundObject::Invalidate(int flag) {
    SceneNode::Invalidate(flag);
    if (flag && m_instance) m_instance->SetPositionIfChanged(GetWorldPosition());
}
