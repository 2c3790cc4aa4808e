/*
 * Interns the type names and converts a reference point between its stored form and what callers
 * use. SetFullName splits the text into type and name, and GetFullName joins them again.
 * GetTransform combines the matrix's translation and the rotation from QuaternionFromMatrix with
 * m_scale, which is kept apart from the matrix.
 */
#include "render/RefPoint.h"

#include <cmath>

#include "core/TypedName.h"

namespace RefPointType {

const InternedString& Get(int32_t index) {
    // The order must match the Index enum, as the index picks the name directly: 1 is FLARE in
    // both.
    static const char* const kNames[kCount] = {
        "UNKNOWN",  "FLARE",       "MODULE",     "FIRE",          "GUNPOINT",      "SMALLGUN", "BIGGUN",
        "ROCKETS",  "TRACTORBEAM", "TURRET",     "TURRETGUNS",    "SYSTEM",        "HANGARIN", "HANGAROUT",
        "PORTALIN", "DOCKPOS",     "PREDOCKPOS", "HINGE1_OPENED", "HINGE2_OPENED", "GKGUN",    "TURRETGK"};
    // Made on first use, after the name cache exists; released at exit.
    static const struct Table {
        Table() {
            for (int32_t i = 0; i < kCount; ++i) types[i] = InternedString(kNames[i]);
        }
        InternedString types[kCount];
    } table;
    if (index < 0 || index >= kCount) return InternedString::Null();
    return table.types[index];
}

}  // namespace RefPointType

RefPoint::RefPoint() = default;

RefPoint::RefPoint(const Vec3& scale, const char* fullName, const float matrix[16]) : m_scale(scale) {
    SetFullName(fullName);
    for (int i = 0; i < 16; ++i) m_matrix.m[i] = matrix[i];
}

void RefPoint::SetFullName(const char* text) {
    TypedName::ParseType(text, m_type);
    TypedName::ParseName(text, m_name);
    m_name.MakeUpper();
}

String RefPoint::GetFullName() const {
    String full;
    full.Format("%s:%s", m_type.Text(), m_name.Text());
    return full;
}

Transform RefPoint::GetTransform() const {
    Transform t = Transform::Make(GetPosition(), QuaternionFromMatrix(m_matrix));
    t.SetScale(m_scale);
    return t;
}

Quaternion QuaternionFromMatrix(const Matrix4& matrix) {
    const float* m = matrix.m;
    const float m00 = m[0], m01 = m[1], m02 = m[2];
    const float m10 = m[4], m11 = m[5], m12 = m[6];
    const float m20 = m[8], m21 = m[9], m22 = m[10];
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes one component from the diagonal and divides the others by s, four times
    // that component, so the choice of branch keeps s well above 0. A positive trace gives s above
    // 2. A half turn about z has the diagonal (-1, -1, 1) and trace -1, so the last branch runs
    // with s = 4 and yields (0, 0, 1, 0).
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m12 - m21) / s, (m20 - m02) / s, (m01 - m10) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m12 - m21) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m20 - m02) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m01 - m10) / s};
    }
    return q;
}
