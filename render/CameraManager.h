#pragma once
// The camera manager. Until the cameras are built it is an empty object that Root creates and deletes; the
// camera console variables come with it.
class CameraManager {
public:
    CameraManager() = default;
    ~CameraManager() = default;
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;
};
