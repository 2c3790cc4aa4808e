/*
 * Loads two independent tables of line styles from INI files into static vectors. Both loaders
 * follow the same path: load the file, check the count, fill a local vector whose elements start
 * at the struct defaults, and move it into the static table last. A failure before that move
 * returns 0 and leaves the previous table untouched. A successful load or Reset invalidates
 * pointers to individual styles obtained earlier.
 */
#include "render/HelperStyles.h"

#include <cstdio>

#include "core/INIFile.h"
#include "core/Log.h"
#include "render/ColorBytes.h"

std::vector<HelperLineStyle> HelperStyles::s_lineStyles;
std::vector<MapHelperStyle> HelperStyles::s_mapStyles;

namespace {

const char kHelperStylesSection[] = "HelperLines";

// The style count of the file; -1 (logged) when it is out of range.
int32_t ReadCount(INIFile& ini, const char* path) {
    const int32_t count = ini.GetInt(kHelperStylesSection, "Count", 0);
    // Checked before the count becomes a vector size, since a negative value cast to size_t would
    // be enormous. A missing Count reads as 0, which is valid and yields an empty table.
    if (count < 0 || count > HelperStyles::kMaxStyles) {
        LogError("HelperStyles: bad style count %i in %s\n", count, path);
        return -1;
    }
    return count;
}

// Writes into the caller's buffer and returns its text, so the pointer holds only until the next
// call with that buffer. Number 3 and "Width" give "Line3_Width".
const char* Key(String& key, int32_t number, const char* name) {
    key.Format("Line%i_%s", number, name);
    return key.Text();
}

}  // namespace

// With a count of 5, number 3 gives index 2, while 0 and 6 both give 0. A count of 0 also gives 0,
// so callers must check for an empty table before indexing.
int32_t HelperStyles::IndexForNumber(int32_t number, int32_t count) {
    const int32_t index = number - 1;
    return index >= 0 && index < count ? index : 0;
}

void HelperStyles::Reset() {
    s_lineStyles.clear();
    s_mapStyles.clear();
}

int32_t HelperStyles::LoadLineStyles(const char* path) {
    INIFile ini;
    if (!ini.Load(path)) {
        LogError("DrawPointer::Init():Can't find flie - %s\n", path);
        return 0;
    }
    const int32_t count = ReadCount(ini, path);
    if (count < 0) return 0;
    std::vector<HelperLineStyle> styles(static_cast<size_t>(count));
    String key;
    for (int32_t number = 1; number <= count; ++number) {
        HelperLineStyle& style = styles[static_cast<size_t>(number - 1)];
        // Each read passes the field's current value as its default, so an absent key keeps the
        // struct's initial value.
        style.color1 =
            ReadColorBytesARGB(ini, kHelperStylesSection, Key(key, number, "Color1"), style.color1);
        style.color2 =
            ReadColorBytesARGB(ini, kHelperStylesSection, Key(key, number, "Color2"), style.color2);
        style.arrowColor =
            ReadColorBytesARGB(ini, kHelperStylesSection, Key(key, number, "ArrowColor"), style.arrowColor);
        style.speed = ini.GetFloat(kHelperStylesSection, Key(key, number, "Speed"), style.speed);
        style.width = ini.GetFloat(kHelperStylesSection, Key(key, number, "Width"), style.width);
        if (const String* texture =
                ini.GetString(kHelperStylesSection, Key(key, number, "TextureName"), nullptr))
            style.textureName = *texture;
        style.glowFactor =
            ini.GetFloat(kHelperStylesSection, Key(key, number, "GlowFactor"), style.glowFactor);
    }
    s_lineStyles = std::move(styles);
    return 1;
}

int32_t HelperStyles::LoadMapStyles(const char* path) {
    INIFile ini;
    if (!ini.Load(path)) {
        LogError("DrawPointerOnMap::Init():Can't find flie - %s\n", path);
        return 0;
    }
    const int32_t count = ReadCount(ini, path);
    if (count < 0) return 0;
    std::vector<MapHelperStyle> styles(static_cast<size_t>(count));
    String key;
    for (int32_t number = 1; number <= count; ++number) {
        MapHelperStyle& style = styles[static_cast<size_t>(number - 1)];
        style.width = ini.GetFloat(kHelperStylesSection, Key(key, number, "Width"), style.width);
        style.color = ReadColorBytesARGB(ini, kHelperStylesSection, Key(key, number, "Color"), style.color);
        if (const String* flags =
                ini.GetString(kHelperStylesSection, Key(key, number, "ArrowFlags"), nullptr)) {
            unsigned int value = 0;
            // The flags are hexadecimal text, with or without a 0x prefix: "1F" gives 31. Text
            // that does not parse leaves all bits set.
            if (std::sscanf(flags->Text(), "%x", &value) == 1) style.arrowFlags = value;
        }
        style.isDotted = ini.GetBool(kHelperStylesSection, Key(key, number, "IsDotted"), style.isDotted);
        style.shiftSpeed =
            ini.GetFloat(kHelperStylesSection, Key(key, number, "ShiftSpeed"), style.shiftSpeed);
    }
    // Replaces the table only now that every style has been read, so it never holds a half-filled
    // set.
    s_mapStyles = std::move(styles);
    return 1;
}
