/*
 * Builds a mesh node from its file, hangs child meshes, flares and engine effects on its reference
 * points, spins it and passes its sub-meshes to drawing. The constructor does the whole load: the
 * file or a fallback mesh, the bound, then the reference points, where module points construct
 * further meshes recursively. Trails and glows found in the finished subtree are kept in two
 * lists, through which the enable, power and colour methods reach them by way of the installed
 * effects interface. Render draws opaque sub-meshes at once and puts transparent ones into a
 * sorted list of the scene root.
 */
#include "render/MeshObject.h"

#include <cfloat>
#include <cstring>

#include "core/Format.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Quaternion.h"
#include "core/Root.h"
#include "core/Seams.h"
#include "core/VFS.h"
#include "core/VFSFile.h"
#include "render/Camera.h"
#include "render/DebugShapes.h"
#include "render/FlareList.h"
#include "render/LayerManager.h"
#include "render/MaterialTextureLayer.h"
#include "render/MeshEngineEffects.h"
#include "render/MeshMaterialRecord.h"
#include "render/RefPoint.h"
#include "render/SceneRoot.h"
#include "render/SubMesh.h"

int32_t MeshObject::s_showBounds = 0;

namespace {

constexpr const char* kEmptyMesh = "empty_mesh";

// The names of the meshes whose construction is under way, outermost first: a module point naming one of
// them would load its own ancestors for ever. Names are compared as they are spelled: module points are upper
// case, so a mesh loaded under another spelling is met once more before its own spelling stops it.
std::vector<const String*>& LoadingChain() {
    // The entries point at the names inside the meshes under construction, so every push needs its
    // pop before the mesh can go away.
    static std::vector<const String*> chain;
    return chain;
}

bool IsOnLoadingChain(const String& name) {
    for (const String* loading : LoadingChain())
        if (loading->Equals(name)) return true;
    return false;
}

String ObjectPath(const char* name) {
    String path;
    path.Format("DATA\\OBJECT\\%s.imd", name ? name : "");
    return path;
}

// Every node of the subtree, the node itself included, whose kind is the given one, in pre-order.
template <class T>
void CollectByKind(SceneNode* node, int32_t kind, EngineListOf<T>& out) {
    // A node of the right kind but another class is left out, yet its children are still searched.
    if (node->GetKind() == kind) {
        if (T* typed = dynamic_cast<T*>(node)) out.Append(typed);
    }
    for (int32_t i = 0; i < node->GetChildCount(); ++i) CollectByKind(node->GetChild(i), kind, out);
}

MeshEngineEffects* g_engineEffects = nullptr;
[[maybe_unused]] const bool kMeshObjectSeamDeclared =
    Seams::Declare("MeshObject::SetEngineEffects", [] { return g_engineEffects != nullptr; });

void StopTrail(SceneNode* trail, int32_t reset) {
    if (g_engineEffects) g_engineEffects->StopTrail(*trail, reset);
}

}  // namespace

