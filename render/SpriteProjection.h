#pragma once
// Shared steps of the sprites that follow the 3D scene on the screen (world sprites, ship labels, markers).
// Private to the renderer. Main thread only.
#include <cstdint>

#include "core/Vec3.h"

class SceneNode;

// A plain node of the sprite kind (7) that clears *owner when it is deleted (for instance with the node it
// hangs under), so its sprite never keeps a dangling pointer.
SceneNode* MakeSpriteNode(SceneNode** owner);
// The node's world position at the frame fraction.
Vec3 WorldPositionAt(SceneNode& node, float frameFraction);
// 1 when the point lies outside the frustum of the camera the scene is drawn from (or there is none).
int32_t IsOutsideView(const Vec3& point);
// 1 unless meshes hide the point (with the radius of its object) from the camera.
int32_t IsPointVisible(const Vec3& point, float radius);
// The point's screen position in pixels, with its projected depth in z; 0 without a camera.
int32_t ProjectToPixels(const Vec3& point, Vec3& out);
// Render target width and height in pixels; 0 without a device.
float RenderTargetWidth();
float RenderTargetHeight();
