/*
 * Runs a hull in space: its mesh, physical body, damage, destruction, markers and saved forms. The
 * body moves first: Update2 steps it and records how far the mesh lags behind, and
 * ApplyPendingMove later brings the mesh up to it, so the two differ in between. InitCarcass must
 * give the hull a mesh before its position can be read. Damage that uses up the hit points ends in
 * Explode, which either removes the hull at once or starts a fire that UpdateExplosion, driven by
 * Update2, finishes with splinters and a wreck. LoadState rebuilds the mesh and starts a running
 * destruction anew.
 */
#include "world/BaseCarcass.h"

#include <cmath>
#include <string>

#include "core/CodePage1251.h"
#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/TimeManager.h"
#include "fx/BoundEllipseFX.h"
#include "fx/CarcassExplosionParams.h"
#include "fx/EffectCache.h"
#include "fx/ExplosionFX.h"
#include "fx/FlashFX.h"
#include "fx/ParticleSystem.h"
#include "fx/ShaderFX.h"
#include "media/SoundInstance.h"
#include "media/SoundManager.h"
#include "media/SoundObject.h"
#include "render/LayerManager.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "render/SceneRoot.h"
#include "world/ClassTable.h"
#include "world/CollisionInfo.h"
#include "world/KinematicCarcass.h"
#include "world/SpaceCarcass.h"
#include "world/WorldHooks.h"

namespace {

constexpr const char* kScriptEffectPrefix = EffectNodeNames::kScript;
constexpr float kMinSize = 0.1f;
constexpr float kReleasedSize = 0.001f;
constexpr float kMoveTolerance = 0.0001f;
constexpr int32_t kFormMarker = -1;
constexpr int32_t kSpeechHit = 15;      // "i'm_hit"
constexpr int32_t kSpeechDamaged = 14;  // "ship_damaged"
constexpr int32_t kCollisionDamageKind = 2;
constexpr int32_t kBigShipClassID = 5;
constexpr int32_t kShipCarcassClassID = 3;

constexpr Cp1251Literal kMovedMessage(
    "void BaseCarcass::Update(FLOAT dt) (name='%s' pos=(%.2f, %.2f, %.2f)) - корабль с проблемной "
    "трансформацией перемещен\n");
constexpr Cp1251Literal kNoPlaceMessage(
    "void BaseCarcass::Update(FLOAT dt) (name='%s' pos=(%.2f, %.2f, %.2f)) - место занято, никак невозможно "
    "разместить корабль!\n");

// The counter that hands out the reduced-rate slots 0, 1, 2 in turn.
int32_t g_nextUpdateSlot = 0;
// Counts placement changes over all hulls through NotePlacement, while m_ownPlacements counts
// those of one hull. Two equal readings mean that no method here that calls NotePlacement ran in
// between, so a new method that moves a mesh or body directly has to call it too.
uint32_t g_placements = 0;

float RandomUnit() {
    return static_cast<float>(Random::Next()) / 32767.0f;
}

// One of the three values of a random spread vector: -1 .. 1.
float RandomSigned() {
    return static_cast<float>(Random::Next()) / 16383.0f - 1.0f;
}

// The three values are drawn into locals so that x, y and z take the random numbers in a fixed
// order. The result lies in a cube, not on a sphere, so its length varies and can exceed 1;
// RandomDirection normalizes it.
Vec3 RandomSpread() {
    const float x = RandomSigned();
    const float y = RandomSigned();
    const float z = RandomSigned();
    return {x, y, z};
}

// The unit vector from a to b; a random one when they coincide.
Vec3 DirectionOrRandom(const Vec3& from, const Vec3& to) {
    Vec3 d = to - from;
    if (Vec3::LengthSquared(d) == 0.0f) return BaseCarcass::RandomDirection();
    return Vec3::Normalize(d);
}

// Only NaN counts as broken here. One bad component is enough, since it would spread through each
// later step of the body.
bool HasNaN(const Vec3d& p, const Quaternion& q) {
    return p.HasNaN() || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w);
}

SceneNode* WorldNode() {
    SceneRoot* scene = SceneRoot::Current();
    return scene ? scene->GetWorldNode() : nullptr;
}

// A mesh in the world scene at the placement.
MeshObject* MakeWorldMesh(const char* name, const Vec3& position, const Quaternion& rotation) {
    auto* mesh = new MeshObject(name);
    if (SceneNode* world = WorldNode()) mesh->AttachTo(world, Transform::InheritFull);
    mesh->SetPosition(position);
    mesh->SetRotation(rotation);
    return mesh;
}

int32_t FrameNumber() {
    TimeManager* time = Root::GetTimeManager();
    return time ? time->GetFrameCount() : 0;
}

}  // namespace

BaseCarcass::BaseCarcass()
    : m_body(new KinematicCarcass(Vec3d{}, 0.0f, 0.35f, 1.0f, 1.0f, 1.0f, 200.0f, 0.0001f)) {
    NotePlacement();
    AddMember(m_epr, "EPR");
    AddMember(m_pendingDisplacementFlag, "");
    AddMember(m_pendingRotationFlag, "");
    AddMember(m_collidable, "");
    AddMember(m_enabled, "");
    AddMember(m_shown, "");
    AddMember(m_explosionScript, "explosion_script");
    AddMember(m_silence, "silence");
    AddMember(m_workSound, "work_sound");
    AddMember(m_alwaysVisible, "");
    AddMember(m_collisionDamage, "");
    AddMember(m_displayName, "");
    m_escortDispatcher.SetOwner(this);
    // Joining this layer is what lets IsPositionFree of other hulls find this one.
    if (Layer* hulls = GetOrCreateLayer(LAYER_GAMECARCAS)) hulls->AddObject(this);
}

BaseCarcass::~BaseCarcass() {
    NotePlacement();
    DeleteWorkSound();
    if (m_mesh) m_mesh->SetTag(1);
    m_mesh = nullptr;
    DestroyMarkers();
}

uint32_t BaseCarcass::GetPlacementCount() {
    return g_placements;
}

void BaseCarcass::NotePlacement() {
    ++g_placements;
    ++m_ownPlacements;
}

void BaseCarcass::ResetUpdateSlotsForTests() {
    g_nextUpdateSlot = 0;
}

// The mesh comes first because the work sound hangs under it. When InitCarcass had to fall back to
// the empty mesh it gives 0, and neither the sound nor the script name is set up.
int BaseCarcass::InitInstance() {
    GenerateUniqID();
    m_currentHitPoints.Set(m_hitPoints.Get());
    if (!InitCarcass(m_meshName.Get().Text())) return 0;
    CreateWorkSound();
    CompleteExplosionScript();
    return 1;
}

