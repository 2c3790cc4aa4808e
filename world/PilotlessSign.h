#pragma once
// The owning holder of at most one sign node: the mark hung on the mesh of a fighter without a pilot or of a
// floating container, so the player sees where it is (Interceptor::ShowPilotlessSign makes it). The node is
// not owned by the mesh: should the mesh go first, the node waits detached until the holder deletes it.
// Main thread only.
#include <cstdint>

class MarkerSprite;

class PilotlessSign {
public:
    PilotlessSign() = default;
    // Deletes the node.
    ~PilotlessSign();
    PilotlessSign(const PilotlessSign&) = delete;
    PilotlessSign& operator=(const PilotlessSign&) = delete;

    int32_t Exists() const { return m_node ? 1 : 0; }
    MarkerSprite* Get() const { return m_node; }
    // Takes the node (a node already held is deleted first).
    void Adopt(MarkerSprite* node);
    // Deletes the node; the holder is empty again.
    void Delete();

private:
    MarkerSprite* m_node = nullptr;
};
