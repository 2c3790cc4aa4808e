#pragma once
// Effect files scattered over a carcass's mesh, and the selection mark under a selected ship.
//
// CreateEffectByFile scatters many explosion effects over the parts of a mesh (the mesh and its mesh
// children) for a while, grouped under an EffectGroupNode, so that a dying ship bursts here and there across
// its hull. SelectionMark is the ring under a selected ship: a flat band and an upright band around a circle,
// with a bright sweep that runs round it every few seconds. Main thread only.
#include <cstdint>
#include <vector>

#include "core/ColorValue.h"
#include "core/Vec3.h"
#include "fx/FxNode.h"

// The node that holds the effects of one CreateEffectByFile call.
class EffectGroupNode : public SceneNode {
public:
    EffectGroupNode() = default;
    ~EffectGroupNode() override;
};

// A unit direction at a random azimuth and polar angle (two draws of the engine generator, in this order).
Vec3 RandomDirection();

// Hangs the group under the target and fills it with count effects of the file (count -1: as many as the
// target's size and the duration ask for) spread over the duration, on the target's parts in proportion to
// their size. A name ending in "EXP" is an explosion file; any other is a flash-set file whose flash size
// becomes size (-1: a third of the target's radius). 1 when count is positive (always for explosion files);
// 0 when a flash-set file cannot be read.
int32_t CreateEffectByFile(EffectGroupNode* group, SceneNode* target, const char* name, int32_t count,
                           float duration, float size);

class SelectionMark : public FxNode {
public:
    // A corner of the ring's line: position and colour (the engine's coloured vertex).
    struct LineVertex {
        Vec3 position;
        uint32_t colour;
    };

    SelectionMark();
    ~SelectionMark() override;

    // The ring of the colour and radius in the node's x-z plane: its segments, bands and line; 1, or 0 for a
    // radius that is not positive.
    virtual int32_t SetRing(uint32_t colour, float radius);

    // The quads are built by SetRing in the node's own space: this only refreshes an own buffer.
    int32_t BuildGeometry(const Matrix4& matrix) override;
    // The bands and the line with the node's world matrix and the camera's view.
    int32_t DrawQuads(int32_t count, int32_t first) override;
    // The sweep of light round the ring.
    void Update2(float timeStep) override;
    // Keeps the frame fraction for DrawQuads, then draws as every effect node.
    void Render(float frameFraction) override;
    using FxNode::Render;

    float GetRadius() const { return m_radius; }
    int32_t GetSegmentCount() const { return m_segmentCount; }
    float GetBrightness(int32_t segment) const { return m_brightness[static_cast<size_t>(segment)]; }
    int32_t IsSweeping() const { return m_sweeping; }
    const LineVertex* GetLineVertices() const { return m_lineVertices.data(); }

    float m_sweepDelay = 5.0f;
    float m_stepTime = 0.01f;
    float m_fadeSpeed = 1.0f;

private:
    // The segment's eight band corners in the ring colour blended towards white by its brightness.
    void ColourSegment(int32_t segment);

    ColorValue m_colour = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t m_colourARGB = 0xFFFFFFFF;
    float m_radius = 0.0f;
    float m_segmentLength = 1.0f;
    int32_t m_segmentCount = 10;
    float m_halfWidth = 0.1f;
    std::vector<LineVertex> m_lineVertices;
    std::vector<float> m_brightness;
    float m_renderFraction = 0.0f;
    int32_t m_sweeping = 0;
    float m_timer = 0.0f;
    int32_t m_head = 0;
};
