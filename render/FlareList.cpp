/*
 * Keeps light sprites attached to mesh points, animates them and draws them as one batch of quads.
 * AddFlare copies colour, size and position from the reference point and then reads settings from
 * letters in its name. Update3 advances each entry's phase and derives colour and size factors
 * from it; Render moves the visible entries to view space, packs their quads at the front of the
 * shared vertex array and issues one draw. Entries hold plain mesh pointers that both passes
 * dereference, so a mesh's flares must be removed before the mesh is destroyed.
 */
#include "render/FlareList.h"

#include <cmath>
#include <cstring>

#include "core/Format.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "render/Camera.h"
#include "render/DynamicVertexBuffer.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "render/SceneNode.h"
#include "render/SceneRoot.h"
#include "render/TextureManager.h"

namespace {

// The text right after the first occurrence of the letter; null when the name does not hold it.
const char* AfterLetter(const char* name, char letter) {
    const char* at = std::strchr(name, letter);
    return at ? at + 1 : nullptr;
}

// A mesh whose lights may show: in view and enabled.
bool IsVisible(const MeshObject* mesh) {
    return mesh && mesh->GetVisibleMark() && mesh->m_enabled;
}

}  // namespace

// Overwrites the whole entry, including earlier parsed settings, so ParseCodes has to come
// afterwards. With a null point the entry keeps its mesh but has zero width and height.
void FlareEntry::Init(MeshObject* mesh, RefPoint* point) {
    *this = FlareEntry();
    m_mesh = mesh;
    m_point = point;
    if (!point) return;
    m_baseColor = ColorF::FromARGB(point->m_color);
    m_color = m_baseColor;
    m_width = point->m_scale.x;
    m_height = point->m_scale.y;
    m_localPosition = point->GetPosition();
}

void FlareEntry::ParseCodes() {
    const char* name = m_point ? m_point->m_name.Text() : "";
    if (const char* t = AfterLetter(name, 'T')) {
        // Only one character is examined: T2 selects kFlash, while T3 or a bare T leaves the mode
        // as it was.
        if (*t >= '0' && *t <= '2') m_mode = *t - '0';
        // Provides a rate for pulsing lights whose name has no S. Because S is read later, it
        // overrides this: S20 gives 20 / 10 = 2 cycles per second, and S0 stops the pulse.
        if (m_mode != kSteady && m_speed == 0.0f) m_speed = 10.0f;
    }
    // The values of F, G and S: 0 when no number follows, ignored outside 0..100.
    auto percent = [&](char letter, float& out, float divisor) {
        const char* at = AfterLetter(name, letter);
        if (!at) return;
        const float value = ScanFloat(at);
        if (value >= 0.0f && value <= 100.0f) out = value / divisor;
    };
    percent('F', m_startPhase, 100.0f);
    percent('G', m_growth, 1.0f);
    if (AfterLetter(name, 'R')) m_sizeFlag = 1;
    if (AfterLetter(name, 'C')) m_colorFlag = 1;
    percent('S', m_speed, 10.0f);
    if (const char* u = AfterLetter(name, 'U')) {
        const int value = ScanInt(u);
        if (value >= 0) m_symbol = value;
    }
    // Must follow the F code, which sets the start phase: F25 starts the light a quarter of the
    // way through its cycle.
    m_phase = m_startPhase;
}

void FlareEntry::Animate(float t) {
    // The phase stands still while the mesh is hidden, so the light resumes where it stopped.
    if (!IsVisible(m_mesh)) return;
    m_phase += m_speed * t;
    // Truncation drops all whole cycles at once, so a long time step is handled too: 3.25 becomes
    // 0.25.
    if (m_phase > 1.0f) m_phase -= std::trunc(m_phase);
    float k = 0.0f;
    if (m_mode == kBlink) {
        // A triangle wave: full at phase 0, dark at 0.5, full again at 1.
        k = std::fabs(2.0f * m_phase - 1.0f);
    } else if (m_mode == kFlash) {
        // Dark for the first 95% of the cycle, then a short burst. Values above 0.8 snap to full,
        // so phase 0.955 gives 1 and phase 0.98 gives 0.4.
        k = m_phase > 0.95f ? (1.0f - m_phase) * 20.0f : 0.0f;
        if (k > 0.8f) k = 1.0f;
    } else {
        return;
    }
    // The C code keeps the colour out of the pulse; the R code brings the size into it.
    if (!m_colorFlag) m_color = {m_baseColor.r * k, m_baseColor.g * k, m_baseColor.b * k, m_baseColor.a * k};
    if (m_sizeFlag) m_sizeScaleX = m_sizeScaleY = k;
}

FlareList::FlareList(SceneRoot* owner) : LayerObject(LAYER_PARTICLES), m_owner(owner) {
    const char* coordinates = "DATA\\TEXTURE\\flare.tuv";
    // A missing file is reported by the reader; one it cannot read, here.
    if (!LoadTUV(coordinates, m_rects) && VFS::Exists(coordinates))
        LogError("FlareList: cannot read the flare symbols of %s\n", coordinates);
    if (TextureManager* textures = Root::GetTextureManager())
        m_texture = textures->GetTexture("flare.dds", 2, -1, 1);
}

