/*
 * Creates, flies, draws and removes the shots of weapons. Init loads the atlas and the
 * configurations, from which CreateSFX builds a shot of the wanted kind and puts it at the head of
 * a linked list. Update2 calls Collide and then Update on each shot, so Update judges the position
 * and distance that Collide has just set, and deletes the shots no longer alive. Hits and damage
 * go through the ShotWorld that is set from outside. Render lets the visible shots append
 * camera-space quads to one shared vector, which is then drawn in batches with a single texture.
 */
#include "fx/ProjectileManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/INIFile.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Quaternion.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/Seams.h"
#include "core/TimeManager.h"
#include "core/Transform.h"
#include "fx/EffectFile.h"
#include "fx/EffectSound.h"
#include "fx/ExplosionFX.h"
#include "fx/FxNode.h"
#include "fx/ParticleSystem.h"
#include "fx/WatchedNode.h"
#include "render/Camera.h"
#include "render/DynamicVertexBuffer.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/SceneRoot.h"
#include "render/TuvSet.h"
#include "render/VertexBuffer.h"

ProjectileManager* ProjectileManager::s_current = nullptr;
ShotWorld* ProjectileManager::s_world = nullptr;
ProjectileManager::InterpolationFlag ProjectileManager::s_interpolationFlag = nullptr;

namespace {

// The lambda reads the pointer when it is called, not during this static initialisation, so a
// world set later still counts.
[[maybe_unused]] const bool kProjectileManagerSeamDeclared = Seams::Declare(
    "ProjectileManager::SetShotWorld", [] { return ProjectileManager::GetShotWorld() != nullptr; });
[[maybe_unused]] const bool kInterpolationFlagSeamDeclared =
    Seams::Declare("ProjectileManager::SetInterpolationFlag",
                   [] { return ProjectileManager::GetInterpolationFlag() != nullptr; });

constexpr const char* kConfigPath = "data/pfx/projectiles.sfx";
constexpr const char* kSection = "PROJECTILE_SFX_CFG";
constexpr float kShotRadius = 0.03f;

// Null when there is no current scene; the callers then leave their nodes unattached.
SceneNode* WorldNode() {
    SceneRoot* root = SceneRoot::Current();
    return root ? root->GetWorldNode() : nullptr;
}

// The mount's position is local to its target when it has one and is already a world position
// otherwise.
Vec3 MountPosition(const ShotPlacement& mount) {
    Vec3 p = mount.position;
    if (mount.target) Transform::Apply(p, mount.target->UpdateWorldTransform());
    return p;
}

// Width times clamp(1 + 0.08 depth, 0, 4).
float DepthScaled(float width, const Vec3& cameraPoint) {
    // At depth 10 the factor is 1.8; from depth 37.5 on it stays at 4, and at -12.5 or less the
    // width is 0.
    return width * std::clamp(1.0f + 0.08f * cameraPoint.z, 0.0f, 4.0f);
}

// The keys of one configuration, named by printf templates with the kind's name or the number.
class ConfigReader {
public:
    ConfigReader(INIFile& ini, const char* common, const char* kindName, int32_t number)
        : m_in(ini, kSection), m_kindName(kindName), m_number(number), m_common(common) {}

    // Builds the key in m_key, so the returned pointer holds only until the next call. For kind
    // "Tracer", number 2 and suffix "Width" the key is "TracerSFX_2_Width". The common keys go
    // through the template given to the constructor, the others through the fixed one.
    const char* Key(const char* suffix, bool common) {
        char buffer[128];
        if (common)
            std::snprintf(buffer, sizeof buffer, m_common, m_kindName, m_number);
        else
            std::snprintf(buffer, sizeof buffer, "%sSFX_%i_", m_kindName, m_number);
        m_key = std::string(buffer) + suffix;
        return m_key.c_str();
    }
    int32_t Int(const char* k, int32_t d) { return m_in.Int(Key(k, false), d); }
    float Float(const char* k, float d) { return m_in.Float(Key(k, false), d); }
    String Text(const char* k, const char* d) {
        const String* value = m_in.File().GetString(kSection, Key(k, false), nullptr);
        return value ? *value : String(d);
    }
    uint32_t Colour(const char* k, uint32_t d) { return m_in.ColorARGB(Key(k, false), d); }
    ColorValue ColourValue(const char* k, const ColorValue& d) { return m_in.Color(Key(k, false), d); }

