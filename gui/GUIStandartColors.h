#pragma once
// The interface's named colours ("ButtonNormal", ...), read from "DATA\GUI\StandartColors.xml": a root
// element holding "ColorDefine" elements, each with a "name" and a "color" element. Names are trimmed of
// blanks and upper-cased, so any letter case names the same colour; a later definition replaces an earlier.
// Colour values of the INI files may name these colours (the GUI installs the lookup).
//
// One object for the whole run; it is empty until the GUI application loads the file. Main thread only.
#include <map>

#include "core/ColorValue.h"
#include "core/String.h"

class GUIStandartColors {
public:
    static GUIStandartColors& Instance();

    // Empties the map and reads the file. 1, also when the file cannot be opened (logged; the map stays
    // empty); 0 when a "ColorDefine" lacks a readable "name" or "color" (the colours before it stay).
    int LoadFromXML();
    // The colour of a name; white with a logged line when it is not defined.
    ColorValue GetColor(const char* name) const;
    int HasColor(const char* name) const;
    void Insert(const ColorValue& color, const char* name);
    void Clear() { m_colors.clear(); }
    int Count() const { return static_cast<int>(m_colors.size()); }

    // The INI files' lookup of colour names: every name answers, undefined ones with white and a logged line.
    static int LookupForINIFile(const char* name, ColorValue& color);

private:
    GUIStandartColors() = default;
    static String Normalise(const char* name);

    std::map<String, ColorValue> m_colors;
};
