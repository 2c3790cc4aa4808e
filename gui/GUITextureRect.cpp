/*
 * Shows groups of textured rectangles, each through a plane built late and rebuilt whenever a
 * rectangle is added. Setters touch stored values and pending bits; GetSize and Render later run
 * UpdatePlane, which sends what is pending. Each rectangle has two placements: base, which
 * resizing changes, and displayed, which clipping cuts out of base and which the plane receives.
 * The planes belong to m_symbols, while the rectangles merely point at them, so the pointers have
 * to go before the planes do.
 */
#include "gui/GUITextureRect.h"

#include <algorithm>
#include <iterator>

#include "core/Log.h"
#include "core/Root.h"
#include "gui/GUIKeywords.h"
#include "render/PlaneSymbol.h"
#include "render/TextureManager.h"
#include "render/TuvSet.h"

namespace {

// Engine blend modes of the planes.
constexpr int32_t kBlendNone = 0;
constexpr int32_t kBlendAlpha = 1;
constexpr int32_t kBlendAlphaBelowOne = 6;

// Requested mirroring, for a plane whose symbol is not flipped yet, as pending flips.
uint32_t PendingFlips(int32_t mirror) {
    // Mirror 3 gives 0x1800, both flips pending; mirror 0 gives none.
    return (mirror & GUISymbolRect::kMirrorX ? GUISymbolRect::kFlipXPending : 0u) |
           (mirror & GUISymbolRect::kMirrorY ? GUISymbolRect::kFlipYPending : 0u);
}

// Flips done and flips still owed are cleared together, since neither says anything about a newly
// bound plane.
constexpr uint32_t kFlipBits = GUISymbolRect::kMirroredX | GUISymbolRect::kMirroredY |
                               GUISymbolRect::kFlipXPending | GUISymbolRect::kFlipYPending;

}  // namespace

// Without a texture manager the plane is still made, with a null texture, so the caller gets a
// plane to own either way.
PlaneSymbol* GUITextureDescription::CreatePlane(int32_t tuvIndex) const {
    TextureManager* textures = Root::GetTextureManager();
    TuvSet* texture =
        textures ? textures->GetSymbollTextureWithCoords(colorFile.Text(), coordinateFile.Text(), loadFlags)
                 : nullptr;
    PlaneSymbol* plane = new PlaneSymbol();
    plane->SetTexture(texture);
    // One character whose code is the index + 1 counted from code 1: the symbol index is the tuv index. The
    // code must fit a byte other than 0, so only indices 0..254 show anything.
    const char text[2] = {static_cast<char>(tuvIndex >= 0 && tuvIndex <= 254 ? tuvIndex + 1 : 0), '\0'};
    // Index 4 is sent as code 5 and index 254 as code 255; index 255 or -1 gives code 0, which
    // ends the text at once.
    plane->SetText(text, 1, 1);
    plane->RemoveFromAllLayers();
    return plane;
}

// mirror holds what is wanted, the kMirrored bits what the plane shows now. Asking for 1 and then
// 0 before an update sets the pending bit and clears it again, so no flip is made.
void GUISymbolRect::SetMirror(int32_t value) {
    if (value == mirror) return;
    mirror = value;
    // A flip is pending exactly when the requested state differs from the plane's.
    const bool wantX = (value & kMirrorX) != 0;
    const bool wantY = (value & kMirrorY) != 0;
    flags = wantX != ((flags & kMirroredX) != 0) ? flags | kFlipXPending : flags & ~kFlipXPending;
    flags = wantY != ((flags & kMirroredY) != 0) ? flags | kFlipYPending : flags & ~kFlipYPending;
}

// Without a plane the pending bits stay set, so nothing recorded before binding is lost.
void GUISymbolRect::UpdatePlane() {
    if (!plane) return;
    if (flags & kMovePending)
        plane->SetPosition(symbolIndex, static_cast<float>(offset.x + displayed.x),
                           static_cast<float>(offset.y + displayed.y));
    if (flags & kSizePending)
        plane->SetSize(symbolIndex, static_cast<float>(displayed.w), static_cast<float>(displayed.h));
    if (flags & kColorPending) plane->SetColor(symbolIndex, GUIColorToARGB(color));
    if (flags & kFlipXPending) {
        // A flip is relative to the present state, so kMirroredX is toggled with it; otherwise the
        // next SetMirror would compare against a state the plane no longer has.
        plane->FlipSymbolU(symbolIndex);
        flags ^= kMirroredX;
    }
    if (flags & kFlipYPending) {
        plane->FlipSymbolV(symbolIndex);
        flags ^= kMirroredY;
    }
    flags &= ~(kMovePending | kSizePending | kColorPending | kFlipXPending | kFlipYPending);
}