MeshObject::MeshObject(const char* name) : LayerObject(LAYER_OBJECTS) {
    if (LayerManager* layers = Root::GetLayerManager()) {
        // The layer of all meshes is made on demand by the first mesh that finds it absent.
        Layer* all = layers->GetLayer(LAYER_ALLMESHOBJECTS);
        if (!all) all = layers->CreateLayer(LAYER_ALLMESHOBJECTS, nullptr, nullptr, 0, 0, 0);
        if (all) all->AddObject(this);
    }
    SetKind(kKindMesh);
    // FLT_MAX marks a bound not yet given; if it is still there after loading, the radius is
    // worked out from the sub-meshes.
    SetBoundSphere(FLT_MAX, Vec3::Zero);
    m_meshName = name ? name : "";

    // The chain sees the name through a pointer: when it changes to the fallback's below, the
    // entry changes with it, so the fallback mesh is guarded too.
    LoadingChain().push_back(&m_meshName);
    m_loadResult = LoadFile();
    if (!m_loadResult) {
        LogError("Mesh file not loaded: \"%s\"\n", m_meshName.Text());
        // What the refused file gave before it failed stays; its reference points are not processed.
        m_meshName = kEmptyMesh;
        SetDebugFlags(GetDebugFlags() | kDebugSphere);
        // The result is not stored: m_loadResult stays 0 even when the fallback loads, which is
        // how OnRF_Module tells that a child's own file failed.
        LoadFile();
    }
    // Without "GBND" the bound reaches the farthest vertex (also for a fallback that could not be read, whose
    // bound would otherwise stay infinite).
    if (GetLocalBound().bound.radius == FLT_MAX) {
        float radius = 0.0f;
        for (auto& subMesh : m_subMeshes) {
            // The sphere is centred on the mesh origin, so the largest sub-mesh radius covers them
            // all: radii 3 and 5 give 5, and no sub-meshes give 0.
            subMesh->ComputeRadius();
            if (subMesh->m_radius > radius) radius = subMesh->m_radius;
        }
        SetBoundSphere(radius, Vec3::Zero);
    }
    if (m_loadResult) ProcessRefPoints();
    // Must come after ProcessRefPoints, because the child meshes that look at the chain are
    // constructed there.
    LoadingChain().pop_back();
    // -1 means not counted yet; CountSpinningChildren counts at its first call.
    m_spinningChildren = -1;
}

MeshObject::~MeshObject() {
    // Mesh effects put layers of their own on the sub-meshes and take them back as they go.
    DeleteAllFX();
    m_materials.DeleteAll();
    // The flares were registered with this mesh as their owner, so they must leave the scene
    // root's list before the mesh is gone.
    if (m_hasFlares) {
        SceneRoot* root = SceneRoot::Current();
        if (FlareList* flares = root ? root->GetFlareList() : nullptr)
            FlareList::RemoveMeshFlares(flares, this);
    }
    m_subMeshes.clear();
    m_refPoints.DeleteAll();
    m_engineTrails.Clear();
    m_engineGlows.Clear();
    RemoveFromAllLayers();
}

int32_t MeshObject::FileExists(const char* name) {
    return VFS::Exists(ObjectPath(name).Text()) ? 1 : 0;
}

int32_t MeshObject::LoadFile() {
    // Opening fails quietly for a missing file: no separate look-up first.
    VFSFile file;
    if (!file.Open(ObjectPath(m_meshName.Text()).Text(), kFileRead)) return 0;
    // Reset only once the file is open, so a missing file changes nothing.
    m_materials.DeleteAll();
    m_subMeshCounter = 0;
    return ReadChunkFile(file, *this);
}

RefPoint* MeshObject::FindRefPoint(const char* fullName) {
    // A null name is looked up as the empty one; of several points with the same name the first is
    // returned.
    const char* wanted = fullName ? fullName : "";
    for (int32_t i = 0; i < m_refPoints.Count(); ++i) {
        RefPoint* point = m_refPoints.GetAt(i);
        if (point->GetFullName().EqualsText(wanted)) return point;
    }
    return nullptr;
}

RefPoint* MeshObject::FindRefPointByType(const InternedString& type) {
    for (int32_t i = 0; i < m_refPoints.Count(); ++i) {
        RefPoint* point = m_refPoints.GetAt(i);
        if (point->m_type == type) return point;
    }
    return nullptr;
}

int32_t MeshObject::AttachAtRefPoint(MeshObject* mesh, RefPoint* point, SceneNode* parent) {
    // The point's transform becomes the mesh's own transform below the parent, so the parent
    // should be the node in whose space the point lies.
    const Transform t = point->GetTransform();
    mesh->SetPosition(t.position);
    mesh->SetRotation(t.rotation);
    mesh->SetScale(t.scale);
    mesh->Invalidate(kInvalidateMoved);
    mesh->AttachTo(parent, Transform::InheritFull);
    SceneNode::SetStaticRecursive(mesh);
    mesh->m_attachmentName = point->GetFullName();
    return 1;
}

