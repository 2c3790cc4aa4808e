/*
 * Hands out shared textures by name and loads their device textures. A request searches the layer
 * for a match, else creates a resource, fills in its fields and passes it to Adopt, which loads
 * it; HandOut then adds the caller's reference. Named textures come from files, reduced according
 * to priority and quality, and nameless ones are created empty. Reference changes feed the history
 * and set the tag for unused textures. After a device loss, textures still in use are loaded
 * again.
 */
#include "render/TextureManager.h"

#include <cstring>

#include "core/FileName.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "render/Engine3D.h"
#include "render/PixelFormat.h"
#include "render/RenderKernel.h"
#include "render/Texture.h"
#include "render/TextureFactory.h"
#include "render/TextureHistoryManager.h"
#include "render/TuvSet.h"

namespace {

// Rows are priorities, columns quality indexes: priority 0 keeps its full size at every quality,
// while priority 1 at index 2 is divided by 4.
constexpr int32_t kDivisors[3][4] = {{1, 1, 1, 1}, {1, 2, 4, 8}, {1, 2, 4, 8}};
// An image with either side below this keeps its full size whatever the divisor.
constexpr int32_t kImageSizeForScaling = 32;
constexpr int32_t kFontFormat = 2;   // PIXELFORMAT_ARGB_4444
constexpr int32_t kVideoFormat = 5;  // PIXELFORMAT_XRGB_8888

TextureFactory* Factory() {
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    return kernel ? kernel->GetTextureFactory() : nullptr;
}

bool SameText(const String& text, const char* other) {
    return text.EqualsText(other) != 0;
}

// The precache path of a location; false (logged) for a name that is not a plain file name.
bool PrecachePath(const char* location, char* path, int size) {
    if (!IsPlainFileName(location)) {
        LogError("TextureManager: refused precache name '%s'\n", location);
        return false;
    }
    FormatBounded(path, size, "DATA\\PreCache\\%s.txtcache", location);
    return true;
}

}  // namespace

TextureResource::TextureResource() : LayerObject(LAYER_RES_TEXTURES) {}

TextureResource::~TextureResource() {
    DeleteDeviceTexture();
}

void TextureResource::DeleteDeviceTexture() {
    m_deviceTexture.reset();
}

int32_t TextureResource::GetWidth() const {
    return m_deviceTexture ? m_deviceTexture->GetWidth() : 0;
}

int32_t TextureResource::GetHeight() const {
    return m_deviceTexture ? m_deviceTexture->GetHeight() : 0;
}

void TextureResource::OnRefChange(int32_t added) {
    // The tag is 1 only at count 0 with the flag set, so a new reference clears it again.
    SetTag(m_refCount == 0 && m_releaseWhenUnreferenced ? 1 : 0);
    // This record is made whatever CollectTextureCache says; that setting governs only the one in
    // HandOut. Before Adopt there is no manager to report to.
    if (m_refCount == 0 && m_manager) m_manager->GetHistory().Add(this);
}

void TextureResource::OnDeviceLost() {
    if (!AreDeviceResourcesValid()) return;
    // The cleared flag is what lets OnDeviceReset tell which textures to restore.
    SetDeviceResourcesValid(0);
    DeleteDeviceTexture();
}

void TextureResource::OnDeviceReset() {
    if (AreDeviceResourcesValid()) return;
    if (m_refCount != 0) {
        // A failed load leaves the flag at 0, so a later reset tries again.
        SetDeviceResourcesValid(m_manager ? m_manager->LoadTextureFile(this) : 0);
    } else {
        // Nobody needs this texture now, so it is tagged instead of loaded and its device
        // resources stay invalid.
        SetTag(1);
    }
}

int32_t TextureManager::s_defaultFormat = PIXELFORMAT_RGB_888;
int32_t TextureManager::s_defaultAlphaFormat = PIXELFORMAT_ARGB_8888;

void TextureManager::SetDefaultFormats(int32_t opaque, int32_t alpha) {
    s_defaultFormat = opaque;
    s_defaultAlphaFormat = alpha;
}

TextureManager::TextureManager()
    : Layer(Root::GetLayerManager(), kLayerId),
      m_history(std::make_unique<TextureHistoryManager>(this)),
      m_textureRoot("DATA\\TEXTURE\\") {
    m_updateFlag = 0;
    if (m_textureRoot.Length() == 0 || m_textureRoot.Text()[m_textureRoot.Length() - 1] != '\\')
        m_textureRoot = String::Concat(m_textureRoot, String("\\"));
    if (const MainINI* settings = MainINI::Instance()) m_qualityIndex = settings->TextureDetail;
    LogInfo("Init texture manager\n");
}