// A prepared mesh goes before the name passed in and gives its own name; otherwise a mesh that
// already has the wanted name is kept and a different one is released. The size is taken anew each
// time, since the mesh may have been replaced.
int BaseCarcass::InitCarcass(const char* meshName) {
    NotePlacement();
    String name(meshName);
    if (m_preparedMesh) {
        if (m_preparedMesh != m_mesh) {
            ReleaseMesh();
            m_mesh = m_preparedMesh;
        }
        // The prepared mesh is used once. Left set, it would displace the mesh of a later call
        // with another name.
        m_preparedMesh = nullptr;
        name = m_mesh->GetMeshName();
    }
    int result = 1;
    if (name.IsEmpty()) {
        name = "empty_mesh";
        LogWarning("InitCarcass(%s): MeshName not set! Used '%s'\n", GetClassName().Text(), "empty_mesh");
        result = 0;
    }
    if (m_mesh && !m_mesh->GetMeshName().Equals(name)) ReleaseMesh();
    if (!m_mesh) {
        m_meshName.Set(name);
        m_mesh = new MeshObject(name.Text());
        if (SceneNode* world = WorldNode()) m_mesh->AttachTo(world, Transform::InheritFull);
    }
    m_meshName.Set(m_mesh->GetMeshName());
    // The hull counts as a cube as wide as the bounding sphere: a radius of 12.5 gives a size of
    // 25. The lower limit of 0.1 keeps the body from shrinking to nothing when the mesh is empty.
    m_size = std::max(2.0f * m_mesh->GetSubtreeBoundingSphere(SceneNode::kKindMesh).radius, kMinSize);
    // A body of that size already (a loaded one) keeps its points as they are, to the last bit.
    const KinematicCarcass& body = *m_body;
    if (result && (body.GetSizeZ() != m_size || body.GetSizeX() != m_size || body.GetSizeY() != m_size))
        m_body->SetSize(m_size, m_size, m_size);
    // A new mesh knows nothing of the hull's state, so a disabled hull has to switch its effects
    // off again.
    if (!m_enabled.Get()) m_mesh->SetEffectsEnabled(0);
    return result;
}

int BaseCarcass::ReleaseMesh() {
    if (!m_mesh) return 1;
    NotePlacement();
    // The sound node hangs under the mesh and would go with it.
    DeleteWorkSound();
    m_mesh->SetTag(1);
    m_size = kReleasedSize;
    m_mesh = nullptr;
    return 1;
}

// Gives 1 only when a sound now plays. A silent hull loses a sound it had, and the old node is
// deleted before a new one is made, so a hull has at most one.
int BaseCarcass::CreateWorkSound() {
    if (m_silence.Get() || m_workSound.Get().IsEmpty()) {
        DeleteWorkSound();
        return 0;
    }
    if (!m_mesh) return 0;
    DeleteWorkSound();
    SoundManager* sound = Root::GetSoundManager();
    SoundInstance* instance =
        sound ? sound->CreateSound3D(m_workSound.Get().Text(), Vec3::Zero, 1.0f, 9) : nullptr;
    if (!instance) return 0;
    instance->Start(sound);
    m_workSoundNode = new SoundObject(instance);
    m_workSoundNode->AttachTo(m_mesh, Transform::InheritFull);
    return 1;
}

void BaseCarcass::DeleteWorkSound() {
    delete m_workSoundNode;
    m_workSoundNode = nullptr;
}

// A script name without an extension gets ".esc", so "boom" becomes "boom.esc" while "boom.exp"
// stays. Explode later tells the two kinds of script apart by that ending.
void BaseCarcass::CompleteExplosionScript() {
    const String& script = m_explosionScript.Get();
    if (script.IsEmpty()) return;
    const int dot = script.Length() - 1 - std::string(script.Text()).rfind('.');
    // No '.' at all, or nothing after the last one.
    if (std::string(script.Text()).find('.') == std::string::npos || dot == 0)
        m_explosionScript.Set(String::Concat(script, String(".esc")));
}

int BaseCarcass::OnAfterLoad() {
    CompleteExplosionScript();
    return 1;
}

// The flags were loaded without their effects on the mesh, so Show or Hide is run to bring the
// mesh into line with them. A disabled hull ends hidden even if it was saved as shown.
int BaseCarcass::OnAfterMinimalLoad() {
    if (m_enabled.Get() && m_shown.Get()) {
        Show();
    } else {
        Hide();
    }
    return 1;
}

float BaseCarcass::GetMass() const {
    return static_cast<float>(m_body->GetTotalMass());
}

// The mass lives twice, as the stored value and in the body, and GetMass reads the body. Setting
// only the stored value would leave the hull flying with its old mass.
void BaseCarcass::SetMass(float mass) {
    AbstractModule::SetMass(mass);
    m_body->SetMass(mass);
}

void BaseCarcass::OnPutIntoInventory(GameModules::Inventory*) {
    SetEnabled(0, 1);
}

int BaseCarcass::OnParsed(XML::XMLElement* element) {
    if (!AbstractModule::OnParsed(element)) return 0;
    // Parsing fills only the stored mass; this hands it on to the body.
    SetMass(m_mass.Get());
    return 1;
}

// Moves mesh and body together, unlike the step in Update2, which moves the body alone. With flag
// set the mesh's world transform is brought up to date at once, for callers that read the world
// position straight afterwards.
void BaseCarcass::SetPosition(const Vec3& position, int32_t flag) {
    NotePlacement();
    if (m_mesh) {
        m_mesh->SetPosition(position);
        if (flag) m_mesh->UpdateWorldTransform();
    }
    m_body->SetPosition(Vec3d::FromFloat(position));
}

void BaseCarcass::SetOrientation(const Quaternion& rotation, int32_t flag) {
    NotePlacement();
    if (m_mesh) {
        m_mesh->SetRotation(rotation);
        if (flag) m_mesh->UpdateWorldTransform();
    }
    m_body->SetOrientation(rotation);
}

// Enabling and disabling both stop the body, so a hull never resumes with its former speed.
// Collision follows the same flag, so a hull that should be enabled but not collide needs
// SetCollidable after this call. With force the steps run even when the flag does not change.
void BaseCarcass::SetEnabled(int32_t on, int32_t force) {
    if (on == m_enabled.Get() && !force) return;
    m_enabled.Set(on);
    m_body->StopAllPoints();
    m_collidable.Set(on);
    if (m_mesh) m_mesh->SetEffectsEnabled(on);
}

void BaseCarcass::ResetRefPointEffects() {
    if (m_mesh) m_mesh->SetRefPointEffectsState(0xffffffffu);
}

// The conditions bind tighter than the choice, so a deleted, disabled or meshless hull gives 0 and
// the mesh is not touched.
int BaseCarcass::IsMeshShown() const {
    return !IsDeleted() && m_enabled.Get() && m_mesh ? m_mesh->m_enabled : 0;
}

int BaseCarcass::Show() {
    m_shown.Set(1);
    if (m_mesh) m_mesh->SetEffectsEnabled(1);
    return 1;
}

int BaseCarcass::Hide() {
    m_shown.Set(0);
    if (m_mesh) m_mesh->SetEffectsEnabled(0);
    WorldHooks::Get().RemoveCameraTarget(*this);
    return 1;
}

Vec3 BaseCarcass::GetPosition() const {
    if (!m_mesh) {
        LogError("The object %s has no mesh, but we try to get it's position\n", GetNameText());
        return Vec3::Zero;
    }
    return m_mesh->GetWorldPosition();
}

Quaternion BaseCarcass::GetOrientation() const {
    return m_mesh ? m_mesh->GetWorldRotation() : Quaternion::Identity;
}

SceneNode* BaseCarcass::GetSceneNode() const {
    return m_mesh;
}

Vec3 BaseCarcass::GetBodyVelocity() const {
    return m_body->GetPoint(0).velocity.ToFloat();
}

Vec3 BaseCarcass::GetPointPosition(int point) const {
    return m_body->GetPoint(point).position.ToFloat();
}

Vec3 BaseCarcass::GetPointVelocity(int point) const {
    return m_body->GetPoint(point).velocity.ToFloat();
}

