#pragma once
// Bound ellipses: a textured, coloured ellipsoid bubble around an object (a shield that flares, a field
// around a ship under a special ability): one shared sphere mesh ("sphere1"), scaled per axis to the object's
// half sizes and pulsing, drawn in up to three passes whose textures scroll and turn on their own. A scene
// node of kind 10 with a layer object of its own in LAYER_PARTICLES; the parameters come from a ".bfx" file
// under "data/pfx/BoundEllipseFX/" (section "BOUNDELLIPSEFX"). Main thread only.
#include <cstdint>

#include "core/ColorValue.h"
#include "core/String.h"
#include "core/Vec3.h"
#include "render/LayerObject.h"
#include "render/SceneNode.h"

class RenderGeometry;
class TextureResource;

struct BoundEllipseFXProperties {
    String textureName;
    String textureName2;
    String textureName3;
    int32_t isAdditive = 1;
    float lifeTime = 1.0f;  // 0 or less: until deleted
    float sizePeriod = 1.0f;
    int32_t animSizeType = -1;
    float offsetSizeAnumation = 0.0f;  // kept, without effect
    float minSizeFactor = 1.0f;
    float maxSizeFactor = 1.0f;         // also scales the view-test radius
    float offsetColorAnumation = 0.0f;  // kept, without effect
    int32_t animColorType = -1;
    ColorValue startColor = {1.0f, 1.0f, 1.0f, 1.0f};
    ColorValue endColor = {1.0f, 1.0f, 1.0f, 1.0f};
    float colorPeriod = 1.0f;
    Vec3 transformVector1;  // texture motion of a pass: x, y scroll and z turn, radians (degrees in the file)
    Vec3 transformVector2;
    Vec3 transformVector3;
    int32_t needSecondTextureLayer = 0;
    int32_t needThirdTextureLayer = 0;

    virtual ~BoundEllipseFXProperties() = default;
    // "data/pfx/BoundEllipseFX/<file>" through the kind's cache; several absent keys keep their own default
    // (life, periods, curves, size factors, colours). 0 with "BoundEllipseFXProperties init fail: error open
    // file: <path>" (the values unchanged).
    static int32_t Load(BoundEllipseFXProperties& properties, const char* file);
};

class BoundEllipseFX : public SceneNode, public LayerObject {
public:
    // Node kind 10, visible, additive; a member of LAYER_PARTICLES, left in the world when its parent goes.
    BoundEllipseFX();
    ~BoundEllipseFX() override;

    // The bubble for the half axes: parameters, textures, blend mode, view-test size; 0 (and tagged for
    // deletion, drawing nothing) when the shared sphere cannot be made.
    static int32_t Init(BoundEllipseFX* effect, const BoundEllipseFXProperties& properties,
                        const Vec3& radii);

    // Pulse, colour and texture motion; a timed bubble tags itself when its life is over.
    void Update2(float timeStep) override;
    // The passes over the scaled sphere, with the camera's view.
    void Render(float frameFraction) override;

    const BoundEllipseFXProperties& GetProperties() const { return m_params; }
    const Vec3& GetRadii() const { return m_radii; }
    float GetCullSize() const { return m_cullSize; }
    float GetSizeFactor() const { return m_sizeFactor; }
    uint32_t GetColour() const { return m_colour; }
    const Vec3& GetOffset(int32_t pass) const { return m_offsets[pass]; }
    int32_t GetBlendMode() const { return m_blendMode; }

    // The shared sphere's geometry (position and texture coordinates), made from the mesh "sphere1" on first
    // use and kept for the rest of the run; null when it cannot be made.
    static RenderGeometry* SharedSphere();

    // The mesh's effects switch: a hidden bubble draws nothing.
    int32_t m_enabled = 1;

private:
    BoundEllipseFXProperties m_params;
    Vec3 m_radii;
    float m_cullSize = 0.0f;  // 0 disables drawing
    float m_elapsed = 0.0f;
    float m_sizeFactor = 1.0f;
    uint32_t m_colour = 0xFFFFFFFF;
    Vec3 m_offsets[3];
    int32_t m_blendMode = 3;
    TextureResource* m_textures[3] = {nullptr, nullptr, nullptr};
};