    // Reads the part of a configuration that all kinds share. Effects and sounds without a key
    // become empty strings, and CreateShotEffect makes nothing from an empty name.
    void Common(ProjectileSFXConfig& c) {
        auto text = [&](const char* k) {
            const String* value = m_in.File().GetString(kSection, Key(k, true), nullptr);
            return value ? *value : String();
        };
        c.fireEffect = text("FireSFX");
        c.hitEffect = text("HitSFX");
        c.fireSound = text("FireSoundName");
        c.fireSoundVolume = m_in.Float(Key("FireSoundVolume", true), 1.0f);
        c.hitSound = text("HitSoundName");
        c.hitSoundVolume = m_in.Float(Key("HitSoundVolume", true), 1.0f);
        c.soundPeriod = m_in.Float(Key("PlaySoundPeriod", true), 0.0f);
        c.alignToHit = m_in.Bool(Key("AlignToHit", true), 0);
    }

private:
    EffectFileReader m_in;
    const char* m_kindName;
    int32_t m_number;
    const char* m_common;
    std::string m_key;
};

// Reads the kind's count (1 when absent) and sizes its array; a count outside 1..kMaxConfigs is cut.
template <class Config>
int32_t ReadCount(INIFile& ini, const char* key, SFXConfigArray<Config>& configs) {
    int32_t count = ini.GetInt(kSection, key, 1);
    if (count < 1 || count > ProjectileManager::kMaxConfigs) {
        const int32_t taken = count < 1 ? 1 : ProjectileManager::kMaxConfigs;
        LogError("ProjectileManager::ReadSFXConfiguration: %s %i taken as %i\n", key, count, taken);
        count = taken;
    }
    // The loops that fill the array run to the returned count, so it must be the corrected one
    // that sizes the array.
    configs.Resize(count);
    return count;
}

// An index outside the array falls back to the first element: with three configurations, both -1
// and 5 give element 0. Null comes back only for an empty array. Shots keep the returned pointer,
// so the arrays must stay in place while a shot is alive.
template <class Config>
const ProjectileSFXConfig* Pick(const SFXConfigArray<Config>& configs, int32_t index) {
    if (configs.count <= 0) return nullptr;
    if (index < 0 || index >= configs.count) index = 0;
    return &configs.elements[static_cast<size_t>(index)];
}

}  // namespace

// Without an atlas, or with an index outside its rectangles, the quad gets the whole texture. The
// eight numbers are four u, v pairs, so corner 3 takes uv[6] and uv[7].
void ShotQuads::Rect(int32_t index, TexCoord out[4]) const {
    TuvRect rect = TuvRect::Whole();
    if (m_atlas && index >= 0 && index < m_atlas->GetRectCount()) rect = m_atlas->GetRects()[index];
    for (int32_t k = 0; k < 4; ++k) out[k] = {rect.uv[2 * k], rect.uv[2 * k + 1]};
}

Vec3 ShotQuads::ToCamera(const Vec3& p) const {
    return TransformPoint(p, view);
}

// Appends one quad of four vertices; both ends must already be in camera space.
void ShotQuads::Line(const Vec3& from, const Vec3& to, float width, uint32_t colour, int32_t rect) {
    TexCoord uv[4];
    Rect(rect, uv);
    const size_t at = out->size();
    // The resize may move the storage, so the write pointer is taken from data() only afterwards,
    // with the old size as the offset.
    out->resize(at + 4);
    BuildLineQuad(out->data() + at, from, to, width, colour, uv);
}

void ShotQuads::Billboard(const Vec3& point, float width, float height, uint32_t colour, int32_t rect) {
    TexCoord uv[4];
    Rect(rect, uv);
    const size_t at = out->size();
    out->resize(at + 4);
    BuildBillboardQuad(out->data() + at, point, width, height, 0.0f, colour, uv);
}

// All three positions start equal, so there is no earlier place to interpolate from. The direction
// should have unit length, because Move adds speed times dt to travelled and steps by direction
// times the same number.
int32_t ProjectileSFX::Init(const ShotPlacement& mount, const Vec3& flightDirection) {
    position = prevPosition = startPosition = MountPosition(mount);
    direction = flightDirection;
    return 1;
}

// Collide has already added this frame's step, so a shot ends in the same update in which it
// reaches its range. The last step is not shortened to fit the range.
void ProjectileSFX::Update(float dt) {
    if (range <= travelled) Kill();
}

void ProjectileSFX::Move(float dt) {
    // Done even for a shot that stands still or for a zero dt, so that both positions then agree.
    prevPosition = position;
    if (!moving || dt == 0.0f) return;
    const float step = dt * speed;
    travelled += step;
    position = position + direction * step;
}

int32_t ProjectileSFX::Collide(float dt) {
    if (!moving || !active) return 0;
    ShotWorld* world = ProjectileManager::GetShotWorld();
    ShotHit hit;
    if (!world ||
        !world->CastShot(position, position + direction * (speed * dt), kShotRadius, ownerId, hit)) {
        Move(dt);
        return 0;
    }
    Move(dt * hit.fraction);
    OnHit(hit);
    return 1;
}

