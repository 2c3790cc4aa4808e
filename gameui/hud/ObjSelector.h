#pragma once
// The picker of objects in the world view or on the overlay map, as the game sees it until the interface is
// built: the camera it picks through, the map it picks on and its per-frame step. Main thread only.
class InterfaceMap;
class SceneNode;

class ObjSelector {
public:
    ObjSelector() = default;
    virtual ~ObjSelector() = default;
    ObjSelector(const ObjSelector&) = delete;
    ObjSelector& operator=(const ObjSelector&) = delete;

    // The current selector's step in every updated frame.
    virtual void Update(float dt) {}

    SceneNode* camera = nullptr;  // not owned
    InterfaceMap* map = nullptr;  // not owned
};
