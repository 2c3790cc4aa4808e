/*
 * Loads explosion descriptions and flash sets, and animates each set as a group of textured quads.
 * CreateExplosion reads a description, then makes one node per loaded set, plus an optional light
 * flash and particle systems. Init checks the counts, sizes the buffers and gives each flash its
 * random start values. Update2 then ages the flashes and starts them again while the set's global
 * life lasts. BuildGeometry writes the resulting state into the vertices through WriteQuad, and
 * the planar variant replaces just the corner layout and the culling.
 */
#include "fx/ExplosionFX.h"

#include <cmath>
#include <string>

#include "core/Random.h"
#include "core/Root.h"
#include "fx/EffectFile.h"
#include "fx/EffectSound.h"
#include "fx/FlashFX.h"
#include "fx/ParticleSystem.h"
#include "render/Engine3D.h"
#include "render/RenderDevice.h"
#include "render/RenderTypes.h"
#include "render/SceneRoot.h"

namespace {

constexpr float kExplosionFXTwoPi = 6.28318548f;
constexpr float kExplosionFXPi = 3.14159274f;

// The unit vector of an azimuth and a polar angle: (sin a sin p, cos p, cos a sin p).
Vec3 DirectionFromAngles(float azimuth, float polar) {
    return {std::sin(azimuth) * std::sin(polar), std::cos(polar), std::cos(azimuth) * std::sin(polar)};
}

// Of a random azimuth (0..2 pi) and polar angle (0..pi), drawn in that order.
Vec3 RandomExplosionDirection() {
    // Two separate statements fix the order of the draws; C++ leaves the order open for arguments
    // of one call.
    const float azimuth = EffectRandomUnit() * kExplosionFXTwoPi;
    const float polar = EffectRandomUnit() * kExplosionFXPi;
    return DirectionFromAngles(azimuth, polar);
}

// The flash-set keys, each named prefix + key and defaulting to d's value. A file of its own (halfMiddle)
// gives the middle colour half way between the start and end colours it read; an override keeps d's.
void ReadFlashKeys(ExplosionFXProperties& p, EffectFileReader& in, const std::string& prefix,
                   const ExplosionFXProperties& d, bool halfMiddle) {
    std::string name;
    // Reuses one string, so the returned pointer holds only until the next call of key.
    auto key = [&](const char* k) {
        name = prefix + k;
        return name.c_str();
    };
    // The null fallback tells a missing key from a present one, so d's texture is kept only when
    // the key is missing.
    const String* texture = in.File().GetString(in.Section(), key("textureName"), nullptr);
    p.textureName = texture ? *texture : d.textureName;
    p.isAdditive = in.Bool(key("isAdditive"), d.isAdditive);
    p.flashCount = in.Int(key("flashCount"), d.flashCount);
    p.flashLiveTime = in.Float(key("flashLiveTime"), d.flashLiveTime);
    p.flashLiveTimeSpread = in.Float(key("flashLiveTimeSpread"), d.flashLiveTimeSpread);
    p.explosionGlobalLiveTime = in.Float(key("explosionGlobalLiveTime"), d.explosionGlobalLiveTime);
    p.explosionGlobalDelay = in.Float(key("explosionGlobalDelay"), d.explosionGlobalDelay);
    p.startFlashDelayChangeStep = in.Int(key("startFlashDelayChangeStep"), d.startFlashDelayChangeStep);
    p.maxStartFlashDelay = in.Float(key("maxStartFlashDelay"), d.maxStartFlashDelay);
    p.baseFlashSize = in.Float(key("baseFlashSize"), d.baseFlashSize);
    p.flashSizeSpread = in.Float(key("flashSizeSpread"), d.flashSizeSpread);
    p.flashGrowSizeFactor = in.Float(key("flashGrowSizeFactor"), d.flashGrowSizeFactor);
    p.minPositionRadius = in.Float(key("minPositionRadius"), d.minPositionRadius);
    p.positionRadiusSpread = in.Float(key("positionRadiusSpread"), d.positionRadiusSpread);
    p.frameCountInOneFlame = in.Int(key("frameCountInOneFlame"), d.frameCountInOneFlame);
    p.startFrameInTexture = in.Int(key("startFrameInTexture"), d.startFrameInTexture);
    p.textureWidthInFrames = in.Int(key("textureWidthInFrames"), d.textureWidthInFrames);
    p.textureHeightInFrames = in.Int(key("textureHeightInFrames"), d.textureHeightInFrames);
    p.startColor = in.Color(key("startColor"), d.startColor);
    p.endColor = in.Color(key("endColor"), d.endColor);
    // Has to follow the reading of both end colours. For a set's own file, red 1 at the start and
    // 0 at the end give a middle red of 0.5, unless middleColor is given.
    ColorValue middle = d.middleColor;
    if (halfMiddle)
        middle = {(p.startColor.r + p.endColor.r) * 0.5f, (p.startColor.g + p.endColor.g) * 0.5f,
                  (p.startColor.b + p.endColor.b) * 0.5f, (p.startColor.a + p.endColor.a) * 0.5f};
    p.middleColor = in.Color(key("middleColor"), middle);
    p.changeColorPeriods = in.Float(key("changeColorPeriods"), d.changeColorPeriods);
    p.rotateAngle = in.Float(key("rotateAngle"), d.rotateAngle);
    p.isZTestEnable = in.Bool(key("isZTestEnable"), d.isZTestEnable);
    const String* sound = in.File().GetString(in.Section(), key("soundName"), nullptr);
    p.soundName = sound ? *sound : d.soundName;
    p.soundVolume = in.Float(key("soundVolume"), d.soundVolume);
}

void ReadFlashes(ExplosionFXProperties& p, EffectFileReader& in) {
    ReadFlashKeys(p, in, std::string(), ExplosionFXProperties(), true);
}

// Fills the slots without gaps: if FX1 is missing and FX2 loads, FX2 lands in slot 0 but still
// reads its PARTSYS2 and FX2_ keys. At most one slot is used per pass, so count cannot run past
// kMaxSets.
void ReadDescription(ExplosionDescription& out, EffectFileReader& in) {
    out = ExplosionDescription();
    out.flash = in.Text("FLASHFX");
    for (int32_t n = 1; n <= ExplosionDescription::kMaxSets; ++n) {
        const std::string prefix = "FX" + std::to_string(n);
        const String file = in.Text(prefix.c_str());
        if (file.IsEmpty()) continue;
        ExplosionFXProperties& set = out.sets[out.count];
        set = ExplosionFXProperties();
        // A set that fails to load leaves count as it is, so the next one resets and reuses this
        // slot.
        if (!ExplosionFXProperties::Load(set, file.Text())) continue;
        out.particleSystems[out.count] = in.Text(("PARTSYS" + std::to_string(n)).c_str());
        // What the set's own file gave becomes the default for the overrides: FX2_flashCount
        // changes that count and leaves the other values as loaded.
        const ExplosionFXProperties loaded = set;
        ReadFlashKeys(set, in, prefix + "_", loaded, false);
        out.planar[out.count] = in.Bool((prefix + "_Planar").c_str(), 0);
        ++out.count;
    }
}

}  // namespace

