/*
 * Spreads a number of effects over a node and its mesh children, and draws a ring marker with a
 * highlight running round it. The spreading code shares the count out by bound radius, then picks
 * a surface point and a start delay for each effect. The ring is built once in local space by
 * SetRing, which has to come before the other ring methods have anything to work on. After that
 * Update2 only recolours its vertices, and DrawQuads places them with the node's world matrix.
 */
#include "fx/EffectGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/MainINI.h"
#include "core/Quaternion.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/Sphere.h"
#include "fx/EffectCache.h"
#include "fx/ExplosionFX.h"
#include "render/Camera.h"
#include "render/DirectionAngles.h"
#include "render/DynamicVertexBuffer.h"
#include "render/Engine3D.h"
#include "render/RenderDevice.h"
#include "render/RenderTypes.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kEffectGroupTwoPi = 6.28318548f;

float Unit() {
    return static_cast<float>(Random::NextEffect()) / 32767.0f;
}

// A point on the side of the part's bound sphere that a random direction looks at from outside, turned by the
// part's world rotation.
Vec3 RandomPointOn(SceneNode* part, float reach) {
    // The ray starts 2 x reach before the centre and runs along v, so it meets the near side. With
    // reach 4 and a sphere of radius 4 it starts 8 away, hits after 4, and the point is centre -
    // 4v. The start is outside only while reach exceeds half the part's radius.
    const Vec3 v = RandomDirection();
    const Sphere& sphere = part->GetLocalBound().bound;
    const Vec3 origin = sphere.centre - v * (2.0f * reach);
    const float distance = RayIntersectSphere(origin, sphere, v);
    // A distance of -1 counts as a miss and gives the part's origin.
    Vec3 point = distance == -1.0f ? Vec3::Zero : origin + v * distance;
    return Quaternion::RotateVector(part->GetWorldRotation(), point);
}

// The delay of effect j of n over the duration: random for odd j, evenly spread for even j.
float EffectDelay(int32_t j, int32_t n, float duration) {
    // With n = 4 and duration 2, effects 0 and 2 start at 0 and 1, while 1 and 3 start anywhere in
    // 0..2. n must not be 0; callers only ask while j < n.
    return j % 2 ? duration * Unit() : duration / static_cast<float>(n) * static_cast<float>(j);
}

}  // namespace

EffectGroupNode::~EffectGroupNode() = default;

Vec3 RandomDirection() {
    const float azimuth = Unit() * kEffectGroupTwoPi;
    const float polar = Unit() * kPi;
    return DirectionFromAngles(azimuth, polar);
}

// Returns 0 for a null argument or an unreadable parameter file; in the second case the group is
// already attached to the target.
int32_t CreateEffectByFile(EffectGroupNode* group, SceneNode* target, const char* name, int32_t count,
                           float duration, float size) {
    if (!group || !target || !name) return 0;
    group->AttachTo(target, Transform::InheritFull);
    const float r = target->GetLocalBound().bound.radius;
    if (duration <= 0.0f) duration = 1.0f;
    // A count of -1 scales with size and time: radius 2 over duration 3 gives 2 + 18 = 20. The
    // duration is corrected first, because it enters this product.
    if (count == -1) count = 2 + static_cast<int32_t>(3.0f * r * duration);

    std::vector<SceneNode*> parts = {target};
    for (int32_t i = 0; i < target->GetChildCount(); ++i)
        if (target->GetChild(i)->GetKind() == SceneNode::kKindMesh) parts.push_back(target->GetChild(i));
    float total = 0.0f;
    for (SceneNode* part : parts) total += part->GetLocalBound().bound.radius;
    if (total <= 0.0f) total = 1.0f;
    std::vector<int32_t> shares(parts.size(), 0);
    int32_t given = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const float share = static_cast<float>(count) * parts[i]->GetLocalBound().bound.radius / total;
        // Small parts get nothing from the rounding. With count 3 and radii 5 and 1 the shares are
        // 2.5 and 0.5, which become 2 and 0 under the default rounding mode.
        shares[i] = share < 0.7f ? 0 : static_cast<int32_t>(std::nearbyint(share));
        given += shares[i];
    }
    // What rounding left over, one effect in that example, goes to randomly chosen parts, small
    // ones included.
    for (; given < count; ++given) ++shares[static_cast<size_t>(Random::NextEffect()) % parts.size()];

    const size_t length = std::strlen(name);
    // The match is case-sensitive. Names ending this way become explosions handed to the parts
    // themselves, so the group receives no children here.
    if (length >= 3 && std::strcmp(name + length - 3, "EXP") == 0) {
        for (size_t i = 0; i < parts.size(); ++i)
            for (int32_t j = 0; j < shares[i]; ++j) {
                const float delay = EffectDelay(j, shares[i], duration);
                CreateExplosion(name, RandomPointOn(parts[i], r), parts[i], Transform::InheritPosition, delay,
                                1);
            }
        return 1;
    }

    ExplosionFXProperties params;
    if (!ExplosionFXProperties::Load(params, name)) return 0;
    const float s = size == -1.0f ? r / 3.0f : size;
    if (s > 0.0f) {
        // Resizing keeps the spread in proportion: base 4 with spread 1, resized to 2, gets spread
        // 0.5. A size of 0, or a negative one other than -1, leaves the file's values.
        const float ratio =
            params.baseFlashSize != 0.0f ? params.flashSizeSpread / params.baseFlashSize : 0.0f;
        params.baseFlashSize = s;
        params.flashSizeSpread = s * ratio;
    }
    for (size_t i = 0; i < parts.size(); ++i)
        for (int32_t j = 0; j < shares[i]; ++j) {
            if (Vec3::LengthSquared(RandomPointOn(parts[i], r)) <= 5.0f) continue;
            auto* flash = new ExplosionFX();
            flash->SetOwnedByParent(0);
            // A copy per flash, so each has its own delay while params stays as loaded.
            ExplosionFXProperties own = params;
            own.explosionGlobalDelay = EffectDelay(j, shares[i], duration);
            flash->Init(own);
            flash->SetPosition(RandomPointOn(parts[i], r));
            flash->AttachTo(group, Transform::InheritFull);
        }
    return count > 0;
}

