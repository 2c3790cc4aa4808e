/*
 * Animates textured lines and, for RayFX, ties their two ends to scene nodes. Update2 ages a line
 * and recomputes its colour, width and texture shift, while Update3 copies the world positions of
 * moving end nodes into the line. Changes to a line's look or ends clear m_built. LoadRayFx turns
 * the cached records of a ray file into rays, and CreateTractorBeam sets up a plain AnimatedLine
 * in code. The end nodes can be deleted by the scene first, so they are tested for null before
 * use.
 */
#include "fx/RayFX.h"

#include <cmath>
#include <string>

#include "fx/EffectFile.h"
#include "fx/FxNode.h"
#include "fx/WatchedNode.h"
#include "render/SceneRoot.h"

namespace {

constexpr const char* kRayFolder = "data\\pfx\\RayFX\\";
constexpr int32_t kMaxRays = 10;

SceneNode* RayFXWorldNode() {
    SceneRoot* root = SceneRoot::Current();
    return root ? root->GetWorldNode() : nullptr;
}

Vec3 Translation(const Matrix4& m) {
    return {m.m[12], m.m[13], m.m[14]};
}

// A node that belongs to the ray, not to its parent.
SceneNode* MakeEndNode(SceneNode** holder) {
    // The address of the ray's own pointer is handed to Watch, so the pointer can be emptied when
    // the scene deletes the node. With no scene root the node simply stays without a parent.
    auto* node = new Watched<SceneNode>();
    node->SetOwnedByParent(0);
    node->Watch(holder);
    if (SceneNode* world = RayFXWorldNode()) node->AttachTo(world, Transform::InheritFull);
    return node;
}

}  // namespace

void AnimatedLine::SetColor(uint32_t color) {
    LineObject::SetColor(color);
    m_animateColour = 0;
    m_built = 0;
}

void AnimatedLine::SetWidth(float width) {
    LineObject::SetWidth(width);
    m_animateWidth = 0;
    m_built = 0;
}

void AnimatedLine::SetColorAnimation(const ColorValue& start, const ColorValue& middle,
                                     const ColorValue& end) {
    m_colourStart = start;
    m_colourMiddle = middle;
    m_colourEnd = end;
    m_animateColour = 1;
}

// A line with a positive life time is tagged once its age passes it, and that update changes
// nothing else. Otherwise the age is held at m_lifeTime; the scroll still runs, since it adds up
// timeStep and does not read the age.
void AnimatedLine::Update2(float timeStep) {
    m_elapsed += timeStep;
    if (m_elapsed > m_lifeTime) {
        if (m_lifeTime > 0.0f) {
            SetTag(1);
            return;
        }
        m_elapsed = m_lifeTime;
    }
    if (m_animationPeriod != 0.0f) {
        const float cycles = m_elapsed / m_animationPeriod;
        // The first half of a period blends start to middle, the second middle to end. With a
        // period of 2, an age of 2.5 gives 1.25 cycles, f = 0.25 and c = 0.5, halfway to the
        // middle; an age of 3.5 gives f = 0.75, halfway from middle to end. The value jumps from
        // end to start at the wrap unless the two are equal.
        const float f = cycles - std::floor(cycles);
        if (f < 0.5f) {
            const float c = 2.0f * f;
            if (m_animateColour) m_color = ColorLerpARGB(m_colourStart, m_colourMiddle, c);
            if (m_animateWidth) m_width = m_widthStart + (m_widthMiddle - m_widthStart) * c;
        } else {
            const float c = 2.0f * (f - 0.5f);
            if (m_animateColour) m_color = ColorLerpARGB(m_colourMiddle, m_colourEnd, c);
            if (m_animateWidth) m_width = m_widthMiddle + (m_widthEnd - m_widthMiddle) * c;
        }
        m_built = 0;
    }
    if (m_segmentSpeed != 0.0f) {
        SetTextureShift(m_textureShift + m_segmentSpeed * timeStep);
        m_built = 0;
    }
}

RayFX::RayFX() {
    m_startNode = MakeEndNode(&m_startNode);
    m_endNode = MakeEndNode(&m_endNode);
}

RayFX::~RayFX() {
    // The end node may hang under the start node, as LoadRayFx arranges, so the child is deleted
    // before its parent.
    DeleteWatched(m_endNode);
    DeleteWatched(m_startNode);
}

void RayFX::SetStart(const Vec3& start) {
    AnimatedLine::SetStart(start);
    // The node takes the point as a local position, so it matches m_start only while the parent
    // adds no transform of its own. Update3 later replaces m_start with the node's world position.
    if (m_startNode) m_startNode->SetPosition(start);
}

void RayFX::SetEnd(const Vec3& end) {
    AnimatedLine::SetEnd(end);
    if (m_endNode) m_endNode->SetPosition(end);
}

Vec3 RayFX::GetStart(float frameFraction) {
    return m_startNode ? Translation(m_startNode->GetInterpolatedWorldMatrix(frameFraction)) : m_start;
}

Vec3 RayFX::GetEnd(float frameFraction) {
    return m_endNode ? Translation(m_endNode->GetInterpolatedWorldMatrix(frameFraction)) : m_end;
}

void RayFX::Update3(float timeStep) {
    // A node that did not move costs no rebuild, and an end whose node is gone keeps its last
    // position.
    if (m_startNode && !m_startNode->IsUnchangedForWholeUpdate()) {
        m_start = m_startNode->GetWorldPosition();
        m_built = 0;
    }
    if (m_endNode && !m_endNode->IsUnchangedForWholeUpdate()) {
        m_end = m_endNode->GetWorldPosition();
        m_built = 0;
    }
}