// Ends the shot, reports the damage, and leaves an effect and a sound at the place that was hit.
// The effect needs a hit node with a local hit point; the sound uses the world point and plays
// without them.
void ProjectileSFX::OnHit(ShotHit& hit) {
    Kill();
    if (ShotWorld* world = ProjectileManager::GetShotWorld())
        world->Damage(hit, ownerId, damage, owner, direction);
    if (hit.hasLocalHitPoint && hit.hitNode && manager && config) {
        if (SceneNode* effect = manager->CreateShotEffect(*this, config->hitEffect)) {
            // CreateShotEffect placed the effect in the world; here it moves under the hit node,
            // in that node's own space, so it follows the node.
            effect->SetPosition(hit.localHitPoint);
            if (config->alignToHit) {
                Vec3 back = direction * -1.0f;
                // The direction back along the flight is in world space and must be turned into
                // the node's space before it can serve as a local rotation.
                Transform::InverseRotate(back, hit.hitNode->UpdateWorldTransform());
                effect->SetRotation(Quaternion::FromDirection(back));
            }
            effect->AttachTo(hit.hitNode, Transform::InheritFull);
        }
    }
    if (config) PlayEffectSound(config->hitSound.Text(), hit.worldHitPoint, config->hitSoundVolume);
}

// Works out the blink timing from speed and range, which CreateSFX must have set before. A show
// time of 0 means a streak without blinking. With range 100, speed 50 and length 3, the flight
// lasts 2 and the streak first shows at 0.06, when its whole length has left the start.
int32_t TracerSFX::Start() {
    const auto& c = static_cast<const TracerSFXConfig&>(*config);
    continuous = c.showTime == 0.0f;
    flightTime = speed != 0.0f ? range / speed : 0.0f;
    firstShowTime = speed != 0.0f ? c.length / speed : 0.0f;
    // A random share of the hide time keeps tracers fired together from blinking in step.
    if (!continuous) firstShowTime += EffectRandomUnit() * c.hideTime;
    shownNow = 0;
    return 1;
}

// Decides whether the streak shows now. Its age comes from the distance flown and not from dt, so
// it agrees with the shot's place on its path.
void TracerSFX::Update(float dt) {
    const auto& c = static_cast<const TracerSFXConfig&>(*config);
    // A range of 0 counts as a finished flight, which also avoids dividing by it.
    const float q = travelled >= range || range == 0.0f ? 1.0f : travelled / range;
    const float age = flightTime * q;
    visible = 0;
    if (firstShowTime <= age) {
        if (continuous) {
            if (!shownNow) {
                shownNow = 1;
                // Drops the older position when the streak first appears, so it is not drawn from
                // a place where it was still hidden.
                prevPosition = position;
            }
            visible = 1;
        } else {
            // Each period starts with the shown part. With show 0.1, hide 0.3 and first show at
            // 0.06, age 0.51 is 1.125 periods in, so p is 0.05 and the streak shows; at age 0.66 p
            // is 0.2 and it is hidden.
            const float period = c.hideTime + c.showTime;
            const float phase = period > 0.0f ? (age - firstShowTime) / period : 0.0f;
            const float p = (phase - std::floor(phase)) * period;
            if (p > c.showTime) {
                shownNow = 0;
            } else {
                visible = 1;
                // The segment is fixed once as each blink begins, so a dash stands still in the
                // world while it is shown.
                if (!shownNow) {
                    shownNow = 1;
                    segEnd = position;
                    segStart = position - direction * c.length;
                }
            }
        }
    }
    if (range <= travelled) Kill();
}

int32_t TracerSFX::Render(float t, ShotQuads& quads) {
    const auto& c = static_cast<const TracerSFXConfig&>(*config);
    if (!continuous) {
        const Vec3 from = quads.ToCamera(segStart);
        quads.Line(from, quads.ToCamera(segEnd), DepthScaled(c.width, from), c.colour, c.textureIndex);
        return 1;
    }
    const Vec3 head = RenderPosition(t);
    // The streak is no longer than the way flown, so it does not reach behind the start: with
    // length 3 and 1 travelled, it is 1 long.
    const Vec3 back = quads.ToCamera(head - direction * std::min(c.length, travelled));
    quads.Line(back, quads.ToCamera(head), DepthScaled(c.width, back), c.colour, c.textureIndex);
    return 1;
}

int32_t BigGunSFX::Start() {
    tailAge = 0.0f;
    return 1;
}

// Stops the bullet but leaves alive alone, so that the tail can fade out before Update2 deletes
// the shot.
void BigGunSFX::Kill() {
    active = 0;
    moving = 0;
}

