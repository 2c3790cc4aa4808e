#pragma once
// Code page 1251 texts written in the source as UTF-8 literals and converted by the compiler: a character the
// code page lacks fails the build. Use: Cp1251Literal("Ошибка").Text(), or keep one as a constexpr value.
#include <cstddef>
#include <cstdint>

template <size_t N>
class Cp1251Literal {
public:
    consteval Cp1251Literal(const char (&utf8)[N]) {
        size_t out = 0;
        for (size_t i = 0; i < N && utf8[i];) {
            const auto b = static_cast<uint8_t>(utf8[i]);
            uint32_t code = 0;
            if (b < 0x80) {
                code = b;
                i += 1;
            } else if ((b & 0xE0) == 0xC0 && i + 1 < N) {
                code = (b & 0x1Fu) << 6 | (static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu);
                i += 2;
            } else if ((b & 0xF0) == 0xE0 && i + 2 < N) {
                code = (b & 0x0Fu) << 12 | (static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu) << 6 |
                       (static_cast<uint8_t>(utf8[i + 2]) & 0x3Fu);
                i += 3;
            } else {
                throw "not a UTF-8 text";
            }
            m_text[out++] = static_cast<char>(ToCp1251(code));
        }
    }
    constexpr const char* Text() const { return m_text; }

private:
    static consteval uint8_t ToCp1251(uint32_t code) {
        if (code < 0x80) return static_cast<uint8_t>(code);
        if (code >= 0x0410 && code <= 0x044F) return static_cast<uint8_t>(code - 0x0410 + 0xC0);
        switch (code) {
            case 0x0401:
                return 0xA8;  // Ё
            case 0x0451:
                return 0xB8;  // ё
            case 0x2116:
                return 0xB9;  // №
            case 0x00AB:
                return 0xAB;  // «
            case 0x00BB:
                return 0xBB;  // »
            case 0x2014:
                return 0x97;  // em dash
            case 0x2013:
                return 0x96;  // en dash
            case 0x00A0:
                return 0xA0;  // no-break space
            default:
                throw "no such character in code page 1251";
        }
    }

    char m_text[N] = {};
};
