#pragma once
// The visuals of the overlay map: the map objects that draw something and that the mouse picks. Each has a
// colour, can flash between two colours and keeps the distance of its last hit. Screen-space visuals
// (symbols, labels, pilot icons, frames) are placed every frame from their parent's projection; world-space
// ones (grid, radar disc, height line, lines, clouds, meshes) by the tree's transforms. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ColorValue.h"
#include "gameui/hud/MapObject.h"

class DustFX;
class LineStrip;
class MeshObject;
class PlaneSymbol;
class ScreenSprite;
class TuvSet;
class ViewFrustum;

class MapVisual : public MapObject {
public:
    MapVisual();
    int32_t GetKind() const override { return kVisual; }
    int32_t Step(float dt) override;
    void NotifyFirst() override;
    void NotifySecond() override;
    // A hit stores the distance of the object from the origin (the camera) as its pick distance and
    // returns 1; a miss stores FLT_MAX and returns 0. Points and frames are in pixels.
    virtual int32_t HitTestPoint(const float point[2], const Vec3& origin, const Vec3& direction) = 0;
    virtual int32_t HitTestRect(const Vec3& origin, const ViewFrustum& frustum, const float frameMin[2],
                                const float frameMax[2]) = 0;
    virtual uint32_t GetColour() const { return colour; }
    virtual void SetColour(uint32_t argb) { colour = argb; }
    int32_t AfterLoad() override;

    // Starts flashing from colour A to colour B with the period (the colour before it is kept).
    void FlashOn(uint32_t colourA, float period, uint32_t colourB);
    void FlashOff();
    void UpdateFlash(float dt);

    uint32_t colour = 0xFFFFFFFFu;
    uint32_t savedColour = 0xFFFFFFFFu;
    ColorValue flashA{1.0f, 1.0f, 1.0f, 1.0f};
    ColorValue flashB{1.0f, 1.0f, 1.0f, 1.0f};
    float flashPeriod = 0.0f;
    float flashTimer = 0.0f;
    int32_t flashPhase = 0;

protected:
    int32_t SaveFields(OutputStream& stream) override;
    int32_t LoadFields(InputStream& stream) override;
    // Records a hit (distance from the origin) or a miss.
    int32_t Hit(int32_t hit, const Vec3& origin);
};

// A screen-space image placed at its parent's projection (anchor 0) or beside the parent's screen rectangle
// (anchors 1 to 5); its local x and y are an offset in pixels.
class MapSymbol : public MapVisual {
public:
    MapSymbol();
    ~MapSymbol() override;
    int32_t GetClassType() const override { return kSymbol; }
    int32_t Step(float dt) override;
    void Render(float frameFraction) override;
    int32_t GetScreenRect(float min[2], float max[2]) override;
    int32_t HitTestPoint(const float point[2], const Vec3& origin, const Vec3& direction) override;
    int32_t HitTestRect(const Vec3& origin, const ViewFrustum& frustum, const float frameMin[2],
                        const float frameMax[2]) override;
    void SetColour(uint32_t argb) override;
    void OnHighlight() override;
    void OnUnhighlight() override;
    int32_t AfterLoad() override;

    // The texture with its rectangles (falls back to "empty_sym.dds"); index >= 0 on a texture of several
    // rectangles shows that one alone, else the whole image (index -1).
    void SetImage(const char* rectangles, const char* texture, int32_t index);
    // Shows rectangle index alone (when the texture has it).
    void ShowIndex(int32_t index);
    // Places the plane at the parent's projection; 0 when the parent is not in view.
    int32_t Place();
    // The placed symbol's size in pixels.
    void GetSize(float& width, float& height) const;

    PlaneSymbol* GetPlane() const { return m_plane.get(); }

    int32_t shownIndex = -1;
    int32_t anchorMode = 0;
    int32_t centreBySize = 1;
    String textureName;
    String rectanglesName;

protected:
    int32_t SaveFields(OutputStream& stream) override;
    int32_t LoadFields(InputStream& stream) override;
    void HoldTexture(TuvSet* texture);

    std::unique_ptr<PlaneSymbol> m_plane;
    int32_t m_placed = 0;
};

// A localised text in the font "int01".
class MapLabel : public MapSymbol {
public:
    MapLabel();
    int32_t GetClassType() const override { return kLabel; }
    int32_t AfterLoad() override;
    void SetText(const char* key);

