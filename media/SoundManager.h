#pragma once
// The sound manager. Until sound is built it holds no sounds and no device; Release, which Root calls just
// before deleting it, has nothing to let go of.
class SoundManager {
public:
    SoundManager() = default;
    ~SoundManager() = default;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Unregisters the volume variables and frees every sound and the device.
    void Release() {}
};