int32_t ExplosionFXProperties::Load(ExplosionFXProperties& properties, const char* file) {
    return LoadEffectParameters<ExplosionFXProperties, EFFECT_EXPLOSION>(
        properties, file, "data/pfx/explosion/", "ExplosionFXProperties", "ExplosionFlashes", &ReadFlashes);
}

int32_t ExplosionDescription::Load(ExplosionDescription& description, const char* name) {
    return LoadEffectParameters<ExplosionDescription, EFFECT_EXPLOSION>(
        description, name, "data/pfx/explosion/", "CreateExplosion", "ExplosionFX", &ReadDescription,
        "%s fail: error open file: %s\n");
}

// Works on its own copy of the parameters. Both counts are forced into range through references
// into that copy before any buffer is sized by them, so later code can rely on them.
void ExplosionFX::Init(const ExplosionFXProperties& properties) {
    m_params = properties;
    int32_t& count = m_params.flashCount;
    if (count < 0 || count > kMaxFlashes) {
        LogError("ExplosionFX::Init: flashCount %i taken as %i\n", count, count < 0 ? 0 : kMaxFlashes);
        count = count < 0 ? 0 : kMaxFlashes;
    }
    int32_t& frames = m_params.frameCountInOneFlame;
    if (frames < 1 || frames > kMaxFrames) {
        LogError("ExplosionFX::Init: frameCountInOneFlame %i taken as %i\n", frames,
                 frames < 1 ? 1 : kMaxFrames);
        frames = frames < 1 ? 1 : kMaxFrames;
    }
    SetTexture(LoadTexture(m_params.textureName.Text()));
    m_blendMode = m_params.isAdditive ? 3 : 6;
    m_flashes.assign(static_cast<size_t>(count), Flash{});
    AllocateQuads(count, 0);
    m_globalLife = m_params.explosionGlobalLiveTime;
    m_globalDelay = m_params.explosionGlobalDelay;
    m_soundPlayed = 0;
    for (int32_t i = 0; i < count; ++i) InitFlash(i);
    // Furthest reach of a flash from the centre. Base size 2, spread 1, growth 3 and position
    // radii 1 and 4 give 5 + max(3, 9) = 14. The maximum is needed because a growth factor below 1
    // makes the start size the larger.
    const float s = m_params.baseFlashSize + m_params.flashSizeSpread;
    m_cullRadius = m_params.minPositionRadius + m_params.positionRadiusSpread +
                   std::fmax(s, s * m_params.flashGrowSizeFactor);
    m_frames.resize(static_cast<size_t>(frames));
    for (int32_t j = 0; j < frames; ++j)
        m_frames[static_cast<size_t>(j)] = GridCell(
            m_params.startFrameInTexture + j, m_params.textureWidthInFrames, m_params.textureHeightInFrames);
}

