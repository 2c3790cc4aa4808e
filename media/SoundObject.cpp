/*
 * Keeps an owned sound at its scene node's world position.
 */
#include "media/SoundObject.h"

#include "media/SoundInstance.h"

SoundObject::SoundObject(SoundInstance* instance) : LayerObject(kLayer), m_instance(instance) {
    // Without this slot, the destructor would delete an already deleted instance again.
    if (m_instance) m_instance->SetOwnerSlot(&m_instance);
}

SoundObject::~SoundObject() {
    delete m_instance;
}

void SoundObject::OnInvalidate(int32_t flags) {
    if (flags && m_instance) m_instance->SetPositionIfChanged(GetWorldPosition());
}
