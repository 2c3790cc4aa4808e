#pragma once
// The scene node the scene is drawn from, and the projections around it: world point to screen, screen
// point to a world direction, selection frustums through screen rectangles, projected pixel sizes, and
// and visibility tests against the frustum. The camera keeps its view matrix and a world-space
// copy of Engine3D's view frustum, rebuilt only after the camera (or an ancestor) moved.
//
// Screen coordinates run 0..1 from the top left; normalised device coordinates -1..1 with y up; pixels are
// screen coordinates times the back buffer's size. Main thread only.
#include <cstdint>

#include "render/LayerObject.h"
#include "render/SceneNode.h"
#include "render/ViewFrustum.h"

class Camera : public SceneNode, public LayerObject {
public:
    // "Generic Camera" on the camera layer, node kind 3, bound radius 0.5.
    Camera();
    ~Camera() override;

    // The base shapes, then the view pyramid out to the far plane.
    void DebugDraw(int32_t flags, const Matrix4& matrix) override;
    // Any move makes the world frustum stale.
    void OnInvalidate(int32_t flags) override;
    // Debug shapes, then (unless the camera stood still for a whole update) the view matrix for the frame
    // fraction, loaded into the device through Engine3D.
    void Render(float frameFraction) override;

    // The world-space frustum, rebuilt when stale.
    const ViewFrustum& GetFrustum();
    const Matrix4& GetViewMatrix() const { return m_viewMatrix; }
    // Marks the world frustum for rebuilding (the projection changed).
    void SetFrustumStale() { m_frustumStale = 1; }
    int32_t IsFrustumStale() const { return m_frustumStale; }

    // 1 unless the sphere lies wholly outside the camera's frustum.
    static int32_t IsSphereInView(Camera& camera, const Vec3& centre, float radius);
    // Screen coordinates (x, y) and the undivided projected z of a world point; 1 when it lies on the screen
    // in front of the camera. The output is written either way.
    static int32_t WorldToScreen(const Vec3& point, Camera& camera, Vec3& out);
    // The unit world direction through a point in normalised device coordinates (the current update's
    // placement, not interpolated).
    static void ScreenToWorldDirection(Vec3& out, Camera& camera, float x, float y);
    // 1 when the world point lies in the active camera's view and no visible mesh blocks the line to it.
    static int32_t IsPointInSight(const Vec3& point);
    // A five-plane frustum through the rectangle a..b (normalised device coordinates, a top-left and b
    // bottom-right or the reverse) out to the view depth (the far plane for a depth <= 0).
    static void FrustumFromScreenRect(Camera& camera, const float a[2], const float b[2], ViewFrustum& out,
                                      float distance);

private:
    Matrix4 m_viewMatrix;
    ViewFrustum m_frustum;
    int32_t m_frustumStale = 1;
};

// The screen position of a view-space point through Engine3D's projection; as Camera::WorldToScreen.
int32_t ProjectViewPoint(const Vec3& viewPoint, Vec3& out);
// Screen coordinates to pixels of the back buffer, in place.
void ScaleToScreenPixels(Vec3& point);
// The width in pixels that a size at a view-space depth covers on the screen.
float ProjectedPixelSize(float size, float depth);