int32_t MeshObject::ProcessRefPoints() {
    int32_t result = 1;
    for (int32_t i = 0; i < m_refPoints.Count(); ++i) {
        RefPoint* point = m_refPoints.GetAt(i);
        // A type without a branch below counts as handled. An unknown type or a failed handler
        // makes the result 0, but the remaining points are still processed.
        int32_t handled = 1;
        if (point->m_type == RefPointType::Get(RefPointType::FLARE)) {
            handled = OnRF_Flare(point);
        } else if (point->m_type == RefPointType::Get(RefPointType::MODULE)) {
            handled = OnRF_Module(point);
        } else if (point->m_type == RefPointType::Get(RefPointType::FIRE)) {
            handled = OnRF_Fire(point);
        } else if (point->m_type == RefPointType::Get(RefPointType::UNKNOWN)) {
            LogWarning("MeshObject::ProcessRefPoints: RefPoint(%s) in mesh(%s) is unknown type\n",
                       point->GetFullName().Text(), m_meshName.Text());
            result = 0;
        }
        if (!handled) {
            LogError("MeshObject::ProcessRefPoints: while processing RefPoint(%s) in mesh(%s)\n",
                     point->GetFullName().Text(), m_meshName.Text());
            result = 0;
        }
    }
    m_engineGlows.Clear();
    m_engineTrails.Clear();
    // Collected only now that child meshes and FIRE effects are attached. The search goes down
    // into the child meshes, so the outer mesh also drives the trails and glows of its modules.
    CollectByKind(this, kKindEngineEffect, m_engineGlows);
    CollectByKind(this, kKindEngineTrail, m_engineTrails);
    for (int32_t i = 0; i < m_engineTrails.Count(); ++i) StopTrail(m_engineTrails.GetAt(i), 1);
    // Set before the power call: at power 0 the wanted state then equals the current one, and only
    // the glows are touched.
    m_trailsActive = 0;
    SetEnginePower(0.0f);
    return result;
}

int32_t MeshObject::OnRF_Flare(RefPoint* point) {
    // Set even when there is no flare list yet; the destructor looks for the list again.
    m_hasFlares = 1;
    SceneRoot* root = SceneRoot::Current();
    FlareList* flares = root ? root->GetFlareList() : nullptr;
    return flares ? FlareList::AddFlare(flares, point, this) : 1;
}

int32_t MeshObject::OnRF_Module(RefPoint* point) {
    String name = point->m_name;
    int32_t spin = 0;
    Vec3 rates;
    const int32_t rotate = name.FindText("ROTATE");
    if (rotate >= 0) {
        spin = 1;
        // For "FAN ROTATE ..." the word is found at 4, the numbers start at 4 + 6 = 10, and the
        // mesh name is cut to "FAN".
        const char* numbers = name.Text() + rotate + 6;
        float values[3] = {0.0f, 0.0f, 0.0f};
        for (float& value : values) {
            int consumed = 0;
            const float read = ScanFloat(numbers, &consumed);
            // Rates that are not given stay 0, so a single number turns the mesh about x only.
            if (consumed == 0) break;
            value = read;
            numbers += consumed;
        }
        // From degrees to radians: 90 becomes about 1.5708 per unit of time step.
        rates = {values[0] * 0.017453292f, values[1] * 0.017453292f, values[2] * 0.017453292f};
        name = name.Left(rotate);
        name.Trim(' ');
    }
    if (name.Equals(m_meshName)) {
        LogError("MeshObject::OnRF_Module: in mesh(%s) LOOP REFERENCES!\n", m_meshName.Text());
        return 0;
    }
    String path;
    path.Format("DATA\\OBJECT\\%s.IMD", name.Text());
    if (!VFS::Exists(path.Text())) {
        LogError("MeshObject::OnRF_Module: while process RefPoint(%s), not found file(%s)\n",
                 point->GetFullName().Text(), path.Text());
        // The point still gets a visible child, the fallback mesh, unless that mesh is itself
        // being loaded.
        name = kEmptyMesh;
    }
    // Not only the mesh itself: any mesh still being built above it (files that include each other, the
    // fallback mesh naming a missing file) would recurse until the stack runs out.
    if (IsOnLoadingChain(name)) {
        LogError("MeshObject::OnRF_Module: in mesh(%s) LOOP REFERENCES!\n", m_meshName.Text());
        return 0;
    }
    auto* child = new MeshObject(name.Text());
    if (!child->GetLoadResult()) {
        // A child nobody owns would stay drawn at the origin.
        delete child;
        return 0;
    }
    if (spin) child->SetSpin(1, rates);
    return AttachAtRefPoint(child, point, this);
}

