#pragma once
// Image files in memory, decoded to and encoded from CPU images, plus the conversions a texture
// loader needs (format, size, mip chain). The kind of a file is told by its content, never by its
// name: DDS (ours), PNG, JPEG, BMP and TGA (stb). Other kinds are refused. Failures return
// kInvalidData (undecodable input) or kInvalidCall (bad arguments) and leave the output untouched.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/Image.h"

namespace platform::gfx {

enum class ImageFilter { Default, None, Point, Linear, Triangle, Box };

ImageFileFormat DetectImageFileFormat(const uint8_t* data, size_t size);

// Header facts: DDS files report their own format and levels; the others one level in A8R8G8B8
// (with alpha), R8G8B8 (24-bit files), X8R8G8B8 (JPEG), L8 or A8L8 (grey files).
Result GetImageInfo(const uint8_t* data, size_t size, ImageInfo& out);
// The image in the format GetImageInfo reports, with every level the file holds.
Result DecodeImage(const uint8_t* data, size_t size, Image& out, ImageInfo* info = nullptr);
// DDS keeps every level and the format; BMP, JPG and PNG take level 0 as 8-bit colour (with alpha
// where the format has it; JPEG drops alpha). TGA is not written.
Result EncodeImage(const Image& image, ImageFileFormat fileFormat, std::vector<uint8_t>& out);

// Every level in another format (a copy when it is already in it).
Result ConvertImage(const Image& image, Format format, Image& out);
// Level 0 in RGBA8 (r, g, b, a bytes), and an image in a format made from RGBA8 texels.
Result ImageToRgba(const Image& image, uint32_t level, std::vector<uint8_t>& rgba);
Result ImageFromRgba(const uint8_t* rgba, uint32_t width, uint32_t height, Format format, Image& out);
// RGBA8 resampling: Linear and Triangle a tent filter (bilinear when enlarging), Box the average over
// each output texel, Point the nearest texel; None copies the overlapping corner and leaves the rest
// transparent black.
Result ResizeRgba(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t newWidth, uint32_t newHeight,
                  ImageFilter filter, std::vector<uint8_t>& out);

// Whole files on disk (the caller confines the path). Saving writes a temporary file beside the
// target and renames it, so a failed save leaves an existing file as it was.
Result ReadFileBytes(const std::string& path, std::vector<uint8_t>& out);
Result WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace platform::gfx
