#pragma once
// The object selector answers what every mouse action in flight asks: which object is under the cursor, and
// which objects lie inside a rectangle of the screen. It also turns the cursor into a point of the world (on
// a horizontal or a vertical plane) and carries points between the world and the space the player looks at
// (the world itself in flight, the miniature while the overlay map is open).
//
// The game owns one selector for the 3D scene (WorldObjSelector) and one for the overlay map
// (MapObjSelector) and keeps the active one; every caller asks the active one. Main thread only.
#include <cstdint>

#include "core/Vec3.h"
#include "world/GamePointer.h"

class BaseCarcass;
class Camera;
class EngineList;
class GameObject;
class InterfaceMap;
class SceneNode;
class SelectionFrame;

class ObjSelector {
public:
    ObjSelector();
    virtual ~ObjSelector();
    ObjSelector(const ObjSelector&) = delete;
    ObjSelector& operator=(const ObjSelector&) = delete;

    // Lets the held object go.
    virtual void Reset();
    // The hold-time countdown of the object the ray found last.
    virtual void Update(float dt);
    // A world point in the selector's space, its scale, and back.
    virtual Vec3 ToSelectorSpace(const Vec3& point) const { return point; }
    virtual float GetSpaceScale() const { return 1.0f; }
    virtual Vec3 ToWorld(const Vec3& point) const { return point; }
    // The nearest object along the cursor's ray (flag: test bounding spheres), and the object whose
    // on-screen overlay covers the cursor; null when none.
    virtual GameObject* PickByRay(int32_t flag) { return nullptr; }
    virtual GameObject* PickBySymbol() { return nullptr; }
    // The objects inside the frame handed over by SetFrame, out to the range (0: the camera's whole depth,
    // tried as well when the range finds nothing); then the frame is forgotten.
    virtual void CollectFramed(EngineList& list, int32_t unused, float range) {}
    virtual void EndFrame() { frame = nullptr; }
    virtual void SetFrame(SelectionFrame* newFrame) { frame = newFrame; }
    // The objects inside the rectangle between the corners (view coordinates, -1..1, y up), out to the range
    // (0 or less: the camera's far distance), in the carcass layer's order; the list is emptied first.
    virtual void FrameSelect(EngineList& list, const float minCorner[2], const float maxCorner[2],
                             int32_t unused, float range) {}
    // A point under the cursor that the selector knows (a navigation point on the map): 1 with it, else 0.
    virtual int32_t PickPoint(Vec3& out) { return 0; }

    // The object under the cursor: the ray's object (held for the hold time after the ray leaves it), else
    // the held one, else the overlay's.
    GameObject* Pick();
    // Whether the ray pick tests the object's bounding sphere instead of its collision spheres: never for a
    // big hull; always with the flag; else by the "main.ini" [SELECTION] distance and screen-size rules.
    int32_t UseBoundingSphere(GameObject& object, int32_t flag);
    // The hull's width on the screen in pixels: its position and the point half its size beside it along
    // the camera's right axis, both as the selector's camera projects them (a hull without a mesh is logged
    // and taken at the origin); 0 without a camera.
    float ScreenWidthOf(BaseCarcass& hull);
    // The cursor's point (x, y in view coordinates) on the horizontal plane at the height, never farther
    // than the range from the camera's foot point; a plane met only behind the camera gives the point at the
    // range the way the cursor points. Without a camera: logged, and the origin.
    Vec3 ConvertScreenToWorldVector(float x, float y, float height, float range);
    // The cursor's point on the vertical plane through the plane point that faces the camera, at most the
    // distance along the ray (also when the plane lies behind the camera). Without a camera: logged, and
    // the origin.
    Vec3 ConvertScreenToWorldVector(const Vec3& planePoint, float x, float y, float maxDistance);

    GameObject* GetHeldObject() const { return m_held.Read(); }
    float GetHoldTimer() const { return m_holdTimer; }
    Camera* GetCamera() const;

    SceneNode* camera = nullptr;      // not owned; set when a game starts
    SelectionFrame* frame = nullptr;  // not owned; the frame an order state drags

protected:
    GamePointer m_held;
    float m_holdTimer = 0.0f;
};

class WorldObjSelector final : public ObjSelector {
public:
    GameObject* PickByRay(int32_t flag) override;
    GameObject* PickBySymbol() override;
    void CollectFramed(EngineList& list, int32_t unused, float range) override;
    void FrameSelect(EngineList& list, const float minCorner[2], const float maxCorner[2], int32_t unused,
                     float range) override;
};

// The overlay map's selector: it answers from what the map reports as hovered or framed, and carries points
// between the world and the miniature through the map root's transform. While it is the active selector its
// Update steps the map too.
class MapObjSelector final : public ObjSelector {
public:
    void Reset() override;
    void Update(float dt) override;
    Vec3 ToSelectorSpace(const Vec3& point) const override;
    float GetSpaceScale() const override;
    Vec3 ToWorld(const Vec3& point) const override;
    GameObject* PickByRay(int32_t flag) override;
    GameObject* PickBySymbol() override { return PickByRay(0); }
    void CollectFramed(EngineList& list, int32_t unused, float range) override;
    void EndFrame() override;
    void SetFrame(SelectionFrame* newFrame) override;
    int32_t PickPoint(Vec3& out) override;

    InterfaceMap* map = nullptr;  // not owned
};

// The distance along the ray (origin, direction) to the plane normal . p = constant; the largest float when
// the ray runs parallel to the plane.
float RayPlaneDistance(const Vec3& direction, const Vec3& origin, const Vec3& normal, float constant);