// Defined here because the header only forward-declares PlaneSymbol, and unique_ptr needs the
// complete type to delete it.
GUITextureRect::SymbolEntry::~SymbolEntry() = default;

std::vector<String>& GUITextureRect::LiveNames() {
    // A function's static is made at the first call, so the list exists even for a group built
    // while other statics are being initialized.
    static std::vector<String> names;
    return names;
}

GUITextureRect::GUITextureRect(const char* name) : m_name(name) {
    LiveNames().emplace_back(m_name.Text());
}

GUITextureRect::~GUITextureRect() {
    // The rectangles go first because they hold raw pointers to the planes that clearing m_symbols
    // destroys.
    m_rects.DeleteAll();
    m_symbols.clear();
    // From the newest: a group that goes is most often one made lately (a panel's picture replaced), and the
    // registry holds every group of the screen. Equal names are alike, so which of them goes does not matter.
    std::vector<String>& names = LiveNames();
    const auto found = std::find_if(names.rbegin(), names.rend(),
                                    [this](const String& name) { return name.EqualsText(m_name.Text()); });
    // A reverse iterator's base() is one place past its element. With the match at index 1,
    // found.base() is index 2, so stepping once further gives index 1, the entry to erase.
    if (found == names.rend())
        LogError("texture not registered: '%s'\n", m_name.Text());
    else
        names.erase(std::next(found).base());
}

GUISymbolRect* GUITextureRect::AddSymbolRect(GUITextureDescription* description, int32_t tuvIndex,
                                             const GUIRect& rect) {
    if (!description) return nullptr;
    GUISymbolRect* symbol = new GUISymbolRect();
    symbol->description = description;
    symbol->tuvIndex = tuvIndex;
    symbol->base = rect;
    symbol->displayed = rect;
    // The group owns the rectangle from here on; the caller's pointer is only good until the group
    // is deleted.
    m_rects.Append(symbol);
    // A rectangle added after the planes were made needs its own.
    m_flags = (m_flags | kRebuild) & ~kSizeValid;
    return symbol;
}

// A width or height of 0 is replaced by the symbol's own when the plane is bound.
int GUITextureRect::AddFileSymbolRect(GUISize size, GUITextureDescription* description, int32_t tuvIndex,
                                      int32_t mirror) {
    GUISymbolRect* symbol = AddSymbolRect(description, tuvIndex, GUIRect{0, 0, size.w, size.h});
    if (!symbol) return 0;
    // With these modes Resize keeps the top left corner and stretches the rest: 100 x 50 taken to
    // 120 x 60 stays at (0, 0) and becomes 120 x 60.
    symbol->modeLT = RBH_LEFT | RBV_TOP;
    symbol->modeRB = RBH_RIGHT | RBV_BOTTOM;
    symbol->SetMirror(mirror);
    return 1;
}

void GUITextureRect::SetPlainSymbol(PlaneSymbol* plane, GUISymbolRect* rect) {
    if (!rect) return;
    // A refused rectangle keeps the null plane BuildSymbols gave it, and Render skips it.
    if (!plane || plane->GetSymbolCount() <= 0) {
        LogError("GUITextureRect::SetPlainSymbol - symbol is NULL or incorrect index (index=%d)\n", 0);
        return;
    }
    rect->plane = plane;
    rect->symbolIndex = 0;
    // Base (10, 5, 0, 0) with a 64 x 32 symbol becomes (10, 5, 64, 32). The filled-in size is
    // stored in base, so a later rebuild keeps it.
    GUIRect sized = rect->base;
    if (sized.w == 0) sized.w = static_cast<int32_t>(plane->GetSymbol(0).width);
    if (sized.h == 0) sized.h = static_cast<int32_t>(plane->GetSymbol(0).height);
    // When nothing was filled in, displayed is left alone, so a clipped rectangle stays clipped
    // through a rebuild.
    if (!(sized == rect->base)) {
        rect->base = sized;
        rect->displayed = sized;
    }
    // The new plane shows the rectangle unflipped.
    rect->flags = (rect->flags & ~kFlipBits) | PendingFlips(rect->mirror) | GUISymbolRect::kMovePending |
                  GUISymbolRect::kSizePending | GUISymbolRect::kColorPending;
}

