#pragma once
// Textures and the texture factory over the graphics layer: device textures, and the layer's texture loader
// and image codec for everything that comes from image files. Made by D3D9_RenderKernel.
#include <memory>

#include "render/Texture.h"
#include "render/TextureFactory.h"

namespace platform::gfx {
class Device;
class Texture;
}  // namespace platform::gfx

class RenderKernel;

class D3D9_Texture : public Texture {
public:
    explicit D3D9_Texture(std::unique_ptr<platform::gfx::Texture> texture);
    ~D3D9_Texture() override;

    int32_t Lock(int32_t kind) override;
    int32_t Unlock() override;
    // The base rule, then the sizes of the compressed formats from the device levels: the sum of width x
    // height over the levels, halved for DXT1.
    int32_t Describe(const TextureDesc& desc) override;

    platform::gfx::Texture* GetDeviceTexture() const { return m_texture.get(); }

private:
    std::unique_ptr<platform::gfx::Texture> m_texture;
};

class D3D9_TextureFactory : public TextureFactory {
public:
    // Keeps the kernel referenced while it lives.
    D3D9_TextureFactory(RenderKernel* kernel, platform::gfx::Device* device);
    ~D3D9_TextureFactory() override;

    Texture* CraeteTexture(int32_t width, int32_t height, int32_t format) override;
    Texture* CraeteTextureEx(const TextureDesc& desc) override;
    Texture* LoadTexure(const char* path) override;
    Texture* LoadTexureEx(const char* path, const TextureDesc& desc) override;
    int32_t SaveTextureToFile(Texture* texture, const char* fileName, const char* extension) override;
    int32_t CanBeNonSquare() const override;
    int32_t NonPow2Conditional() const override;
    int32_t GetImageInfo(const char* fileName, TextureDesc& desc) override;

private:
    RenderKernel* m_kernel;
    platform::gfx::Device* m_device;
};
