#pragma once
// Texture rectangles: the drawables of the GUI. A GUITextureRect is a named group of symbol rectangles; each
// shows one rectangle of a texture description (a colour texture with its ".tuv" rectangle table) at a place
// and size inside the group, in one colour, optionally mirrored, with rules for following a change of the
// group's size. Each symbol rectangle is drawn by a screen-space PlaneSymbol of its own, made at first use
// and kept out of every layer: a group is drawn only when its owner calls Render.
//
// Changes (position, size, colour, flips, clipping, blend mode) are recorded in flags and pushed to the
// planes when the group is drawn or measured. Every group's name is kept in a registry of live names, which
// the GUI texture manager reports at shutdown to catch groups nobody deleted. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/EngineList.h"
#include "core/InternedString.h"
#include "core/String.h"
#include "gui/GUITypes.h"

class PlaneSymbol;

// A colour texture with its ".tuv" rectangle table; made, owned and deleted by the GUI texture manager.
class GUITextureDescription {
public:
    // A new plane (taken out of every layer; the caller owns it) holding one symbol that shows rectangle
    // tuvIndex of the table; no symbol for an index outside 0..254.
    PlaneSymbol* CreatePlane(int32_t tuvIndex) const;

    InternedString name;
    String colorFile;
    String coordinateFile;  // empty: the whole texture is one symbol
    int32_t loadFlags = 0;  // passed to the renderer's texture manager
};

class GUISymbolRect {
public:
    enum Flags : uint32_t {
        kMovePending = 0x1,
        kSizePending = 0x2,
        kColorPending = 0x4,
        kMirroredX = 0x200,
        kMirroredY = 0x400,
        kFlipXPending = 0x800,
        kFlipYPending = 0x1000,
    };
    enum Mirror : int32_t { kMirrorX = 1, kMirrorY = 2 };

    virtual ~GUISymbolRect() = default;

    // Requests the mirroring (bit 1 horizontal, bit 2 vertical); the flips reach the plane at its next
    // update.
    void SetMirror(int32_t value);
    // Pushes the pending position, size, colour and flips to the plane.
    void UpdatePlane();

    PlaneSymbol* plane = nullptr;  // owned by the group's symbol entries
    int32_t symbolIndex = -1;      // -1 until bound
    int32_t tuvIndex = 0;
    GUIRect base;        // placement in the group; w or h 0: the symbol's own size
    GUIRect displayed;   // base, or its clipped part
    int32_t modeLT = 5;  // resize-border flags of the left and top edges
    int32_t modeRB = 5;  // of the right and bottom edges
    ColorValue color{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t mirror = 0;
    GUIPoint offset;  // the group's position
    uint32_t flags = kMovePending | kSizePending | kColorPending;
    GUITextureDescription* description = nullptr;
};

class GUITextureRect {
public:
    enum Flags : uint32_t {
        kOpaque = 0x1,
        kClipEnabled = 0x2,
        kRebuild = 0x4,
        kSizeValid = 0x8,
        kClipPending = 0x10,
        kUnclipPending = 0x20,
        kBlendPending = 0x80,
    };

    // An empty group; registers the name (the empty text for a null one).
    explicit GUITextureRect(const char* name);
    // Deletes the symbol rectangles and planes; unregisters the name ("texture not registered" when absent).
    virtual ~GUITextureRect();
    GUITextureRect(const GUITextureRect&) = delete;
    GUITextureRect& operator=(const GUITextureRect&) = delete;

    // A new symbol rectangle (white, modes 5 and 5); null for a null description.
    GUISymbolRect* AddSymbolRect(GUITextureDescription* description, int32_t tuvIndex, const GUIRect& rect);
    // The one rectangle of a file texture: (0, 0, size), stretched with the group (modes 5 and 10), mirrored;
    // 0 for a null description.
    int AddFileSymbolRect(GUISize size, GUITextureDescription* description, int32_t tuvIndex, int32_t mirror);
    // Binds a plane to a symbol rectangle; a null plane or one without symbols is refused (logged).
    static void SetPlainSymbol(PlaneSymbol* plane, GUISymbolRect* rect);
    // A copy under the same name with copies of the symbol rectangles; it builds planes of its own.
    GUITextureRect* Clone() const;

    // Width and height covered by the symbol rectangles (cached until a resize).
    GUISize GetSize();
    void SetColor(const ColorValue& color);
    const ColorValue& GetColor() const { return m_color; }
    // Moves the group's origin to a screen position.
    void SetPosition(GUIPoint point);
    GUIPoint GetPosition() const { return m_position; }
    // Moves or stretches each symbol rectangle by its resize-border modes.
    void Resize(GUISize size);
    void SetOpaque(int opaque);
    // Draws the group (owners call Resize, SetPosition, Render in this order each frame).
    void Render();

    // The clipping window of the effects, in the group's own coordinates; the flags say when it applies.
    const GUIRect& GetClipRect() const { return m_clip; }
    void SetClipRect(const GUIRect& clip) { m_clip = clip; }
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t set, uint32_t clear) { m_flags = (m_flags & ~clear) | set; }

    const InternedString& GetName() const { return m_name; }
    int GetSymbolRectCount() const { return m_rects.Count(); }
    GUISymbolRect* GetSymbolRect(int i) { return m_rects.GetAt(i); }
    // The plane of symbol entry i (built at first use); null out of range.
    PlaneSymbol* GetPlane(int i) const;

    // The names of every group alive, one entry per group, duplicates kept.
    static std::vector<String>& LiveNames();

private:
    struct SymbolEntry {
        InternedString name;
        std::unique_ptr<PlaneSymbol> plane;
        ~SymbolEntry();
    };

    void BuildSymbols();
    void ApplyClip();
    void RemoveClip();
    void BuildIfNeeded() {
        if (m_flags & kRebuild) {
            BuildSymbols();
            m_flags &= ~kRebuild;
        }
    }

    InternedString m_name;
    EngineListOf<GUISymbolRect> m_rects;
    std::vector<std::unique_ptr<SymbolEntry>> m_symbols;
    ColorValue m_color{1.0f, 1.0f, 1.0f, 1.0f};
    GUIPoint m_position;
    GUISize m_size;
    uint32_t m_flags = kRebuild;
    GUIRect m_clip;
};
