/*
 * Converts between UTF-8 and code page 1251 by way of single Unicode code points. ASCII and the
 * bytes from 0xC0 up are computed, while the 64 bytes between them go through one table that both
 * directions read, so the two stay in step. The UTF-8 reader steps over a whole character once it
 * has decoded one, but over a single byte after a broken sequence. No function keeps state between
 * calls.
 */
#include "platform/Cp1251.h"

namespace platform {
namespace {

// Code points of the bytes 0x80..0xBF; 0 marks the unassigned byte. 0xC0..0xFF are U+0410..U+044F in order.
constexpr uint16_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

// Three bytes reach up to 0xFFFF, enough for the 16-bit table entries. 0x0410 takes the middle
// branch and becomes 0xD0 0x90.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

uint32_t CodePointFromCp1251(unsigned char byte) {
    if (byte < 0x80) return byte;
    if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
    return kUpperHalf[byte - 0x80];
}

int Cp1251FromCodePoint(uint32_t codePoint) {
    if (codePoint < 0x80) return static_cast<int>(codePoint);
    if (codePoint >= 0x0410 && codePoint <= 0x044F) return static_cast<int>(0xC0 + (codePoint - 0x0410));
    for (int i = 0; i < 64; ++i) {
        if (kUpperHalf[i] != 0 && kUpperHalf[i] == codePoint) return 0x80 + i;
    }
    return -1;
}

std::string Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int length = lead < 0x80             ? 1
                     : (lead & 0xE0) == 0xC0 ? 2
                     : (lead & 0xF0) == 0xE0 ? 3
                     : (lead & 0xF8) == 0xF0 ? 4
                                             : 0;
        if (length == 0 || i + length > utf8.size()) {
            ++i;  // a stray or cut sequence: skip its first byte and resynchronise
            continue;
        }
        // The shift leaves only the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
        // three, 0x07 for four.
        uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms would smuggle characters past checks made on the bytes.
        static constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || cp < kSmallest[length] || cp > 0x10FFFF) {
            // Only the lead is skipped, so good text right behind it survives: 0xE2 'A' 'B' loses
            // the 0xE2 and still yields "AB".
            ++i;
            continue;
        }
        i += length;
        const int byte = Cp1251FromCodePoint(cp);
        if (byte >= 0) out += static_cast<char>(byte);
    }
    return out;
}

std::string Cp1251ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const uint32_t cp = CodePointFromCp1251(static_cast<unsigned char>(c));
        // Both the unassigned byte and a real NUL map to 0, so the byte itself is tested to keep
        // the NUL.
        if (cp != 0 || c == '\0') AppendUtf8(out, cp);
    }
    return out;
}

}  // namespace platform