void BaseCarcass::AddImpulseToPoint(const Vec3& impulse, int point) {
    m_body->AddImpulseToPoint(point, Vec3d::FromFloat(impulse));
}

void BaseCarcass::ApplyImpulseAtPosition(const Vec3& impulse, const Vec3& position) {
    m_body->ApplyImpulseAtPosition(Vec3d::FromFloat(impulse), Vec3d::FromFloat(position));
}

// The stored name wins. Only a ship without one falls back to its pilot group's name; other hulls
// give the empty name.
String BaseCarcass::GetDisplayName() {
    if (m_displayName.Get().IsEmpty() && Is_A(kShipCarcassClassID))
        return WorldHooks::Get().GetPilotGroupName(*this);
    return m_displayName.Get();
}

// The rows are tried in order and the first class the module answers to decides, so the order
// matters for a module that answers to several.
InternedString BaseCarcass::GetModuleSlotType(const GameObject* module) {
    static const struct {
        int32_t classId;
        int32_t type;
    } kSlots[] = {{18, RefPointType::SMALLGUN}, {17, RefPointType::BIGGUN}, {26, RefPointType::ROCKETS},
                  {21, RefPointType::TURRET},   {31, RefPointType::SYSTEM}, {22, RefPointType::GKGUN},
                  {25, RefPointType::TURRETGK}};
    if (module)
        for (const auto& slot : kSlots)
            if (module->Is_A(slot.classId)) return RefPointType::Get(slot.type);
    return RefPointType::Get(RefPointType::UNKNOWN);
}

// Without a mesh it gives 0 and leaves out as it was. With one it gives 1 even when no point
// matches, so callers must look at the list's size.
int BaseCarcass::GetRefpoints(const InternedString& type, std::vector<RefPoint*>& out) {
    if (!m_mesh) return 0;
    out.clear();
    for (int32_t i = 0; i < m_mesh->GetRefPointCount(); ++i)
        if (m_mesh->GetRefPoint(i)->m_type == type) out.push_back(m_mesh->GetRefPoint(i));
    return 1;
}

// The wanted name is trimmed and put in capitals, " gun_1 " becoming "GUN_1", while the mesh's
// names are compared as they stand. A point whose name is not in capitals is therefore not found.
RefPoint* BaseCarcass::FindRefpoint(const char* name) {
    if (!name || !*name || !m_mesh) return nullptr;
    String wanted(name);
    wanted.TrimBlanks();
    wanted.MakeUpper();
    for (int32_t i = 0; i < m_mesh->GetRefPointCount(); ++i)
        if (m_mesh->GetRefPoint(i)->m_name.Equals(wanted)) return m_mesh->GetRefPoint(i);
    return nullptr;
}

void BaseCarcass::DestroyMarkers() {
    delete m_hudMarker;
    m_hudMarker = nullptr;
    delete m_hudOverlay;
    m_hudOverlay = nullptr;
}

// The request is remembered before the checks, so SetHudMarkerMode can repeat it later. A marker
// mode other than 0 keeps the marker wanted even when the request is off; while the game is paused
// the marker is deleted either way.
void BaseCarcass::ShowHudMarker(int32_t on) {
    WorldHooks& hooks = WorldHooks::Get();
    m_markerRequested = on;
    if ((on || m_markerMode) && !hooks.IsGamePaused()) {
        m_markerShown = 1;
        if (hooks.IsMarkerOptionOn()) {
            if (!m_hudMarker) m_hudMarker = hooks.CreateHudMarker(*this);
        } else if (m_hudMarker) {
            m_hudMarker->Hide();
            delete m_hudMarker;
            m_hudMarker = nullptr;
        }
        return;
    }
    m_markerShown = 0;
    delete m_hudMarker;
    m_hudMarker = nullptr;
}

// The mode takes effect at once by repeating the last request.
void BaseCarcass::SetHudMarkerMode(int32_t mode) {
    m_markerMode = mode;
    ShowHudMarker(m_markerRequested);
}

// Unlike the marker, the overlay forgets its request when the game is paused, so it has to be
// asked for again afterwards.
void BaseCarcass::ShowHudOverlay(int32_t on) {
    WorldHooks& hooks = WorldHooks::Get();
    if (!on || hooks.IsGamePaused()) {
        m_overlayRequested = 0;
        delete m_hudOverlay;
        m_hudOverlay = nullptr;
        return;
    }
    m_overlayRequested = 1;
    if (hooks.IsMarkerOptionOn()) {
        if (!m_hudOverlay) m_hudOverlay = hooks.CreateHudOverlay(*this);
    } else {
        delete m_hudOverlay;
        m_hudOverlay = nullptr;
    }
}

// Here a command is only judged, not carried out: 1 means that one of its kind's bits is in the
// accept mask. A null command gives 0.
int BaseCarcass::PostCommand(const Command* command) {
    return command && (command->GetKind() & m_acceptMask) ? 1 : 0;
}

// The flag lets Update2 mention a collision in the log when the step after it breaks the
// transformation.
void BaseCarcass::OnCollision(const CollisionInfo& info) {
    m_collidedThisUpdate = 1;
    if (m_acceptMask & CommandCollide::kKind) {
        const CommandCollide command(info.worldHitPoint);
        PostCommand(&command);
    }
}

void BaseCarcass::OnDelete() {
    WorldHooks::Get().RemoveCameraTarget(*this);
    ReleaseMesh();
    MoveToTrash();
    DestroyMarkers();
}

Vec3 BaseCarcass::RandomDirection() {
    Vec3 direction = RandomSpread();
    if (Vec3::LengthSquared(direction) == 0.0f) return Vec3::AxisZ;
    return Vec3::Normalize(direction);
}

void BaseCarcass::SetPendingRotation(const Quaternion& rotation, int32_t flag) {
    m_pendingRotation = flag ? rotation : Quaternion::Identity;
    m_pendingRotationFlag.Set(flag);
}

// Mesh and body agree again after this. The pending values are cleared even without a mesh, so a
// move cannot be applied twice.
void BaseCarcass::ApplyPendingMove() {
    // The body is where the move takes the mesh already: only the mesh moves (the hull's SetPosition and
    // SetOrientation would leave the body as it is). Without a pending move nothing moves.
    if (m_pendingDisplacementFlag.Get() || m_pendingRotationFlag.Get()) NotePlacement();
    if (m_mesh) {
        if (m_pendingDisplacementFlag.Get())
            m_mesh->SetPosition(m_mesh->GetLocal().position + m_pendingDisplacement);
        if (m_pendingRotationFlag.Get())
            m_mesh->SetRotation(Quaternion::Mul(m_mesh->GetLocal().rotation, m_pendingRotation));
    }
    m_pendingDisplacement = Vec3::Zero;
    m_pendingRotation = Quaternion::Identity;
    m_pendingDisplacementFlag.Set(0);
    m_pendingRotationFlag.Set(0);
}

// Tests a place by really moving the mesh there, so it must be put back on each way out; that is
// why the loop breaks instead of returning. Deleted, disabled, non-collidable and meshless hulls
// do not block a place. A hull without a mesh has no free place and gets 0.
int BaseCarcass::IsPositionFree(const Vec3& position) {
    if (!m_mesh) return 0;
    NotePlacement();
    const Vec3 home = m_mesh->GetLocal().position;
    m_mesh->SetPosition(position);
    int free = 1;
    if (Layer* hulls = GetOrCreateLayer(LAYER_GAMECARCAS)) {
        LayerIterator walk(hulls);
        while (LayerObject* member = walk.Next()) {
            auto* other = static_cast<BaseCarcass*>(member);
            if (other == this || other->IsDeleted() || !other->IsEnabled() || !other->IsCollidable() ||
                !other->m_mesh)
                continue;
            if (m_mesh->Collides(other->m_mesh)) {
                free = 0;
                break;
            }
        }
    }
    m_mesh->SetPosition(home);
    return free;
}

