#pragma once
// The stars file ("STARSV1.0"): a star sky as the environment editor saves it and the world's environment
// loads it. All numbers little-endian:
//   10 bytes  magic "STARSV1.0" and a zero byte
//   int32 L, L bytes   star texture name (no terminator)
//   float radius; int32 n (segments per ring: the sky has 2n star planes)
//   int32 S, S x 24 bytes   sprite stars: direction x, y, z, ARGB colour, size, symbol index
//   int32 P, P x 16 bytes   point stars: position x, y, z, ARGB colour
// Sprite stars carry no plane: a reader places each by its direction.
#include <cstdint>
#include <vector>

#include "core/String.h"
#include "core/Vec3.h"

class File;

struct SpriteStarRecord {
    Vec3 direction;  // unit length
    uint32_t color = 0;
    float size = 0.0f;   // half the quad's side
    int32_t symbol = 0;  // into the star texture's rectangle table
};

struct PointStarRecord {
    Vec3 position;
    uint32_t color = 0;
};

struct StarsFileData {
    String textureName;
    float radius = 0.0f;
    int32_t segments = 0;
    std::vector<SpriteStarRecord> sprites;
    std::vector<PointStarRecord> points;
};

enum StarsFileResult : int32_t {
    kStarsFileOk = 1,
    kStarsFileBadMagic = 0,     // not a stars file: refused without a message
    kStarsFileBadHeader = -1,   // texture name, radius or segment count unreadable
    kStarsFileBadSprites = -2,  // header read; the sprite stars are not all there
    kStarsFileBadPoints = -3,   // header and sprite stars read; the point stars are not all there
};

// The most segments a sky is built with (each makes two star planes): a larger count is cut to it. A count of
// 0 or less makes no planes.
constexpr int32_t kMaxStarSegments = 1024;
constexpr char kStarsFileMagic[10] = "STARSV1.0";

// Reads the file from its current position into out (emptied first). Every count and length is checked
// against the bytes left before anything is allocated. What was read before a failure stays in out.
StarsFileResult ReadStarsFile(File& file, StarsFileData& out);
// Writes the whole layout; 1 when every write succeeded.
int WriteStarsFile(File& file, const StarsFileData& data);
// The String stream form into a file: 32-bit character count, then the characters. 0 when the file is not
// open for writing or a write fails.
int WriteStringToStream(const String& text, File& file);
