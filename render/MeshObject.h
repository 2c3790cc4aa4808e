#pragma once
// The scene node of one ".imd" mesh under "DATA\OBJECT\": its sub-meshes (one shared geometry and material
// each), materials, reference points, bound and part spheres and bound ellipsoid, read by the chunk reader
// with the mesh as the visitor. Reference points become attached objects: MODULE points load another mesh as
// a child, FIRE points an engine trail and glow, FLARE points register flare lights with the scene's flare
// list. The mesh draws in LAYER_OBJECTS (or wherever its owner moves it), belongs to LAYER_ALLMESHOBJECTS,
// and answers the ray, sphere, volume and frustum questions of picking and collisions through its world
// bound volume, descending into mesh children (node kind 1) so a hull with its modules answers as one.
//
// A mesh whose file is missing or refused logs "Mesh file not loaded" and shows "empty_mesh" instead; it
// still works as a node. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/EngineList.h"
#include "core/SphereSet.h"
#include "core/String.h"
#include "render/Box3.h"
#include "render/ChunkVisitor.h"
#include "render/LayerObject.h"
#include "render/MeshFXList.h"
#include "render/SceneNode.h"

class InternedString;
class MeshEngineEffects;
class RefPoint;
class SubMesh;
class ViewFrustum;
struct MeshMaterialRecord;

class MeshObject : public SceneNode, public ChunkVisitor, public LayerObject, public MeshFXList {
public:
    // Loads "DATA\OBJECT\<name>.imd" (or "empty_mesh" in its place) and handles its reference points. Joins
    // LAYER_OBJECTS and LAYER_ALLMESHOBJECTS; node kind 1.
    explicit MeshObject(const char* name);
    ~MeshObject() override;

    // Scene node operations.
    // Flag 2: the local box; then the node's own shapes.
    void DebugDraw(int32_t flags, const Matrix4& matrix) override;
    // The cached world bound volume is stale after any change.
    void OnInvalidate(int32_t flags) override;
    // Reference point handlers; 1 for success, 0 for failure.
    virtual int32_t OnRF_Flare(RefPoint* point);
    virtual int32_t OnRF_Module(RefPoint* point);
    virtual int32_t OnRF_Fire(RefPoint* point);
    // Every point by its type; 1 only when each was handled.
    virtual int32_t ProcessRefPoints();

    // Chunk handlers of the reader.
    int32_t OnNodeInfo(VFSFile& body) override;
    int32_t OnVertices(VFSFile& body) override;
    int32_t OnMaterial(VFSFile& body) override;
    int32_t OnNodeIndex(VFSFile& body) override { return 1; }
    int32_t OnRefpoint(VFSFile& body) override;
    int32_t OnBounds(VFSFile& body) override;
    int32_t OnEllipsoid(VFSFile& body) override;

    // Layer operations: effects and spin in the second update pass; drawing.
    void Update2(float timeStep) override;
    void Render(float frameFraction) override;

    // Reads "DATA\OBJECT\<name>.imd" with the mesh as visitor; 0 when the file does not exist or was refused.
    int32_t LoadFile();
    // Whether "DATA\OBJECT\<name>.imd" exists.
    static int32_t FileExists(const char* name);

    // The first point whose full name is exactly the text (null counts as empty); null when none.
    RefPoint* FindRefPoint(const char* fullName);
    // The first point of the type; null when none.
    RefPoint* FindRefPointByType(const InternedString& type);
    // Places the mesh at the point as a static child of the parent and names it after the point; 1.
    static int32_t AttachAtRefPoint(MeshObject* mesh, RefPoint* point, SceneNode* parent);
    // Installs the visual effects' engine effects (not owned); null removes them.
    static void SetEngineEffects(MeshEngineEffects* effects);

    // Shows or hides the mesh with every mesh, bound ellipse, glow and trail on it.
    void SetEffectsEnabled(int32_t on);
    // Every glow's power (0..1); the trails run while the mesh is enabled and the power is above 0.2.
    void SetEnginePower(float power);
    // Starts or stops every trail; force also resets stopped trails and acts when nothing changes.
    void SetTrailsActive(int32_t on, int32_t force);
    // Loads glow properties by name and gives them to every glow; 1 when they loaded and each accepted.
    int32_t SetEngineFX(const char* name);
    // Initialises every glow with its pending properties and drops them; 1 when each had some and succeeded.
    int32_t InitEngineFX();
    // The segment colour of every trail.
    void SetRefPointEffectsState(uint32_t value);
    // Spinning meshes of kind 1 in the subtree, this one included; counted once.
    int32_t CountSpinningChildren();

