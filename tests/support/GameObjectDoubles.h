#pragma once
// Game objects whose scene node, size and live flag a test sets directly, for the code that only reads them
// (cameras, labels, pointers). They are made on the stack and never purged, so they give up their own
// reference when they go.
#include "world/GameObject.h"
#include "world/ShipCarcass.h"

namespace testsupport {

template <class Base>
class TestObjectOf : public Base {
public:
    ~TestObjectOf() override { this->m_refCount = 0; }
    SceneNode* GetSceneNode() const override { return node; }
    float GetRadius() const override { return radius; }
    int32_t IsActive() const override { return active; }

    SceneNode* node = nullptr;
    float radius = 0.0f;
    int32_t active = 0;
};

using TestGameObject = TestObjectOf<GameObject>;
using TestShip = TestObjectOf<ShipCarcass>;

}  // namespace testsupport
