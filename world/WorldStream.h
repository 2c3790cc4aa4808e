#pragma once
// Little-endian forms of the float values the world's objects save: a float as its 4 IEEE bytes, a vector as
// three floats, a quaternion as x, y, z, w. Each returns 1 when every transfer succeeded; a read leaves its
// value untouched on failure.
#include "core/Quaternion.h"
#include "core/Vec3.h"

class InputStream;
class OutputStream;

int WriteFloat(OutputStream& stream, float value);
int ReadFloat(InputStream& stream, float& value);
int WriteVec3(OutputStream& stream, const Vec3& value);
int ReadVec3(InputStream& stream, Vec3& value);
int WriteQuaternion(OutputStream& stream, const Quaternion& value);
int ReadQuaternion(InputStream& stream, Quaternion& value);
