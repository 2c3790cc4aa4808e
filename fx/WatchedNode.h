#pragma once
// A scene node that an effect holds without owning it outright: the scene may delete it first (the world
// being cleared, a parent deleted with its children), and then the holder's pointer is cleared, so the
// effect never reaches a deleted node. Main thread only.
#include "render/SceneNode.h"

template <class Node>
class Watched : public Node {
public:
    using Node::Node;
    ~Watched() override {
        if (m_holder) *m_holder = nullptr;
    }
    // The pointer to clear when the node goes (null: none).
    void Watch(Node** holder) { m_holder = holder; }

private:
    Node** m_holder = nullptr;
};

// Deletes the held node (if the scene has not) and clears the pointer.
template <class Node>
void DeleteWatched(Node*& node) {
    Node* gone = node;
    node = nullptr;
    if (gone) static_cast<Watched<Node>*>(gone)->Watch(nullptr);
    delete gone;
}