// Gives a flash its start values, both in Init and when Update2 starts a finished one again. The
// delay and the angle draw a random number only in some cases, so the parameters influence how
// many draws a flash takes.
void ExplosionFX::InitFlash(int32_t i) {
    const ExplosionFXProperties& p = m_params;
    Flash& f = m_flashes[static_cast<size_t>(i)];
    const int32_t step = p.startFlashDelayChangeStep;
    // With step 3, flashes 1, 4, 7 and so on get a random delay. With step 1 none does, as the
    // remainder is then 0, and the test for a positive step prevents a division by zero.
    f.delay = step > 0 && i % step == 1 ? EffectRandomUnit() * p.maxStartFlashDelay : 0.0f;
    f.life = f.lifeTotal = EffectRandomSigned() * p.flashLiveTimeSpread + p.flashLiveTime;
    f.frame = 0;
    f.frameChanged = 1;
    const Vec3 direction = RandomExplosionDirection();
    f.offset = direction * (EffectRandomUnit() * p.positionRadiusSpread + p.minPositionRadius);
    // An angle of 0 or more is a fixed turn in degrees, such as 90 for about 1.57 radians; a
    // negative one asks for a random turn.
    f.angle =
        p.rotateAngle >= 0.0f ? p.rotateAngle * kDegreesToRadians : EffectRandomUnit() * kExplosionFXTwoPi;
    f.startSize = EffectRandomSigned() * p.flashSizeSpread + p.baseFlashSize;
    f.endSize = f.startSize * p.flashGrowSizeFactor;
    // Size 0 keeps the flash unseen during the global delay, when Update2 returns before setting
    // sizes.
    f.size = p.explosionGlobalDelay != 0.0f ? 0.0f : f.startSize;
    f.colour = ColorValueToARGB(p.startColor);
}

