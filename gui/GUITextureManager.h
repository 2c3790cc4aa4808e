#pragma once
// The GUI texture manager turns texture names of window layouts into texture rectangles. It knows three
// sources, tried in this order by CreateTextureRect:
// - short texture files (INI text, one section "Textures", one key per texture: "colour stem, coordinate
//   stem, tuv index[, mirror letters X/Y]"), naming one rectangle of one ".dds"/".tuv" pair each;
// - texture description files (".def", INI text): "Image%d" sections describe textures with their rectangle
//   tables, "Texture%d" sections describe named groups of symbol rectangles (templates, handed out as
//   copies);
// - a plain file stem: the name with ".dds" and with ".tuv" in the texture folder.
// Names are folded to lower case. Descriptions and templates are only added; the first definition of a name
// wins. Every texture rectangle handed out belongs to the caller; those never deleted are reported as leaks
// when the manager goes. Owned by the GUI application. Main thread only.
#include <cstdint>
#include <map>

#include "core/EngineList.h"
#include "core/String.h"
#include "gui/GUITypes.h"

class GUITextureDescription;
class GUITextureRect;
class File;
class INIFile;

struct GUIShortTexture {
    String colorStem;
    String coordinateStem;
    int32_t tuvIndex = 0;
    int32_t mirror = 0;  // 1 horizontal, 2 vertical
};

class GUITextureManager {
public:
    // Empty; empties the registry of live texture names.
    GUITextureManager();
    // Deletes templates, descriptions and short entries, then logs every texture rectangle still alive.
    virtual ~GUITextureManager();
    GUITextureManager(const GUITextureManager&) = delete;
    GUITextureManager& operator=(const GUITextureManager&) = delete;

    // Reads a ".def" file; 1 also when single entries were skipped (each logged), 0 when the file cannot be
    // opened or parsed or is not a texture file.
    int ReadTextureFile(const char* path);
    // The same from an open file (the path names it in messages).
    int ReadTextureFile(File& file, const char* path);
    // Reads a short texture file; 0 silently when it cannot be read or has no "Textures" section, 0 with a
    // logged line at an illegal line (the lines before it stay).
    int ReadShortTextureFile(const char* path);
    // The same from an open file (the path names it in messages).
    int ReadShortTextureFile(File& file, const char* path);
    // Always a new texture rectangle for the caller: a short texture, a copy of a template, or the file pair.
    GUITextureRect* CreateTextureRect(const char* name);
    // A texture rectangle of one rectangle of a file pair (in the texture folder when useFolder is set),
    // stretched with its owner; null when a file name is null.
    GUITextureRect* RegisterFileTexture(const char* colorFile, const char* coordinateFile, GUISize size,
                                        int useFolder, int32_t tuvIndex, int32_t mirror);
    // The registered template of that name (not a copy), or null. Both lookups ignore case, as the names
    // are kept in lower case.
    GUITextureRect* FindTextureRectByName(const char* name);
    const GUIShortTexture* FindShortTexture(const char* name) const;
    GUITextureDescription* FindDescription(const char* name);

    const String& GetTextureFolder() const { return m_folder; }
    int GetTextureCount() const { return m_textures.Count(); }
    GUITextureRect* GetTexture(int i) { return m_textures.GetAt(i); }
    int GetDescriptionCount() const { return m_descriptions.Count(); }

    // Given to new descriptions; the visual sets it while it loads a texture.
    int32_t loadFlags = 0;

private:
    EngineListOf<GUITextureRect> m_textures;
    EngineListOf<GUITextureDescription> m_descriptions;
    std::map<String, GUIShortTexture> m_shortTextures;
    String m_folder;
};

// Fills a template with the symbol rectangles of a "Texture%d" section; 0 without a layout or section.
int CreateRectanglesFromINI(GUITextureManager& manager, GUITextureRect* texture, INIFile* ini,
                            const char* section, const char* fileName);