GUITextureRect* GUITextureRect::Clone() const {
    GUITextureRect* copy = new GUITextureRect(m_name.Text());
    copy->m_color = m_color;
    copy->m_position = m_position;
    copy->m_size = m_size;
    // The cached size comes along with its kSizeValid bit, so a measured group's copy can answer
    // GetSize before it has planes.
    copy->m_flags = m_flags | kRebuild;
    copy->m_clip = m_clip;
    EngineListOf<GUISymbolRect>& rects = const_cast<EngineListOf<GUISymbolRect>&>(m_rects);
    for (int i = 0; i < rects.Count(); ++i) {
        // The copy shares the description pointer. Its kMirrored bits still describe the source's
        // plane until SetPlainSymbol clears them and derives the flips again from mirror.
        GUISymbolRect* symbol = new GUISymbolRect(*rects.GetAt(i));
        // The copy draws through a plane of its own once built.
        symbol->plane = nullptr;
        symbol->symbolIndex = -1;
        copy->m_rects.Append(symbol);
    }
    return copy;
}

// Builds nothing itself: before the first build there are no entries and the answer is null. Entry
// i belongs to rectangle i.
PlaneSymbol* GUITextureRect::GetPlane(int i) const {
    return i >= 0 && i < static_cast<int>(m_symbols.size()) ? m_symbols[static_cast<size_t>(i)]->plane.get()
                                                            : nullptr;
}

void GUITextureRect::BuildSymbols() {
    for (int i = 0; i < m_rects.Count(); ++i) {
        // Unbound before the planes are destroyed below, so that a rectangle whose new plane is
        // refused is left with null and not with a dead pointer.
        m_rects.GetAt(i)->plane = nullptr;
        m_rects.GetAt(i)->symbolIndex = -1;
    }
    m_symbols.clear();
    for (int i = 0; i < m_rects.Count(); ++i) {
        GUISymbolRect* rect = m_rects.GetAt(i);
        auto entry = std::make_unique<SymbolEntry>();
        if (rect->description) {
            entry->name = rect->description->name;
            entry->plane.reset(rect->description->CreatePlane(rect->tuvIndex));
        }
        SetPlainSymbol(entry->plane.get(), rect);
        // An entry is stored even when it has no plane, which keeps entries and rectangles at
        // equal indices.
        m_symbols.push_back(std::move(entry));
    }
    // Blend mode and clipping were applied to the old planes and rectangles, so both are due
    // again.
    m_flags |= kBlendPending;
    if (m_flags & kClipEnabled) m_flags |= kClipPending;
}

GUISize GUITextureRect::GetSize() {
    if (m_flags & kSizeValid) return m_size;
    // Rectangles of size 0 get their real size only when bound, so measuring has to wait for the
    // build.
    BuildIfNeeded();
    GUISize size;
    for (int i = 0; i < m_rects.Count(); ++i) {
        GUISymbolRect* rect = m_rects.GetAt(i);
        rect->UpdatePlane();
        // The extent runs from the group's origin to the farthest right and bottom edges: (0, 0,
        // 40, 20) and (30, 10, 50, 50) give 80 x 60.
        size.w = std::max(size.w, rect->displayed.x + rect->displayed.w);
        size.h = std::max(size.h, rect->displayed.y + rect->displayed.h);
    }
    m_size = size;
    m_flags |= kSizeValid;
    return m_size;
}

void GUITextureRect::Resize(GUISize size) {
    // GetSize returns a cached size without building, as in a fresh clone, so the build is forced
    // here before base is changed.
    BuildIfNeeded();
    const GUISize old = GetSize();
    if (size == old) return;
    const int32_t dx = size.w - old.w;
    const int32_t dy = size.h - old.h;
    for (int i = 0; i < m_rects.Count(); ++i) {
        GUISymbolRect* rect = m_rects.GetAt(i);
        GUIRect b = rect->base;
        bool keepWidth = false, keepHeight = false;
        // A left edge tied to the right side moves by dx, and the width must then not grow as
        // well. For x 70, w 30 and dx 20, both edges tied right give x 90, w 30; only the right
        // edge tied gives x 70, w 50.
        if (rect->modeLT & RBH_RIGHT) {
            b.x += dx;
            keepWidth = (rect->modeRB & RBH_RIGHT) != 0;
        }
        if (rect->modeLT & RBV_BOTTOM) {
            b.y += dy;
            keepHeight = (rect->modeRB & RBV_BOTTOM) != 0;
        }
        if ((rect->modeRB & RBH_RIGHT) && !keepWidth) b.w += dx;
        if ((rect->modeRB & RBV_BOTTOM) && !keepHeight) b.h += dy;
        if (!(b == rect->base)) {
            rect->base = b;
            rect->displayed = b;
            rect->flags |= GUISymbolRect::kMovePending | GUISymbolRect::kSizePending;
        }
    }
    // The size is measured again, not set to the requested one, because rectangles of fixed size
    // may not cover it.
    m_flags &= ~kSizeValid;
}