void BigGunSFX::Update(float dt) {
    const auto& c = static_cast<const BigGunSFXConfig&>(*config);
    // The tail's age runs from 0 to 1 over its lifetime, counted from the start of the shot and
    // not from its end. A lifetime of 0 adds 2 at once, which puts the tail past its end in the
    // first update.
    tailAge += c.tailLifeTime != 0.0f ? dt / c.tailLifeTime : 2.0f;
    if (active) {
        if (range <= travelled) Kill();
    } else {
        // Reached only after Kill; a bullet that flew longer than the tail's lifetime goes here
        // without any further fading.
        alive = tailAge <= 1.0f;
    }
}

// Draws the bullet and, behind it, the tail. With 10 travelled, bullet length 1 and tail limit 3,
// the bullet covers 9 to 10 and the tail 6 to 9. With 3 travelled the tail is still within its
// limit and reaches back to startPosition.
int32_t BigGunSFX::Render(float t, ShotQuads& quads) {
    const auto& c = static_cast<const BigGunSFXConfig&>(*config);
    const Vec3 head = RenderPosition(t);
    const float bodyLength = std::min(c.bulletLength, travelled);
    const Vec3 back = head - direction * bodyLength;
    const Vec3 backCamera = quads.ToCamera(back);
    if (active)
        quads.Line(backCamera, quads.ToCamera(head), DepthScaled(c.bulletWidth, backCamera), c.bulletColour,
                   c.bulletTextureIndex);
    if (tailAge <= 1.0f && travelled - bodyLength > 0.0f) {
        const Vec3 tailEnd =
            travelled - bodyLength > c.tailMaxLength ? back - direction * c.tailMaxLength : startPosition;
        const ColorValue black = {0.0f, 0.0f, 0.0f, 1.0f};
        quads.Line(quads.ToCamera(tailEnd), backCamera, DepthScaled(c.tailWidth, backCamera),
                   ColorLerpARGB(c.tailColour, black, tailAge), c.tailTextureIndex);
    }
    return 1;
}

namespace {

// The system of the parameter file; started cleared when its initialisation failed.
ParticleSystem* MakeSystem(const String& name, ParticleSystem** holder, int32_t& started) {
    ParticleSystem2Properties params;
    ParticleSystem2Properties::Load(params, name.Text());
    auto* system = new Watched<ParticleSystem>();
    system->Watch(holder);
    if (!system->Init(params)) started = 0;
    return system;
}

}  // namespace

// Makes the head system in the world and, when one is named, a tail system under it. A failed
// initialisation is reported through the result, but the nodes stay until the destructor.
int32_t PlasmaSFX::Start() {
    const auto& c = static_cast<const PlasmaSFXConfig&>(*config);
    int32_t started = 1;
    head = MakeSystem(c.particleSystem, &head, started);
    if (SceneNode* world = WorldNode()) head->AttachTo(world, Transform::InheritFull);
    head->SetPosition(position);
    head->SetRotation(Quaternion::FromDirection(direction));
    if (!c.tailParticleSystem.IsEmpty()) {
        tail = MakeSystem(c.tailParticleSystem, &tail, started);
        // The head owns the tail, so moving or deleting the head takes the tail along. The tail
        // sits at the head's origin and points backwards in the head's space.
        tail->SetOwnedByParent(1);
        tail->AttachTo(head, Transform::InheritFull);
        tail->SetPosition(Vec3::Zero);
        tail->SetRotation(Quaternion::FromDirection({0.0f, 0.0f, -1.0f}));
    }
    return started;
}

PlasmaSFX::~PlasmaSFX() {
    // Deleting the head below also deletes the tail, so the tail only has its watch taken off
    // here; deleting it separately would free it twice.
    if (tail) static_cast<Watched<ParticleSystem>*>(tail)->Watch(nullptr);
    tail = nullptr;
    DeleteWatched(head);
}

void PlasmaSFX::Update(float dt) {
    // The head was placed in the world, so the shot's position can be set on it directly.
    if (dt > 0.0f && head) head->SetPosition(position);
    if (range <= travelled) Kill();
}

int32_t PlasmaSFX::Render(float t, ShotQuads& quads) {
    const auto& c = static_cast<const PlasmaSFXConfig&>(*config);
    quads.Billboard(quads.ToCamera(RenderPosition(t)), c.flareWidth, c.flareHeight, c.flareColour,
                    c.flareTextureIndex);
    return 1;
}

