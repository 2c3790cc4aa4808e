#include "render/TuvRectArray.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/CodePage1251.h"
#include "core/Format.h"
#include "core/LittleEndian.h"
#include "core/Log.h"
#include "core/VFS.h"
#include "core/VFSStream.h"

namespace {

constexpr int32_t kRecordBytes = 32;
constexpr size_t kMaxFormWord = 49;
// The largest table a short file may ask for: a 4096 x 4096 texture cut into cells of 16 x 16 pixels.
constexpr int32_t kMostShortFileRects = 65536;

// A short file's table still takes its count, so the rectangles read keep their places; only a count beyond
// both what the file holds and any texture's cells is refused (logged), before anything is allocated.
bool TableFits(int32_t count, int32_t recordsInFile) {
    if (count <= recordsInFile || count <= kMostShortFileRects) return true;
    LogError("LoadTUV: a table of %i rectangles is more than the file holds\n", count);
    return false;
}

// The content as text lines, split as text files are: at '\n', a final '\r' dropped, ending at a zero byte.
std::vector<std::string> SplitLines(const uint8_t* data, int32_t size) {
    std::vector<std::string> lines;
    const char* text = reinterpret_cast<const char*>(data);
    const char* end = text + size;
    const char* zero = static_cast<const char*>(std::memchr(text, 0, static_cast<size_t>(size)));
    if (zero) end = zero;
    while (text < end) {
        const char* lineEnd =
            static_cast<const char*>(std::memchr(text, '\n', static_cast<size_t>(end - text)));
        const char* stop = lineEnd ? lineEnd : end;
        size_t length = static_cast<size_t>(stop - text);
        if (length > 0 && text[length - 1] == '\r') --length;
        lines.emplace_back(text, length);
        if (!lineEnd) break;
        text = lineEnd + 1;
    }
    return lines;
}

// The first blank-separated word of the line, at most 49 characters.
std::string FirstWord(const std::string& line) {
    size_t start = 0;
    while (start < line.size() && CP1251::IsSpace(line[start])) ++start;
    size_t stop = start;
    while (stop < line.size() && stop - start < kMaxFormWord && !CP1251::IsSpace(line[stop])) ++stop;
    return line.substr(start, stop - start);
}

// Reads count floats from text, each after optional blanks; the number read.
int ScanFloats(const char* text, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        int consumed = 0;
        out[i] = ScanFloat(text, &consumed);
        if (consumed == 0) return i;
        text += consumed;
    }
    return count;
}

// The text after a keyword that must open the line exactly; null when it does not.
const char* AfterKeyword(const std::string& line, const char* keyword) {
    const size_t length = std::strlen(keyword);
    return line.compare(0, length, keyword) == 0 ? line.c_str() + length : nullptr;
}

int32_t LoadBinary(const uint8_t* data, int32_t size, TuvRectArray& table) {
    const uint8_t* lineEnd = static_cast<const uint8_t*>(std::memchr(data, '\n', static_cast<size_t>(size)));
    if (!lineEnd) return 0;
    const uint8_t* p = lineEnd + 1;
    int32_t remaining = size - static_cast<int32_t>(p - data);
    if (remaining < 4) return 0;
    const int32_t n = static_cast<int32_t>(LoadUInt32(p));
    p += 4;
    remaining -= 4;
    if (n <= 0) return 1;
    const int32_t held = remaining / kRecordBytes;
    if (!TableFits(n, held)) return 0;
    table.Resize(n);
    const int32_t read = n < held ? n : held;
    for (int32_t i = 0; i < read; ++i)
        for (int k = 0; k < 8; ++k, p += 4) table[i].uv[k] = LoadFloat(p);
    return read == n;
}

int32_t LoadText(const std::vector<std::string>& lines, int32_t size, TuvRectArray& table) {
    int32_t count = 0;
    float base[2] = {0.0f, 0.0f};
    int32_t result = 0;
    if (lines.size() >= 3) {
        const char* countText = AfterKeyword(lines[1], "TUVCOUNT");
        const char* baseText = AfterKeyword(lines[2], "TUVBASE");
        int consumed = 0;
        if (countText) count = ScanInt(countText, &consumed);
        result = countText && consumed > 0 && baseText && ScanFloats(baseText, base, 2) == 2 ? 1 : 0;
    }
    if (!result || count <= 0) return result;
    // Every rectangle line takes at least one byte of the file.
    if (!TableFits(count, size)) return 0;
    table.Resize(count);
    for (int32_t i = 0; i < count; ++i) {
        const size_t lineIndex = 3 + static_cast<size_t>(i);
        float edges[4];
        if (lineIndex >= lines.size() || ScanFloats(lines[lineIndex].c_str(), edges, 4) != 4) return 0;
        table[i] = TuvRect::FromEdges(edges[0] / base[0], edges[1] / base[1], edges[2] / base[0],
                                      edges[3] / base[1]);
    }
    return 1;
}

}  // namespace

TuvRect TuvRect::FromEdges(float left, float top, float right, float bottom) {
    return {{left, top, right, top, left, bottom, right, bottom}};
}

int32_t TuvRectArray::Resize(int32_t n) {
    if (n == m_count) return 0;
    m_rects.reset(n > 0 ? new TuvRect[static_cast<size_t>(n)]() : nullptr);
    m_count = n;
    return 1;
}

int32_t LoadTUV(const uint8_t* data, int32_t size, TuvRectArray& table) {
    if (!data || size <= 0) return 0;
    const std::vector<std::string> lines = SplitLines(data, size);
    if (lines.empty()) return 0;
    const std::string form = FirstWord(lines[0]);
    if (form == "TUVBIN") return LoadBinary(data, size, table);
    if (form == "TUVTXT") return LoadText(lines, size, table);
    return 0;
}

int32_t LoadTUV(const char* path, TuvRectArray& table) {
    VFSStream* file = OpenVFSFile(path);
    if (!file) {
        LogError("LoadTUV error: cant open file %s\n", path ? path : "");
        return 0;
    }
    const int32_t size = file->GetSize();
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    const int ok = size > 0 && file->Read(bytes.data(), size, nullptr);
    delete file;
    return ok ? LoadTUV(bytes.data(), size, table) : 0;
}