FlareList::~FlareList() {
    if (m_owner) m_owner->ForgetFlareList(this);
    m_entries.DeleteAll();
    if (m_texture) m_texture->Release();
}

int32_t FlareList::AddFlare(FlareList* list, RefPoint* point, MeshObject* mesh) {
    auto* entry = new FlareEntry();
    entry->Init(mesh, point);
    list->m_entries.Append(entry);
    // Four vertices for each entry, hidden or not, so BuildQuad can write without a bounds check.
    list->m_vertices.Resize(4 * list->m_entries.Count());
    entry->ParseCodes();
    return 1;
}

int32_t FlareList::RemoveMeshFlares(FlareList* list, MeshObject* mesh) {
    int32_t removed = 0;
    // The index moves on only when nothing was removed, because the next entry slides into the
    // freed position.
    for (int32_t i = 0; i < list->m_entries.Count();) {
        FlareEntry* entry = list->m_entries.GetAt(i);
        if (entry->m_mesh == mesh) {
            list->m_entries.RemoveAt(i);
            delete entry;
            removed = 1;
        } else {
            ++i;
        }
    }
    if (list->m_cachedMesh == mesh) list->m_cachedMesh = nullptr;
    return removed;
}

void FlareList::Update3(float timeStep) {
    for (int32_t i = 0; i < m_entries.Count(); ++i) m_entries.GetAt(i)->Animate(timeStep);
}

void FlareList::BuildQuad(FlareEntry& entry, int32_t i) {
    MeshObject* mesh = entry.m_mesh;
    // Consecutive entries of one mesh share a single visibility test and matrix product. A hidden
    // mesh is not cached, so each of its entries is tested and counted as skipped.
    if (!mesh || mesh != m_cachedMesh) {
        if (!IsVisible(mesh) || mesh->m_opacity < 0.05f) {
            ++m_skipped;
            return;
        }
        m_cachedMesh = mesh;
        SceneRoot* root = SceneRoot::Current();
        Camera* camera = root ? root->GetCameraInUse() : nullptr;
        m_meshToView = camera ? Matrix4::Multiply(mesh->GetWorldMatrix(), camera->GetViewMatrix())
                              : mesh->GetWorldMatrix();
    }
    const Vec3 p = Vec3TransformCoord(entry.m_localPosition, m_meshToView);
    float w = entry.m_width * entry.m_sizeScaleX * mesh->m_opacity;
    float h = entry.m_height * entry.m_sizeScaleY * mesh->m_opacity;
    if (entry.m_growth != 1.0f && p.z > 0.0f) {
        // Size grows with the logarithm of depth: growth 7 at z = 10 gives m = 8 and f = 2 * 3 + 1
        // = 7. A growth of exactly 1 switches this off.
        const float m = 1.0f + entry.m_growth * p.z / 10.0f;
        const float f = 2.0f * std::log2(m) + 1.0f;
        w *= f;
        h *= f;
    }
    Vec3 corners[4];
    BuildRotatedQuad(p, w, h, 0.0f, corners);
    const uint32_t color = ColorF::ToARGB(entry.m_color);
    const int32_t symbol = entry.m_symbol;
    TexCoord uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    // A symbol number outside the loaded table shows the whole texture.
    if (symbol >= 0 && symbol < m_rects.GetCount()) {
        const TuvRect& rect = m_rects[symbol];
        for (int32_t k = 0; k < 4; ++k) uv[k] = {rect.uv[2 * k], rect.uv[2 * k + 1]};
    }
    // Closes the gaps left by skipped entries: if entries 1 and 2 were skipped, entry 3 goes to
    // slot 1.
    VertexXyzColorTex* out = m_vertices.Data() + 4 * (i - m_skipped);
    for (int32_t k = 0; k < 4; ++k)
        out[k] = {corners[k].x, corners[k].y, corners[k].z, color, uv[k].u, uv[k].v};
}

void FlareList::Render(float frameFraction) {
    const int32_t count = m_entries.Count();
    if (count == 0) return;
    // The camera and meshes may have moved since the last frame, so the cached matrix cannot be
    // carried over.
    m_cachedMesh = nullptr;
    m_skipped = 0;
    for (int32_t i = 0; i < count; ++i) BuildQuad(*m_entries.GetAt(i), i);
    m_visibleCount = count - m_skipped;
    if (m_visibleCount == 0) return;
    Engine3D* engine = Root::GetEngine3D();
    if (!engine) return;
    if (!Engine3D::TexturingSwitchedOff())
        engine->SetTexture(m_texture ? m_texture->GetDeviceTexture() : nullptr, 0);
    engine->SetBlendMode(3);
    if (DynamicVertexBuffer* buffer = engine->GetBufferA()) {
        // Each quad takes 4 vertices and 6 indices. Only the packed front part is drawn; what lies
        // behind it may be left from earlier frames.
        buffer->Draw(m_vertices.Data(), 4 * m_visibleCount, engine->GetQuadIndexBuffer(), 6 * m_visibleCount);
    }
}