    String textKey;

protected:
    int32_t SaveFields(OutputStream& stream) override;
    int32_t LoadFields(InputStream& stream) override;
};

class MapPilotIcon : public MapSymbol {
public:
    MapPilotIcon();
    int32_t GetClassType() const override { return kPilotIcon; }
};

// The flight's symbol: one picture per ship count.
class MapFlightSymbol : public MapSymbol {
public:
    int32_t GetClassType() const override { return kFlightSymbol; }
};

// A frame spread over the parent's screen rectangle.
class MapFrame : public MapVisual {
public:
    MapFrame();
    ~MapFrame() override;
    int32_t GetClassType() const override { return kFrame; }
    int32_t Step(float dt) override;
    void Render(float frameFraction) override;
    int32_t HitTestPoint(const float point[2], const Vec3& origin, const Vec3& direction) override;
    int32_t HitTestRect(const Vec3& origin, const ViewFrustum& frustum, const float frameMin[2],
                        const float frameMax[2]) override;
    void SetColour(uint32_t argb) override;
    int32_t IsShown() const { return m_shown; }

private:
    int32_t Spread();
    std::unique_ptr<PlaneSymbol> m_frame;
    int32_t m_shown = 0;
};

// A pulsing disc with an expanding ring in the map plane.
class MapRadarCircle : public MapVisual {
public:
    struct Vertex {
        Vec3 position;
        uint32_t colour;
        float u, v;
    };

    MapRadarCircle();
    ~MapRadarCircle() override;
    int32_t GetClassType() const override { return kRadarCircle; }
    int32_t Step(float dt) override;
    void Render(float frameFraction) override;
    int32_t HitTestPoint(const float point[2], const Vec3& origin, const Vec3& direction) override;
    int32_t HitTestRect(const Vec3& origin, const ViewFrustum& frustum, const float frameMin[2],
                        const float frameMax[2]) override;
    void SetRadius(float r);
    void SetTexture(const char* name);

    float radius = 1.0f;
    float ringRadius = 0.0f;
    int32_t ringAnimation = 0;  // the curve of the ring's growth and colour, as the effects animate
    float ringStartRadius = 0.0f;
    float ringDuration = 2.0f;
    float cyclePeriod = 5.0f;
    ColorValue pulseColour;
    float cycleTimer = 0.0f;
    float fadeTimer = 0.0f;
    float ringTimer = 0.0f;
    uint32_t discColour = 0;
    uint32_t ringColour = 0;
    int32_t dirty = 0;
    Vertex vertices[8];

protected:
    int32_t SaveFields(OutputStream& stream) override;
    int32_t LoadFields(InputStream& stream) override;

private:
    TuvSet* m_texture = nullptr;
    String m_textureName;
};

// The vertical line from the parent down (or up) to the map plane.
class MapHeightLine : public MapVisual {
public:
    MapHeightLine();
    int32_t GetClassType() const override { return kHeightLine; }
    int32_t Step(float dt) override;
    void Render(float frameFraction) override;
    void OnHighlight() override {}
    void OnUnhighlight() override {}
    void NotifyFirst() override {}
    void NotifySecond() override {}
    int32_t HitTestPoint(const float point[2], const Vec3& origin, const Vec3& direction) override;
    int32_t HitTestRect(const Vec3& origin, const ViewFrustum& frustum, const float frameMin[2],
                        const float frameMax[2]) override;

    Vec3 top;
    Vec3 foot;
};

// The grid lines of the map plane, drawn as a line list in map units.
class MapGrid : public MapVisual {
public:
    struct Vertex {
        Vec3 position;
        uint32_t colour;
    };

    int32_t GetClassType() const override { return kGrid; }
    void OnTransformChanged() override;
    void Render(float frameFraction) override;
    int32_t HitTestPoint(const float point[2], const Vec3& origin, const Vec3& direction) override;
    int32_t HitTestRect(const Vec3& origin, const ViewFrustum& frustum, const float frameMin[2],
                        const float frameMax[2]) override;
    void Build(float cell, float width, float depth);

    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<Vertex> vertices;

protected:
    int32_t SaveFields(OutputStream& stream) override;
    int32_t LoadFields(InputStream& stream) override;
};

class MapLine;

