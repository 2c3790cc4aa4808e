#pragma once
// A reference point of a mesh: a named, typed place on it ("MODULE:TURRET", "FIRE:TRAIL.TL GLOW.EFX") with a
// matrix, a scale and a colour. Meshes attach module meshes, engine trails and glows and flare lights at
// them; the game places guns, turrets, hangars, docks and portals at them. Main thread only.
#include <cstdint>

#include "core/InternedString.h"
#include "core/Matrix4.h"
#include "core/String.h"
#include "core/Transform.h"
#include "core/Vec3.h"

// The 21 reference point types, one interned name each ("UNKNOWN" .. "TURRETGK"), made on first use.
namespace RefPointType {

enum Index : int32_t {
    UNKNOWN,
    FLARE,
    MODULE,
    FIRE,
    GUNPOINT,
    SMALLGUN,
    BIGGUN,
    ROCKETS,
    TRACTORBEAM,
    TURRET,
    TURRETGUNS,
    SYSTEM,
    HANGARIN,
    HANGAROUT,
    PORTALIN,
    DOCKPOS,
    PREDOCKPOS,
    HINGE1_OPENED,
    HINGE2_OPENED,
    GKGUN,
    TURRETGK,
    kCount
};

// The interned name of a type; the null handle outside the table.
const InternedString& Get(int32_t index);

}  // namespace RefPointType

class RefPoint {
public:
    static constexpr uint32_t kDefaultColor = 0xff3cff00;

    // Empty name, identity matrix, scale (1, 1, 1), the default colour, the null type.
    RefPoint();
    // Named by the full name (SetFullName), with the matrix's 16 floats and the scale.
    RefPoint(const Vec3& scale, const char* fullName, const float matrix[16]);

    // Splits "TYPE:NAME": the type is the upper-cased text before the first ':' ("UNKNOWN" without one), the
    // name the upper-cased text after it (empty when nothing follows).
    void SetFullName(const char* text);
    // The type, ":" and the name.
    String GetFullName() const;
    // Position from the translation, rotation from the 3x3 part, the scale (absent within 1e-6 of 1).
    Transform GetTransform() const;
    Vec3 GetPosition() const { return {m_matrix.m[12], m_matrix.m[13], m_matrix.m[14]}; }

    String m_name;
    Matrix4 m_matrix;
    Vec3 m_scale = Vec3::One;
    uint32_t m_color = kDefaultColor;
    InternedString m_type;
};

// The rotation of the upper 3x3 of a rotation matrix in the row-vector convention: the inverse of
// Matrix4::FromQuaternion.
Quaternion QuaternionFromMatrix(const Matrix4& matrix);