// Runs the global delay first, then the sound, then the flashes. A step of 0 changes nothing, not
// even the geometry flag.
void ExplosionFX::Update2(float timeStep) {
    if (timeStep == 0.0f) return;
    if (m_globalDelay > 0.0f) {
        // Time beyond the delay is not taken off the step: with 0.1 left and a step of 0.3, the
        // flashes age by the full 0.3.
        m_globalDelay -= timeStep;
        if (m_globalDelay > 0.0f) return;
    }
    if (!m_soundPlayed) {
        m_soundPlayed = 1;
        PlayEffectSound(m_params.soundName.Text(), GetWorldPosition(), m_params.soundVolume);
    }
    if (m_globalLife != 0.0f) m_globalLife = std::fmax(m_globalLife - timeStep, 0.0f);
    const ExplosionFXProperties& p = m_params;
    const float frames = static_cast<float>(m_frames.size());
    int32_t finished = 0;
    for (size_t i = 0; i < m_flashes.size(); ++i) {
        Flash& f = m_flashes[i];
        if (f.life > 0.0f) {
            f.delay -= timeStep;
            // A waiting flash loses no life and is not counted as finished, so the set cannot end
            // before it has been shown.
            if (f.delay > 0.0f) continue;
            f.delay = 0.0f;
            f.life = std::fmax(f.life - timeStep, 0.0f);
            float done = f.lifeTotal != 0.0f ? 1.0f - f.life / f.lifeTotal : 1.0f;
            // Keeps the last moment inside the final frame and colour period. With 8 frames, 1.0
            // would give frame 8, past the end, while 0.999 gives 7; with one period, 1.0 would
            // wrap back to the start colour.
            if (done == 1.0f) done = 0.999f;
            float c = p.changeColorPeriods * done;
            // Takes the fraction of the current period and doubles it, so 0..1 blends start to
            // middle and 1..2 middle to end. With 2 periods at done 0.375, 0.75 becomes 1.5, half
            // way from middle to end.
            c = (c - std::floor(c)) * 2.0f;
            f.colour = c <= 1.0f ? ColorLerpARGB(p.startColor, p.middleColor, c)
                                 : ColorLerpARGB(p.middleColor, p.endColor, c - 1.0f);
            const int32_t frame = static_cast<int32_t>(done * frames);
            if (frame != f.frame) f.frameChanged = 1;
            f.frame = frame;
            f.size = f.startSize + done * (f.endSize - f.startSize);
        } else if (m_globalLife > 0.0f) {
            InitFlash(static_cast<int32_t>(i));
        } else {
            f.size = 0.0f;
            ++finished;
        }
    }
    // Reached only when no flash is waiting, burning or just restarted. A set with no flashes
    // meets this on its first update past the delay.
    if (finished == static_cast<int32_t>(m_flashes.size())) SetTag(1);
    m_geometryValid = 0;
}

// Corner k takes the k-th u, v pair of the frame's cell, so callers must pass corners in that
// order. Coordinates are rewritten only after a frame change; otherwise the vertices keep the
// earlier ones. A frame outside the table falls back to 0.
void ExplosionFX::WriteQuad(Flash& flash, VertexXyzColorTex* out, const Vec3 corners[4]) {
    const int32_t frame = flash.frame >= 0 && flash.frame < GetFrameCount() ? flash.frame : 0;
    for (int32_t k = 0; k < 4; ++k) {
        out[k].x = corners[k].x;
        out[k].y = corners[k].y;
        out[k].z = corners[k].z;
        out[k].color = flash.colour;
        if (flash.frameChanged && !m_frames.empty()) {
            out[k].u = m_frames[static_cast<size_t>(frame)].uv[2 * k];
            out[k].v = m_frames[static_cast<size_t>(frame)].uv[2 * k + 1];
        }
    }
    flash.frameChanged = 0;
}

int32_t ExplosionFX::BuildGeometry(const Matrix4& matrix) {
    VertexXyzColorTex* out = m_vertices.data();
    for (Flash& flash : m_flashes) {
        Vec3 corners[4];
        // Transforms the centre alone and builds the quad around it, so the flash does not tilt
        // with the node and its size takes no scale from the matrix.
        BuildRotatedQuad(TransformPoint(flash.offset, matrix), flash.size, flash.size, flash.angle, corners);
        WriteQuad(flash, out, corners);
        out += 4;
    }
    return UploadVertices();
}