// Hangs an anchor node at the muzzle, from which Start, Collide and Render take the beam's
// beginning. Under a target the anchor follows every later movement of it. The shot deletes the
// anchor itself, so the parent does not own it.
int32_t LaserSFX::Init(const ShotPlacement& mount, const Vec3& flightDirection) {
    ProjectileSFX::Init(mount, flightDirection);
    auto* node = new Watched<SceneNode>();
    node->Watch(&anchor);
    node->SetOwnedByParent(0);
    anchor = node;
    const Quaternion along = Quaternion::FromDirection(flightDirection);
    if (mount.target) {
        anchor->SetPosition(mount.position);
        // World rotation = local, then the parent's: local = along, then the parent's inverse.
        anchor->SetRotation(Quaternion::Mul(along, Quaternion::Inverse(mount.target->GetWorldRotation())));
        anchor->AttachTo(mount.target, Transform::InheritFull);
        // Kept so that Update can notice when the anchor no longer hangs under this node.
        anchorParent = mount.target;
    } else {
        anchor->SetPosition(MountPosition(mount));
        anchor->SetRotation(along);
        anchorParent = WorldNode();
        if (anchorParent) anchor->AttachTo(anchorParent, Transform::InheritFull);
    }
    return 1;
}

LaserSFX::~LaserSFX() {
    DeleteWatched(anchor);
}

// The beam has its full length at once instead of flying. Needs the anchor from Init and the range
// set after it. From here on position is the far end, fixed in the world, and prevPosition is the
// end that gets drawn.
int32_t LaserSFX::Start() {
    const auto& c = static_cast<const LaserSFXConfig&>(*config);
    Vec3 forward = Vec3::AxisZ;
    Quaternion::RotateVector(anchor->GetWorldRotation(), forward);
    position = prevPosition = anchor->GetWorldPosition() + forward * range;
    travelled = range;
    rayAge = glowAge = 0.0f;
    // Blending a colour with itself changes nothing and only turns it into the packed form that
    // the quads take.
    rayColour = ColorLerpARGB(c.rayStartColour, c.rayStartColour, 0.0f);
    rayWidth = glowSize = c.width;
    glowColour = 0xFFFFFFFF;
    quake = 0.0f;
    damageReduced = 0;
    return 1;
}

// Casts along the whole beam on every update with a nonzero dt, from the anchor's present place to
// the far end. A hit shortens only the drawn end; position stays, so the beam reaches out again
// when the obstacle is gone.
int32_t LaserSFX::Collide(float dt) {
    if (!anchor || dt == 0.0f) return 0;
    ShotWorld* world = ProjectileManager::GetShotWorld();
    const Vec3 from = anchor->GetWorldPosition();
    ShotHit hit;
    if (!world || !world->CastShot(from, position, kShotRadius, ownerId, hit)) {
        prevPosition = position;
        return 0;
    }
    travelled = hit.distance;
    prevPosition = hit.worldHitPoint;
    const Vec3 cast = position - from;
    // The length test keeps a zero vector from being normalised; the old direction then stays.
    if (Vec3::LengthSquared(cast) > 0.0f) direction = Vec3::Normalized(cast);
    OnHit(hit);
    // The first hit does full damage and later ones a hundredth of it: 50, then 0.5 on each
    // further hit. The flag makes sure the reduction happens once.
    if (!damageReduced) {
        damageReduced = 1;
        damage *= 0.01f;
    }
    return 1;
}

void LaserSFX::Update(float dt) {
    const auto& c = static_cast<const LaserSFXConfig&>(*config);
    // The beam ends when both ray and glow have run out, or when its mount is lost. The test comes
    // before the ages advance, so the final state remains for one more frame.
    if ((rayAge >= 1.0f && glowAge >= 1.0f) || !anchor || anchor->GetParent() != anchorParent) {
        alive = 0;
        return;
    }
    // A lifetime of 0 uses up the whole age in one update instead of dividing by zero.
    rayAge += c.lifeTime != 0.0f ? dt / c.lifeTime : 1.0f;
    glowAge += c.glowLifeTime != 0.0f ? dt / c.glowLifeTime : 1.0f;
    if (rayAge > 1.0f) {
        rayAge = 1.0f;
        active = 0;
    }
    if (glowAge > 1.0f) glowAge = 1.0f;
    quake = EffectRandomUnit() * c.maxQuakeSize;
    rayColour = ColorLerpARGB(c.rayStartColour, c.rayEndColour, rayAge);
    // The ray narrows to nothing while the glow moves from the ray's width to its end size, both
    // with the same random quake. With width 2, quake 0.5, end size 4 and both ages at 0.25, the
    // ray is 2.5 * 0.75 = 1.875 wide and the glow 2.5 + 0.25 * 2 = 3.
    rayWidth = (quake + c.width) * (1.0f - rayAge);
    glowSize = (quake + c.width) + glowAge * ((c.glowEndSize + quake) - (quake + c.width));
    const ColorValue white = {1.0f, 1.0f, 1.0f, 1.0f}, black = {0.0f, 0.0f, 0.0f, 1.0f};
    glowColour = ColorLerpARGB(white, black, glowAge);
}