TextureManager::~TextureManager() {
    // The textures go while the history they report to still exists.
    DeleteAllObjects();
}

int32_t TextureManager::ScaleDivisor(int32_t priority, int32_t qualityIndex) {
    // Out-of-range values mean full size and also guard the table index.
    if (priority < 0 || priority > 2 || qualityIndex < 0 || qualityIndex > 3) return 1;
    return kDivisors[priority][qualityIndex];
}

template <class Test>
TextureResource* TextureManager::Find(Test test) {
    // A linear walk in layer order; the first match is returned without a reference, which HandOut
    // adds.
    LayerIterator walk(this);
    while (LayerObject* object = walk.Next()) {
        auto* texture = dynamic_cast<TextureResource*>(object);
        if (texture && test(*texture)) return texture;
    }
    return nullptr;
}

void TextureManager::Adopt(TextureResource* texture) {
    texture->m_manager = this;
    // Normally the texture joined this layer on construction; a manager outside Root's layer table keeps
    // its textures all the same.
    if (!texture->IsInLayer(this)) AddObject(texture);
    // The result is not checked: a texture whose file cannot be loaded stays in the layer and is
    // handed out without a device texture. Name, format, priority and size must be set before
    // this, because loading reads them.
    LoadTextureFile(texture);
}

void TextureManager::HandOut(TextureResource* texture) {
    // The reference comes first so that the history sees a count that includes the caller; at
    // count 0, Add would note the texture as unreferenced.
    texture->AddRef();
    const MainINI* settings = MainINI::Instance();
    if (settings && settings->CollectTextureCache) m_history->Add(texture);
}

TextureResource* TextureManager::GetTexture(const char* name, int32_t priority, int32_t format,
                                            int32_t mipLevels) {
    const char* wanted = name ? name : "";
    // Nameless textures never match, so a null or empty name makes a new resource on each call.
    // Priority, format and mip levels are not compared: a texture found keeps those it was created
    // with.
    TextureResource* texture = Find([wanted](const TextureResource& t) {
        return t.m_kind == TextureResource::kPlain && t.m_name.Length() > 0 && SameText(t.m_name, wanted);
    });
    if (!texture) {
        texture = new TextureResource();
        texture->SetPriority(priority);
        texture->m_format = format;
        texture->m_name = wanted;
        texture->m_mipLevels = mipLevels;
        texture->m_releaseWhenUnreferenced = 0;
        Adopt(texture);
    }
    HandOut(texture);
    return texture;
}

TuvSet* TextureManager::GetSymbollTextureWithCoords(const char* name, const char* coordinatesPath,
                                                    int32_t format) {
    // Without a coordinates file the whole request becomes a grid of one symbol.
    if (!coordinatesPath || !*coordinatesPath) return GetSymbollTexture(1, name, -1, -1, format);
    const char* wanted = name ? name : "";
    // The same image with another coordinates file is a separate set. The downcast is valid
    // because the test accepts only a TuvSet.
    auto* set = static_cast<TuvSet*>(Find([wanted, coordinatesPath](const TextureResource& t) {
        const auto* candidate = dynamic_cast<const TuvSet*>(&t);
        return candidate && t.m_kind != TextureResource::kPlain && SameText(t.m_name, wanted) &&
               SameText(candidate->GetCoordinatesPath(), coordinatesPath);
    }));
    if (!set) {
        set = new TuvSet();
        set->SetPriority(0);
        set->m_format = format;
        set->m_name = wanted;
        Adopt(set);
        // Adopt has already tried to load the image at this point. A failure is only logged, and
        // the caller still gets the set.
        if (!TuvSet::LoadCoordinates(set, coordinatesPath)) {
            LogWarning("TextureManager::GetSymbollTextureWithCoords: error while load coor file '%s'\n",
                       coordinatesPath);
        }
    }
    HandOut(set);
    return set;
}

TuvSet* TextureManager::GetSymbollTexture(int32_t symbols, const char* name, int32_t cellWidth,
                                          int32_t cellHeight, int32_t format) {
    const char* wanted = name ? name : "";
    auto* set = static_cast<TuvSet*>(Find([wanted, symbols](const TextureResource& t) {
        const auto* candidate = dynamic_cast<const TuvSet*>(&t);
        // Only sets without a coordinates file and with the same number of rectangles match; cell
        // sizes and format play no part.
        return candidate && t.m_kind != TextureResource::kPlain && SameText(t.m_name, wanted) &&
               candidate->GetCoordinatesPath().Length() == 0 && candidate->GetRectCount() == symbols;
    }));
    if (!set) {
        set = new TuvSet();
        set->SetPriority(0);
        set->m_format = format;
        set->m_name = wanted;
        Adopt(set);
        if (!TuvSet::BuildGrid(set, symbols, cellWidth, cellHeight))
            LogWarning("TextureManager::GetSymbollTexture: error while init %i symbols in '%s'\n", symbols,
                       wanted);
    }
    HandOut(set);
    return set;
}

