#pragma once
// The gestures that send the selected flights to a point in space or to an object: a right click (9) acts in
// the frame after the button was let go; a Shift + right drag (10) also sets the height of the point; the
// move key or button takes two clicks, one for the point in the selection's plane (11) and one for its
// height (12). Each shows where the order goes with a ripple; the height gestures draw the ring and the
// three-line gizmo while they wait. Main thread only.
#include <cstdint>
#include <memory>

#include "core/Vec3.h"
#include "gameui/hud/InterfaceStates.h"
#include "gameui/hud/OrderHelpers.h"

class Input;

// The area a move order may reach: the location's half widths in x and z (its map's size plus the AI's
// expand distance on each side, over the scale the point is seen at).
struct MoveArea {
    float halfX = 0.0f;
    float halfZ = 0.0f;
};
MoveArea LocationMoveArea(float scale);
// The point moved along the line from the centre until it lies inside the area, x first, then z.
Vec3 ClampToArea(const Vec3& point, const Vec3& centre, const MoveArea& area);

class IState_RightClickOrder final : public IState_Plain {
public:
    IState_RightClickOrder() : IState_Plain(ISTATE_RIGHTCLICKORDER) {}
    void Update(float dt, int32_t* scopes) override;
};

// What the three height gestures share: the selection's centre, the cursor's point in its plane and
// above a point of it.
class MoveOrderState : public IState_Plain {
public:
    using IState_Plain::IState_Plain;
    // The ring and the gizmo go with the state, and with the world.
    void Release() override;
    const Vec3& GetOffset() const { return m_offset; }
    MoveOrderGizmo* GetGizmo() const { return m_gizmo.get(); }
    RingLines* GetRing() const { return m_ring.get(); }

protected:
    // The gizmo aimed at the cursor's point in the plane, out to 300 units.
    void AimGizmo();
    // The cursor's point straight above or below the aimed point; the gizmo takes its height.
    Vec3 RaisedTarget();
    // The ring and the cursor turn red while Ctrl is held.
    void ColourForCtrl();
    // A right drag turns the camera meanwhile.
    void PassCameraDrag();
    // Marker, then the group move to the point carried into the world.
    void Order(const Vec3& point, int32_t mode);
    enum GestureStep { kGestureGoesOn, kGestureCancelled, kGesturePointed };
    // One frame of a click gesture: Escape cancels it; otherwise the colour follows Ctrl, a right drag turns
    // the camera and a released left button points. The key or button taken is cleared.
    GestureStep FollowGesture(Input& input);

    Vec3 m_offset;
    std::unique_ptr<MoveOrderGizmo> m_gizmo;
    std::unique_ptr<RingLines> m_ring;
    int32_t m_mode = 0;
};

class IState_MoveWithHeight final : public MoveOrderState {
public:
    IState_MoveWithHeight() : MoveOrderState(ISTATE_MOVEWITHHEIGHT) {}
    void Init() override;
    void Update(float dt, int32_t* scopes) override;
};

class IState_MovePlane final : public MoveOrderState {
public:
    IState_MovePlane() : MoveOrderState(ISTATE_MOVEPLANE) {}
    // The arrow again and the move button up.
    ~IState_MovePlane() override;
    void Init() override;
    void Update(float dt, int32_t* scopes) override;

private:
    // The height step took over the cursor and the button.
    int32_t m_handedOn = 0;
};

class IState_MoveHeight final : public MoveOrderState {
public:
    IState_MoveHeight() : MoveOrderState(ISTATE_MOVEHEIGHT) {}
    ~IState_MoveHeight() override;
    void Init() override;
    void Update(float dt, int32_t* scopes) override;
    void SetMode(int32_t mode) { m_mode = mode; }
};

// The move button of the in-flight screen (and its key) goes down while a move waits for its point.
void SetMoveButtonChecked(GameInterface* gameInterface, int32_t checked);