void BaseCarcass::RefreshMarkers() {
    if (m_hudMarker) m_hudMarker->Upkeep();
    if (m_hudOverlay) m_hudOverlay->Upkeep();
}

// One update: markers, stored collision damage, destruction or visibility, then the body's step.
// The damage and explosion steps can delete the hull, so IsDeleted is asked after each before
// going on.
void BaseCarcass::Update2(float dt) {
    WorldHooks& hooks = WorldHooks::Get();
    RefreshMarkers();
    if (IsDeleted() || !m_enabled.Get()) DestroyMarkers();
    // The marker goes off once less than one step is left: with dt 0.1, a time of 0.35 becomes
    // 0.25 and keeps it on, while 0.15 becomes 0.05 and turns it off.
    if (m_markerTime > 0.0f) {
        m_markerTime -= dt;
        ShowHudMarker(m_shown.Get() && hooks.IsMarkerFlagSet() && dt <= m_markerTime ? 1 : 0);
    }
    if (IsDeleted() || !m_enabled.Get() || dt == 0.0f) return;

    // Collision damage stored up since the last update is applied as one hit with a random
    // direction, then cleared so that it does not count again.
    if (m_collisionDamage.Get() > 0.0f) {
        const float sum = m_collisionDamage.Get();
        const Vec3 direction = RandomDirection();
        ApplyDamage(sum, kCollisionDamageKind, direction, nullptr, nullptr);
        m_collisionDamage.Set(0.0f);
        if (IsDeleted()) return;
    }

    if (m_explosionRunning) {
        // This runs before the reduced rate below, with the plain dt, so a burning hull out of
        // view burns as long as one in view.
        UpdateExplosion(dt);
        if (IsDeleted()) return;
    } else if (!IsDeleted() && m_enabled.Get()) {
        const int meshShown = IsMeshShown();
        bool differ = meshShown != m_shown.Get();
        // A freshly made or loaded hull follows its mesh for the first updates whatever the flags say.
        if (!differ && m_showSettleCount > 0) {
            --m_showSettleCount;
            differ = true;
        }
        // The mesh's state wins over the stored flag: Show and Hide bring the flag, the effects
        // and the camera target into line with it.
        if (differ) {
            if (meshShown) {
                Show();
            } else {
                Hide();
            }
        }
    }

    // Hulls out of view update on one frame in three, with three times the step.
    if (!m_shown.Get()) {
        // A slot is given only when the hull first goes out of view, which spreads such hulls
        // evenly over the frames. Slot 1 runs on frames 2, 5 and 8, because the frame number plus
        // the slot must divide by 3; a dt of 0.02 then counts as 0.06.
        if (m_updateSlot < 0) {
            m_updateSlot = g_nextUpdateSlot;
            g_nextUpdateSlot = (g_nextUpdateSlot + 1) % 3;
        }
        if ((FrameNumber() + m_updateSlot) % 3 != 0) return;
        dt *= 3.0f;
    }

    const Vec3d before = m_body->GetPosition();
    const Quaternion beforeRotation = m_body->GetOrientation();
    // The state before the step is kept for two reasons: a body that is already broken must not be
    // stepped, and one that breaks during the step can be put back where it was.
    const bool brokenBefore = HasNaN(before, beforeRotation);
    if (!brokenBefore) m_body->Step(dt);
    const Vec3d after = m_body->GetPosition();
    const Quaternion afterRotation = m_body->GetOrientation();

    if (brokenBefore) {
        RepairBrokenTransformation();
        if (IsDeleted()) return;
    } else if (HasNaN(after, afterRotation)) {
        LogError("Transformation of %s [%i] UID#%i : previousTransformIsGood, newTransformIsNotGood\n",
                 GetNameText(), GetSerial(), static_cast<int>(GetObjectUniqID()));
        if (m_collidedThisUpdate)
            LogError("By the way, %s [%i] UID#%i received collision this Update()\n", GetNameText(),
                     GetSerial(), static_cast<int>(GetObjectUniqID()));
        // Body and mesh go back to the last good place, so the hull loses one step of movement but
        // stays in the world.
        PlaceBodyAndMesh(before, beforeRotation);
    }
    m_collidedThisUpdate = 0;
    // After a repair the copies taken above still hold NaN, so the body has to be asked again;
    // recording the old copies would pass the NaN on to the mesh.
    if (brokenBefore || HasNaN(after, afterRotation)) {
        RecordPendingMove(m_body->GetPosition(), m_body->GetOrientation());
    } else {
        RecordPendingMove(after, afterRotation);
    }
}

void BaseCarcass::PlaceBodyAndMesh(const Vec3d& position, const Quaternion& rotation) {
    NotePlacement();
    m_body->Place(position, rotation);
    if (m_mesh) {
        m_mesh->SetPosition(position.ToFloat());
        m_mesh->SetRotation(rotation);
    }
}

// No good place is known here, so the hull goes to the origin without rotation and then looks for
// room along the z axis. If no step is free the hull is deleted, so the caller must ask IsDeleted
// before using it further.
void BaseCarcass::RepairBrokenTransformation() {
    PlaceBodyAndMesh({}, Quaternion::Identity);
    const Vec3 placed = m_body->GetPosition().ToFloat();
    LogInfo("void BaseCarcass::Update(FLOAT dt) (corrected pos name='%s' pos=(%.2f, %.2f, %.2f))\n",
            GetNameText(), placed.x, placed.y, placed.z);
    if (IsPositionFree(Vec3::Zero)) return;
    Vec3 place;
    // The distance grows by one hull size a step: a hull of size 20 tries z = 20, 40, 60 and so
    // on.
    for (int32_t step = 1; step <= kFreePlaceSteps; ++step) {
        place = {0.0f, 0.0f, m_size * static_cast<float>(step)};
        if (IsPositionFree(place)) {
            PlaceBodyAndMesh(Vec3d::FromFloat(place), Quaternion::Identity);
            LogError(kMovedMessage.Text(), GetNameText(), 0.0, 0.0, 0.0);
            return;
        }
    }
    if (IsPositionFree(place)) return;
    LogError(kNoPlaceMessage.Text(), GetNameText(), 0.0, 0.0, 0.0);
    DeleteThis();
}

