#pragma once
// How the textures of one sub-mesh are combined on the texture stages: which textures go to stages 0 and 1,
// the stage operations, coordinate generation and the texture factor. Every sub-mesh gets one layer, built
// from its material by MaterialTextureLayer::Create; a shader effect may put one of the effect kinds in its
// place. The sub-mesh drawing asks for the pass count, lets the layer set the stages for each pass, draws,
// and lets it restore the stages. Textured kinds hold a counted reference to their base texture.
//
// While the developer's hold switch 3 is on, no layer binds or unbinds a texture (the stage operations are
// still set). Main thread only.
#include <cstdint>

#include "core/Matrix4.h"

struct MeshMaterialRecord;
class TextureResource;

class MaterialTextureLayer {
public:
    // Material slot 6 named: transparent; else 5: glow; else 9: reflection; else 1: plain; else no texture.
    // Every textured kind takes the texture named in slot 1; the blend kind is the material's.
    static MaterialTextureLayer* Create(const MeshMaterialRecord& material);

    // Releases the textures.
    virtual ~MaterialTextureLayer();
    MaterialTextureLayer(const MaterialTextureLayer&) = delete;
    MaterialTextureLayer& operator=(const MaterialTextureLayer&) = delete;

    virtual int32_t GetPassCount() const { return 1; }
    // Binds the textures and sets the stages; 1.
    virtual int32_t BeginPass(int32_t pass) = 0;
    // Binds the base texture to stage 0 only; 1.
    virtual int32_t BindBaseTexture();
    // Restores the stages; 1.
    virtual int32_t EndPasses() = 0;
    virtual int32_t IsTransparent() const { return 0; }
    // The base texture, or null.
    virtual TextureResource* GetTexture() const { return m_texture; }

    // The stage whose alpha the sub-mesh drawing overrides while the layer is faded.
    int32_t m_alphaStage;
    // Below 1.0 the sub-mesh is drawn faded.
    float m_alpha = 1.0f;
    // The engine blend mode of the sub-mesh; nonzero sends it to the transparent list.
    int32_t m_blendKind = 0;
    // The mesh effect that put this layer in place of the sub-mesh's own (kept aside meanwhile); null for a
    // material's own layer.
    const void* m_effectOwner = nullptr;

protected:
    // Takes the base texture (priority 1, automatic format, TextureMipLevels) unless the name is empty.
    MaterialTextureLayer(int32_t alphaStage, const char* textureName);

    // Binds the texture's device texture (null unbinds the stage), unless hold switch 3 is on.
    static void Bind(TextureResource* texture, int32_t stage);
    static void Unbind(int32_t stage) { Bind(nullptr, stage); }
    // Stage 0 texture x diffuse, stage 1 off, stage 1 coordinates from set 0 without generation.
    static void SetDefaultStages();

    TextureResource* m_texture = nullptr;
};

class PlainTextureLayer : public MaterialTextureLayer {
public:
    explicit PlainTextureLayer(const char* textureName);
    int32_t BeginPass(int32_t pass) override;
    int32_t EndPasses() override;
};

class NoTextureLayer : public MaterialTextureLayer {
public:
    NoTextureLayer();
    int32_t BeginPass(int32_t pass) override;
    int32_t BindBaseTexture() override;
    int32_t EndPasses() override { return 1; }
};

class TransparentTextureLayer : public MaterialTextureLayer {
public:
    explicit TransparentTextureLayer(const char* textureName);
    int32_t BeginPass(int32_t pass) override;
    // Blend mode 0 first.
    int32_t BindBaseTexture() override;
    int32_t EndPasses() override;
    int32_t IsTransparent() const override { return 1; }
};

// The base texture's alpha marks self-lit parts.
class GlowTextureLayer : public MaterialTextureLayer {
public:
    explicit GlowTextureLayer(const char* textureName);
    int32_t BeginPass(int32_t pass) override;
    int32_t EndPasses() override;
};

// The base texture's alpha is the strength of the scene root's environment texture.
class ReflectionTextureLayer : public MaterialTextureLayer {
public:
    explicit ReflectionTextureLayer(const char* textureName);
    int32_t BeginPass(int32_t pass) override;
    int32_t EndPasses() override;

protected:
    ReflectionTextureLayer(int32_t alphaStage, const char* textureName);
    // The environment texture to stage 1 (unbound when the scene root has none).
    static void BindEnvironment();
};

// A mesh faded out by a shader effect.
class FadeTextureLayer : public MaterialTextureLayer {
public:
    FadeTextureLayer(const char* textureName, float opacity);
    int32_t BeginPass(int32_t pass) override;
    int32_t EndPasses() override;
    int32_t IsTransparent() const override { return m_opacity != 1.0f; }
    // Clamped to 0..1.
    void SetOpacity(float opacity);
    float GetOpacity() const { return m_opacity; }

private:
    float m_opacity = 1.0f;
};

// A reflection of the environment at a chosen amount, added or blended in.
class ReflectionFxTextureLayer : public ReflectionTextureLayer {
public:
    ReflectionFxTextureLayer(const char* textureName, float amount, int32_t additive, int32_t textureOnly);
    int32_t BeginPass(int32_t pass) override;
    int32_t EndPasses() override;
    // Clamped to 0..1.
    void SetAmount(float amount);

    int32_t m_additive;
    int32_t m_textureOnly;

private:
    float m_amount = 0.0f;
};

// A second texture scrolled over the base by the texture matrix, added in proportion to the amount.
class OverlayFxTextureLayer : public MaterialTextureLayer {
public:
    OverlayFxTextureLayer(const char* textureName, const char* overlayName, float amount,
                          int32_t textureOnly);
    ~OverlayFxTextureLayer() override;  // releases the second texture
    int32_t BeginPass(int32_t pass) override;
    int32_t EndPasses() override;

    TextureResource* GetOverlayTexture() const { return m_overlay; }

    Matrix4 m_textureMatrix;  // all zero until the effect animates it
    float m_amount = 1.0f;
    int32_t m_textureOnly;

private:
    TextureResource* m_overlay = nullptr;
};

// The texture factor of an alpha 0..1: the alpha's first eight fraction bits in bits 24..31, colour bits 0.
// So 0.5 gives 0x80000000 and 1.0, whose fraction is 0, gives 0 (a layer at full opacity is drawn opaque and
// does not read it); 0 or below gives 0.
uint32_t AlphaTextureFactor(float alpha);
// The texture factor (amount x 255, truncated) << 24 of an amount (clamped to 0..1).
uint32_t AmountTextureFactor(float amount);