int32_t LoadRayRecords(const char* file, std::vector<RayRecord>& out) {
    const std::string name = file ? file : "";
    auto& cache = ParameterCache<std::vector<RayRecord>, EFFECT_RAY>();
    // A hit copies the records without touching the disk. Failed loads are not cached, so the next
    // call tries the file again, and out is left as it was.
    if (const auto found = cache.find(name); found != cache.end()) {
        out = found->second;
        return 1;
    }
    String path;
    path.Format("%s%s", kRayFolder, name.c_str());
    INIFile ini;
    if (!ini.Load(path.Text())) {
        LogError("LoadRayFx fail: error open file: %s\n", path.Text());
        return 0;
    }
    EffectFileReader in(ini, "RAYFX");
    const int32_t count = in.Int("Count");
    if (count < 1 || count > kMaxRays) {
        LogError("LoadRayFx fail: bad Count lines = %i\n", count);
        return 0;
    }
    out.assign(static_cast<size_t>(count), RayRecord{});
    for (int32_t n = 1; n <= count; ++n) {
        const std::string section = "RAYFX_" + std::to_string(n);
        in.SetSection(section.c_str());
        // Sections count from 1 and records from 0, so RAYFX_3 fills out[2].
        RayRecord& r = out[static_cast<size_t>(n - 1)];
        r.textureName = in.Text("TextureName");
        r.segmentsInTexture = in.Int("TUV_SegmentsInTexture", 1);
        r.skipSegments = in.Int("TUV_SkipSegments", 0);
        r.useSegments = in.Int("TUV_UseSegments", 1);
        if (r.useSegments > LineObject::kMostTexEntries) {
            LogError("LoadRayFx: %s [%s] TUV_UseSegments = %i is more pieces than a ray takes; %i are used\n",
                     path.Text(), section.c_str(), static_cast<int>(r.useSegments),
                     static_cast<int>(LineObject::kMostTexEntries));
            // The cut value goes into the cache, so the message appears on the first load and not
            // on later hits.
            r.useSegments = LineObject::kMostTexEntries;
        }
        r.segmentLength = in.Float("TUV_LenghtOneSegment", 1.0f);
        r.additive = in.Bool("IsAddBlend", 0);
        r.lifeTime = in.Float("LifeTime", 0.0f);
        r.animationPeriod = in.Float("AnimationPeriod", 0.0f);
        r.widthAnimation = in.Vector("WidthAnimation", {1.0f, 1.0f, 1.0f});
        r.startColour = in.ColorARGB("StartColor", 0xFFFFFFFF);
        r.middleColour = in.ColorARGB("MiddleColor", 0xFFFFFFFF);
        r.endColour = in.ColorARGB("EndColor", 0xFFFFFFFF);
        r.segmentSpeed = in.Float("SegmentSpeed", 0.0f);
    }
    cache.emplace(name, out);
    return 1;
}

int32_t LoadRayFx(const Vec3& position) {
    EffectCache::Note(EFFECT_RAY, "test.rfx");
    std::vector<RayRecord> rays;
    if (!LoadRayRecords("test.rfx", rays) || rays.empty()) return 0;
    for (const RayRecord& r : rays) {
        auto* ray = new RayFX();
        // The end rides on the start: moving the start node carries the whole ray.
        if (SceneNode* start = ray->GetStartNode(); start && ray->GetEndNode())
            ray->GetEndNode()->AttachTo(start, Transform::InheritFull);
        // The start sits at the origin and the end node hangs under it, so a position of (5, 0, 2)
        // is both the end's local offset and its place in the world node's space.
        ray->SetStart(Vec3::Zero);
        ray->SetEnd(position);
        if (!r.textureName.IsEmpty()) ray->SetTexture(FxNode::LoadTexture(r.textureName.Text(), 1));
        ray->BuildTexCoords(r.segmentsInTexture, r.skipSegments, r.useSegments);
        ray->m_dashLength = r.segmentLength;
        ray->m_gapLength = 0.0f;
        ray->SetTextureShift(0.0f);
        ray->m_blendMode = r.additive ? 3 : 6;
        ray->m_lifeTime = r.lifeTime;
        ray->m_animationPeriod = r.animationPeriod;
        ray->m_widthStart = r.widthAnimation.x;
        ray->m_widthMiddle = r.widthAnimation.y;
        ray->m_widthEnd = r.widthAnimation.z;
        // Set directly, as SetWidth would switch the width cycle off again.
        ray->m_animateWidth = 1;
        ray->SetColorAnimation(ColorFromARGB(r.startColour), ColorFromARGB(r.middleColour),
                               ColorFromARGB(r.endColour));
        ray->m_segmentSpeed = r.segmentSpeed;
    }
    return 1;
}

AnimatedLine* CreateTractorBeam() {
    auto* beam = new AnimatedLine();
    beam->SetTexture(FxNode::LoadTexture("tractorbeam.dds", 2));
    // Both defaults are 1, so both must be cleared: a life time of 0 keeps Update2 from ending the
    // beam, and a period of 0 skips the cycle, leaving the caller's colour and width alone.
    beam->m_lifeTime = 0.0f;
    beam->m_animationPeriod = 0.0f;
    beam->m_segmentSpeed = -3.0f;
    beam->m_blendMode = 3;
    // Four segments in the texture, the first two skipped and the other two used.
    beam->BuildTexCoords(4, 2, 2);
    beam->m_dashLength = 3.0f;
    beam->m_gapLength = 0.0f;
    beam->SetTextureShift(0.0f);
    return beam;
}
