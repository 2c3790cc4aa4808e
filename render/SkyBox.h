#pragma once
// The sky box: six textured faces drawn around the camera on LAYER_FONEPLANES (whose begin callback centres
// the world transform on the camera). Face textures are "<name>_<suffix>.dds" with the suffixes LF, RT, UP,
// DN, FR and BK in face order. Faces the camera looks away from are skipped. A script can make the box spin
// about the world axes. Main thread only.
#include <cstdint>
#include <memory>

#include "core/Vec3.h"
#include "render/LayerObject.h"
#include "render/SceneNode.h"

class RenderGeometry;
class TextureResource;

class SkyBox : public SceneNode, public LayerObject {
public:
    static constexpr int32_t kFaceCount = 6;
    static const char* const kFaceSuffixes[kFaceCount];

    // A box of the size (half of it each way from the centre), without textures.
    explicit SkyBox(float size);
    // Releases the textures and the vertex buffer.
    ~SkyBox() override;

    // Loads the six face textures, replacing the previous ones; 1 only when all six have a device texture.
    int32_t LoadTextures(const char* name);
    // Spin speeds about the world X, Y and Z axes (radians per second); all zero stops the spinning.
    void SetSpin(float x, float y, float z);
    // While spinning: the rotation advances by the spin speeds.
    void Update2(float timeStep) override;
    // The faces the camera may see, each with its texture (untextured when it has none).
    void Render(float frameFraction) override;
    void OnDeviceLost() override;
    void OnDeviceReset() override;

    int32_t IsSpinning() const { return m_spinning; }
    const Vec3& GetFaceNormal(int32_t face) const { return m_normals[face]; }
    TextureResource* GetFaceTexture(int32_t face) const { return m_textures[face]; }
    RenderGeometry* GetGeometry() const { return m_geometry.get(); }

private:
    void BuildGeometry();

    Vec3 m_spin;
    int32_t m_spinning = 0;
    TextureResource* m_textures[kFaceCount] = {};  // one reference held each
    Vec3 m_normals[kFaceCount];
    float m_halfSize;
    std::unique_ptr<RenderGeometry> m_geometry;
};
