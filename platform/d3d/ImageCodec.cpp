/*
 * Turns file bytes into CPU images and back, and converts or resizes the texels in between. The
 * kind is detected from the leading bytes, then DDS goes to its own reader and writer while the
 * other kinds go through stb with a size check before any pixels are decoded. Plain RGBA8 is the
 * meeting point: format conversion and the stb encoders first unpack a level to it, and new images
 * are packed from it. Results are built in locals and moved to the output at the end, so an early
 * return here leaves the caller's data alone.
 */
#include "platform/d3d/ImageCodec.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/d3d/DdsFile.h"
#include "platform/d3d/PixelConvert.h"

namespace platform::gfx {

namespace {

constexpr int kJpegQuality = 90;
// 512 MiB is 536870912, which still fits a 32-bit long, the type ftell reports sizes in.
constexpr long kMaxFileBytes = 512L * 1024 * 1024;

// TGA has no signature at its start, so the 18-byte header is judged by whether its fields hold
// possible values: colour map flag, image type, bit depths and a size that is not zero.
bool LooksLikeTga(const uint8_t* d, size_t size) {
    if (size < 18) return false;
    const uint8_t colorMapType = d[1], imageType = d[2], bits = d[16];
    if (colorMapType > 1) return false;
    if (imageType != 1 && imageType != 2 && imageType != 3 && imageType != 9 && imageType != 10 &&
        imageType != 11)
        return false;
    // The entry size of the colour map means something only when a map is present, so it is
    // checked only then.
    if (colorMapType == 1 && d[7] != 15 && d[7] != 16 && d[7] != 24 && d[7] != 32) return false;
    if (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32) return false;
    // Both sizes are little-endian 16-bit values: bytes 0x00 0x01 give 256.
    const uint32_t width = d[12] | d[13] << 8, height = d[14] | d[15] << 8;
    return width > 0 && height > 0;
}

// The channel count is that of the file, not of the decoded buffer, which has four. Three channels
// become 24-bit texels except for JPEG, which gets the 32-bit format without alpha.
Format FormatForChannels(int channels, ImageFileFormat file) {
    switch (channels) {
        case 1:
            return Format::L8;
        case 2:
            return Format::A8L8;
        case 3:
            return file == ImageFileFormat::Jpg ? Format::X8R8G8B8 : Format::R8G8B8;
        default:
            return Format::A8R8G8B8;
    }
}

// The sides and the area are limited separately: 16384 x 4096 is exactly the largest area and
// passes, while 16384 x 8192 has two acceptable sides but is refused. The 64-bit parameters keep
// the product from wrapping.
bool SizeAcceptable(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageDimension && height <= kMaxImageDimension &&
           width * height <= kMaxImagePixels;
}

// Header facts of a file stb decodes; kInvalidData for anything else.
Result StbInfo(const uint8_t* data, size_t size, int& width, int& height, int& channels) {
    // stb takes the length as an int, so a longer buffer must be refused before the cast.
    if (size > size_t(INT_MAX)) return kInvalidData;
    if (!stbi_info_from_memory(data, int(size), &width, &height, &channels)) return kInvalidData;
    return SizeAcceptable(uint64_t(width), uint64_t(height)) ? kOk : kInvalidData;
}

// Write callback for stb, which may deliver a file in many pieces; context is the vector that
// collects them in order.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Taps of a separable resampling filter: for every output texel the input texels it reads and their
// weights (summing to 1). Input texel i covers [i, i + 1); edges repeat the outermost texel.
struct Kernel {
    // The taps of output texel o are taps[begin[o]] up to, but not including, taps[begin[o + 1]];
    // the extra entry closes the last range.
    std::vector<uint32_t> begin;  // per output texel, into taps; one extra entry at the end
    std::vector<std::pair<uint32_t, float>> taps;
};

// Works in input coordinates, where output texel o is centred at (o + 0.5) * scale. Filters other
// than Box get the tent. Reducing 4 texels to 2 gives scale 2: for output 0 the box reads texels 0
// and 1 at 0.5 each, while the tent weighs texels -1 to 2 as 0.125, 0.375, 0.375 and 0.125.
Kernel MakeKernel(uint32_t in, uint32_t out, ImageFilter filter) {
    Kernel k;
    const double scale = double(in) / out;
    const bool box = filter == ImageFilter::Box;
    // The triangle widens with the reduction so every input texel counts; the box spans one output texel.
    const double support = box ? std::max(scale, 1.0) * 0.5 : std::max(scale, 1.0);
    for (uint32_t o = 0; o < out; ++o) {
        k.begin.push_back(uint32_t(k.taps.size()));
        const double center = (o + 0.5) * scale;
        // The range is rounded outwards, so it may include texels the filter does not touch; their
        // weight comes out zero or negative and they are skipped below.
        const int64_t lo = int64_t(std::floor(center - support)), hi = int64_t(std::ceil(center + support));
        double sum = 0;
        const size_t first = k.taps.size();
        for (int64_t i = lo; i <= hi; ++i) {
            // The box weight is the length of texel i that lies inside the span, so partly covered
            // texels count in part. The tent falls linearly from 1 at the centre to 0 at the
            // support.
            const double w =
                box ? std::min(double(i + 1), center + support) - std::max(double(i), center - support)
                    : 1.0 - std::fabs(i + 0.5 - center) / support;
            if (w <= 0) continue;
            // Indices past an edge are clamped after weighing, so the outermost texel may appear
            // in several taps whose weights add up.
            k.taps.push_back({uint32_t(std::clamp<int64_t>(i, 0, int64_t(in) - 1)), float(w)});
            sum += w;
        }
        // Dividing by the sum keeps brightness constant whatever the raw weights came to; in the
        // tent example above they add up to 2.
        for (size_t t = first; t < k.taps.size(); ++t) k.taps[t].second = float(k.taps[t].second / sum);
    }
    k.begin.push_back(uint32_t(k.taps.size()));
    return k;
}

// One input row resampled across, with colour premultiplied by alpha so transparent texels do not bleed.
void ResampleRow(const uint8_t* row, const Kernel& across, uint32_t outWidth, float* out) {
    for (uint32_t o = 0; o < outWidth; ++o) {
        float acc[4] = {0, 0, 0, 0};
        for (uint32_t t = across.begin[o]; t < across.begin[o + 1]; ++t) {
            const uint8_t* texel = row + size_t(across.taps[t].first) * 4;
            const float w = across.taps[t].second, a = texel[3] * (1.0f / 255.0f);
            // Colour accumulates in 0 to 255 scaled by alpha, while alpha itself accumulates in 0
            // to 1; ResampleFiltered relies on both ranges when it converts back.
            acc[0] += w * texel[0] * a;
            acc[1] += w * texel[1] * a;
            acc[2] += w * texel[2] * a;
            acc[3] += w * a;
        }
        std::copy(acc, acc + 4, out + size_t(o) * 4);
    }
}

// Rounds to nearest and clamps, so 254.6 becomes 255 and a slight overshoot cannot wrap round to a
// small byte.
uint8_t ToByte(float v) {
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

// Separable filtering one output row at a time, so memory stays a few rows whatever the sizes.
void ResampleFiltered(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t newWidth,
                      uint32_t newHeight, ImageFilter filter, uint8_t* out) {
    const Kernel across = MakeKernel(width, newWidth, filter), down = MakeKernel(height, newHeight, filter);
    std::vector<float> row(size_t(newWidth) * 4), acc(size_t(newWidth) * 4);
    // Rows resampled for the previous output row, reused while enlarging.
    std::vector<std::pair<uint32_t, std::vector<float>>> cache, next;
    for (uint32_t o = 0; o < newHeight; ++o) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        const uint32_t tapCount = down.begin[o + 1] - down.begin[o];
        next.clear();
        for (uint32_t t = down.begin[o]; t < down.begin[o + 1]; ++t) {
            const uint32_t source = down.taps[t].first;
            // Only rows kept from the previous output row are searched. When enlarging,
            // neighbouring output rows mostly read the same input rows, so this saves resampling
            // them across again.
            auto hit =
                std::find_if(cache.begin(), cache.end(), [&](const auto& c) { return c.first == source; });
            if (hit != cache.end()) {
                row = hit->second;
            } else {
                ResampleRow(rgba + size_t(source) * width * 4, across, newWidth, row.data());
            }
            // A strong reduction reads many input rows for one output row and shares few with the
            // next, so those are not kept and memory stays small.
            if (tapCount <= 8) next.emplace_back(source, row);
            const float w = down.taps[t].second;
            for (size_t i = 0; i < acc.size(); ++i) acc[i] += w * row[i];
        }
        cache.swap(next);
        uint8_t* dst = out + size_t(o) * newWidth * 4;
        for (uint32_t x = 0; x < newWidth; ++x) {
            const float* p = &acc[size_t(x) * 4];
            const float alpha = p[3];
            // Undoes the alpha scaling. Where alpha is practically zero the factor is 0, which
            // avoids the division and gives black transparent texels.
            const float unpremultiply = alpha > 1e-6f ? 1.0f / alpha : 0.0f;
            for (int c = 0; c < 3; ++c) dst[x * 4 + c] = ToByte(p[c] * unpremultiply);
            dst[x * 4 + 3] = ToByte(alpha * 255.0f);
        }
    }
}

}  // namespace

const char* ImageFileFormatName(ImageFileFormat f) {
    switch (f) {
        case ImageFileFormat::Bmp:
            return "BMP";
        case ImageFileFormat::Jpg:
            return "JPG";
        case ImageFileFormat::Tga:
            return "TGA";
        case ImageFileFormat::Png:
            return "PNG";
        case ImageFileFormat::Dds:
            return "DDS";
        default:
            return "Unknown";
    }
}

// The format must be set before the first call, because it decides the pitch and the size. The
// returned reference lasts only until the next level is added, as the vector may then move its
// elements.
ImageLevel& Image::AddLevel(uint32_t width, uint32_t height) {
    ImageLevel& level = levels.emplace_back();
    level.width = width;
    level.height = height;
    level.pitch = RowBytes(format, width);
    level.bytes.assign(size_t(LevelBytes(format, width, height)), 0);
    return level;
}

// Kinds with a signature are tested first, and TGA last because its test is only a plausibility
// check that other data could pass.
ImageFileFormat DetectImageFileFormat(const uint8_t* data, size_t size) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!data) return ImageFileFormat::Unknown;
    if (IsDdsFile(data, size)) return ImageFileFormat::Dds;
    if (size >= 8 && std::memcmp(data, png, 8) == 0) return ImageFileFormat::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFileFormat::Jpg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return ImageFileFormat::Bmp;
    if (LooksLikeTga(data, size)) return ImageFileFormat::Tga;
    return ImageFileFormat::Unknown;
}

