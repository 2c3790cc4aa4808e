#pragma once
// A scene node (kind 8) that draws a set of thin coloured lines as a line list in its own space, on
// LAYER_LINEOBJECTS: what the overlay map builds its grid from. Lines are added one by one, removed, and
// recoloured all at once. A removed line's vertices stay until the set is compacted. Main thread only.
#include <cstdint>
#include <vector>

#include "core/Vec3.h"
#include "render/LayerObject.h"
#include "render/SceneNode.h"

class LineSetNode : public SceneNode, public LayerObject {
public:
    static constexpr int32_t kKindLineSet = 8;

    struct Vertex {
        Vec3 position;
        uint32_t color = 0;
    };
    struct Line {
        LineSetNode* owner = nullptr;
        int32_t first = -1;
        int32_t second = -1;
    };

    LineSetNode();
    ~LineSetNode() override;

    // Appends the line (compacting first when needed); its index.
    int32_t AddLine(const Vertex& a, const Vertex& b);
    // Removes the line record (later ones move down); its vertices stay until compaction, which the set then
    // needs. 0 for an index out of range.
    int32_t RemoveLine(int32_t index);
    // Both vertices of every line take the colour.
    void SetColor(uint32_t argb);
    void FreeArrays();
    // Rebuilds the vertex array from the lines in order.
    void Compact();
    // In the node's interpolated world space, as one line list.
    void Render(float frameFraction) override;

    void SetCompactNeeded(int32_t needed) { m_compactNeeded = needed; }
    int32_t IsCompactNeeded() const { return m_compactNeeded; }
    int32_t GetLineCount() const { return static_cast<int32_t>(m_lines.size()); }
    const Line& GetLine(int32_t i) const { return m_lines[static_cast<size_t>(i)]; }
    int32_t GetVertexCount() const { return static_cast<int32_t>(m_vertices.size()); }
    const Vertex& GetVertex(int32_t i) const { return m_vertices[static_cast<size_t>(i)]; }
    int32_t GetVertexCapacity() const { return static_cast<int32_t>(m_vertices.capacity()); }

private:
    // Room for count vertices: the count rounded up past the next multiple of 32.
    void ReserveVertices(size_t count);

    int32_t m_compactNeeded = 0;
    std::vector<Vertex> m_vertices;
    std::vector<Line> m_lines;
};