// Compares the stepped body with the mesh and stores the difference for ApplyPendingMove; nothing
// moves yet. A mesh at x = 10 with the body at 10.5 gives a displacement of 0.5. Differences
// within 0.0001 count as no move, which saves touching the mesh of a hull at rest.
void BaseCarcass::RecordPendingMove(const Vec3d& position, const Quaternion& body) {
    const Vec3 target = position.ToFloat();
    Vec3 meshPosition;
    if (m_mesh) {
        meshPosition = m_mesh->GetLocal().position;
    } else {
        LogError("The object %s has no mesh, but we try to get it's position\n", GetNameText());
    }
    if (!Vec3::NearlyEqual(meshPosition, target, kMoveTolerance)) {
        m_pendingDisplacement = target - meshPosition;
        m_pendingDisplacementFlag.Set(1);
    } else {
        m_pendingDisplacementFlag.Set(0);
    }
    const Quaternion mesh = m_mesh ? m_mesh->GetLocal().rotation : Quaternion::Identity;
    const bool turned =
        std::fabs(mesh.x - body.x) > kMoveTolerance || std::fabs(mesh.y - body.y) > kMoveTolerance ||
        std::fabs(mesh.z - body.z) > kMoveTolerance || std::fabs(mesh.w - body.w) > kMoveTolerance;
    if (turned) {
        // The turn still missing from the mesh: ApplyPendingMove multiplies the mesh's rotation by
        // it, the inverse cancels, and the body's rotation is left. Both places must keep this
        // order of factors.
        m_pendingRotation = Quaternion::Mul(Quaternion::Inverse(mesh), body);
        m_pendingRotationFlag.Set(1);
    } else {
        m_pendingRotationFlag.Set(0);
    }
}

// Collects the groups that hit the hull, each once, while someone watches it. A named hull notes
// only groups whose relation to it is 1; a hull without a display name notes each known attacker.
void BaseCarcass::RecordAttack(const CollisionInfo* hit) {
    if (m_attackWatchCount == 0 || !hit) return;
    WorldHooks& hooks = WorldHooks::Get();
    const InternedString attacker = hooks.GetAttackerGroup(hit->source);
    if (attacker.IsNull()) return;
    const String display = GetDisplayName();
    if (!display.IsEmpty() && hooks.GetRelation(InternedString(display.Text()), attacker) != 1) return;
    for (const InternedString& group : m_attackingGroups)
        if (group == attacker) return;
    m_attackingGroups.push_back(attacker);
}

// Gives the hit points left, 0 when the hull was destroyed. Explode may have deleted the hull by
// then, so callers must check before using it.
float BaseCarcass::ApplyDamage(float amount, int32_t kind, const Vec3& argument, const CollisionInfo* hit,
                               GameObject* pilot) {
    RecordAttack(hit);
    const float before = m_currentHitPoints.Get();
    const float full = m_hitPoints.Get();
    // Damage beyond what is left is cut off, so the value never goes below zero: 30 points on a
    // hull with 20 count as 20.
    if (amount > before) amount = before;
    if (before / full < 0.5f && hit && hit->hitNode && !m_explosionRunning) {
        // One more damage effect for every 5% step below half strength.
        const long a = std::lrint(before / full / 0.05f - 0.5f);
        // Both sides are numbered by 5% steps and compared. With 100 full points a hit from 48 to
        // 43 goes from step 9 to step 8 and adds an effect, one from 48 to 46 stays in step 9 and
        // adds none. However many steps a hit crosses, it adds one effect.
        const long b = std::lrint((before - amount) / full / 0.05f - 0.5f);
        if (a != b) SpawnHeavyDamageFX(kind, argument, hit);
    }
    if (m_invulnerable) amount = 0.0f;
    const float after = before - amount;
    m_currentHitPoints.Set(after);
    if (pilot) {
        // The pilot speaks only on the hit that crosses a threshold, not on each one below it.
        // With 100 full points, 95 to 85 gives the damage line; 95 to 45 crosses both and gives
        // only the graver one.
        if (before > full * 0.5f && after < full * 0.5f) {
            WorldHooks::Get().PlayPilotReplica(*pilot, kSpeechHit);
        } else if (before > full * 0.9f && after < full * 0.9f) {
            WorldHooks::Get().PlayPilotReplica(*pilot, kSpeechDamaged);
        }
    }
    if (after <= 0.0f) {
        m_currentHitPoints.Set(0.0f);
        Explode();
        return 0.0f;
    }
    return after;
}

// For damage without a real impact. A collision record is still built, so RecordAttack can learn
// the attacker from the source.
float BaseCarcass::ApplyDamageSimple(float amount, const Vec3& argument, GameObject* source) {
    CollisionInfo hit;
    hit.source = source;
    hit.hitHull = this;
    return ApplyDamage(amount, kCollisionDamageKind, argument, &hit, nullptr);
}

int BaseCarcass::SpawnHeavyDamageFX(int32_t, const Vec3& argument, const CollisionInfo* hit) {
    Vec3 local;
    if (!hit || !hit->GetLocalHitPoint(local)) return 0;
    return CreateParticleSystem(argument, local, "heavy_damage.pst", hit->hitNode, Transform::InheritFull)
               ? 1
               : 0;
}

// The parameters are kept under their lower-cased name and read again only when the script
// changes. They are loaded into a new object first, so a failed load leaves the former ones in
// place.
const CarcassExplosionParams* BaseCarcass::LoadExplosionParams() {
    String script = m_explosionScript.Get();
    script.MakeLower();
    if (script.IsEmpty()) return nullptr;
    if (!m_explosionParams || !m_explosionParamsName.Equals(script)) {
        auto params = std::make_unique<CarcassExplosionParams>();
        if (!params->Load(script.Text())) return nullptr;
        m_explosionParams = std::move(params);
        m_explosionParamsName = script;
    }
    return m_explosionParams.get();
}

// Starts the destruction once; the running flag turns later calls away, such as further damage to
// a burning hull. Without a script, with an "exp" script or without readable parameters the hull
// goes at once. With parameters it throws splinters, then either burns until UpdateExplosion ends
// it or goes at once too.
int BaseCarcass::Explode() {
    if (m_explosionRunning) return 0;
    m_explosionRunning = 1;
    if (!m_mesh) {
        if (!IsDeleted()) DeleteThis();
        return 0;
    }
    m_mesh->SetEnginePower(0.0f);
    String script = m_explosionScript.Get();
    script.MakeLower();
    if (script.IsEmpty()) {
        OnDestroyed();
        DeleteThis();
        return 0;
    }
    // Such a script names a single explosion, so it is played as it is, without the stages of a
    // parameter file.
    if (script.Length() >= 3 && std::string(script.Text()).compare(script.Length() - 3, 3, "exp") == 0) {
        CreateExplosion(script.Text(), GetPosition(), 0, 0, 0.0f, 0);
        OnDestroyed();
        DeleteThis();
        return 0;
    }
    if (!LoadExplosionParams()) {
        OnDestroyed();
        DeleteThis();
        return 0;
    }
    const CarcassExplosionParams& p = *m_explosionParams;
    if (!p.start_exp_name.IsEmpty()) {
        // A hull that goes on burning carries the explosion on its mesh. One that is removed right
        // away has it placed in the world instead, so that the effect does not depend on the mesh.
        if (p.HasFireStage()) {
            CreateExplosion(p.start_exp_name.Text(), Vec3::Zero, m_mesh, Transform::InheritFull, 0.0f, 1);
        } else {
            CreateExplosion(p.start_exp_name.Text(), GetPosition(), 0, 0, 0.0f, 0);
        }
    }
    if (p.start_splinter_mesh_count > 0)
        ThrowSplinters(p.start_splinter_mesh_count, p.start_splinter_max_trow_count,
                       p.start_splinter_life_time, p.start_splinter_mesh_name_suffix,
                       p.start_splinter_fire_part_sys_name, p.start_splinter_base_scale,
                       p.start_splinter_add_max_scale);
    if (p.HasFireStage()) {
        RandomKick();
        // With a fire time of 3 seconds and a random addition of 2, a draw of 0.5 gives 4 seconds.
        // The flames get the same time, so they last as long as the hull burns.
        m_explosionTimer = p.fire_time_lenght + p.fire_time_rand_time_add * RandomUnit();
        if (p.fire_flame_count != 0)
            CreateEffectByFile(p.fire_flame_efl_name.Text(), m_mesh, p.fire_flame_count, m_explosionTimer,
                               p.fire_flame_size);
    } else {
        OnDestroyed();
        DeleteThis();
    }
    return 1;
}

