/*
 * Packs a GUI colour into one integer through ColorF's ToARGB.
 */
#include "gui/GUITypes.h"

#include "render/QuadBuilders.h"

uint32_t GUIColorToARGB(const ColorValue& color) {
    return ColorF::ToARGB(ColorF{color.r, color.g, color.b, color.a});
}