int32_t MeshObject::OnRF_Fire(RefPoint* point) {
    // Without an effects library the point counts as handled, so no error is logged.
    return g_engineEffects ? g_engineEffects->CreateFirePoint(*this, *point) : 1;
}

void MeshObject::SetEngineEffects(MeshEngineEffects* effects) {
    // The pointer is kept without ownership and shared by all meshes. It has to be installed
    // before meshes with FIRE points are built, since a point processed without it gets no
    // effects.
    g_engineEffects = effects;
}

void MeshObject::SetSpin(int32_t on, const Vec3& rates) {
    m_spin = on;
    m_spinRates = rates;
}

void MeshObject::SetEffectsEnabled(int32_t on) {
    m_enabled = on;
    EngineListOf<MeshObject> meshes;
    CollectByKind(this, kKindMesh, meshes);
    for (int32_t i = 0; i < meshes.Count(); ++i) meshes.GetAt(i)->m_enabled = on;
    EngineListOf<SceneNode> ellipses;
    CollectByKind(this, kKindBoundEllipse, ellipses);
    if (g_engineEffects) {
        for (int32_t i = 0; i < ellipses.Count(); ++i) g_engineEffects->SetEnabled(*ellipses.GetAt(i), on);
        for (int32_t i = 0; i < m_engineGlows.Count(); ++i)
            g_engineEffects->SetEnabled(*m_engineGlows.GetAt(i), on);
    }
    // Switching off is forced, so trails are stopped and reset even when they are already marked
    // inactive. Switching on is not forced and leaves running trails alone.
    SetTrailsActive(on, on ? 0 : 1);
}

void MeshObject::SetTrailsActive(int32_t on, int32_t force) {
    if (on == m_trailsActive && !force) return;
    for (int32_t i = 0; i < m_engineTrails.Count(); ++i) {
        SceneNode* trail = m_engineTrails.GetAt(i);
        if (on) {
            if (g_engineEffects) g_engineEffects->StartTrail(*trail);
        } else {
            // The force flag is also the reset flag: a forced stop drops the trail's strength, an
            // ordinary one does not.
            StopTrail(trail, force);
        }
    }
    m_trailsActive = on;
}

void MeshObject::SetEnginePower(float power) {
    if (g_engineEffects) {
        for (int32_t i = 0; i < m_engineGlows.Count(); ++i)
            g_engineEffects->SetGlowPower(*m_engineGlows.GetAt(i), power);
    }
    // Trails need an enabled mesh and more than 0.2: a power of 0.2 leaves them off, 0.3 starts
    // them. The glows above take the power in either case.
    const int32_t on = m_enabled && power > 0.2f ? 1 : 0;
    if (on != m_trailsActive) SetTrailsActive(on, 0);
}

int32_t MeshObject::SetEngineFX(const char* name) {
    return g_engineEffects ? g_engineEffects->SetGlowSettings(m_engineGlows, name) : 0;
}

int32_t MeshObject::InitEngineFX() {
    // With no library, having no glows to initialise counts as success.
    if (!g_engineEffects) return m_engineGlows.Count() == 0 ? 1 : 0;
    return g_engineEffects->InitGlows(m_engineGlows);
}

void MeshObject::SetRefPointEffectsState(uint32_t value) {
    if (!g_engineEffects) return;
    for (int32_t i = 0; i < m_engineTrails.Count(); ++i)
        g_engineEffects->SetTrailColor(*m_engineTrails.GetAt(i), value);
}