TuvSet* TextureManager::GetBlankSymbolTexture(uint32_t width, int32_t height) {
    auto* set = new TuvSet();
    set->SetPriority(0);
    set->m_format = kVideoFormat;
    // With no name to load by, LoadTextureFile creates the texture from these sizes, so they are
    // set before Adopt. Nothing is searched for: each call makes a new set.
    set->m_width = static_cast<int32_t>(width);
    set->m_height = height;
    set->m_releaseWhenUnreferenced = 1;
    Adopt(set);
    HandOut(set);
    return set;
}

TuvSet* TextureManager::GetFontTexture(const char* fontName) {
    char texture[256];
    char coordinates[256];
    FormatBounded(texture, sizeof texture, "FONTS\\%s.fnt", fontName ? fontName : "");
    FormatBounded(coordinates, sizeof coordinates, "FONTS\\%s.tuv", fontName ? fontName : "");
    TuvSet* set = GetSymbollTextureWithCoords(texture, coordinates, kFontFormat);
    // The searches accept every kind except kPlain, so a set marked as a font is still found by
    // the next call.
    set->m_kind = TextureResource::kFont;
    return set;
}

int32_t TextureManager::LoadTextureFile(TextureResource* texture) {
    // The old texture goes first, so any failure below leaves the resource without one.
    texture->DeleteDeviceTexture();
    const MainINI* settings = MainINI::Instance();
    if (settings && settings->TraceLoadTexture)
        LogWriteDebug("(STAT):\tLoading TEXTURE: %s\n", texture->m_name.Text());
    TextureFactory* factory = Factory();
    if (!factory) return 0;

    if (texture->m_name.Length() == 0) {
        if (texture->m_width != texture->m_height && !factory->CanBeNonSquare()) {
            // On a device limited to square textures the larger side wins: 320 x 240 becomes 320 x
            // 320, and the resource keeps the new size.
            const int32_t side = texture->m_width > texture->m_height ? texture->m_width : texture->m_height;
            texture->m_width = side;
            texture->m_height = side;
        }
        if (texture->m_width != 0 && texture->m_height != 0)
            texture->m_deviceTexture.reset(
                factory->CraeteTexture(texture->m_width, texture->m_height, texture->m_format));
    } else {
        const int32_t divisor = ScaleDivisor(texture->GetPriority(), m_qualityIndex);
        const String path = String::Concat(m_textureRoot, texture->m_name);
        TextureDesc desc{-1, -1, texture->m_mipLevels, 0, texture->m_format, kTexturePoolManaged};
        TextureDesc info{};
        // The image is inspected only when a reduction is due; if that fails, the -1 sizes remain
        // and the file loads at its own size. With divisor 4, 256 x 128 becomes 64 x 32, but 16 x
        // 256 is not reduced.
        if (divisor != 1 && factory->GetImageInfo(path.Text(), info) && info.width >= kImageSizeForScaling &&
            info.height >= kImageSizeForScaling) {
            desc.width = info.width / divisor;
            desc.height = info.height / divisor;
        }
        texture->m_deviceTexture.reset(factory->LoadTexureEx(path.Text(), desc));
    }
    return texture->m_deviceTexture ? 1 : 0;
}

void TextureManager::ReleaseUnusedTextures() {
    ReleaseUnusedResources(*this);
}

void TextureManager::ReloadUsedTextures() {
    LayerIterator walk(this);
    while (LayerObject* object = walk.Next()) {
        auto* texture = dynamic_cast<TextureResource*>(object);
        // Textures made in memory (video frames) keep what was drawn into them.
        if (texture && texture->GetRefCount() > 0 && texture->m_name.Length() > 0) LoadTextureFile(texture);
    }
}

int32_t TextureManager::SavePrecacheFile(const char* location) {
    if (!location || !*location) return 0;
    char path[512];
    if (!PrecachePath(location, path, sizeof path)) return 0;
    // The folder may not exist yet in the write folder.
    VFS::MakeDir("DATA\\PreCache");
    return m_history->SaveHistoryToFile(path);
}

int32_t TextureManager::LoadPrecacheFile(const char* location) {
    if (!location || !*location) return 0;
    char path[512];
    if (!PrecachePath(location, path, sizeof path)) return 0;
    // The history calls back into GetTexture of this manager for each entry that earns a preload.
    return m_history->LoadTexturesFromHistoryFile(path);
}