Result GetImageInfo(const uint8_t* data, size_t size, ImageInfo& out) {
    const ImageFileFormat file = DetectImageFileFormat(data, size);
    if (file == ImageFileFormat::Unknown) return kInvalidData;
    if (file == ImageFileFormat::Dds) return ReadDdsInfo(data, size, out);
    int width, height, channels;
    Result r = StbInfo(data, size, width, height, channels);
    // The caller's info is assigned only at the end, so a refused header leaves it as it was.
    if (Failed(r)) return r;
    ImageInfo info;
    info.width = uint32_t(width);
    info.height = uint32_t(height);
    info.format = FormatForChannels(channels, file);
    info.fileFormat = file;
    out = info;
    return kOk;
}

Result DecodeImage(const uint8_t* data, size_t size, Image& out, ImageInfo* info) {
    const ImageFileFormat file = DetectImageFileFormat(data, size);
    if (file == ImageFileFormat::Unknown) return kInvalidData;
    if (file == ImageFileFormat::Dds) {
        ImageInfo header;
        Result r = ReadDdsInfo(data, size, header);
        if (Succeeded(r)) r = ReadDds(data, size, out);
        // The header facts are handed out only once the pixels have been read as well.
        if (Succeeded(r) && info) *info = header;
        return r;
    }
    int width, height, channels;
    Result r = StbInfo(data, size, width, height, channels);
    if (Failed(r)) return r;
    // Asking for 4 channels makes stb expand the pixels to RGBA, yet channels still receives the
    // file's own count, from which the format is chosen.
    stbi_uc* rgba = stbi_load_from_memory(data, int(size), &width, &height, &channels, 4);
    if (!rgba) return kInvalidData;
    Image image;
    const Format format = FormatForChannels(channels, file);
    // The decoder wrote the size again, so it is checked again before the buffer is read with it.
    // The result is kept in r so that the stb buffer is freed on both paths.
    r = SizeAcceptable(uint64_t(width), uint64_t(height))
            ? ImageFromRgba(rgba, uint32_t(width), uint32_t(height), format, image)
            : kInvalidData;
    stbi_image_free(rgba);
    if (Failed(r)) return r;
    if (info) {
        *info = ImageInfo{};
        info->width = uint32_t(width);
        info->height = uint32_t(height);
        info->format = format;
        info->fileFormat = file;
    }
    out = std::move(image);
    return kOk;
}