int32_t ExplosionFX::Render() {
    Engine3D* engine = Root::GetEngine3D();
    RenderDevice* device = engine ? engine->GetRenderDevice() : nullptr;
    if (!device || m_params.isZTestEnable) return FxNode::Render();
    device->SetZEnable(0);
    // The result is held so that the depth test can be switched on again before returning.
    const int32_t result = FxNode::Render();
    device->SetZEnable(1);
    return result;
}

// Lays each flash flat in the node's x-z plane, centred on the node and 2 * size wide. The random
// offset and angle are not used; transforming all four corners makes the quad turn with the node.
int32_t PlanarExplosionFX::BuildGeometry(const Matrix4& matrix) {
    VertexXyzColorTex* out = m_vertices.data();
    for (Flash& flash : m_flashes) {
        const float s = flash.size;
        const Vec3 corners[4] = {TransformPoint({-s, 0.0f, s}, matrix), TransformPoint({s, 0.0f, s}, matrix),
                                 TransformPoint({-s, 0.0f, -s}, matrix),
                                 TransformPoint({s, 0.0f, -s}, matrix)};
        WriteQuad(flash, out, corners);
        out += 4;
    }
    return UploadVertices();
}

int32_t PlanarExplosionFX::Render() {
    Engine3D* engine = Root::GetEngine3D();
    RenderDevice* device = engine ? engine->GetRenderDevice() : nullptr;
    // A flat quad would vanish when seen from its back, so culling is off for this draw.
    // Afterwards counter-clockwise culling is set, whatever was active before.
    if (device) device->SetCullMode(kCullNone);
    const int32_t result = ExplosionFX::Render();
    if (device) device->SetCullMode(kCullCounterClockwise);
    return result;
}

// Returns 0 only when the description cannot be loaded; one without a usable set still gives 1.
// The delay is added to each set's own, so 0.5 in the file and 1 here make 1.5, while the light
// flash and the particle systems do not receive it.
int32_t CreateExplosion(const char* name, const Vec3& position, SceneNode* parent, int32_t inheritMode,
                        float delay, int32_t deleteWithParent) {
    EffectCache::Note(EFFECT_EXPLOSION, name);
    ExplosionDescription description;
    if (!ExplosionDescription::Load(description, name)) return 0;
    if (!description.flash.IsEmpty()) {
        // The position is in the parent's space, but the flash is made without a parent and needs
        // world coordinates.
        const Vec3 world = parent ? TransformPoint(position, parent->GetWorldMatrix()) : position;
        CreateFlashFX(world, description.flash.Text(), 0.0f);
    }
    SceneRoot* root = SceneRoot::Current();
    for (int32_t k = 0; k < description.count; ++k) {
        ExplosionFXProperties set = description.sets[k];
        set.explosionGlobalDelay += delay;
        ExplosionFX* flashes = description.planar[k] ? new PlanarExplosionFX() : new ExplosionFX();
        flashes->Init(set);
        flashes->SetPosition(position);
        flashes->SetOwnedByParent(deleteWithParent);
        if (parent)
            flashes->AttachTo(parent, inheritMode);
        else if (root)
            flashes->AttachTo(root->GetWorldNode(), Transform::InheritFull);
        const String& system = description.particleSystems[k];
        if (system.IsEmpty()) continue;
        Vec3 direction = Vec3::AxisY;
        // Particles head away from the parent's origin: position (0, 0, -4) gives (0, 0, -1). At
        // the origin there is no such direction to normalise, so the y axis stays.
        if (parent && Vec3::LengthSquared(position) != 0.0f) direction = Vec3::Normalized(position);
        CreateParticleSystem(direction, position, system.Text(), parent, inheritMode);
    }
    return 1;
}