SelectionMark::SelectionMark() = default;

SelectionMark::~SelectionMark() = default;

// A radius that is zero, negative or NaN is refused before any field changes.
int32_t SelectionMark::SetRing(uint32_t colour, float radius) {
    if (!(radius > 0.0f)) return 0;
    m_colour = ColorFromARGB(colour);
    m_colourARGB = colour;
    m_radius = radius;
    m_segmentLength = radius / 10.0f;
    m_halfWidth = m_segmentLength / 2.0f;
    // The segment length is a tenth of the radius, so this is 20 pi cut to 62 segments whatever
    // the radius.
    m_segmentCount = static_cast<int32_t>(kEffectGroupTwoPi * radius / m_segmentLength);
    m_cullRadius = radius * 1.01f;
    m_brightness.assign(static_cast<size_t>(m_segmentCount), 0.0f);
    // Two quads per segment, hence the eight vertices written for each one below.
    AllocateQuads(2 * m_segmentCount, 0);
    m_lineVertices.assign(static_cast<size_t>(2 * m_segmentCount), LineVertex{});

    const float e = m_halfWidth / 2.0f, k = e / radius;
    const Vec3 up{0.0f, e, 0.0f};
    static const TexCoord kWhole[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    const float step = kEffectGroupTwoPi / static_cast<float>(m_segmentCount);
    for (int32_t i = 0; i < m_segmentCount; ++i) {
        const float from = step * static_cast<float>(i);
        // The last segment ends at exactly angle 0, so it closes on the first one's start without
        // a rounding gap.
        const float to = i + 1 == m_segmentCount ? 0.0f : step * static_cast<float>(i + 1);
        const Vec3 a{radius * std::cos(from), 0.0f, radius * std::sin(from)};
        const Vec3 b{radius * std::cos(to), 0.0f, radius * std::sin(to)};
        m_lineVertices[static_cast<size_t>(2 * i)] = {a, colour};
        m_lineVertices[static_cast<size_t>(2 * i + 1)] = {b, colour};
        // The first four corners form an upright band, the last four a flat one from 0.975 to
        // 1.025 of the radius.
        const Vec3 corners[8] = {a + up,         b + up,         a - up,         b - up,
                                 a * (1.0f - k), b * (1.0f - k), a * (1.0f + k), b * (1.0f + k)};
        for (int32_t c = 0; c < 8; ++c)
            m_vertices[static_cast<size_t>(8 * i + c)] = {corners[c].x, corners[c].y,    corners[c].z,
                                                          colour,       kWhole[c % 4].u, kWhole[c % 4].v};
    }
    m_geometryValid = 0;
    return 1;
}

// The vertices stay in the ring's local space, so the matrix is not needed and uploading is
// enough.
int32_t SelectionMark::BuildGeometry(const Matrix4& matrix) {
    return UploadVertices();
}

int32_t SelectionMark::DrawQuads(int32_t count, int32_t first) {
    Engine3D* engine = Root::GetEngine3D();
    RenderDevice* device = engine ? engine->GetRenderDevice() : nullptr;
    if (!device) return 0;
    Camera* camera = CurrentCamera();
    // Both matrices are set here because the vertices have not been transformed; the quads and the
    // lines need them alike.
    device->SetWorldMatrix(GetInterpolatedWorldMatrix(m_renderFraction));
    engine->SetViewMatrix(camera ? camera->GetViewMatrix() : Matrix4{});
    const int32_t result = FxNode::DrawQuads(count, first);
    if (!TexturesOff()) engine->SetTexture(nullptr, 0);
    if (DynamicVertexBuffer* lines = engine->GetBufferB()) {
        // The lines are drawn at once and the batch reset, while the ring's matrices are still in
        // force.
        if (lines->AddVertices(kPrimitiveLineList, m_lineVertices.data(),
                               static_cast<int32_t>(m_lineVertices.size())) &&
            lines->GetPendingCount() > 0) {
            lines->RenderPrepairedVertexes();
            lines->ResetBatch();
        }
    }
    // Back to identity, so geometry already built in camera space is not transformed again by what
    // the ring left set.
    engine->SetViewMatrix(Matrix4{});
    device->SetWorldMatrix(Matrix4{});
    return result;
}

// The fraction is stored because DrawQuads needs it for the interpolated matrix but does not
// receive it.
void SelectionMark::Render(float frameFraction) {
    m_renderFraction = frameFraction;
    FxNode::Render(frameFraction);
}

// Blends towards white by the brightness; at 0 the packed colour is used unchanged. The line
// vertices keep the ring's colour.
void SelectionMark::ColourSegment(int32_t segment) {
    const float b = m_brightness[static_cast<size_t>(segment)];
    const uint32_t colour =
        b > 0.0f ? ColorLerpARGB(m_colour, ColorValue{1.0f, 1.0f, 1.0f, 1.0f}, b) : m_colourARGB;
    for (int32_t c = 0; c < 8; ++c) m_vertices[static_cast<size_t>(8 * segment + c)].color = colour;
}

// Alternates between waiting out m_sweepDelay and sweeping, with m_timer serving both phases. Does
// nothing until SetRing has made segments.
void SelectionMark::Update2(float timeStep) {
    if (m_segmentCount <= 0 || m_brightness.empty()) return;
    if (!m_sweeping) {
        m_timer += timeStep;
        if (m_timer > m_sweepDelay) {
            m_timer = 0.0f;
            m_sweeping = 1;
            std::fill(m_brightness.begin(), m_brightness.end(), 0.0f);
            // The sweep starts with a ready-made tail: segments 0 to 4 get 0, 0.25, 0.5, 0.75 and
            // 1, and the head moves on to 5.
            m_head = std::min(5, m_segmentCount);
            for (int32_t i = 0; i < m_head; ++i)
                m_brightness[static_cast<size_t>(i)] = 0.25f * static_cast<float>(i);
        }
    } else {
        m_timer += timeStep;
        // Fading comes before the head advances, so segments lit in this call show at their full
        // starting value.
        for (float& b : m_brightness)
            if (b > 0.0f) b = std::max(0.0f, b - timeStep * m_fadeSpeed);
        if (m_timer > m_stepTime) {
            // A long frame lights several segments: 0.05 on the timer with a step time of 0.02
            // gives two, and the remainder is dropped by the reset.
            const int32_t steps = static_cast<int32_t>(m_timer / m_stepTime);
            m_timer = 0.0f;
            for (int32_t n = 0; n < steps && m_head < m_segmentCount; ++n, ++m_head) {
                const int32_t left = m_segmentCount - m_head;
                // The highlight tapers at the end of the ring: the last four segments start at 1,
                // 0.75, 0.5 and 0.25.
                m_brightness[static_cast<size_t>(m_head)] =
                    left <= 4 ? static_cast<float>(left) * 0.25f : 1.0f;
            }
        }
    }
    for (int32_t i = 0; i < m_segmentCount; ++i) ColourSegment(i);
    m_geometryValid = 0;
    // The sweep ends once every segment has faded to 0, and the wait starts again from zero.
    if (m_sweeping &&
        std::none_of(m_brightness.begin(), m_brightness.end(), [](float b) { return b > 0.0f; })) {
        m_sweeping = 0;
        m_timer = 0.0f;
    }
}