// TGA and Unknown are refused before any work. An image without levels fails in ImageToRgba, so
// the size read after it is never zero.
Result EncodeImage(const Image& image, ImageFileFormat fileFormat, std::vector<uint8_t>& out) {
    if (fileFormat == ImageFileFormat::Dds) return WriteDds(image, out);
    if (fileFormat != ImageFileFormat::Bmp && fileFormat != ImageFileFormat::Jpg &&
        fileFormat != ImageFileFormat::Png)
        return kInvalidCall;
    std::vector<uint8_t> rgba;
    Result r = ImageToRgba(image, 0, rgba);
    if (Failed(r)) return r;
    const int width = int(image.Width()), height = int(image.Height());
    const int channels = HasAlpha(image.format) && fileFormat != ImageFileFormat::Jpg ? 4 : 3;
    if (channels == 3) {
        // Packs four bytes per texel to three in place. Going forwards, a write never passes
        // texels still to be read, but the ranges can overlap: texel 1 moves from bytes 4-6 to
        // 3-5, hence memmove.
        for (size_t i = 0, n = size_t(width) * height; i < n; ++i)
            std::memmove(&rgba[i * 3], &rgba[i * 4], 3);
        rgba.resize(size_t(width) * height * 3);
    }
    std::vector<uint8_t> bytes;
    int ok = 0;
    switch (fileFormat) {
        case ImageFileFormat::Bmp:
            ok = stbi_write_bmp_to_func(AppendBytes, &bytes, width, height, channels, rgba.data());
            break;
        case ImageFileFormat::Jpg:
            ok = stbi_write_jpg_to_func(AppendBytes, &bytes, width, height, channels, rgba.data(),
                                        kJpegQuality);
            break;
        default:
            // PNG also takes the distance between rows in bytes; the rows are packed, so that is
            // width times channels.
            ok = stbi_write_png_to_func(AppendBytes, &bytes, width, height, channels, rgba.data(),
                                        width * channels);
            break;
    }
    if (!ok) return kFail;
    out = std::move(bytes);
    return kOk;
}

