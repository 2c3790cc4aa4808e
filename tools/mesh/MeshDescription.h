#pragma once
// The data tools' model of a mesh file and its small text form. The demo data's meshes are written in the
// text form and turned into ".imd" files by imdtool at build time; tests build the same model in code and
// write it with ImdWriter. Nothing here reaches the engine: the tools link only the standard library.
//
// Text form, one statement a line ('#' starts a comment; texts with blanks go in double quotes):
//   material "name" [blend 0|1|2] [value n]     a new material; the statements below refine it
//     ambient|diffuse|specular|emissive r g b a
//     power p
//     layer slot "texture" [slotValue]
//   submesh material <index>                     a new sub-mesh; vertices and faces below belong to it
//     vertex x y z u v [nx ny nz]                without a normal, the average of its faces' normals
//     face a b c                                 vertex indices; front faces run clockwise as seen
//     uvscale units|fit                          the shapes below repeat their texture every so many units,
//                                                  or show it once over each face
//     box x0 y0 z0 x1 y1 z1                      shapes with flat faces turned outwards, each face mapped
//     block x y z (eight corners)                  from the side it faces most; a block's corners: its back
//                                                  (low z) face, then its front, each left bottom, right
//                                                  bottom, right top, left top
//     tube x y z r0 r1 length sides              along +z from (x y z), radius r0 at the start, r1 at the end
//   refpoint "TYPE:NAME" [position x y z] [rotation ax ay az degrees] [scale sx sy sz] [color 0xAARRGGBB]
//     matrix m0 .. m15                           the whole matrix of the last reference point
//   bound x y z radius                           the bound sphere
//   sphere x y z radius                          a part sphere
//   ellipsoid x y z rx ry rz
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace imd {

struct Color4 {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

struct MaterialLayer {
    int32_t slot = 1;
    std::string texture;
    float value = 0.0f;
};

struct Material {
    std::string name;
    int32_t value = 0;
    int32_t blend = 0;
    Color4 ambient{1.0f, 1.0f, 1.0f, 1.0f};
    Color4 diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    Color4 specular;
    Color4 emissive;
    float power = 0.0f;
    std::vector<MaterialLayer> layers;
};

struct Vertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float u = 0.0f, v = 0.0f;
    float nx = 0.0f, ny = 0.0f, nz = 0.0f;
    bool hasNormal = false;
};

struct SubMesh {
    int32_t material = 0;
    std::vector<Vertex> vertices;
    std::vector<std::array<uint16_t, 3>> faces;
    // One per face; computed from the winding when empty.
    std::vector<std::array<float, 3>> faceNormals;
};

struct RefPoint {
    std::string name;  // raw name, "TYPE:NAME"
    std::array<float, 16> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
    uint32_t color = 0xff3cff00;
};

struct Sphere {
    float x = 0.0f, y = 0.0f, z = 0.0f, radius = 0.0f;
};

struct Mesh {
    std::vector<Material> materials;
    std::vector<SubMesh> subMeshes;
    std::vector<RefPoint> refPoints;
    bool hasBound = false;
    Sphere bound;
    std::vector<Sphere> spheres;
    bool hasEllipsoid = false;
    std::array<float, 6> ellipsoid{};  // centre, radii
};

// Reads the text form; false with a message naming the line on the first error.
bool ParseMeshText(const std::string& text, Mesh& out, std::string& error);

// Fills the missing vertex normals and face normals from the faces' winding.
void ComputeNormals(SubMesh& subMesh);

// The rotation matrix of an angle (degrees) about an axis, in the engine's row-vector convention.
std::array<float, 16> AxisAngleMatrix(float ax, float ay, float az, float degrees);

// A flat grid of quads in the x-z plane, cells x cells, two triangles each: for benchmarks and tests.
SubMesh MakeGrid(int32_t cells, float size);

// Splits one statement into words; quoted texts lose their quotes. False for an unterminated quote.
bool SplitWords(const std::string& line, std::vector<std::string>& out);
// C-locale numbers; false when the word is not wholly a number.
bool ParseFloat(const std::string& word, float& out);
bool ParseInt(const std::string& word, int32_t& out);
// Decimal or "0x" hexadecimal.
bool ParseUnsigned(const std::string& word, uint32_t& out);

}  // namespace imd