int32_t MeshObject::CountSpinningChildren() {
    // The first count is kept, so spins must be set and children attached before it is asked for.
    // The mesh itself is counted when it spins.
    if (m_spinningChildren >= 0) return m_spinningChildren;
    EngineListOf<MeshObject> meshes;
    CollectByKind(this, kKindMesh, meshes);
    int32_t count = 0;
    for (int32_t i = 0; i < meshes.Count(); ++i) count += meshes.GetAt(i)->m_spin ? 1 : 0;
    m_spinningChildren = count;
    return count;
}

void MeshObject::Update2(float timeStep) {
    // Comes before the spin test because a mesh that does not spin has effects to advance as well.
    UpdateFX(timeStep);
    if (!m_spin) return;
    Quaternion rotation = GetLocal().rotation;
    // The turns are applied in the order z, y, x; rotations do not commute, so another order would
    // change the motion. A rate of 1.5708 with a time step of 0.5 turns by about 0.785 radians.
    const float rates[3] = {m_spinRates.z, m_spinRates.y, m_spinRates.x};
    const Vec3 axes[3] = {Vec3::AxisZ, Vec3::AxisY, Vec3::AxisX};
    for (int32_t i = 0; i < 3; ++i) {
        if (rates[i] != 0.0f)
            Quaternion::MulInPlace(rotation, Quaternion::FromAxisAngle(axes[i], rates[i] * timeStep));
    }
    SetRotation(rotation);
}

void MeshObject::DebugDraw(int32_t flags, const Matrix4& matrix) {
    if (flags & kDebugBox) {
        if (!m_localBoxValid) ResetSubMeshBounds();
        DrawBox(m_localBox.Minimum(), m_localBox.Maximum(), 0xff9613ff, matrix);
        // The box is drawn here, so its bit is cleared before the base class gets the remaining
        // flags.
        flags &= ~kDebugBox;
    }
    SceneNode::DebugDraw(flags, matrix);
}

void MeshObject::OnInvalidate(int32_t flags) {
    // The flags are not looked at: any kind of invalidation makes the world bound stale.
    m_worldBoundValid = 0;
}

void MeshObject::Render(float frameFraction) {
    if (DebugKeys::Hold[1] || GetKind() != kKindMesh || !GetVisibleMark() || !m_enabled) return;
    DrawDebug(frameFraction);
    const Matrix4& world = GetInterpolatedWorldMatrix(frameFraction);
    if (s_showBounds && GetLocalBound().GetCount() == 0) {
        DrawSphere(world, GetLocalBound().bound, 0xffeb9d06, 20);
    }
    SceneRoot* root = SceneRoot::Current();
    Camera* camera = root ? root->GetCameraInUse() : nullptr;
    Vec3 eye;
    if (camera) {
        const Matrix4& view = camera->GetInterpolatedWorldMatrix(frameFraction);
        eye = {view.m[12], view.m[13], view.m[14]};
    }
    const Vec3 position{world.m[12], world.m[13], world.m[14]};
    // The squared distance sorts like the distance and saves the root: an offset of (3,0,4) gives
    // 25. It is measured to the mesh origin, so all sub-meshes of a mesh share one key.
    const float key = Vec3::LengthSquared(position - eye);
    LayerManager* layers = Root::GetLayerManager();
    const bool far = layers && IsInLayer(layers->GetLayer(LAYER_FAROBJECTS));
    for (auto& subMesh : m_subMeshes) {
        subMesh->m_sortKey = key;
        MaterialTextureLayer* layer = subMesh->m_textureLayer;
        // A sub-mesh without a layer counts as opaque.
        const bool transparent = layer && (layer->m_blendKind != 0 || layer->IsTransparent());
        // The sorted lists belong to the scene root, so without one even a transparent sub-mesh is
        // drawn at once.
        if (transparent && root) {
            subMesh->InsertSorted(far ? root->GetFarTransparentList() : root->GetTransparentList());
        } else {
            subMesh->Draw(frameFraction);
        }
    }
}