    // Bounds and intersection queries. Distances are along the ray or motion as given; -1 means no hit.
    // The bound sphere and part spheres in world space, recomputed after the node moved.
    const SphereSet& GetWorldBoundingBox();
    // Nearest front-facing triangle of any sub-mesh (and of mesh children when recursing).
    float RayIntersectGeometry(const Vec3& origin, const Vec3& direction, int32_t recurse);
    // Nearest part sphere (radius times the factor); outMesh receives the mesh hit, null when none.
    float RayIntersectSpheres(const Vec3& origin, const Vec3& direction, int32_t recurse,
                              MeshObject** outMesh, float radiusFactor);
    // Where the moving volume's bound sphere, moving along the motion, first touches a part sphere of the
    // mesh or its mesh children. A limit above -1 keeps testing after the bound spheres miss.
    float RayIntersect(const SphereSet& moving, const Vec3& motion, MeshObject** outMesh, Vec3& outContact,
                       float limit);
    // The same for every sphere of the moving volume against every part sphere; 0 is returned at once.
    float RayIntersectDeep(const SphereSet& moving, const Vec3& motion, MeshObject** outMesh,
                           Vec3& outContact);
    // 1 when the world volume overlaps this mesh's or a mesh child's; the first overlapping pair's indices.
    int32_t VolumeIntersects(const SphereSet& volume, int32_t outPair[2], MeshObject** outMesh);
    // 1 when the two meshes, with their mesh children, overlap.
    int32_t Collides(MeshObject* other);
    // 1 when the world sphere overlaps the mesh or a mesh child.
    int32_t SphereIntersects(const Sphere& sphere);
    // Mode 0: any part in view; mode 1: wholly inside.
    int32_t IntersectsFrustum(const ViewFrustum& frustum, int32_t mode);
    // The local box from the sub-mesh geometries.
    void ResetSubMeshBounds();

    // State read by the scene root, the flare lights and the game.
    const String& GetMeshName() const { return m_meshName; }
    const String& GetAttachmentName() const { return m_attachmentName; }
    int32_t GetLoadResult() const { return m_loadResult; }
    int32_t GetSubMeshCount() const { return static_cast<int32_t>(m_subMeshes.size()); }
    SubMesh* GetSubMesh(int32_t i) const { return m_subMeshes[static_cast<size_t>(i)].get(); }
    int32_t GetMaterialCount() const { return m_materials.Count(); }
    MeshMaterialRecord* GetMaterial(int32_t i) { return m_materials.GetAt(i); }
    int32_t GetRefPointCount() const { return m_refPoints.Count(); }
    RefPoint* GetRefPoint(int32_t i) { return m_refPoints.GetAt(i); }
    int32_t GetEngineGlowCount() const { return m_engineGlows.Count(); }
    SceneNode* GetEngineGlow(int32_t i) { return m_engineGlows.GetAt(i); }
    int32_t GetTrailCount() const { return m_engineTrails.Count(); }
    SceneNode* GetTrail(int32_t i) { return m_engineTrails.GetAt(i); }
    int32_t AreTrailsActive() const { return m_trailsActive; }
    int32_t HasFlares() const { return m_hasFlares; }
    const Box3& GetLocalBox() const { return m_localBox; }
    int32_t IsLocalBoxValid() const { return m_localBoxValid; }
    const Box3& GetEllipsoid() const { return m_ellipsoid; }
    int32_t HasEllipsoid() const { return m_hasEllipsoid; }
    int32_t IsSpinning() const { return m_spin; }
    const Vec3& GetSpinRates() const { return m_spinRates; }
    void SetSpin(int32_t on, const Vec3& rates);

    // The process-wide show-bounds switch (the console variable gr_showmissbound): meshes without part
    // spheres draw their bound sphere.
    static int32_t s_showBounds;

    float m_opacity = 0.0f;
    int32_t m_enabled = 1;

private:
    // The children of kind 1 that are meshes.
    template <class Visit>
    void ForEachMeshChild(Visit visit);

    std::vector<std::unique_ptr<SubMesh>> m_subMeshes;
    Box3 m_localBox;
    int32_t m_localBoxValid = 0;
    Box3 m_ellipsoid;
    int32_t m_hasEllipsoid = 0;
    int32_t m_spin = 0;
    Vec3 m_spinRates;
    int32_t m_spinningChildren = -1;
    String m_meshName;
    String m_attachmentName;
    int32_t m_loadResult = 0;
    EngineListOf<MeshMaterialRecord> m_materials;
    int32_t m_subMeshCounter = 0;
    SphereSet m_worldBound;
    int32_t m_worldBoundValid = 0;
    int32_t m_hasFlares = 0;
    EngineListOf<RefPoint> m_refPoints;
    EngineListOf<SceneNode> m_engineGlows;
    EngineListOf<SceneNode> m_engineTrails;
    int32_t m_trailsActive = 0;
};
