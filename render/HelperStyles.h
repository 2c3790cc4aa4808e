#pragma once
// The line styles of the helper pointers, read once from "DATA\PFX\helpers.cfg" (lines in the 3D scene) and
// "DATA\PFX\MapHelpers.cfg" (lines on the interface map), section "HelperLines": "Count", then the keys
// "Line<n>_<name>" for n = 1 .. Count. Files number styles from 1; the tables from 0. Main thread only.
#include <cstdint>
#include <vector>

#include "core/String.h"

struct HelperLineStyle {
    float width = 1.0f;
    uint32_t color1 = 0xffffffff;
    uint32_t color2 = 0xffffffff;
    uint32_t arrowColor = 0xffffffff;
    float speed = 0.0f;
    String textureName;
    float glowFactor = 0.0f;
};

struct MapHelperStyle {
    float width = 0.0f;
    uint32_t color = 0xffffffff;
    uint32_t arrowFlags = 0xffffffff;
    int32_t isDotted = 0;
    float shiftSpeed = 0.0f;
};

class HelperStyles {
public:
    // More styles than any file needs; a larger count is refused as broken.
    static constexpr int32_t kMaxStyles = 1024;

    // Read the file into the process-wide table, replacing it; a missing file is logged and leaves the table
    // empty. 1 when the file was read.
    static int32_t LoadLineStyles(const char* path = "DATA\\PFX\\helpers.cfg");
    static int32_t LoadMapStyles(const char* path = "DATA\\PFX\\MapHelpers.cfg");

    static const std::vector<HelperLineStyle>& LineStyles() { return s_lineStyles; }
    static const std::vector<MapHelperStyle>& MapStyles() { return s_mapStyles; }
    // Empties both tables (tests; the next Init reads the files again).
    static void Reset();

    // The table index for a file's style number: number - 1, or 0 when that lies outside a table of the
    // count.
    static int32_t IndexForNumber(int32_t number, int32_t count);

private:
    static std::vector<HelperLineStyle> s_lineStyles;
    static std::vector<MapHelperStyle> s_mapStyles;
};