// The levels are converted into a local image, so a format that cannot be decoded or encoded fails
// without a half-converted output, and image and out may be the same object.
Result ConvertImage(const Image& image, Format format, Image& out) {
    if (image.format == format) {
        out = image;
        return kOk;
    }
    Image converted;
    converted.format = format;
    std::vector<uint8_t> rgba;
    for (uint32_t i = 0; i < image.levels.size(); ++i) {
        Result r = ImageToRgba(image, i, rgba);
        if (Failed(r)) return r;
        ImageLevel& level = converted.AddLevel(image.levels[i].width, image.levels[i].height);
        if (!EncodeFromRgba(format, rgba.data(), level.width, level.height, level.bytes.data(), level.pitch))
            return kInvalidCall;
    }
    out = std::move(converted);
    return kOk;
}

Result ImageToRgba(const Image& image, uint32_t level, std::vector<uint8_t>& rgba) {
    if (level >= image.levels.size()) return kInvalidCall;
    const ImageLevel& l = image.levels[level];
    // Guards the decoder's reads: a row must hold the whole width and the stored bytes must hold
    // all rows. The product is taken in 64 bits so that a huge pitch cannot wrap to a small
    // number.
    if (l.width == 0 || l.height == 0 || l.pitch < RowBytes(image.format, l.width) ||
        uint64_t(l.pitch) * RowCount(image.format, l.height) > l.bytes.size())
        return kInvalidCall;
    std::vector<uint8_t> texels(size_t(l.width) * l.height * 4);
    if (!DecodeToRgba(image.format, l.bytes.data(), l.pitch, l.width, l.height, texels.data()))
        return kInvalidCall;
    rgba = std::move(texels);
    return kOk;
}

