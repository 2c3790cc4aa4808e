#pragma once
// Private to platform/sound: the device operations every back end shares.
#include <memory>
#include <mutex>

#include "platform/sound/SoundBufferBase.h"
#include "platform/sound/SoundCore.h"

namespace platform {

// Checks a creation record; Ok or InvalidParam.
SoundResult ValidateSoundBufferDesc(const SoundBufferDesc& desc);
// Memory for a new buffer, filled with silence; null when it cannot be allocated.
std::shared_ptr<SoundData> NewSoundData(const SoundBufferDesc& desc);
// The original as a buffer of core; InvalidParam when it belongs to another device.
SoundResult PrepareDuplicate(SoundCore& core, SoundBuffer& original, SoundBufferBase** base);

// CreateBuffer, DuplicateBuffer, the listener and the focus flag. Interface is SoundDevice or one of
// its extensions.
template <class Interface>
class SoundDeviceBase : public Interface {
public:
    explicit SoundDeviceBase(std::shared_ptr<SoundCore> core)
        : m_core(std::move(core)), m_listener(*m_core) {}
    ~SoundDeviceBase() override {
        std::lock_guard<std::mutex> lock(m_core->mutex);
        m_core->CloseLocked();
    }

    SoundResult CreateBuffer(const SoundBufferDesc& desc, std::unique_ptr<SoundBuffer>* buffer) override;
    SoundResult DuplicateBuffer(SoundBuffer& original, std::unique_ptr<SoundBuffer>* duplicate) override;
    SoundListener& Listener() override { return m_listener; }
    void SetApplicationActive(bool active) override;

protected:
    // The back end's buffer over (possibly shared) memory.
    virtual std::unique_ptr<SoundBufferBase> NewBuffer(std::shared_ptr<SoundData> data, uint32_t flags) = 0;

    std::shared_ptr<SoundCore> m_core;

private:
    SoundListenerImpl m_listener;
};

template <class Interface>
SoundResult SoundDeviceBase<Interface>::CreateBuffer(const SoundBufferDesc& desc,
                                                     std::unique_ptr<SoundBuffer>* buffer) {
    if (!buffer) return SoundResult::InvalidParam;
    buffer->reset();
    SoundResult result = ValidateSoundBufferDesc(desc);
    if (result != SoundResult::Ok) return result;
    std::shared_ptr<SoundData> data = NewSoundData(desc);
    if (!data) return SoundResult::OutOfMemory;
    std::unique_ptr<SoundBufferBase> created = NewBuffer(std::move(data), desc.flags);
    created->Register();
    *buffer = std::move(created);
    return SoundResult::Ok;
}

template <class Interface>
SoundResult SoundDeviceBase<Interface>::DuplicateBuffer(SoundBuffer& original,
                                                        std::unique_ptr<SoundBuffer>* duplicate) {
    if (!duplicate) return SoundResult::InvalidParam;
    duplicate->reset();
    SoundBufferBase* source = nullptr;
    SoundResult result = PrepareDuplicate(*m_core, original, &source);
    if (result != SoundResult::Ok) return result;
    std::unique_ptr<SoundBufferBase> copy = NewBuffer(source->Data(), source->Flags());
    copy->CopySettingsFrom(*source);
    copy->Register();
    *duplicate = std::move(copy);
    return SoundResult::Ok;
}

template <class Interface>
void SoundDeviceBase<Interface>::SetApplicationActive(bool active) {
    std::lock_guard<std::mutex> lock(m_core->mutex);
    m_core->SetApplicationActiveLocked(active);
}

}  // namespace platform
