/*
 * Keeps line segments as pairs of vertices plus records that hold each pair's two indices, and
 * draws them as a line list. Adding appends to both arrays, removal drops only the record, and
 * Compact rebuilds the vertex array from the records that are left. Rendering sends the whole
 * vertex array and does not look at the records, so a flagged compaction runs before adding and
 * before drawing.
 */
#include "render/LineSetNode.h"

#include <algorithm>

#include "core/Root.h"
#include "render/DynamicVertexBuffer.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/RenderDevice.h"
#include "render/RenderTypes.h"

namespace {

constexpr size_t kInitialVertices = 128;
constexpr size_t kInitialLines = 64;

struct LineVertex {
    float x, y, z;
    uint32_t color;
};
static_assert(sizeof(LineVertex) == 16);

}  // namespace

LineSetNode::LineSetNode() : LayerObject(LAYER_LINEOBJECTS) {
    SetKind(kKindLineSet);
    ReserveVertices(kInitialVertices);
    m_lines.reserve(kInitialLines);
}

LineSetNode::~LineSetNode() = default;

// Grows to count / 32 + 1 blocks of 32, so 33 asks for 64 and an exact 128 for 160; a count the
// capacity already holds changes nothing.
void LineSetNode::ReserveVertices(size_t count) {
    if (count <= m_vertices.capacity()) return;
    m_vertices.reserve((count / 32 + 1) * 32);
}

int32_t LineSetNode::AddLine(const Vertex& a, const Vertex& b) {
    if (m_compactNeeded) Compact();
    Line line;
    line.owner = this;
    line.first = GetVertexCount();
    line.second = line.first + 1;
    ReserveVertices(m_vertices.size() + 2);
    m_vertices.push_back(a);
    m_vertices.push_back(b);
    m_lines.push_back(line);
    return GetLineCount() - 1;
}

int32_t LineSetNode::RemoveLine(int32_t index) {
    if (index < 0 || index >= GetLineCount()) return 0;
    m_lines.erase(m_lines.begin() + index);
    return 1;
}

void LineSetNode::SetColor(uint32_t argb) {
    for (const Line& line : m_lines) {
        m_vertices[static_cast<size_t>(line.first)].color = argb;
        m_vertices[static_cast<size_t>(line.second)].color = argb;
    }
}

// Swapping with empty vectors gives the memory back, which clear() would not.
void LineSetNode::FreeArrays() {
    std::vector<Vertex>().swap(m_vertices);
    std::vector<Line>().swap(m_lines);
}

// Pairs are copied in record order: records at 0 and 4 of a six-vertex array move to 0 and 2 of a
// four-vertex one. Vertex indices held elsewhere are stale afterwards, line indices are not.
void LineSetNode::Compact() {
    std::vector<Vertex> old;
    old.swap(m_vertices);
    ReserveVertices(2 * m_lines.size());
    for (Line& line : m_lines) {
        const Vertex a = old[static_cast<size_t>(line.first)];
        const Vertex b = old[static_cast<size_t>(line.second)];
        line.first = GetVertexCount();
        line.second = line.first + 1;
        m_vertices.push_back(a);
        m_vertices.push_back(b);
    }
    m_compactNeeded = 0;
}

void LineSetNode::Render(float frameFraction) {
    Engine3D* engine = Root::GetEngine3D();
    RenderDevice* device = engine ? engine->GetRenderDevice() : nullptr;
    DynamicVertexBuffer* buffer = engine ? engine->GetBufferB() : nullptr;
    if (!device || !buffer) return;
    device->SetWorldMatrix(GetInterpolatedWorldMatrix(frameFraction));
    if (m_compactNeeded) Compact();
    if (m_vertices.empty()) return;
    std::vector<LineVertex> vertices(m_vertices.size());
    for (size_t i = 0; i < m_vertices.size(); ++i) {
        const Vertex& v = m_vertices[i];
        vertices[i] = {v.position.x, v.position.y, v.position.z, v.color};
    }
    // A set larger than the buffer goes in whole lines, one buffer-full at a time.
    const int32_t chunk = buffer->GetCapacityVertices() & ~1;
    // A capacity of 0 or 1 rounds down to 0, and the loop would then never advance.
    if (chunk <= 0) return;
    for (int32_t start = 0; start < static_cast<int32_t>(vertices.size()); start += chunk) {
        const int32_t count = std::min(chunk, static_cast<int32_t>(vertices.size()) - start);
        if (buffer->AddVertices(kPrimitiveLineList, vertices.data() + start, count)) {
            buffer->RenderPrepairedVertexes();
            buffer->ResetBatch();
        }
    }
}