Result ImageFromRgba(const uint8_t* rgba, uint32_t width, uint32_t height, Format format, Image& out) {
    if (!rgba || width == 0 || height == 0) return kInvalidCall;
    Image image;
    image.format = format;
    ImageLevel& level = image.AddLevel(width, height);
    if (!EncodeFromRgba(format, rgba, width, height, level.bytes.data(), level.pitch)) return kInvalidCall;
    out = std::move(image);
    return kOk;
}

// Both buffers are tightly packed RGBA8, and rgba must hold width * height * 4 bytes. The output
// is replaced only after the last read, so rgba may point into out.
Result ResizeRgba(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t newWidth, uint32_t newHeight,
                  ImageFilter filter, std::vector<uint8_t>& out) {
    if (!rgba || !SizeAcceptable(width, height) || !SizeAcceptable(newWidth, newHeight)) return kInvalidCall;
    std::vector<uint8_t> result(size_t(newWidth) * newHeight * 4, 0);
    if (width == newWidth && height == newHeight) {
        std::memcpy(result.data(), rgba, result.size());
    } else if (filter == ImageFilter::None) {
        // Resizing 4 x 4 to 6 x 2 copies the top-left 4 x 2; the two columns on the right stay at
        // the zeros the buffer was made with.
        const uint32_t w = std::min(width, newWidth), h = std::min(height, newHeight);
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(&result[size_t(y) * newWidth * 4], rgba + size_t(y) * width * 4, size_t(w) * 4);
    } else if (filter == ImageFilter::Point) {
        for (uint32_t y = 0; y < newHeight; ++y) {
            // Integer form of floor((y + 0.5) * height / newHeight), sampling at texel centres.
            // From 4 rows to 2 it picks rows 1 and 3; from 2 to 4 it picks 0, 0, 1, 1. The result
            // always stays below height.
            const uint32_t sy = uint32_t((uint64_t(2 * y + 1) * height) / (2 * uint64_t(newHeight)));
            for (uint32_t x = 0; x < newWidth; ++x) {
                const uint32_t sx = uint32_t((uint64_t(2 * x + 1) * width) / (2 * uint64_t(newWidth)));
                std::memcpy(&result[(size_t(y) * newWidth + x) * 4], rgba + (size_t(sy) * width + sx) * 4, 4);
            }
        }
    } else {
        ResampleFiltered(rgba, width, height, newWidth, newHeight, filter, result.data());
    }
    out = std::move(result);
    return kOk;
}

Result ReadFileBytes(const std::string& path, std::vector<uint8_t>& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return kFail;
    std::vector<uint8_t> bytes;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    // A failed seek or ftell leaves size negative and is refused here together with files above
    // the limit. An empty file is accepted and gives an empty vector.
    bool ok = size >= 0 && size <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(size_t(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    if (!ok) return kFail;
    out = std::move(bytes);
    return kOk;
}

Result WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return kFail;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered data may fail to reach the disk only on flush or close, so both count. The call
    // stands before && ok so that it runs, and the file is closed, even after an earlier failure.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    // Also runs when only the rename failed, so no temporary file is left behind.
    if (!ok) std::remove(temporary.c_str());
    return ok ? kOk : kFail;
}

}  // namespace platform::gfx