// The far end of a line; survives the deletion of the marker it hangs under.
class MapLineAnchor : public MapVisual {
public:
    MapLineAnchor();
    ~MapLineAnchor() override;
    int32_t GetClassType() const override { return kLineAnchor; }
    int32_t HitTestPoint(const float*, const Vec3& origin, const Vec3&) override { return Hit(0, origin); }
    int32_t HitTestRect(const Vec3& origin, const ViewFrustum&, const float*, const float*) override {
        return Hit(0, origin);
    }

    MapLine* line = nullptr;  // the line that holds this anchor
};

// A line from its own world position to its anchor's, drawn by its line object (a layer object of its own).
class MapLine : public MapVisual {
public:
    MapLine();
    ~MapLine() override;  // deletes its anchor
    int32_t GetClassType() const override { return kLine; }
    int32_t Step(float dt) override;
    void SetVisible(int32_t visible) override;
    void SetColour(uint32_t argb) override;
    int32_t HitTestPoint(const float point[2], const Vec3& origin, const Vec3& direction) override;
    int32_t HitTestRect(const Vec3& origin, const ViewFrustum& frustum, const float frameMin[2],
                        const float frameMax[2]) override;

    // A line object for the style (style 0: a map line object), width, colour, arrows from bits 1 and 0 of
    // the flags, and the texture speed.
    void SetStyle(int32_t style, int32_t flags, float width, uint32_t argb, float speed);
    // A new anchor under the marker (a previous one goes).
    void SetAnchor(MapObject* under);
    MapLineAnchor* GetAnchor() const { return m_anchor; }
    LineStrip* GetLineObject() const { return m_line.get(); }
    // The colour the line object shows for the line's length (faded when shorter than the fade length).
    uint32_t FadedColour(float length) const;
    void ForgetAnchor() { m_anchor = nullptr; }
    void OnLinksResolved() override;

    int32_t style = 0;
    float speed = 0.0f;
    float fadeLength = -1.0f;
    int32_t lineKind = 0;  // 1 for the pointers of orders

protected:
    int32_t SaveFields(OutputStream& stream) override;
    int32_t LoadFields(InputStream& stream) override;

private:
    std::unique_ptr<LineStrip> m_line;
    MapLineAnchor* m_anchor = nullptr;
    MapObject* m_anchorLink = nullptr;
};

// A small copy of a dust cloud, kept at the object's world transform.
class MapCloud : public MapVisual {
public:
    MapCloud();
    ~MapCloud() override;
    int32_t GetClassType() const override { return kCloud; }
    int32_t Step(float dt) override;
    void OnTransformChanged() override;
    int32_t HitTestPoint(const float*, const Vec3& origin, const Vec3&) override { return Hit(0, origin); }
    int32_t HitTestRect(const Vec3& origin, const ViewFrustum&, const float*, const float*) override {
        return Hit(0, origin);
    }
    void SetCloud(DustFX* cloud);
    DustFX* GetCloud() const { return m_cloud; }

protected:
    int32_t SaveFields(OutputStream& stream) override;
    int32_t LoadFields(InputStream& stream) override;

private:
    DustFX* m_cloud = nullptr;  // owned; hangs in the world scene
};

// A mesh at a given size; made only by loading.
class MapMesh : public MapVisual {
public:
    MapMesh();
    ~MapMesh() override;
    int32_t GetClassType() const override { return kMesh; }
    int32_t Step(float dt) override;
    void OnTransformChanged() override;
    int32_t GetScreenRect(float min[2], float max[2]) override;
    // A hit needs the mesh (or a mesh on it) in the camera's view, then the ray through a part sphere; the
    // distance is along the ray.
    int32_t HitTestPoint(const float point[2], const Vec3& origin, const Vec3& direction) override;
    // A hit when any part of the mesh lies in the frame's frustum.
    int32_t HitTestRect(const Vec3& origin, const ViewFrustum& frustum, const float frameMin[2],
                        const float frameMax[2]) override;
    void SetMesh(MeshObject* mesh, const char* meshName, float size);

    String meshName;
    float size = 0.0f;

protected:
    int32_t SaveFields(OutputStream& stream) override;
    int32_t LoadFields(InputStream& stream) override;

private:
    MeshObject* m_mesh = nullptr;  // owned; hangs in the world scene
};