int32_t LaserSFX::Render(float t, ShotQuads& quads) {
    if (!anchor) return 0;
    const auto& c = static_cast<const LaserSFXConfig&>(*config);
    const Matrix4& m = anchor->GetInterpolatedWorldMatrix(t);
    // Elements 12 to 14 are the translation of the interpolated matrix, so the beam's start
    // follows the mount smoothly between updates.
    const Vec3 start = quads.ToCamera({m.m[12], m.m[13], m.m[14]});
    const Vec3 end = quads.ToCamera(prevPosition);
    quads.Line(start, end, rayWidth, rayColour, c.rayTextureIndex);
    quads.Line(start, end, glowSize, glowColour, c.glowTextureIndex);
    quads.Billboard(start, c.flareWidth + quake, c.flareHeight + quake, c.flareColour, c.flareTextureIndex);
    return 1;
}

ProjectileManager::ProjectileManager() : LayerObject(LAYER_PARTICLES) {}

ProjectileManager::~ProjectileManager() {
    while (ProjectileSFX* shot = m_shots) {
        // The head moves on before the delete, because the next pointer goes with the shot.
        m_shots = shot->next;
        delete shot;
    }
    m_shotCount = 0;
    if (m_atlas) m_atlas->Release();
    // Another manager may have become the current one since, and it must stay so.
    if (s_current == this) s_current = nullptr;
}

// A missing atlas is logged but does not fail the call: quads then use whole-texture coordinates
// and Render binds no texture. Nor does a configuration file that cannot be read change the
// result.
int32_t ProjectileManager::Init() {
    TextureManager* textures = Root::GetTextureManager();
    TuvSet* atlas =
        textures ? textures->GetSymbollTextureWithCoords("projectiles.dds", "projectiles.tuv", -1) : nullptr;
    if (m_atlas) m_atlas->Release();
    m_atlas = atlas;
    if (!m_atlas)
        LogError("ProjectileManager::Init: error load SFX plain_texture and coods (%s, %s)\n",
                 "projectiles.dds", "projectiles.tuv");
    s_current = this;
    ReadSFXConfiguration();
    return 1;
}

// Returns 0 before touching the arrays when the file does not load. A successful read resizes
// them, and shots point into them, so it belongs at a time when no shots are alive.
int32_t ProjectileManager::ReadSFXConfiguration() {
    INIFile ini;
    if (!ini.Load(kConfigPath)) {
        LogError("ProjectileManager::ReadSFXConfiguration fail: error open file: %s\n", kConfigPath);
        return 0;
    }
    const char* common = "%sSFX_%i_";
    const int32_t tracers = ReadCount(ini, "TracerSFXCount", tracerConfigs);
    const int32_t bigGuns = ReadCount(ini, "BigGunSFXCount", bigGunConfigs);
    const int32_t plasmas = ReadCount(ini, "PlasmaSFXCount", plasmaConfigs);
    const int32_t lasers = ReadCount(ini, "LaserSFXCount", laserConfigs);
    // The file numbers its entries from 1, the array from 0: "TracerSFX_1_" fills element 0.
    for (int32_t n = 1; n <= tracers; ++n) {
        TracerSFXConfig& c = tracerConfigs.elements[static_cast<size_t>(n - 1)];
        ConfigReader in(ini, common, "Tracer", n);
        in.Common(c);
        c.textureIndex = in.Int("TextureIndex", 0);
        c.width = in.Float("Width", 1.0f);
        c.length = in.Float("Lenght", 3.0f);
        c.colour = in.Colour("Color", 0xFFFFFFFF);
        c.showTime = in.Float("ShowTime", 1.0f);
        c.hideTime = in.Float("HideTime", 1.0f);
    }
    for (int32_t n = 1; n <= bigGuns; ++n) {
        BigGunSFXConfig& c = bigGunConfigs.elements[static_cast<size_t>(n - 1)];
        ConfigReader in(ini, common, "BigGun", n);
        in.Common(c);
        c.bulletTextureIndex = in.Int("BulletTextureIndex", 0);
        c.bulletWidth = in.Float("BulletWidth", 1.0f);
        c.bulletLength = in.Float("BulletLenght", 1.0f);
        c.bulletColour = in.Colour("BulletColor", 0xFFFFFFFF);
        c.tailWidth = in.Float("TailWidth", 1.0f);
        c.tailMaxLength = in.Float("TailMaxLength", 3.0f);
        c.tailColour = in.ColourValue("TailColor", {1.0f, 1.0f, 1.0f, 1.0f});
        c.tailLifeTime = in.Float("TailLifeTime", 1.0f);
        c.tailTextureIndex = in.Int("TailTextureIndex", 0);
    }
    for (int32_t n = 1; n <= plasmas; ++n) {
        PlasmaSFXConfig& c = plasmaConfigs.elements[static_cast<size_t>(n - 1)];
        ConfigReader in(ini, common, "Plasma", n);
        in.Common(c);
        c.particleSystem = in.Text("ParticleSystem", "test.pst");
        c.tailParticleSystem = in.Text("TailParticleSystem", "");
        c.flareTextureIndex = in.Int("FlareTextureIndex", 0);
        c.flareWidth = in.Float("FlareWidth", 1.0f);
        c.flareHeight = in.Float("FlareHeight", 1.0f);
        c.flareColour = in.Colour("FlareColor", 0xFFFFFFFF);
    }
    for (int32_t n = 1; n <= lasers; ++n) {
        LaserSFXConfig& c = laserConfigs.elements[static_cast<size_t>(n - 1)];
        ConfigReader in(ini, common, "Laser", n);
        in.Common(c);
        c.lifeTime = in.Float("LifeTime", 1.0f);
        c.rayTextureIndex = in.Int("RayTextureIndex", 0);
        c.width = in.Float("Width", 1.0f);
        c.rayStartColour = in.ColourValue("RayStartColor", {1.0f, 1.0f, 1.0f, 1.0f});
        c.rayEndColour = in.ColourValue("RayEndColor", {0.0f, 0.0f, 0.0f, 1.0f});
        c.maxQuakeSize = in.Float("MaxQuakeSize", 1.0f);
        // The glow lasts as long as the ray unless the file says otherwise, so lifeTime must be
        // read before this line.
        c.glowLifeTime = in.Float("GlowLifeTime", c.lifeTime);
        c.glowTextureIndex = in.Int("GlowTextureIndex", 0);
        c.glowEndSize = in.Float("GlowEndSize", 1.0f);
        c.flareTextureIndex = in.Int("FlareTextureIndex", 0);
        c.flareWidth = in.Float("FlareWidth", 1.0f);
        c.flareHeight = in.Float("FlareHeight", 1.0f);
        c.flareColour = in.Colour("FlareColor", 0xFFFFFFFF);
    }
    return 1;
}

