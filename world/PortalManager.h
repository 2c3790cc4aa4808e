#pragma once
// The portal manager. Until portals are built it is an empty object that Root creates and deletes.
class PortalManager {
public:
    PortalManager() = default;
    ~PortalManager() = default;
    PortalManager(const PortalManager&) = delete;
    PortalManager& operator=(const PortalManager&) = delete;
};