// Only the offsets change. The cached size and the clip window are in group coordinates and stay
// valid.
void GUITextureRect::SetPosition(GUIPoint point) {
    if (point == m_position) return;
    const int32_t dx = point.x - m_position.x;
    const int32_t dy = point.y - m_position.y;
    for (int i = 0; i < m_rects.Count(); ++i) {
        GUISymbolRect* rect = m_rects.GetAt(i);
        rect->offset.x += dx;
        rect->offset.y += dy;
        rect->flags |= GUISymbolRect::kMovePending;
    }
    m_position = point;
}

void GUITextureRect::SetColor(const ColorValue& color) {
    if (SameColor(color, m_color)) return;
    // The blend mode depends on alpha, so a change of red, green or blue alone leaves it.
    if (color.a != m_color.a) m_flags |= kBlendPending;
    m_color = color;
    for (int i = 0; i < m_rects.Count(); ++i) {
        GUISymbolRect* rect = m_rects.GetAt(i);
        if (SameColor(rect->color, color)) continue;
        rect->color = color;
        rect->flags |= GUISymbolRect::kColorPending;
    }
}

void GUITextureRect::SetOpaque(int opaque) {
    const uint32_t flags = opaque ? m_flags | kOpaque : m_flags & ~kOpaque;
    if (flags != m_flags) m_flags = flags | kBlendPending;
}

void GUITextureRect::Render() {
    // Building comes first because it raises the blend and clip bits handled next.
    BuildIfNeeded();
    if (m_flags & kBlendPending) {
        // Opaque wins over alpha; otherwise alpha 0.5 gives mode 6 and alpha 1 gives mode 1.
        const int32_t mode = (m_flags & kOpaque) ? kBlendNone
                             : m_color.a < 1.0f  ? kBlendAlphaBelowOne
                                                 : kBlendAlpha;
        for (const auto& entry : m_symbols)
            if (entry->plane) entry->plane->SetBlendMode(mode);
        m_flags &= ~kBlendPending;
    }
    // Both clip steps run before the loop below, so the moves and sizes they mark reach the planes
    // in this same draw. If both are pending, unclipping comes last and wins.
    if (m_flags & kClipPending) {
        ApplyClip();
        m_flags &= ~kClipPending;
    }
    if (m_flags & kUnclipPending) {
        RemoveClip();
        m_flags &= ~kUnclipPending;
    }
    for (int i = 0; i < m_rects.Count(); ++i) {
        GUISymbolRect* rect = m_rects.GetAt(i);
        if (!rect->plane) continue;
        rect->UpdatePlane();
        rect->plane->Render(1.0f);
    }
}

// Works from base and not from displayed, so clipping again with another window does not add to
// the earlier cut.
void GUITextureRect::ApplyClip() {
    const GUIRect& c = m_clip;
    for (int i = 0; i < m_rects.Count(); ++i) {
        GUISymbolRect* rect = m_rects.GetAt(i);
        const GUIRect& b = rect->base;
        // The number of shared pixels less one, negative when the two are apart. A rectangle at 0
        // of width 10 and a window at 10 give -1; a window at 9 gives 0, one shared pixel.
        const int32_t dx = b.x < c.x ? b.x + b.w - c.x - 1 : c.x + c.w - b.x - 1;
        const int32_t dy = b.y < c.y ? b.y + b.h - c.y - 1 : c.y + c.h - b.y - 1;
        GUIRect shown = b;
        if (dx >= 0 && dy >= 0) {
            shown.x = std::max(b.x, c.x);
            // Edges are compared as last pixels: x 0, w 100 against a window at 20 of width 50
            // gives min(99, 69) - 20 + 1 = 50.
            shown.w = std::min(b.x + b.w - 1, c.x + c.w - 1) - shown.x + 1;
            shown.y = std::max(b.y, c.y);
            shown.h = std::min(b.y + b.h - 1, c.y + c.h - 1) - shown.y + 1;
        }
        if (!(shown == rect->displayed)) {
            rect->displayed = shown;
            rect->flags |= GUISymbolRect::kMovePending | GUISymbolRect::kSizePending;
        }
    }
}

void GUITextureRect::RemoveClip() {
    for (int i = 0; i < m_rects.Count(); ++i) {
        GUISymbolRect* rect = m_rects.GetAt(i);
        // A rectangle that was not cut needs no new position or size.
        if (rect->displayed == rect->base) continue;
        rect->displayed = rect->base;
        rect->flags |= GUISymbolRect::kMovePending | GUISymbolRect::kSizePending;
    }
}
