#include "render/TextureManager.h"

#include "core/Log.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "render/PixelFormat.h"
#include "render/TuvSet.h"

int32_t TextureManager::s_defaultFormat = PIXELFORMAT_RGB_888;
int32_t TextureManager::s_defaultAlphaFormat = PIXELFORMAT_ARGB_8888;

void TextureManager::SetDefaultFormats(int32_t opaque, int32_t alpha) {
    s_defaultFormat = opaque;
    s_defaultAlphaFormat = alpha;
}

TuvSet::TuvSet(const char* name, const char* coordinatesPath, int32_t format)
    : m_name(name), m_coordinatesPath(coordinatesPath), m_format(format) {}

TextureManager::TextureManager() : Layer(Root::GetLayerManager(), kLayerId) {}

TextureManager::~TextureManager() {
    m_textures.DeleteAll();
}

TuvSet* TextureManager::GetSymbollTextureWithCoords(const char* name, const char* coordinatesPath,
                                                    int32_t format) {
    const String wantedName(name);
    const String wantedPath(coordinatesPath);
    for (int i = 0; i < m_textures.Count(); ++i) {
        TuvSet* texture = m_textures.GetAt(i);
        if (texture->GetName().Equals(wantedName) && texture->GetCoordinatesPath().Equals(wantedPath)) {
            texture->AddRef();
            return texture;
        }
    }
    TuvSet* texture = new TuvSet(name, coordinatesPath, format);
    m_textures.Append(texture);
    if (!wantedPath.IsEmpty()) {
        String path("DATA\\TEXTURE\\");
        wantedPath.AppendTo(path);
        if (VFS::Instance() && !VFS::Exists(path.Text())) {
            LogWarning("TextureManager::GetSymbollTextureWithCoords: error while load coor file '%s'\n",
                       wantedPath.Text());
        }
    }
    texture->AddRef();
    return texture;
}
