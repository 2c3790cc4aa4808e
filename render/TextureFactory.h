#pragma once
// Makes textures: empty ones, and ones loaded from image files read through the virtual file system (DDS,
// TGA, BMP, PNG, JPEG, told apart by their contents). Also saves textures to image files and answers the
// device's texture size rules. Made by the render kernel, which it keeps referenced while it lives.
//
// Creators return a new texture owned by the caller, or null with the failure logged. Textures are in the
// managed pool (they survive a device reset) unless a description asks otherwise.
#include <cstdint>

#include "render/Texture.h"

class TextureFactory {
public:
    TextureFactory() = default;
    virtual ~TextureFactory();
    TextureFactory(const TextureFactory&) = delete;
    TextureFactory& operator=(const TextureFactory&) = delete;

    // One level of the size in the nearest supported format (the kernel's preference lists).
    virtual Texture* CraeteTexture(int32_t width, int32_t height, int32_t format) = 0;
    // As described: -1 sizes and levels take the defaults (a power-of-two size, the full mip chain).
    virtual Texture* CraeteTextureEx(const TextureDesc& desc) = 0;
    // The file at its size rounded up to powers of two, one level, in its own format (or the nearest
    // supported one).
    virtual Texture* LoadTexure(const char* path) = 0;
    // The file as described (-1 values from the file or the defaults).
    virtual Texture* LoadTexureEx(const char* path, const TextureDesc& desc) = 0;
    // Writes the texture as a "BMP", "JPG", "PNG" or "DDS" file (the extension in any case) to a disk path
    // below the program's folder; 1 or 0.
    virtual int32_t SaveTextureToFile(Texture* texture, const char* fileName, const char* extension) = 0;
    // 1 unless the device allows square textures only.
    virtual int32_t CanBeNonSquare() const = 0;
    // Nonzero when the device allows sizes other than powers of two under conditions.
    virtual int32_t NonPow2Conditional() const = 0;
    // Size, levels and format of an image file on the disk (pool 2, render target 0); 1 only for a 2D image
    // in one of the engine's pixel formats.
    virtual int32_t GetImageInfo(const char* fileName, TextureDesc& desc) = 0;
};