// Pushes the hull at a random point near its centre so that it starts to tumble. The push grows
// with the mass but is cut to a third above 10000: a mass of 9000 gives up to 4500 an axis, 12000
// up to 2000.
void BaseCarcass::RandomKick() {
    float mass = GetMass() * 0.5f;
    if (GetMass() > 10000.0f) mass /= 3.0f;
    const Vec3 point = RandomSpread() * (0.5f * m_size);
    const Vec3 impulse = RandomSpread() * mass;
    m_body->ApplyImpulseAtPosition(Vec3d::FromFloat(impulse), Vec3d::FromFloat(point));
}

// Counts the fire down and, when it ends, throws the last splinters, leaves the wreck, plays the
// final explosion and removes the hull. Removal has to come last, since the steps before it read
// the hull's position, speed and mass.
void BaseCarcass::UpdateExplosion(float dt) {
    m_explosionTimer -= dt;
    WorldHooks& hooks = WorldHooks::Get();
    if (!m_mothershipLoss && Is_A(kBigShipClassID)) {
        // Any big ship burning once the player has no mothership shows the loss; a mothership that burns
        // is still named by the fleet until it is gone, and counts as lost already.
        BaseCarcass* mothership = hooks.GetPlayerMothership();
        if (!mothership || mothership == this) {
            m_mothershipLoss = 1;
            hooks.ShowMothershipLoss(*this);
        }
    }
    if (m_explosionTimer > 0.0f || !m_explosionParams) return;
    const CarcassExplosionParams& p = *m_explosionParams;
    if (p.end_splinter_mesh_count > 0)
        ThrowSplinters(p.end_splinter_mesh_count, p.end_splinter_max_trow_count, p.end_splinter_max_life_time,
                       p.end_splinter_mesh_name_suffix, p.end_splinter_fire_part_sys_name,
                       p.end_splinter_base_scale, p.end_splinter_add_max_scale);
    MeshObject* wreck = LeaveWreck(p.end_trash_mesh_fire_efl_name, p.end_trash_mesh_fire_lenght,
                                   p.end_trash_mesh_fire_rand_time_add, p.end_trash_mesh_fire_flame_count,
                                   p.end_trash_mesh_fire_flame_size);
    if (!p.end_exp_name.IsEmpty()) {
        if (wreck) {
            CreateExplosion(p.end_exp_name.Text(), Vec3::Zero, wreck, Transform::InheritFull, 0.0f, 1);
        } else {
            CreateExplosion(p.end_exp_name.Text(), GetPosition(), 0, 0, 0.0f, 0);
        }
    }
    OnDestroyed();
    DeleteThis();
}

// The number thrown is random up to the maximum: a maximum of 10 and a draw of 0.57 give 5.
// meshCount must be above 0, as it divides the random number; the callers check this.
void BaseCarcass::ThrowSplinters(int32_t meshCount, int32_t maxThrowCount, float lifeTime,
                                 const String& suffix, const String& fireSystem, float baseScale,
                                 float addScale) {
    const int32_t count = static_cast<int32_t>(RandomUnit() * static_cast<float>(maxThrowCount));
    const Vec3 centre = GetPosition();
    const Vec3 velocity = GetBodyVelocity();
    const String garbage = WorldHooks::Get().Localize("#M_Name_Garbage");
    for (int32_t i = 0; i < count; ++i) {
        String name;
        // Picks one of the numbered meshes from 00 up to meshCount - 1, so "shard" and 3 give
        // "shard03". A missing file skips that splinter, and fewer than count then fly.
        name.Format("%s%02i", suffix.Text(), Random::Next() % meshCount);
        if (!MeshObject::FileExists(name.Text())) continue;
        const Vec3 position = centre + RandomSpread() * (0.4f * m_size);
        const Vec3 axis = RandomDirection();
        const Quaternion rotation = Quaternion::FromAxisAngle(axis, RandomUnit() * 6.2831855f);
        MeshObject* mesh = MakeWorldMesh(name.Text(), position, rotation);
        if (baseScale + addScale != 1.0f) {
            const float scale = baseScale + addScale * RandomUnit();
            mesh->SetScale({scale, scale, scale});
        }
        if (!fireSystem.IsEmpty())
            CreateParticleSystem(Vec3::AxisZ, Vec3::Zero, fireSystem.Text(), mesh, Transform::InheritFull);

        auto* splinter = new SpaceCarcass();
        splinter->SetName("Garbage");
        // The mesh, hit points and mass are set before InitInstance, which takes over the prepared
        // mesh and copies the hit points as the current ones. Position and orientation come
        // afterwards to bring the body to where the mesh already is.
        splinter->SetPreparedMesh(mesh);
        splinter->SetShortName(garbage.Text());
        splinter->SetShortDesc(garbage.Text());
        splinter->SetLongDesc(garbage.Text());
        splinter->SetEnabled(1, 1);
        splinter->SetHitPoints(5.0f);
        splinter->SetMass(20.0f);
        splinter->SetEPR(1.0f);
        splinter->InitInstance();
        splinter->SetPosition(position, 1);
        splinter->SetOrientation(rotation, 1);
        splinter->SetCollidable(0);
        // One second is the least, so with a lifeTime of 10 a splinter lasts between 1 and 11
        // seconds.
        splinter->SetLifeTime(1.0f + lifeTime * RandomUnit());

        const Vec3 d = DirectionOrRandom(centre, position);
        const float k = 2.0f * RandomUnit();
        // Point 0 gets the hull's own movement as well as the outward push, point 4 only the push;
        // the difference between the two makes the splinter turn.
        splinter->AddImpulseToPoint(velocity * 5.0f + d * (2.0f * k), 0);
        splinter->AddImpulseToPoint(d * (2.0f * k), 4);
        splinter->GetBody().SetDamping(0.1f);
    }
}

