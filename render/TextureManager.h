#pragma once
// Textures as shared resources, and their manager: layer 32 (LAYER_RES_TEXTURES) of the layer manager, with
// every texture a member of it. Plain textures are found under "DATA\TEXTURE\" by their exact name and
// scaled down by the main setting TextureDetail; symbol and font textures carry a rectangle table (TuvSet).
// The manager keeps a history of the textures used, written to and read from per-location precache files
// ("DATA\PreCache\<location>.txtcache") so that a location's textures can be loaded ahead.
//
// Getters return the texture with one reference added; the caller releases it. A texture whose file cannot be
// loaded is returned all the same, without a device texture (users draw nothing with it). Main thread only.
#include <cstdint>
#include <memory>

#include "core/String.h"
#include "render/LayerManager.h"
#include "render/LayerObject.h"
#include "render/RefCountedResource.h"

class Texture;
class TextureManager;
class TextureHistoryManager;
class TuvSet;

class TextureResource : public RefCountedResource, public LayerObject {
public:
    enum Kind : int32_t { kPlain = 0, kSymbol = 1, kFont = 2 };

    // A member of the texture layer; kind plain, automatic format, one mip level, released when unreferenced.
    TextureResource();
    // Deletes the device texture.
    ~TextureResource() override;

    // Tags the texture for deletion when unreferenced and allowed to go (clears the tag otherwise, so an
    // AddRef takes back a pending release); an unreferenced texture is recorded in the history.
    void OnRefChange(int32_t added) override;
    // Deletes the device texture.
    void OnDeviceLost() override;
    // Loads a referenced texture again; an unreferenced one tags itself for deletion.
    void OnDeviceReset() override;

    // The device texture's size; 0 without one.
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    Texture* GetDeviceTexture() const { return m_deviceTexture.get(); }
    void DeleteDeviceTexture();

    int32_t m_kind = kPlain;
    // Relative to "DATA\TEXTURE\"; empty for textures made in memory.
    String m_name;
    int32_t m_format = -1;  // pixel format id; -1 from the file
    int32_t m_mipLevels = 1;
    // The requested size of a texture made in memory.
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_releaseWhenUnreferenced = 1;

protected:
    friend class TextureManager;
    std::unique_ptr<Texture> m_deviceTexture;
    TextureManager* m_manager = nullptr;
};

class TextureManager : public Layer {
public:
    static constexpr int kLayerId = LAYER_RES_TEXTURES;

    // Takes its layer from the layer manager in Root (none without one); reads TextureDetail.
    TextureManager();
    ~TextureManager() override;  // deletes every texture

    // The plain texture of the file name (exact bytes), priority 0..2, pixel format id (-1 from the file) and
    // mip levels. A new one is not released when unreferenced (see ReleaseUnusedTextures).
    TextureResource* GetTexture(const char* name, int32_t priority, int32_t format, int32_t mipLevels);
    // The symbol texture of an image with the rectangles of a ".tuv" file (both relative to the texture
    // root); without a path, GetSymbollTexture (1, name, -1, -1, format).
    TuvSet* GetSymbollTextureWithCoords(const char* name, const char* coordinatesPath, int32_t format);
    // The symbol texture of an image cut into a grid of that many cells of the size (-1: the texture's).
    TuvSet* GetSymbollTexture(int32_t symbols, const char* name, int32_t cellWidth, int32_t cellHeight,
                              int32_t format);
    // Always a new, empty XRGB_8888 symbol texture of the size (squared on devices that need it), released
    // when unreferenced. Used for video frames.
    TuvSet* GetBlankSymbolTexture(uint32_t width, int32_t height);
    // "FONTS\<name>.fnt" with the rectangles of "FONTS\<name>.tuv", ARGB_4444, of the font kind.
    TuvSet* GetFontTexture(const char* fontName);

    // Makes the texture's device texture again (from its file, or empty in memory); 1 when it has one.
    int32_t LoadTextureFile(TextureResource* texture);
    // Tags every unreferenced texture for deletion at the next deletion step.
    void ReleaseUnusedTextures();
    // Makes every referenced texture again from its file (the detail or format settings changed).
    void ReloadUsedTextures();
    // "DATA\PreCache\<location>.txtcache" from the history; 0 for an empty or refused name or a failed write.
    int32_t SavePrecacheFile(const char* location);
    // Preloads the textures of the location's precache file; 0 for an empty or refused name, a missing or
    // broken file, or any skipped line.
    int32_t LoadPrecacheFile(const char* location);

    TextureHistoryManager& GetHistory() { return *m_history; }
    const String& GetTextureRoot() const { return m_textureRoot; }
    int32_t GetQualityIndex() const { return m_qualityIndex; }
    void SetQualityIndex(int32_t index) { m_qualityIndex = index; }
    // The divisor of a texture's size for its priority (0..2) at the quality index (0..3); 1 outside.
    static int32_t ScaleDivisor(int32_t priority, int32_t qualityIndex);

    // Pixel format ids for opaque and for alpha textures, set by the device set-up for the display.
    static void SetDefaultFormats(int32_t opaque, int32_t alpha);
    static int32_t GetDefaultFormat() { return s_defaultFormat; }
    static int32_t GetDefaultAlphaFormat() { return s_defaultAlphaFormat; }

private:
    // The first texture of the layer (newest first) that the test accepts.
    template <class Test>
    TextureResource* Find(Test test);
    // Takes the new texture into the manager, loads it and counts it for the caller.
    void Adopt(TextureResource* texture);
    // AddRef, then the history when CollectTextureCache is on.
    void HandOut(TextureResource* texture);

    static int32_t s_defaultFormat;
    static int32_t s_defaultAlphaFormat;
    std::unique_ptr<TextureHistoryManager> m_history;
    String m_textureRoot;
    int32_t m_qualityIndex = 0;
};
