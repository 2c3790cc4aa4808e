/*
 * Turns a line-based text into a Mesh and builds the geometry of the shapes it names.
 * ParseMeshText splits each line into words and hands them to one TextParser, which remembers the
 * current material, sub-mesh and reference point; the order of lines therefore matters, as a
 * vertex goes to the latest submesh line. Boxes, blocks and tubes are broken into flat polygons,
 * and AddFacet gives these their own vertices and normals. ComputeNormals fills in what is still
 * without a normal after the last line, and a second run changes nothing. MakeGrid makes a
 * sub-mesh without any text.
 */
#include "tools/mesh/MeshDescription.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace imd {

// Carriage return counts as a blank, so lines ending in CR LF read the same. On an open quote the
// result is false and out keeps the words before it.
bool SplitWords(const std::string& line, std::vector<std::string>& out) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // Seen only where a word would start: a#b stays one word, and a quoted "#1" keeps its
            // sign.
            break;
        } else if (c == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos) return false;
            // Quotes are dropped and blanks inside kept; "" gives an empty word, which still
            // counts as a word.
            out.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
            out.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

// The whole word must be a number: 1.5x is refused, though out may already have been changed to
// 1.5.
bool ParseFloat(const std::string& word, float& out) {
    const char* first = word.data();
    const char* last = first + word.size();
    // from_chars takes a minus sign but no plus.
    if (first != last && *first == '+') ++first;
    const auto result = std::from_chars(first, last, out);
    return result.ec == std::errc() && result.ptr == last && first != last;
}

bool ParseInt(const std::string& word, int32_t& out) {
    const char* first = word.data();
    const char* last = first + word.size();
    const auto result = std::from_chars(first, last, out);
    return result.ec == std::errc() && result.ptr == last && first != last;
}

// Reads decimal, or hexadecimal after 0x: 0x10 gives 16. A bare 0x stays decimal and is refused at
// the x.
bool ParseUnsigned(const std::string& word, uint32_t& out) {
    const char* first = word.data();
    const char* last = first + word.size();
    int base = 10;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        // from_chars does not take the prefix itself, even in base 16.
        first += 2;
        base = 16;
    }
    const auto result = std::from_chars(first, last, out, base);
    return result.ec == std::errc() && result.ptr == last && first != last;
}

std::array<float, 16> AxisAngleMatrix(float ax, float ay, float az, float degrees) {
    const float length = std::sqrt(ax * ax + ay * ay + az * az);
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // No axis means no rotation, and the division below needs a length above zero.
    if (length == 0.0f) return m;
    const float x = ax / length, y = ay / length, z = az / length;
    const float radians = degrees * 0.017453292f;
    const float c = std::cos(radians), s = std::sin(radians), t = 1.0f - c;
    // Row vectors: v' = v x M, so M is the transpose of the column-vector rotation.
    m[0] = t * x * x + c;
    m[1] = t * x * y + s * z;
    m[2] = t * x * z - s * y;
    m[4] = t * x * y - s * z;
    m[5] = t * y * y + c;
    m[6] = t * y * z + s * x;
    m[8] = t * x * z + s * y;
    m[9] = t * y * z - s * x;
    m[10] = t * z * z + c;
    // A quarter turn about z has c = 0, s = 1, t = 1, so row 0 is (0, 1, 0): x turns into y. The
    // translation in 12 to 14 is still zero.
    return m;
}

namespace {

std::array<float, 3> Normalised(float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    // A zero vector stays zero, so a triangle without area adds nothing to the sums in
    // ComputeNormals.
    if (length == 0.0f) return {0.0f, 0.0f, 0.0f};
    return {x / length, y / length, z / length};
}

// Reads count floats from words[first..]; false when any is missing or not a number.
bool ReadFloats(const std::vector<std::string>& words, size_t first, size_t count, float* out) {
    // Only too few words are refused here; callers that allow no extra words check the count
    // themselves.
    if (words.size() < first + count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!ParseFloat(words[first + i], out[i])) return false;
    }
    return true;
}

using Point = std::array<float, 3>;