// Turns the destroyed mesh into drifting hulls of their own and returns the first piece's mesh, on
// which the caller hangs the final explosion. A missing mesh file is replaced by "NULL", which
// gives one short-lived piece to carry the fire.
MeshObject* BaseCarcass::LeaveWreck(const String& fireEffect, float fireLength, float randomAdd,
                                    int32_t flameCount, float flameSize) {
    String name = GetDestroyedMeshName();
    if (name.IsEmpty() || !MeshObject::FileExists(name.Text())) name = "NULL";
    const bool null = name.EqualsText("NULL");
    MeshObject* whole = MakeWorldMesh(name.Text(), GetPosition(), GetOrientation());
    // The world transform is needed right away, since the pieces below take their place from it.
    whole->UpdateWorldTransform();

    // The pieces: the wreck's first-level mesh parts, each taken into world space, or the wreck itself.
    std::vector<MeshObject*> pieces;
    if (SplitsWreck()) {
        for (int32_t i = 0; i < whole->GetChildCount(); ++i)
            if (whole->GetChild(i)->GetKind() == SceneNode::kKindMesh)
                pieces.push_back(static_cast<MeshObject*>(whole->GetChild(i)));
    }
    if (pieces.empty()) {
        pieces.push_back(whole);
    } else {
        for (MeshObject* piece : pieces) {
            // The placement is read before the piece changes its parent, then set again under the
            // world node. Otherwise its old offset within the wreck would be taken for a world
            // position. The emptied whole is tagged only after the pieces have left it.
            const Transform placed = piece->UpdateWorldTransform();
            if (SceneNode* world = WorldNode()) piece->AttachTo(world, Transform::InheritFull);
            piece->SetPosition(placed.position);
            piece->SetRotation(placed.rotation);
        }
        whole->SetTag(1);
    }

    const int32_t count = static_cast<int32_t>(pieces.size());
    // Limits the flames by letting only each step-th piece burn. With 12 pieces and 10 flames each
    // the step is 120 / 30 = 4, so pieces 0, 4 and 8 burn, 30 flames in all. With few flames the
    // step is 1 and each piece burns.
    const int32_t step = std::max(1, count * flameCount / 30);
    const Vec3 centre = GetPosition();
    const float mass = GetMass();
    const Vec3 momentum = GetBodyVelocity() * mass;
    const String garbage = WorldHooks::Get().Localize("#M_Name_Garbage");
    const String pieceName = String::Concat(GetName().ToString(), String("_garbage"));
    for (int32_t i = 0; i < count; ++i) {
        MeshObject* mesh = pieces[static_cast<size_t>(i)];
        const Vec3 position = mesh->GetLocal().position;
        const Quaternion rotation = mesh->GetLocal().rotation;
        auto* piece = new SpaceCarcass();
        piece->SetName(pieceName.Text());
        piece->SetPreparedMesh(mesh);
        piece->SetShortName(garbage.Text());
        piece->SetShortDesc(garbage.Text());
        piece->SetLongDesc(garbage.Text());
        piece->SetEnabled(1, 1);
        piece->SetHitPoints(m_hitPoints.Get() * 0.5f);
        // The mass is shared out equally: a hull of 1200 breaking into 4 pieces gives each 300.
        piece->SetMass(mass / static_cast<float>(count));
        piece->SetEPR(1.0f);
        piece->InitInstance();
        piece->SetPosition(position, 1);
        piece->SetOrientation(rotation, 1);
        const Vec3 d = DirectionOrRandom(centre, position);
        if (null) {
            piece->SetLifeTime(3.0f * fireLength);
            piece->AddImpulseToPoint(momentum * 0.33333334f, 0);
        } else {
            piece->AddImpulseToPoint(momentum, 0);
            const Vec3 at = RandomSpread() * (0.5f * piece->GetSize());
            piece->ApplyImpulseAtPosition(d * (0.6f * mass), at);
        }
        if (i % step == 0 && !fireEffect.IsEmpty() && flameCount != 0)
            CreateEffectByFile(fireEffect.Text(), mesh, flameCount, fireLength + randomAdd * RandomUnit(),
                               flameSize);
    }
    return pieces.front();
}

// Ellipses and particle systems become named children of the mesh, which RemoveEffects and
// SaveAttachedEffects can find again. Flashes and explosions return early without such a name, so
// they are neither saved nor removable. Gives 0 for an unknown kind or a hull without a mesh.
int BaseCarcass::AttachEffect(const char* kind, const char* effectName, const Vec3& position) {
    if (!m_mesh || !kind || !effectName) return 0;
    const String type(kind);
    SceneNode* node = nullptr;
    if (type.EqualsText("BOUNDELLIPSEFX")) {
        BoundEllipseFXProperties properties;
        BoundEllipseFXProperties::Load(properties, effectName);
        auto* ellipse = new BoundEllipseFX();
        const float radius = m_mesh->GetSubtreeBoundingSphere(SceneNode::kKindMesh).radius;
        BoundEllipseFX::Init(ellipse, properties, {radius, radius, radius});
        node = ellipse;
    } else if (type.EqualsText("PARTICLESYSTEM")) {
        node = CreateParticleSystem(Vec3::AxisZ, position, effectName, m_mesh, Transform::InheritFull);
        if (!node) return 0;
    } else if (type.EqualsText("FLASHFX")) {
        CreateFlashFX(GetPosition() + position, effectName, m_size * 0.5f);
        return 1;
    } else if (type.EqualsText("EXPLOSION")) {
        CreateExplosion(effectName, position, m_mesh, Transform::InheritFull, 0.0f, 1);
        return 1;
    } else {
        return 0;
    }
    String name;
    // The saved form is taken apart from this name, so kind must not contain '@'. The effect's own
    // name may, because the split is made at the first one after the prefix.
    name.Format("%s%s@%s", kScriptEffectPrefix, kind, effectName);
    node->SetName(name.Text());
    node->SetPosition(position);
    node->AttachTo(m_mesh, Transform::InheritFull);
    return 1;
}

// Removes the script effects whose node name contains the text anywhere, kind and prefix included,
// so a short text can match more than one effect. Gives 1 when at least one was removed. The list
// is gathered first, so the mesh is not changed while it is searched.
int BaseCarcass::RemoveEffects(const char* text) {
    if (!m_mesh || !text) return 0;
    std::vector<SceneNode*> effects;
    m_mesh->CollectByNamePrefix(kScriptEffectPrefix, effects);
    int removed = 0;
    for (SceneNode* effect : effects) {
        if (std::string(effect->GetName().Text()).find(text) == std::string::npos) continue;
        delete effect;
        removed = 1;
    }
    return removed;
}

// Stores for each effect its kind, name and offset, which is what AttachEffect needs to make it
// again. A hull without a mesh writes a count of 0, so the stream keeps its form.
int BaseCarcass::SaveAttachedEffects(OutputStream& stream) {
    std::vector<SceneNode*> effects;
    if (m_mesh) m_mesh->CollectByNamePrefix(kScriptEffectPrefix, effects);
    int result = WriteInt32(stream, static_cast<int32_t>(effects.size()));
    const size_t prefix = std::string(kScriptEffectPrefix).size();
    for (SceneNode* effect : effects) {
        // "@Script@" kind "@" name
        const std::string full = effect->GetName().Text();
        const size_t at = full.find('@', prefix);
        const std::string kind =
            full.substr(prefix, at == std::string::npos ? std::string::npos : at - prefix);
        const std::string name = at == std::string::npos ? std::string() : full.substr(at + 1);
        result &= String(kind.c_str()).WriteToStream(stream);
        result &= String(name.c_str()).WriteToStream(stream);
        result &= WriteVec3(stream, effect->GetLocal().position);
    }
    return result;
}

int BaseCarcass::LoadAttachedEffects(InputStream& stream) {
    int32_t count = 0;
    if (!ReadInt32(stream, count) || count < 0) return 0;
    // One by one: a count the stream cannot back ends at its first failed read.
    for (int32_t i = 0; i < count; ++i) {
        String kind;
        String name;
        Vec3 position;
        if (!kind.ReadFromStream(stream) || !name.ReadFromStream(stream) || !ReadVec3(stream, position))
            return 0;
        AttachEffect(kind.Text(), name.Text(), position);
    }
    return 1;
}

void BaseCarcass::LogBrokenTransformation(const char* verb) {
    const Vec3d p = m_body->GetPosition();
    const Quaternion q = m_body->GetOrientation();
    if (!HasNaN(p, q)) return;
    LogError(
        "Object %s [%i] UID#%i was %s with wrong transformation pos(%f %f %f) orientation(%f %f %f %f)\n",
        GetNameText(), GetSerial(), static_cast<int>(GetObjectUniqID()), verb, p.x, p.y, p.z, q.x, q.y, q.z,
        q.w);
}

