#pragma once
// The flare lights of the scene: one small glowing sprite of "flare.dds" at every FLARE reference point of
// every mesh, in the point's colour and size, steady, blinking or flashing and optionally growing with the
// distance. A point's name carries its settings as letter codes ("FLARE:T1S20": blink twice a second). The
// scene root owns the one list; it animates on game time in the third update pass of LAYER_PARTICLES and
// draws every visible light in one call. Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "core/Matrix4.h"
#include "render/LayerObject.h"
#include "render/QuadBuilders.h"
#include "render/TuvRectArray.h"
#include "render/VertexArray.h"

class MeshObject;
class RefPoint;
class SceneRoot;
class TextureResource;

class FlareEntry {
public:
    enum Mode : int32_t { kSteady = 0, kBlink = 1, kFlash = 2 };

    // The point's colour and size, its position in the mesh's space; steady, no codes read yet.
    void Init(MeshObject* mesh, RefPoint* point);
    // Reads the letter codes T, F, G, R, C, S, U (in this order) from the point's name; phase := start phase.
    void ParseCodes();
    // Advances the blink or flash by t seconds while the mesh is visible.
    void Animate(float t);

    int32_t m_mode = kSteady;
    ColorF m_baseColor;
    float m_width = 0.0f;
    float m_height = 0.0f;
    Vec3 m_localPosition;
    float m_startPhase = 0.0f;
    float m_speed = 0.0f;  // cycles per second
    int32_t m_sizeFlag = 0;
    int32_t m_colorFlag = 0;
    float m_growth = 1.0f;
    int32_t m_symbol = 0;
    MeshObject* m_mesh = nullptr;
    RefPoint* m_point = nullptr;
    ColorF m_color;
    float m_phase = 0.0f;
    float m_sizeScaleX = 1.0f;
    float m_sizeScaleY = 1.0f;
};

class FlareList : public LayerObject {
public:
    // Joins LAYER_PARTICLES; reads "DATA\TEXTURE\flare.tuv" and takes the texture "flare.dds".
    explicit FlareList(SceneRoot* owner);
    // Deletes the entries and releases the texture. Deleted with its layer, the owner forgets it.
    ~FlareList() override;

    // A light for the point of the mesh; 1.
    static int32_t AddFlare(FlareList* list, RefPoint* point, MeshObject* mesh);
    // Deletes every light of the mesh; 1 when any was removed.
    static int32_t RemoveMeshFlares(FlareList* list, MeshObject* mesh);

    // Animates every light.
    void Update3(float timeStep) override;
    // Builds the visible lights' quads in view space and draws them in one call.
    void Render(float frameFraction) override;

    int32_t GetEntryCount() const { return m_entries.Count(); }
    FlareEntry* GetEntry(int32_t i) { return m_entries.GetAt(i); }
    int32_t GetVisibleCount() const { return m_visibleCount; }
    const VertexArray& GetVertices() const { return m_vertices; }
    TuvRectArray& GetRects() { return m_rects; }

private:
    // Writes the entry's quad at quad slot i - skipped; a hidden or nearly transparent mesh is skipped.
    void BuildQuad(FlareEntry& entry, int32_t i);

    VertexArray m_vertices{32, 128};
    int32_t m_visibleCount = 0;
    TextureResource* m_texture = nullptr;
    EngineListOf<FlareEntry> m_entries;
    TuvRectArray m_rects;
    Matrix4 m_meshToView;
    MeshObject* m_cachedMesh = nullptr;
    int32_t m_skipped = 0;
    SceneRoot* m_owner;
};