// Builds a shot, links it into the list and starts its fire effect and sound. An unlisted kind or
// an empty configuration array returns 0 with nothing made. The mount is changed: it remembers
// when its fire sound last played.
int32_t ProjectileManager::CreateSFX(const UniqID& ownerId, ShotPlacement& mount, const Vec3& direction,
                                     int32_t owner, float damage, int32_t kind, int32_t configIndex,
                                     float speed, float range) {
    const ProjectileSFXConfig* config = nullptr;
    ProjectileSFX* shot = nullptr;
    switch (kind) {
        case 0:
            // Kind 0 uses the plain shot class and takes only the first tracer configuration,
            // whatever index was asked for.
            config = Pick(tracerConfigs, 0);
            if (config) shot = new ProjectileSFX();
            break;
        case 1:
            config = Pick(tracerConfigs, configIndex);
            if (config) shot = new TracerSFX();
            break;
        case 2:
            config = Pick(bigGunConfigs, configIndex);
            if (config) shot = new BigGunSFX();
            break;
        case 3:
            config = Pick(plasmaConfigs, configIndex);
            if (config) shot = new PlasmaSFX();
            break;
        case 4:
            config = Pick(laserConfigs, configIndex);
            if (config) shot = new LaserSFX();
            break;
        default:
            break;
    }
    if (!shot) return 0;
    shot->config = config;
    shot->manager = this;
    shot->next = m_shots;
    m_shots = shot;
    ++m_shotCount;
    if (ownerId.Get() != 0) shot->ownerId.InitFromExistUniqID(ownerId.Get());
    // Init sets up the place first; speed, range and the rest follow, and Start comes last because
    // it computes from them.
    int32_t started = shot->Init(mount, direction);
    shot->damage = damage;
    shot->speed = speed;
    shot->range = range;
    shot->owner = owner;
    shot->kind = kind;
    shot->travelled = 0.0f;
    // Start stands first in the expression so that it runs even when Init returned 0.
    started = shot->Start() && started;

    if (SceneNode* effect = CreateShotEffect(*shot, config->fireEffect)) {
        if (mount.target) {
            // Replaces the placement along the flight direction that CreateShotEffect gave; under
            // a target the mount's position and rotation are local to it.
            effect->SetPosition(mount.position);
            effect->SetRotation(mount.rotation);
            effect->AttachTo(mount.target, Transform::InheritFull);
        } else {
            effect->SetPosition(mount.position);
            effect->SetRotation(mount.rotation);
        }
    }
    TimeManager* time = Root::GetTimeManager();
    const float now = time ? time->GetGameTotal() : 0.0f;
    // Limits the sound for each mount. With a period of 0.1 and the last sound at 5.0, a shot at
    // 5.05 is silent and one at 5.12 is heard. With a period of 0, a second shot at the same game
    // time is silent too.
    if (now - mount.time > config->soundPeriod) {
        mount.time = now;
        PlayEffectSound(config->fireSound.Text(), MountPosition(mount), config->fireSoundVolume);
    }
    // A 0 can also mean that the shot was made but did not start properly; it is in the list all
    // the same.
    return started ? 1 : 0;
}