// LoadState reads the fields in exactly this order, so a change here needs the same change there.
// Fields without a value are written too, as zeros or an empty name, to keep the positions fixed;
// only the shader's data depends on the flag before it.
int BaseCarcass::SaveState(OutputStream& stream) {
    int result = GameObject::SaveState(stream);
    result &= m_body->Save(stream);
    result &= m_escortDispatcher.SaveState(stream);
    result &= WriteVec3(stream, m_mesh ? GetPosition() : Vec3::Zero);
    result &= WriteQuaternion(stream, m_mesh ? GetOrientation() : Quaternion::Identity);
    result &= WriteVec3(stream, m_pendingDisplacement);
    result &= WriteQuaternion(stream, m_pendingRotation);
    for (float value : m_pendingExtra) result &= WriteFloat(stream, value);
    result &= WriteInt32(stream, m_pendingExtraInt);
    result &= WriteFloat(stream, m_explosionTimer);
    result &= WriteInt32(stream, m_explosionRunning);
    result &= (m_explosionParams ? m_explosionParamsName : String()).WriteToStream(stream);
    ShaderFX* shader = m_mesh ? FindShaderFX(*m_mesh) : nullptr;
    result &= WriteInt32(stream, shader ? 1 : 0);
    if (shader) result &= shader->SaveState(stream);
    result &= SaveAttachedEffects(stream);
    result &= WriteInt32(stream, static_cast<int32_t>(m_acceptMask));
    LogBrokenTransformation("saved");
    // Older saves have the watch count in this place. The marker is -1, a value that no count
    // takes, so LoadState can tell the two forms apart.
    result &= WriteInt32(stream, kFormMarker);
    result &= WriteInt32(stream, m_invulnerable);
    result &= WriteInt32(stream, m_attackWatchCount);
    result &= WriteInt32(stream, static_cast<int32_t>(m_attackingGroups.size()));
    for (const InternedString& group : m_attackingGroups) result &= group.ToString().WriteToStream(stream);
    return result;
}

// Does by hand what InitInstance does for a new hull, because that would give a new id and full
// hit points. The mesh name comes with the base state, so InitCarcass can only follow it.
int BaseCarcass::LoadState(InputStream& stream) {
    int result = GameObject::LoadState(stream);
    result = result && m_body->Load(stream);
    result = result && m_escortDispatcher.LoadState(stream);
    m_escortDispatcher.SetOwner(this);
    Vec3 position;
    Quaternion rotation;
    result = result && ReadVec3(stream, position) && ReadQuaternion(stream, rotation) &&
             ReadVec3(stream, m_pendingDisplacement) && ReadQuaternion(stream, m_pendingRotation);
    for (float& value : m_pendingExtra) result = result && ReadFloat(stream, value);
    result = result && ReadInt32(stream, m_pendingExtraInt);

    // The hull takes its mesh and place and restarts a destruction that was running whatever was read; a
    // failed read ends the load at the shader's flag.
    InitCarcass(m_meshName.Get().Text());
    SetPosition(position, 1);
    SetOrientation(rotation, 1);

    float timer = 0.0f;
    int32_t running = 0;
    String scriptName;
    const int explosionRead =
        ReadFloat(stream, timer) && ReadInt32(stream, running) && scriptName.ReadFromStream(stream);
    result = result && explosionRead;
    m_explosionTimer = timer;
    if (explosionRead && running && !scriptName.IsEmpty()) {
        // The parameters are loaded under their saved name, so Explode below finds them ready when
        // the hull's script still has that name.
        m_explosionParams.reset();
        auto params = std::make_unique<CarcassExplosionParams>();
        if (params->Load(scriptName.Text())) {
            m_explosionParams = std::move(params);
            m_explosionParamsName = scriptName;
        }
    }
    // The destruction starts again on the loaded hull.
    if (running) {
        // Explode turns away a hull whose flag is set, so the flag is cleared first. The fire then
        // starts over with a new time instead of going on from the saved one.
        m_explosionTimer = 0.0f;
        m_explosionRunning = 0;
        Explode();
    }
    int32_t shaderFlag = 0;
    result = result && ReadInt32(stream, shaderFlag);
    if (!result) return 0;
    if (shaderFlag == 1) {
        if (!m_mesh) return 0;
        auto* shader = new ShaderFX(m_mesh);
        if (!shader->LoadState(stream)) {
            delete shader;
            return 0;
        }
        m_mesh->AddFX(shader);
    }
    result = LoadAttachedEffects(stream);
    int32_t mask = 0;
    if (ReadInt32(stream, mask)) {
        m_acceptMask = static_cast<uint32_t>(mask);
    } else {
        result = 0;
    }
    // The sound is not saved. It is made anew here, after the mesh it hangs under.
    CreateWorkSound();
    LogBrokenTransformation("loaded");
    int32_t marker = 0;
    if (!ReadInt32(stream, marker)) return 0;
    if (marker == kFormMarker) {
        result = result && ReadInt32(stream, m_invulnerable) && ReadInt32(stream, m_attackWatchCount);
    } else {
        // The form written before the marker existed: the value is the watch count.
        m_attackWatchCount = marker;
    }
    int32_t count = 0;
    if (!ReadInt32(stream, count) || count < 0) return 0;
    m_attackingGroups.clear();
    for (int32_t i = 0; i < count; ++i) {
        String group;
        if (!group.ReadFromStream(stream)) return 0;
        m_attackingGroups.push_back(InternedString::FromString(group));
    }
    return result;
}

// The short form leaves out the body, position, effects and attackers. What it writes after the
// base state must match the order in MinimalLoadState.
int BaseCarcass::MinimalSaveState(OutputStream& stream) {
    // A hull kept out of space is stored repaired.
    m_currentHitPoints.Set(m_hitPoints.Get());
    int result = GameObject::MinimalSaveState(stream);
    result &= WriteInt32(stream, static_cast<int32_t>(m_acceptMask));
    LogBrokenTransformation("minimal saved");
    result &= WriteInt32(stream, m_enabled.Get());
    return result;
}

int BaseCarcass::MinimalLoadState(InputStream& stream) {
    int result = GameObject::MinimalLoadState(stream);
    int32_t mask = 0;
    if (ReadInt32(stream, mask)) {
        m_acceptMask = static_cast<uint32_t>(mask);
    } else {
        result = 0;
    }
    m_currentHitPoints.Set(m_hitPoints.Get());
    // The short form keeps no body: the body takes the stored mass, fitted modules' included, or a hull out
    // of a hangar would fly with its bare description's mass.
    SetMass(m_mass.Get());
    // A move left over from before would shift the mesh at the next ApplyPendingMove, so it is
    // dropped.
    m_pendingDisplacement = Vec3::Zero;
    m_pendingRotation = Quaternion::Identity;
    m_pendingDisplacementFlag.Set(0);
    m_pendingRotationFlag.Set(0);
    LogBrokenTransformation("minimal loaded");
    int32_t enabled = 0;
    if (!ReadInt32(stream, enabled)) return 0;
    // Forced, because the stored flag may already have this value, and the body, the collision
    // flag and the mesh effects still have to follow it.
    SetEnabled(enabled, 1);
    return result;
}
