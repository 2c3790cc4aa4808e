#pragma once
// The effect node: the base of the visual effects that draw a batch of camera-facing textured quads. It is a
// scene node (kind 14 unless the effect sets its own) and a member of LAYER_PARTICLES, whose render pass
// draws it. Each frame the pass rebuilds the quads in camera space (BuildGeometry, which every effect
// writes) unless neither the node nor the camera moved and the last build is still valid, then draws them
// with the effect's texture and blend mode.
//
// An effect that has run its course tags itself (SetTag(1)); the layer manager deletes it after the frame's
// update passes. Effects that an owner keeps (meshes, ships) are deleted by the owner instead. While the
// developer's hold switch 0 is on no effect node draws; while switch 3 is on none binds a texture.
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ColorValue.h"
#include "render/LayerObject.h"
#include "render/QuadBuilders.h"
#include "render/SceneNode.h"

class Camera;
class RenderGeometry;
class TextureResource;

class FxNode : public SceneNode, public LayerObject {
public:
    // Enabled, no quads, no texture; a member of LAYER_PARTICLES, node kind 14.
    FxNode();
    // Deletes the own buffer, releases the texture and leaves every layer.
    ~FxNode() override;

    // Node side.
    // count quads of vertices (and, with ownBuffer, a device buffer of its own with the quad index
    // pattern); quadCount := count, the geometry must be built again. Returns the vertex count.
    virtual int32_t AllocateQuads(int32_t count, int32_t ownBuffer);
    // Fills the vertices in camera space from the node's world-and-view matrix; the new geometry-valid value.
    virtual int32_t BuildGeometry(const Matrix4& matrix) = 0;
    // Binds the texture (or unbinds stage 0), sets the blend mode and draws quadCount quads; the draw's
    // result.
    virtual int32_t Render();
    // Draws count quads from quad first: from the own buffer, or streamed through the engine's shared
    // dynamic buffer. 1 when drawn.
    virtual int32_t DrawQuads(int32_t count, int32_t first);
    // Copies the built quads into the own buffer (when there is one and quadCount is not 0); 1.
    int32_t UploadVertices();

    // Layer side: the render pass (culling, rebuilding when needed, drawing).
    void Render(float frameFraction) override;
    // The view-test sphere for back-to-front drawing: 0 when the effect is disabled, has no quads or is
    // outside the view; else the world position at the frame fraction and cullRadius.
    int32_t GetSortPosition(float frameFraction, Vec3& centre, float& radius) override;

    // Takes over the caller's reference (null: none); an earlier texture is released.
    void SetTexture(TextureResource* texture);
    TextureResource* GetTexture() const { return m_texture; }
    int32_t GetQuadCapacity() const { return m_quadCapacity; }
    int32_t GetQuadCount() const { return m_quadCount; }
    const VertexXyzColorTex* GetVertices() const { return m_vertices.data(); }
    int32_t HasOwnBuffer() const { return m_vertexBuffer != nullptr; }
    int32_t WasDrawnLastFrame() const { return m_drawnLastFrame; }
    int32_t IsGeometryValid() const { return m_geometryValid; }

    // The camera effects are drawn from (the scene root's camera in use); null without a scene.
    static Camera* CurrentCamera();
    // The effect texture settings of the texture manager (priority 2, the file's format, one mip level), or
    // (1, -1, 1) for the kinds that ask for them; null without a name or a texture manager.
    static TextureResource* LoadTexture(const char* name, int32_t priority = 2);

    int32_t m_enabled = 1;
    int32_t m_blendMode = 0;
    float m_cullRadius = 0.0f;  // 0: never culled

protected:
    // The developer's hold switches the effects read.
    static constexpr int32_t kHoldHideEffects = 0;
    static constexpr int32_t kHoldHideDust = 4;
    static int32_t TexturesOff();

    int32_t m_quadCapacity = 0;
    int32_t m_quadCount = 0;
    std::vector<VertexXyzColorTex> m_vertices;
    int32_t m_geometryValid = 0;
    int32_t m_drawnLastFrame = 0;

private:
    TextureResource* m_texture = nullptr;  // one reference held
    std::unique_ptr<RenderGeometry> m_vertexBuffer;
};

// The curves the effects animate with, for x in 0..1 (p: 2x up to the middle, then 2 - 2x):
// kind 0 linear a..b, 1 reversed, 2 up and down (p), 3 smooth up and down (sin(p pi/2)), any other a.
float AnimateFloat(int32_t kind, float a, float b, float x);
// The same channel by channel.
ColorValue AnimateColor(int32_t kind, const ColorValue& a, const ColorValue& b, float x);
// a + (1 - cos(x pi/2)) (b - a).
float EaseInFloat(float a, float x, float b);
// a x min(c, b + 1), or 0 when that minimum is negative.
float ClampedScale(float a, float b, float c);
// The fractional part as the effects take it: the value minus (value - 0.5) rounded to the nearest integer
// (halves to even).
float WrapPhase(float value);