Point Minus(const Point& a, const Point& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

Point Cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float Dot(const Point& a, const Point& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Adds a flat polygon (a loop of three corners or more) to the sub-mesh, turned away from the inside point,
// its texture laid from the axis its face is nearest to. A polygon with no area adds nothing: a block whose
// corners meet makes a wedge or a point. A uvScale of 0 fits the texture once over the face. False when the
// sub-mesh would pass 65536 vertices.
bool AddFacet(SubMesh& subMesh, std::vector<Point> loop, const Point& inside, float uvScale) {
    // Sums the cross products of a fan from corner 0: along the normal, twice the area long. A
    // unit square gives 1 + 1 = 2. The sum still holds when two corners meet and one triangle of
    // the fan is empty.
    Point sum{0.0f, 0.0f, 0.0f};
    Point centre{0.0f, 0.0f, 0.0f};
    for (size_t i = 1; i + 1 < loop.size(); ++i) {
        const Point n = Cross(Minus(loop[i], loop[0]), Minus(loop[i + 1], loop[0]));
        for (int k = 0; k < 3; ++k) sum[k] += n[k];
    }
    for (const Point& p : loop)
        for (int k = 0; k < 3; ++k) centre[k] += p[k] / static_cast<float>(loop.size());
    // Compares a squared length, so the limit is an area of about 0.0000005. Returning before any
    // vertex is added makes the empty polygon leave no trace.
    if (Dot(sum, sum) < 1e-12f) return true;
    // A normal pointing towards the inside point means the loop runs the wrong way. Loop and sum
    // are turned together, so winding and normal still agree and callers may list corners in
    // either direction.
    if (Dot(sum, Minus(centre, inside)) < 0.0f) {
        std::reverse(loop.begin(), loop.end());
        for (float& k : sum) k = -k;
    }
    const auto n = Normalised(sum[0], sum[1], sum[2]);
    // Checked before the first push, so a refused polygon adds none of its corners. Indices have
    // 16 bits, hence 65536 vertices with 65535 as the highest index.
    if (subMesh.vertices.size() + loop.size() > 65536) return false;
    const auto first = static_cast<uint16_t>(subMesh.vertices.size());
    const float ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    // The axis of the largest normal component is left out of the mapping: x facing takes u from z
    // and v from y, y facing takes x and z, z facing takes x and y. On a tie x wins, then y.
    const int uAxis = ax >= ay && ax >= az ? 2 : 0;
    const int vAxis = ax >= ay && ax >= az ? 1 : (ay >= az ? 2 : 1);
    float low[2] = {1e30f, 1e30f}, high[2] = {-1e30f, -1e30f};
    // The extent of the face on both texture axes, used only by the fitted mapping. v runs against
    // its axis, so the negated coordinate is measured.
    for (const Point& p : loop) {
        low[0] = std::min(low[0], p[uAxis]);
        high[0] = std::max(high[0], p[uAxis]);
        low[1] = std::min(low[1], -p[vAxis]);
        high[1] = std::max(high[1], -p[vAxis]);
    }
    for (const Point& p : loop) {
        // uvScale is the length one texture covers: at 10, a corner at 5 gets 0.5. With 0 these
        // quotients are meaningless and both are replaced below. hasNormal is set so that
        // ComputeNormals keeps the flat normal.
        Vertex v{p[0], p[1], p[2], p[uAxis] / uvScale, -p[vAxis] / uvScale, n[0], n[1], n[2], true};
        // Fitted: the whole texture once over the face.
        if (uvScale == 0.0f) {
            // A face from 2 to 6 puts a corner at 3 at (3 - 2) / 4 = 0.25. An axis without extent
            // gets 0 instead of a division by zero.
            v.u = high[0] > low[0] ? (p[uAxis] - low[0]) / (high[0] - low[0]) : 0.0f;
            v.v = high[1] > low[1] ? (-p[vAxis] - low[1]) / (high[1] - low[1]) : 0.0f;
        }
        subMesh.vertices.push_back(v);
    }
    for (size_t i = 1; i + 1 < loop.size(); ++i) {
        const Point area = Cross(Minus(loop[i], loop[0]), Minus(loop[i + 1], loop[0]));
        // Where two corners meet, one triangle of the fan is empty and is left out; its vertices
        // stay, unused by it.
        if (Dot(area, area) < 1e-12f) continue;
        subMesh.faces.push_back(
            {first, static_cast<uint16_t>(first + i), static_cast<uint16_t>(first + i + 1)});
        // One normal per face, pushed together, so that index i means the same face in both lists.
        subMesh.faceNormals.push_back(n);
    }
    return true;
}

// Corners 0 to 3 go round one end and 4 to 7 round the other, with corner k + 4 opposite k. A full
// box adds 6 x 4 = 24 vertices and 12 triangles.
bool AddBlock(SubMesh& subMesh, const std::array<Point, 8>& c, float uvScale) {
    // Each row goes round the edge of one side; its direction is free because AddFacet turns it
    // outwards.
    static constexpr int kSides[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                         {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    // The mean of the corners, which lies within a convex block and so tells AddFacet which way is
    // out.
    Point inside{0.0f, 0.0f, 0.0f};
    for (const Point& p : c)
        for (int k = 0; k < 3; ++k) inside[k] += p[k] / 8.0f;
    for (const auto& side : kSides) {
        if (!AddFacet(subMesh, {c[side[0]], c[side[1]], c[side[2]], c[side[3]]}, inside, uvScale))
            return false;
    }
    return true;
}

// f holds x, y, z, the two end radii and the length along z. A radius of 0 gives a cone: that cap
// has no area and adds nothing, and each side shrinks to one triangle. Eight sides with both radii
// above 0 take 8 x 4 + 2 x 8 = 48 vertices.
bool AddTube(SubMesh& subMesh, const float* f, int32_t sides, float uvScale) {
    const float x = f[0], y = f[1], z = f[2], r0 = f[3], r1 = f[4], length = f[5];
    std::vector<Point> back, front;
    for (int32_t k = 0; k < sides; ++k) {
        // A flat side at the bottom, so a tube lies on its side.
        const float angle = 6.2831853f * (static_cast<float>(k) + 0.5f) / static_cast<float>(sides);
        const float c = std::cos(angle), s = std::sin(angle);
        back.push_back({x + r0 * c, y + r0 * s, z});
        front.push_back({x + r1 * c, y + r1 * s, z + length});
    }
    const Point inside{x, y, z + length / 2.0f};
    for (int32_t k = 0; k < sides; ++k) {
        // The remainder joins the last side to corner 0.
        const int32_t next = (k + 1) % sides;
        if (!AddFacet(subMesh, {back[k], back[next], front[next], front[k]}, inside, uvScale)) return false;
    }
    return AddFacet(subMesh, back, inside, uvScale) && AddFacet(subMesh, front, inside, uvScale);
}

// The pointers are the current targets of the lines that follow. They lead into the mesh's own
// containers, so a statement that appends there must set its pointer again at once, and the mesh
// must outlive the parser.
class TextParser {
public:
    explicit TextParser(Mesh& mesh) : m_mesh(mesh) {}

    bool Statement(const std::vector<std::string>& words, std::string& error);

private:
    bool MaterialStatement(const std::vector<std::string>& words, std::string& error);
    bool RefPointStatement(const std::vector<std::string>& words, std::string& error);

    Mesh& m_mesh;
    Material* m_material = nullptr;
    SubMesh* m_subMesh = nullptr;
    RefPoint* m_refPoint = nullptr;
    // Holds for all later shapes, in other sub-meshes too, until the next uvscale line; 0 stands
    // for fit.
    float m_uvScale = 10.0f;
};

bool TextParser::MaterialStatement(const std::vector<std::string>& words, std::string& error) {
    if (words.size() < 2) {
        error = "material needs a name";
        return false;
    }
    m_mesh.materials.emplace_back();
    m_material = &m_mesh.materials.back();
    m_material->name = words[1];
    // Options come as name and value, so an odd word left at the end is reported as missing its
    // value.
    for (size_t i = 2; i < words.size(); i += 2) {
        if (i + 1 >= words.size()) {
            error = "missing value after " + words[i];
            return false;
        }
        if (words[i] == "blend") {
            // The comma expression sets the message and yields false, a form used throughout this
            // parser.
            if (!ParseInt(words[i + 1], m_material->blend)) return (error = "bad blend mode", false);
        } else if (words[i] == "value") {
            if (!ParseInt(words[i + 1], m_material->value)) return (error = "bad material value", false);
        } else {
            error = "unknown material option " + words[i];
            return false;
        }
    }
    return true;
}

bool TextParser::RefPointStatement(const std::vector<std::string>& words, std::string& error) {
    if (words.size() < 2) {
        error = "refpoint needs a name";
        return false;
    }
    m_mesh.refPoints.emplace_back();
    m_refPoint = &m_mesh.refPoints.back();
    m_refPoint->name = words[1];
    // Kept aside until all options are read, because rotation replaces the whole matrix and would
    // wipe a position written earlier.
    float position[3] = {0.0f, 0.0f, 0.0f};
    size_t i = 2;
    while (i < words.size()) {
        const std::string& option = words[i];
        if (option == "position") {
            if (!ReadFloats(words, i + 1, 3, position)) return (error = "bad position", false);
            // Skips the option word and its three numbers.
            i += 4;
        } else if (option == "rotation") {
            float r[4];
            if (!ReadFloats(words, i + 1, 4, r)) return (error = "bad rotation", false);
            m_refPoint->matrix = AxisAngleMatrix(r[0], r[1], r[2], r[3]);
            i += 5;
        } else if (option == "scale") {
            if (!ReadFloats(words, i + 1, 3, m_refPoint->scale.data())) return (error = "bad scale", false);
            i += 4;
        } else if (option == "color") {
            if (i + 1 >= words.size() || !ParseUnsigned(words[i + 1], m_refPoint->color)) {
                error = "bad color";
                return false;
            }
            i += 2;
        } else {
            error = "unknown refpoint option " + option;
            return false;
        }
    }
    // With row vectors the translation is the fourth row, elements 12 to 14.
    m_refPoint->matrix[12] = position[0];
    m_refPoint->matrix[13] = position[1];
    m_refPoint->matrix[14] = position[2];
    return true;
}

// Needs at least one word. The message carries no line number; ParseMeshText puts it in front.
bool TextParser::Statement(const std::vector<std::string>& words, std::string& error) {
    const std::string& keyword = words[0];
    if (keyword == "material") return MaterialStatement(words, error);
    if (keyword == "ambient" || keyword == "diffuse" || keyword == "specular" || keyword == "emissive") {
        if (!m_material) return (error = keyword + " outside a material", false);
        Color4& color = keyword == "ambient"    ? m_material->ambient
                        : keyword == "diffuse"  ? m_material->diffuse
                        : keyword == "specular" ? m_material->specular
                                                : m_material->emissive;
        float c[4];
        if (words.size() != 5 || !ReadFloats(words, 1, 4, c)) return (error = "bad colour", false);
        color = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (keyword == "power") {
        if (!m_material) return (error = "power outside a material", false);
        if (words.size() != 2 || !ParseFloat(words[1], m_material->power))
            return (error = "bad power", false);
        return true;
    }
    if (keyword == "layer") {
        if (!m_material) return (error = "layer outside a material", false);
        MaterialLayer layer;
        if (words.size() < 3 || words.size() > 4 || !ParseInt(words[1], layer.slot)) {
            return (error = "bad layer", false);
        }
        if (layer.slot < 0 || layer.slot > 11) return (error = "layer slot outside 0..11", false);
        layer.texture = words[2];
        if (words.size() == 4 && !ParseFloat(words[3], layer.value)) return (error = "bad slot value", false);
        m_material->layers.push_back(layer);
        return true;
    }
    if (keyword == "submesh") {
        // Becomes the current sub-mesh before its words are checked, which does no harm as a
        // refusal ends the parse.
        m_mesh.subMeshes.emplace_back();
        m_subMesh = &m_mesh.subMeshes.back();
        if (words.size() != 3 || words[1] != "material" || !ParseInt(words[2], m_subMesh->material)) {
            return (error = "submesh needs: material <index>", false);
        }
        // Counts only the materials read so far: after two of them, 0 and 1 are accepted.
        if (m_subMesh->material < 0 || m_subMesh->material >= static_cast<int32_t>(m_mesh.materials.size())) {
            return (error = "submesh names a material not defined before it", false);
        }
        return true;
    }
    if (keyword == "vertex") {
        if (!m_subMesh) return (error = "vertex outside a submesh", false);
        float f[8];
        Vertex v;
        // The longer form sets hasNormal, which keeps ComputeNormals from replacing the normal
        // given.
        if (words.size() == 6 && ReadFloats(words, 1, 5, f)) {
            v = {f[0], f[1], f[2], f[3], f[4]};
        } else if (words.size() == 9 && ReadFloats(words, 1, 8, f)) {
            v = {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], true};
        } else {
            return (error = "vertex needs x y z u v [nx ny nz]", false);
        }
        if (m_subMesh->vertices.size() >= 65536) return (error = "more than 65536 vertices", false);
        m_subMesh->vertices.push_back(v);
        return true;
    }
    if (keyword == "face") {
        if (!m_subMesh) return (error = "face outside a submesh", false);
        std::array<uint16_t, 3> face{};
        if (words.size() != 4) return (error = "face needs three vertex indices", false);
        for (int k = 0; k < 3; ++k) {
            int32_t index = 0;
            // Checked against the vertices read so far. ComputeNormals relies on this when it
            // indexes without a check, and the vertex limit makes the index fit 16 bits.
            if (!ParseInt(words[1 + k], index) || index < 0 ||
                index >= static_cast<int32_t>(m_subMesh->vertices.size())) {
                return (error = "face index is not a vertex defined before it", false);
            }
            face[k] = static_cast<uint16_t>(index);
        }
        m_subMesh->faces.push_back(face);
        return true;
    }
    if (keyword == "uvscale") {
        if (words.size() == 2 && words[1] == "fit") return (m_uvScale = 0.0f, true);
        // Written as a negated comparison so that NaN is refused with zero and negative sizes;
        // only fit can store 0.
        if (words.size() != 2 || !ParseFloat(words[1], m_uvScale) || !(m_uvScale > 0.0f))
            return (error = "uvscale needs a size above 0 or fit", false);
        return true;
    }
    if (keyword == "box" || keyword == "block" || keyword == "tube") {
        if (!m_subMesh) return (error = keyword + " outside a submesh", false);
        // Faces with normals of their own; faces read before in the sub-mesh get theirs from the winding.
        if (m_subMesh->faceNormals.size() != m_subMesh->faces.size()) ComputeNormals(*m_subMesh);
        float f[24];
        bool added = false;
        if (keyword == "box") {
            if (words.size() != 7 || !ReadFloats(words, 1, 6, f))
                return (error = "box needs x0 y0 z0 x1 y1 z1", false);
            const float x0 = f[0], y0 = f[1], z0 = f[2], x1 = f[3], y1 = f[4], z1 = f[5];
            // Corners in the numbering of AddBlock, the z0 end first. The two points may come in
            // either order, since each face is turned outwards anyway.
            added = AddBlock(*m_subMesh,
                             {Point{x0, y0, z0}, Point{x1, y0, z0}, Point{x1, y1, z0}, Point{x0, y1, z0},
                              Point{x0, y0, z1}, Point{x1, y0, z1}, Point{x1, y1, z1}, Point{x0, y1, z1}},
                             m_uvScale);
        } else if (keyword == "block") {
            if (words.size() != 25 || !ReadFloats(words, 1, 24, f))
                return (error = "block needs eight corners", false);
            std::array<Point, 8> corners;
            for (int i = 0; i < 8; ++i) corners[i] = {f[3 * i], f[3 * i + 1], f[3 * i + 2]};
            added = AddBlock(*m_subMesh, corners, m_uvScale);
        } else {
            int32_t sides = 0;
            // The word count is tested first, so words[7] is read only when it exists. Radii of 0
            // are allowed and make cones.
            if (words.size() != 8 || !ReadFloats(words, 1, 6, f) || !ParseInt(words[7], sides) || sides < 3 ||
                sides > 64 || f[3] < 0.0f || f[4] < 0.0f)
                return (error = "tube needs x y z r0 r1 length and 3 to 64 sides", false);
            added = AddTube(*m_subMesh, f, sides, m_uvScale);
        }
        // AddFacet refuses for no other reason than the vertex limit.
        if (!added) return (error = "more than 65536 vertices", false);
        return true;
    }
    if (keyword == "refpoint") return RefPointStatement(words, error);
    if (keyword == "matrix") {
        if (!m_refPoint) return (error = "matrix outside a refpoint", false);
        // Overwrites all 16 elements, including any rotation and position from the refpoint line.
        if (words.size() != 17 || !ReadFloats(words, 1, 16, m_refPoint->matrix.data())) {
            return (error = "matrix needs 16 numbers", false);
        }
        return true;
    }
    if (keyword == "bound" || keyword == "sphere") {
        float f[4];
        if (words.size() != 5 || !ReadFloats(words, 1, 4, f))
            return (error = keyword + " needs x y z radius", false);
        const Sphere s{f[0], f[1], f[2], f[3]};
        if (keyword == "bound") {
            // A later bound replaces the earlier one, while spheres add up.
            m_mesh.bound = s;
            m_mesh.hasBound = true;
        } else {
            m_mesh.spheres.push_back(s);
        }
        return true;
    }
    if (keyword == "ellipsoid") {
        if (words.size() != 7 || !ReadFloats(words, 1, 6, m_mesh.ellipsoid.data())) {
            return (error = "ellipsoid needs x y z rx ry rz", false);
        }
        m_mesh.hasEllipsoid = true;
        return true;
    }
    error = "unknown statement " + keyword;
    return false;
}

}  // namespace

bool ParseMeshText(const std::string& text, Mesh& out, std::string& error) {
    // Starts from an empty mesh; after a refusal out holds what was read up to that line.
    out = Mesh();
    TextParser parser(out);
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> words;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number matches a text editor.
        ++lineNumber;
        std::string message;
        if (!SplitWords(line, words)) {
            message = "unterminated quote";
        } else if (words.empty() || parser.Statement(words, message)) {
            continue;
        }
        error = "line " + std::to_string(lineNumber) + ": " + message;
        return false;
    }
    // Waits for the last line because a vertex normal is the sum over all the faces that use the
    // vertex.
    for (SubMesh& subMesh : out.subMeshes) ComputeNormals(subMesh);
    return true;
}

// Face indices must be valid vertices. Existing vertex normals are kept, and face normals too when
// there is one per face.
void ComputeNormals(SubMesh& subMesh) {
    std::vector<std::array<float, 3>> faceNormals;
    faceNormals.reserve(subMesh.faces.size());
    std::vector<std::array<float, 3>> sums(subMesh.vertices.size(), {0.0f, 0.0f, 0.0f});
    for (const auto& face : subMesh.faces) {
        const Vertex& a = subMesh.vertices[face[0]];
        const Vertex& b = subMesh.vertices[face[1]];
        const Vertex& c = subMesh.vertices[face[2]];
        // (b - a) x (c - a): towards the viewer for a triangle that runs clockwise on the screen.
        const float ex = b.x - a.x, ey = b.y - a.y, ez = b.z - a.z;
        const float fx = c.x - a.x, fy = c.y - a.y, fz = c.z - a.z;
        // Edges (0, 0, 1) and (1, 0, 0) give (0, 1, 0). Scaled to length 1 before summing, so a
        // large face weighs no more than a small one.
        const auto n = Normalised(ey * fz - ez * fy, ez * fx - ex * fz, ex * fy - ey * fx);
        faceNormals.push_back(n);
        for (const uint16_t index : face) {
            for (int k = 0; k < 3; ++k) sums[index][k] += n[k];
        }
    }
    // Equal counts mean the list is complete and stays; otherwise the whole list is replaced.
    if (subMesh.faceNormals.size() != subMesh.faces.size()) subMesh.faceNormals = faceNormals;
    for (size_t i = 0; i < subMesh.vertices.size(); ++i) {
        Vertex& v = subMesh.vertices[i];
        if (v.hasNormal) continue;
        // A vertex that no face uses has a zero sum and gets a zero normal.
        const auto n = Normalised(sums[i][0], sums[i][1], sums[i][2]);
        v.nx = n[0];
        v.ny = n[1];
        v.nz = n[2];
        v.hasNormal = true;
    }
}

// Lays the grid around the origin in x and z: 2 cells of a size of 10 give coordinates -5, 0 and
// 5, so 9 vertices and 8 triangles. cells must be 1 to 255, as 256 x 256 vertices are the most
// that 16-bit indices reach.
SubMesh MakeGrid(int32_t cells, float size) {
    SubMesh grid;
    const int32_t side = cells + 1;
    const float step = size / static_cast<float>(cells);
    grid.vertices.reserve(static_cast<size_t>(side) * side);
    for (int32_t row = 0; row < side; ++row) {
        for (int32_t column = 0; column < side; ++column) {
            Vertex v;
            v.x = static_cast<float>(column) * step - size / 2;
            v.z = static_cast<float>(row) * step - size / 2;
            v.u = static_cast<float>(column) / static_cast<float>(cells);
            v.v = static_cast<float>(row) / static_cast<float>(cells);
            v.ny = 1.0f;
            v.hasNormal = true;
            grid.vertices.push_back(v);
        }
    }
    grid.faces.reserve(static_cast<size_t>(cells) * cells * 2);
    for (int32_t row = 0; row < cells; ++row) {
        for (int32_t column = 0; column < cells; ++column) {
            // The corners of one cell, b beside a and c one row on: with 2 cells, row 1 and column
            // 0 give 3, 4, 6 and 7.
            const auto a = static_cast<uint16_t>(row * side + column);
            const auto b = static_cast<uint16_t>(a + 1);
            const auto c = static_cast<uint16_t>(a + side);
            const auto d = static_cast<uint16_t>(c + 1);
            // Seen from above (+y), each triangle runs clockwise.
            grid.faces.push_back({a, c, b});
            grid.faces.push_back({b, c, d});
        }
    }
    // The vertices have their normals already, so this only adds the face normals.
    ComputeNormals(grid);
    return grid;
}

}  // namespace imd
