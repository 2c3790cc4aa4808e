#pragma once
// Debug shapes drawn as lines through Engine3D's debug line list (drawn and emptied once per frame). Points
// are given in the space the matrix carries into world space. Nothing is drawn without an Engine3D.
#include <cstdint>

struct Matrix4;
struct Sphere;
struct Vec3;

// The twelve edges of the box between the corners.
void DrawBox(const Vec3& minimum, const Vec3& maximum, uint32_t color, const Matrix4& matrix);
// The matrix's three axes from the origin, each times its length: red, green and blue, fading towards the
// tip.
void DrawAxes(const Vec3& origin, const Matrix4& matrix, const Vec3& lengths);
// Three circles of the sphere, parallel to the YZ, XZ and XY planes, each of the given number of points.
void DrawSphere(const Matrix4& matrix, const Sphere& sphere, uint32_t color, int32_t segments);
// A closed polyline through the points (world space).
void DrawPolyline(uint32_t color, const Vec3* points, int32_t count);