// Chooses the effect class by the last four characters, compared exactly and in upper case. Names
// that are too short or end otherwise give null. The shot keeps no pointer to the node, so the
// effect can outlast it, and callers may place it anew.
SceneNode* ProjectileManager::CreateShotEffect(const ProjectileSFX& shot, const String& name) {
    const int32_t length = name.Length();
    if (length < 4) return nullptr;
    const std::string ending(name.Text() + length - 4);
    SceneNode* node = nullptr;
    if (ending == ".PST") {
        ParticleSystem2Properties params;
        ParticleSystem2Properties::Load(params, name.Text());
        auto* system = new ParticleSystem();
        system->Init(params);
        node = system;
    } else if (ending == ".EFL") {
        ExplosionFXProperties params;
        ExplosionFXProperties::Load(params, name.Text());
        auto* flashes = new ExplosionFX();
        flashes->Init(params);
        node = flashes;
    } else {
        return nullptr;
    }
    if (SceneNode* world = WorldNode()) node->AttachTo(world, Transform::InheritFull);
    node->SetPosition(shot.position);
    node->SetRotation(Quaternion::FromDirection(shot.direction));
    return node;
}

// Walks the list through a pointer to the link that leads to the current shot, so removing the
// first shot works like removing any other.
void ProjectileManager::Update2(float dt) {
    ProjectileSFX** link = &m_shots;
    while (ProjectileSFX* shot = *link) {
        // The next shot is on its way while this one flies: a fight's shots lie far apart.
        __builtin_prefetch(shot->next);
        shot->Collide(dt);
        shot->Update(dt);
        if (shot->alive) {
            link = &shot->next;
            continue;
        }
        // Applies to every shot removed here, whether it hit something or ran out of range; the
        // sound uses a fixed volume instead of the configured one.
        if (showExpiryEffects && shot->config) {
            CreateShotEffect(*shot, shot->config->hitEffect);
            PlayEffectSound(shot->config->hitSound.Text(), shot->position, 0.5f);
        }
        *link = shot->next;
        delete shot;
        --m_shotCount;
    }
}

// Collects the quads of all visible shots and draws them together. It does nothing without shots,
// without an engine or while the debug key is held.
void ProjectileManager::Render(float t) {
    if (!m_shots || DebugKeys::Hold[0]) return;
    Engine3D* engine = Root::GetEngine3D();
    if (!engine) return;
    Camera* camera = FxNode::CurrentCamera();
    ShotQuads quads(m_atlas);
    quads.view = camera ? camera->GetViewMatrix() : Matrix4{};
    quads.out = &m_quads;
    // Clearing keeps the vector's storage, so later frames can reuse it.
    m_quads.clear();
    // When the flag function says no, t becomes 1 for every shot in this frame.
    if (s_interpolationFlag && !s_interpolationFlag()) t = 1.0f;
    for (ProjectileSFX* shot = m_shots; shot; shot = shot->next) {
        __builtin_prefetch(shot->next);
        if (shot->visible) shot->Render(t, quads);
    }
    DynamicVertexBuffer* buffer = engine->GetBufferA();
    IndexBuffer* indices = engine->GetQuadIndexBuffer();
    const int32_t count = static_cast<int32_t>(m_quads.size() / 4);
    if (!buffer || !indices || count == 0) return;
    if (!Engine3D::TexturingSwitchedOff())
        engine->SetTexture(m_atlas ? m_atlas->GetDeviceTexture() : nullptr, 0);
    engine->SetBlendMode(8);
    // A batch must fit both buffers, at four vertices and six indices a quad. Room for 4000
    // vertices and 3000 indices allows 1000 and 500 quads, so 1200 quads go out as 500, 500 and
    // 200. The loop's test for most above 0 prevents endless turns when a buffer has no room for a
    // quad.
    const int32_t most = std::min(buffer->GetCapacityVertices() / 4, indices->GetCount() / 6);
    for (int32_t done = 0; most > 0 && done < count; done += most) {
        const int32_t n = std::min(most, count - done);
        buffer->Draw(&m_quads[static_cast<size_t>(done) * 4], n * 4, indices, n * 6);
    }
}

// CreateSFX and Update2 keep this number in step with the list, so nothing has to be walked here.
int32_t ProjectileManager::CountShots() const {
    return m_shotCount;
}
