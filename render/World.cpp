/*
 * Fills the scene with a sky and surroundings read from an environment file, and takes them down
 * again. InitWorld runs the host's start-up steps and then InitScene, which makes the camera
 * before it calls InitSky, because dust, flares and planets are attached to the active camera.
 * InitSky clears the old environment, reads the file into an EnvironmentDesc and builds from that.
 * What it adds is found again in three ways: lights by kind, sky box and stars by member pointer,
 * the rest by node name. The remaining code writes debug statistics and stores the environment's
 * name in saves.
 */
#include "render/World.h"

#include <algorithm>
#include <vector>

#include "core/FileName.h"
#include "core/INIFile.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/OptionList.h"
#include "core/Quaternion.h"
#include "core/Root.h"
#include "core/Seams.h"
#include "core/Stream.h"
#include "core/TextFile.h"
#include "core/VFS.h"
#include "render/Camera.h"
#include "render/CameraManager.h"
#include "render/Engine3D.h"
#include "render/EnvironmentDesc.h"
#include "render/LayerManager.h"
#include "render/LensFlare.h"
#include "render/Light.h"
#include "render/MeshManager.h"
#include "render/MeshObject.h"
#include "render/PixelFormat.h"
#include "render/RenderDevice.h"
#include "render/RenderGeometry.h"
#include "render/SkyBox.h"
#include "render/SkyStars.h"
#include "render/SmallRoutines.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "render/TuvSet.h"
#include "render/VertexBuffer.h"

World* g_World = nullptr;

namespace {

// The sun constants stretch a unit direction to the place of a node: CreateSun puts the light at
// 100 and the flare at 200 along the same line.
constexpr float kSkyBoxSize = 500.0f;
constexpr float kSunLightDistance = 100.0f;
constexpr float kLensFlareDistance = 200.0f;

// Shared by all worlds and null until SetHost is called, so each use tests it first. Only the
// pointer is kept: the host must outlive its use here or be removed with SetHost(nullptr).
WorldHost* g_worldHost = nullptr;
// Exists for its initialiser, which makes the Declare call during static initialisation. The
// lambda reads g_worldHost when it is called, so it sees a host installed later.
[[maybe_unused]] const bool kWorldSeamDeclared =
    Seams::Declare("World::SetHost", [] { return g_worldHost != nullptr; });

// Splits a colour packed as alpha, red, green, blue from the top byte down into shares of 1. For
// example 0xff804000 gives red 128/255 = 0.502, green 64/255 = 0.251, blue 0 and alpha 1.
RenderColor LightColor(uint32_t argb) {
    return {static_cast<float>((argb >> 16) & 0xff) / 255.0f, static_cast<float>((argb >> 8) & 0xff) / 255.0f,
            static_cast<float>(argb & 0xff) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
}

// Null while there is no engine; the callers then skip SetAmbient, and the colour is still kept in
// m_ambientColor.
RenderDevice* WorldDevice() {
    Engine3D* engine = Root::GetEngine3D();
    return engine ? engine->GetRenderDevice() : nullptr;
}

float FarPlane() {
    Engine3D* engine = Root::GetEngine3D();
    return engine ? engine->GetFarPlane() : 0.0f;
}

// Deletes the collected nodes, the last collected first, so that no node outlives a parent it was collected
// after (the collections are in pre-order).
void DeleteNodes(std::vector<SceneNode*>& nodes) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) delete *it;
    // ClearEnvironment passes the same vector to a second collection, so pointers to deleted nodes
    // must not stay in it.
    nodes.clear();
}

const char* TextureKindLabel(int32_t kind) {
    switch (kind) {
        case TextureResource::kSymbol:
            return "SYMBOLL";
        case TextureResource::kFont:
            return "FONT";
        default:
            return "DIFFUSE";
    }
}

// The mesh's group: its name up to its first "_#".
String MeshBaseName(const String& name) {
    // For "hull_#2" the mark is at 4 and the result is "hull"; a name without the mark is its own
    // group.
    const int32_t mark = name.FindText("_#");
    return mark < 0 ? name : name.Left(mark);
}

// Running totals of neighbouring meshes with one base name. An empty name means that no group has
// been started.
struct MeshGroup {
    String name;
    int32_t vertices = 0;
    int32_t indices = 0;
    int32_t faces = 0;
    int32_t size = 0;
};

void CloseMeshGroup(const MeshGroup& group) {
    // TraceStatistics closes the group before it starts a new one, so the first call comes with
    // the empty starting group and must print nothing.
    if (group.name.IsEmpty()) return;
    LogWriteDebug("(STAT): MESH:%s.IMD \t V=%i I=%i F=%4i SizeSum=%6i bytes\n", group.name.Text(),
                  group.vertices, group.indices, group.faces, group.size);
}

}  // namespace

void CollectNodesByKind(SceneNode* node, int32_t kind, std::vector<SceneNode*>& out) {
    if (!node) return;
    // The node goes in before its children, which is the order DeleteNodes relies on when it walks
    // backwards. The list is only appended to, never emptied here.
    if (node->GetKind() == kind) out.push_back(node);
    for (int32_t i = 0; i < node->GetChildCount(); ++i) CollectNodesByKind(node->GetChild(i), kind, out);
}

World::World() {
    // The scene root part is already built and the member pointers are null by their initialisers,
    // so the deletes in here do nothing on a new world.
    ClearEnvironment();
    if (SceneNode* worldNode = GetWorldNode()) ReleaseChildren(worldNode, 1);
    if (Camera* camera = GetActiveCamera()) ReleaseChildren(camera, 0);
}

World::~World() {
    m_environmentName = "";
    // ClearEnvironment does not touch the reflection map, so the held reference has to be given
    // back here.
    ReleaseReflectionMap();
    delete m_stars;
    m_stars = nullptr;
    // The sky box is attached to this scene, so it goes while the scene root part still exists;
    // that part's destructor runs after this body.
    delete m_skyBox;
    m_skyBox = nullptr;
}

SceneNode* World::GetCamera() const {
    return GetActiveCamera();
}

int32_t World::IsCameraActive() const {
    const Camera* camera = GetActiveCamera();
    return camera && camera->IsShown() ? 1 : 0;
}

void World::SetStars(SkyStars* stars) {
    // Setting the present sky again must do nothing, or the delete below would destroy the object
    // that is about to be kept. Null is accepted and just removes the stars.
    if (stars == m_stars) return;
    delete m_stars;
    m_stars = stars;
}

void World::SetHost(WorldHost* host) {
    g_worldHost = host;
}

void World::InitWorld() {
    LogInfo("InitWorld: Loading sound...\n");
    if (g_worldHost) g_worldHost->LoadSounds();
    LogInfo("InitWorld: loading sound ok\n");

    LogInfo("GUIInit\n");
    // A failed GUI start ends the start-up: no actions are bound and InitScene does not run, so
    // there is neither camera nor environment. Without a host the step is skipped and the scene is
    // still built.
    if (g_worldHost && !g_worldHost->InitGUI()) {
        LogError("GUIInit ERROR\n");
        return;
    }
    LogInfo("GUIInit OK\n");
    if (g_worldHost) g_worldHost->BindGlobalActions();
    LogInfo("RegisterActions OK\n");
    if (g_worldHost) g_worldHost->ApplyWindowMode();
    LogInfo("Root::GetMouseControl().ChangeFullscreen() OK\n");

    InitScene();
    LogInfo("InitScene() OK\n");
}

void World::InitScene() {
    // A first value, replaced by the file's base ambient in InitSky; it remains in force if the
    // start environment cannot be opened.
    m_ambientColor = 0x3f3f3f3f;
    if (RenderDevice* device = WorldDevice()) device->SetAmbient(m_ambientColor);
    m_backgroundColor = 0;

    Camera* camera = new Camera();
    camera->SetName("Game camera");
    camera->AttachTo(this, Transform::InheritFull);
    // Must come before InitSky, which attaches dust, flares and planets to whatever camera is
    // active at that moment.
    SetActiveCamera(camera);

    InitSky(kStartEnvironment);

    String startMesh;
    if (g_worldHost && g_worldHost->GetStartMesh(startMesh)) {
        MeshObject* mesh = new MeshObject(startMesh.Text());
        mesh->AttachTo(this, Transform::InheritPosition);
        ShowMesh(*mesh);
    }
}

void World::ShowMesh(MeshObject& mesh) {
    CameraManager* cameras = Root::GetCameraManager();
    if (!cameras) return;
    Sphere bound;
    mesh.GetWorldBoundingSphere(bound);
    // With a zero radius the eye would fall on the centre and there would be no viewing direction,
    // so 1 is used. A radius of 10 around the origin puts the eye at (16, 12, 24), about 31 units
    // away.
    const float radius = bound.radius > 0.0f ? bound.radius : 1.0f;
    // From in front, to the side and above, far enough for the whole bound to fit the view.
    const Vec3 eye = bound.centre + Vec3{1.6f, 1.2f, 2.4f} * radius;
    cameras->SetMotion(cameras->CreateDirectionMotion(bound.centre, eye), 0.0f);
}

void World::ReleaseReflectionMap() {
    if (!m_reflectionMap) return;
    // Set before Release, since the object may be gone once the reference is given back. With no
    // map held the method returns at once, so repeated calls do no harm.
    m_reflectionMap->m_releaseWhenUnreferenced = 1;
    m_reflectionMap->Release();
    m_reflectionMap = nullptr;
}

// Returns 1 once the file is open, even if single parts such as stars, flares or planets fail;
// those are left out. When the file cannot be opened the old environment is already gone, while
// fog, ambient colour and reflection map keep their former values.
int32_t World::InitSky(const char* name) {
    if (!name) name = "";
    // Environment names come from saves, scripts and the console: they name a file of the folder, no more.
    if (*name && !IsPlainFileName(name)) {
        // Refused before anything is cleared, so the present environment stays as it is.
        LogError("World::InitSky: refused environment name '%s'\n", name);
        return 0;
    }
    ClearEnvironment();
    // Stored after the clear, which empties this member; the argument must therefore not be the
    // member's own text. It is stored before the file is opened, so a later save carries the name
    // even if loading fails.
    m_environmentName = name;
    if (!*name) return 1;

    if (SceneNode* dust = g_worldHost ? g_worldHost->CreateSpaceDust() : nullptr) {
        // The name is how ClearEnvironment finds the dust again.
        dust->SetName(kEnvironmentItem);
        if (Camera* camera = GetActiveCamera()) dust->AttachTo(camera, Transform::InheritFull);
    }

    String path;
    path.Format("%s%s", kEnvironmentFolder, name);
    INIFile ini;
    if (!ini.Load(path.Text())) {
        LogError("World::InitSky: cant open %s\n", path.Text());
        return 0;
    }
    // A missing section is only logged: building goes on with what the description then holds.
    EnvironmentDesc desc;
    if (!ReadEnvironment(ini, desc))
        LogError("World::InitSky: %s has no [SKY_PARAMS] section\n", path.Text());

    if (!desc.starsFile.IsEmpty()) {
        String starsPath;
        starsPath.Format("%s%s", kEnvironmentFolder, desc.starsFile.Text());
        // A missing star file is passed over without a message, and the environment is built
        // without stars.
        if (VFS::Exists(starsPath.Text())) {
            m_stars = new SkyStars();
            if (m_stars->LoadFromFile(starsPath.Text(), desc.starsRadius)) {
                if (desc.starsRandomPoint >= 1) m_stars->AddRandomPointStars(desc.starsRandomPoint);
                if (desc.starsRandomPlain >= 1)
                    m_stars->AddRandomPlaneStars(desc.starsRandomPlain, desc.plainRandomSize);
            } else {
                // A sky that failed to load is dropped, so m_stars is either null or fully loaded.
                delete m_stars;
                m_stars = nullptr;
            }
        }
    }

    if (!desc.skyBoxName.IsEmpty()) {
        m_skyBox = new SkyBox(kSkyBoxSize);
        // Gets no environment name here; ClearEnvironment deletes it through m_skyBox.
        m_skyBox->AttachTo(this, Transform::InheritFull);
        m_skyBox->LoadTextures(desc.skyBoxName.Text());
    }

    const float farPlane = FarPlane();
    if (desc.fogOn) {
        // The file gives fog distances as shares of the far plane: 0.5 with a far plane of 8000
        // starts the fog at 4000. Without fog, fixed values replace those of the previous
        // environment.
        m_fogStart = desc.fogStart * farPlane;
        m_fogEnd = desc.fogEnd * farPlane;
        m_fogColor = desc.fogColor;
    } else {
        m_fogColor = 0xff808080;
        m_fogStart = -1.0f;
        m_fogEnd = 1.0f;
    }

    m_ambientColor = desc.baseAmbient;
    if (RenderDevice* device = WorldDevice()) device->SetAmbient(m_ambientColor);

    // Done even if the new environment names no map, so that the old one does not carry over; the
    // call to SetEnvironmentTexture below then passes null.
    ReleaseReflectionMap();
    if (!desc.reflectionMap.IsEmpty()) {
        const MainINI* settings = MainINI::Instance();
        if (TextureManager* textures = Root::GetTextureManager())
            m_reflectionMap = textures->GetTexture(desc.reflectionMap.Text(), 1, -1,
                                                   settings ? settings->TextureMipLevels : 1);
    }
    SetEnvironmentTexture(m_reflectionMap);

    for (int32_t i = 0; i < EnvironmentDesc::kSunCount; ++i)
        if (desc.suns[i].present) CreateSun(i + 1, desc.suns[i]);

    m_cloudColor = desc.cloudColor;

    for (const PlanetDesc& planet : desc.planets) CreatePlanet(planet);
    return 1;
}

// Only the direction of the sun's position places the nodes. Position (0, 300, 400) has length 500
// and gives (0, 0.6, 0.8), so the light stands at (0, 60, 80) and the flare at (0, 120, 160) from
// the camera. The light is turned to the opposite direction, back towards the origin.
void World::CreateSun(int32_t index, const SunDesc& sun) {
    const Vec3 direction = Vec3::Normalized(sun.position);
    LightRecord record;
    SetLightDefaults(record);
    record.type = Light::kDirectional;
    record.position = {sun.position.x, sun.position.y, sun.position.z};
    record.diffuse = LightColor(sun.diffuse);
    record.specular = LightColor(sun.specular);
    record.ambient = LightColor(sun.ambient);
    Light* light = new Light(record);
    light->SetPosition(direction * kSunLightDistance);
    Quaternion rotation;
    QuatFromForward(-direction, rotation);
    light->SetRotation(rotation);
    light->AttachTo(this, Transform::InheritPosition);
    light->m_excluded = 1;

    // The light is complete at this point; whatever goes wrong with the flare below leaves it in
    // place.
    if (sun.lensFlareFile.IsEmpty()) return;
    TextureManager* textures = Root::GetTextureManager();
    if (!textures) return;
    const String image = String::Concat(sun.lensFlareFile, String(".dds"));
    const String coordinates = String::Concat(sun.lensFlareFile, String(".tuv"));
    TuvSet* texture = textures->GetSymbollTextureWithCoords(image.Text(), coordinates.Text(), -1);
    // A texture set without a device texture counts as a failure too, and the reference just
    // obtained is then given back.
    if (!texture || !texture->GetDeviceTexture()) {
        LogError("World::InitSky: error load lenseffect: %s\n", sun.lensFlareFile.Text());
        if (texture) texture->Release();
        return;
    }
    LensFlare* flare = new LensFlare(texture, texture->GetRectCount());
    flare->SetName(kEnvironmentItem);
    if (Camera* camera = GetActiveCamera()) flare->AttachTo(camera, Transform::InheritPosition);
    // The qualified call runs SceneNode's own SetPosition, even if LensFlare declares one of that
    // name.
    flare->SceneNode::SetPosition(direction * kLensFlareDistance);
    if (sun.lensFlareScale != 1.0f) flare->ScaleSizes(sun.lensFlareScale, sun.lensFlareScale);
}

void World::CreatePlanet(const PlanetDesc& planet) {
    if (!planet.hasPosition) {
        // Only this planet is left out; InitSky goes on with the next.
        LogWarning("World::InitSky: not found position for planet %s:\n", planet.meshName.Text());
        return;
    }
    MeshObject* mesh = new MeshObject(planet.meshName.Text());
    mesh->SetName(kEnvironmentItem);
    // Following the camera's position, not its turning: the planet stays at the same place on the sky.
    if (Camera* camera = GetActiveCamera()) mesh->AttachTo(camera, Transform::InheritPosition);
    mesh->SetPosition(planet.position);
    // Turns the planet's forward axis back to the camera: one at (0, 0, 500) faces (0, 0, -1).
    mesh->SetRotation(Quaternion::FromDirection(-Vec3::Normalized(planet.position)));
    mesh->UpdateWorldTransform();

    LayerManager* layers = Root::GetLayerManager();
    if (!layers) return;
    Layer* far = layers->GetLayer(LAYER_FAROBJECTS);
    // The first planet finds no such layer and creates it; later ones share it.
    if (!far) far = layers->CreateLayer(LAYER_FAROBJECTS, nullptr, nullptr, 1, 1, 0);
    if (far) {
        // Removing first keeps the mesh from being listed twice. It is also taken out of
        // LAYER_OBJECTS below, so that it does not stand in both layers.
        far->RemoveObject(mesh);
        far->AddObject(mesh);
    }
    if (Layer* objects = layers->GetLayer(LAYER_OBJECTS)) objects->RemoveObject(mesh);
}

void World::ClearEnvironment() {
    m_environmentName = "";
    std::vector<SceneNode*> nodes;
    // Takes every light below this scene, including any that the environment did not add.
    CollectNodesByKind(this, kKindLight, nodes);
    DeleteNodes(nodes);
    delete m_skyBox;
    m_skyBox = nullptr;
    delete m_stars;
    m_stars = nullptr;
    // Collected only after the lights and the sky box are deleted, so the list cannot hold a node
    // that is already gone. Any node whose name starts with the prefix is taken.
    CollectByNamePrefix(kEnvironmentItem, nodes);
    DeleteNodes(nodes);
}

void World::ClearScene() {
    // First, while m_skyBox still points to a live node: the sky box hangs in the tree that the
    // base call clears.
    ClearEnvironment();
    SceneRoot::ClearScene();
}

void World::Update2(float timeStep) {
    if (g_worldHost) g_worldHost->UpdateGUI(timeStep);
    SceneRoot::Update2(timeStep);
    const MainINI* settings = MainINI::Instance();
    if (!settings || !settings->DebugMode || !g_worldHost) return;
    // Both start at 0, so a host that leaves them unset triggers nothing.
    int32_t trace = 0;
    int32_t report = 0;
    g_worldHost->ReadDebugKeys(trace, report);
    if (trace) TraceStatistics();
    if (report) WriteReport();
}

void World::TraceStatistics() {
    LogWriteDebug("(STAT): TextureManager:\n");
    LayerManager* layers = Root::GetLayerManager();
    int32_t textureTotal = 0;
    if (Layer* textureLayer = layers ? layers->GetLayer(LAYER_RES_TEXTURES) : nullptr) {
        for (int32_t i = 0; i < textureLayer->GetObjectCount(); ++i) {
            auto* texture = dynamic_cast<TextureResource*>(textureLayer->GetObjectAt(i));
            if (!texture) continue;
            const Texture* device = texture->GetDeviceTexture();
            const int32_t height = device ? device->GetHeight() : 0;
            const int32_t width = device ? device->GetWidth() : 0;
            const int32_t format = device ? device->GetFormat() : -1;
            // One surface of width by height, without further mip levels: 256 x 256 at 32 bits per
            // pixel gives 262144 bytes, logged as 256 Kb. A resource without a device texture is
            // listed with size 0.
            const int32_t bytes = device ? GetPixelFormatInfo(format).bitsPerPixel * width * height / 8 : 0;
            const char* formatName = device ? PixelFormatName(format) : nullptr;
            LogWriteDebug("(STAT): \t %4i x %4i %7s %21s RefCount=%3i   (%s)  (%i Kb or %i bytes)\n", height,
                          width, TextureKindLabel(texture->m_kind), formatName ? formatName : "",
                          texture->GetRefCount(), texture->m_name.Text(), bytes / 1024, bytes);
            textureTotal += bytes;
        }
    }
    LogWriteDebug("(STAT): ---------------------------\n(STAT): All textures size: %i Kb\n\n",
                  textureTotal / 1024);

    LogWriteDebug("(STAT): MeshManager:\n");
    int32_t meshTotal = 0;
    MeshGroup group;
    if (Layer* meshLayer = layers ? layers->GetLayer(LAYER_RES_MESHES) : nullptr) {
        for (int32_t i = 0; i < meshLayer->GetObjectCount(); ++i) {
            auto* mesh = dynamic_cast<MeshResource*>(meshLayer->GetObjectAt(i));
            if (!mesh) continue;
            const String base = MeshBaseName(mesh->m_name);
            // Totals cover runs of neighbours, so a base name that comes back after another one
            // gets a second line. With "hull_#1", "hull_#2", "dock", the hull line is written on
            // reaching "dock".
            if (base.Differs(group.name)) {
                CloseMeshGroup(group);
                group = MeshGroup();
                group.name = base;
            }
            const RenderGeometry* geometry = mesh->GetGeometry();
            const VertexBuffer* vertices = geometry ? geometry->GetVertexBuffer() : nullptr;
            const IndexBuffer* indices = geometry ? geometry->GetIndexBuffer() : nullptr;
            const int32_t vertexCount = vertices ? vertices->GetCount() : 0;
            const int32_t indexCount = indices ? indices->GetCount() : 0;
            const int32_t faces = indexCount / 3;
            // Vertex data, index data and 12 bytes for each entry of m_positions. 100 vertices of
            // 32 bytes, 300 indices of 2 bytes and 100 positions give 3200 + 600 + 1200 = 5000.
            const int32_t size = vertexCount * (vertices ? vertices->GetElementSize() : 0) +
                                 indexCount * (indices ? indices->GetElementSize() : 0) +
                                 12 * mesh->m_positions.Count();
            LogWriteDebug("(STAT): \t Vertex=(cnt=%6i) Index(cnt=%6i) Faces=%4i Size=%6i bytes (%s) \n",
                          vertexCount, indexCount, faces, size, mesh->m_name.Text());
            group.vertices += vertexCount;
            group.indices += indexCount;
            group.faces += faces;
            group.size += size;
            meshTotal += size;
        }
    }
    // The loop closes a group only when the name changes, so the last one is written here.
    CloseMeshGroup(group);
    LogWriteDebug("(STAT): ---------------------------\n(STAT): All meshes size: %i Kb\n\n",
                  meshTotal / 1024);
}

void World::WriteReport() {
    TextFile text;
    if (!text.Open("report.txt", kFileWrite)) return;
    text.WriteLine("World report file:\n\n");
    text.WriteLine("<Registered layers>");
    text.WriteLine("Layer:                Items:");
    if (LayerManager* layers = Root::GetLayerManager()) {
        for (int32_t id = 0; id < LAYER_NAMED_COUNT; ++id)
            if (Layer* layer = layers->GetLayer(id))
                text.WriteLine("%-22s %i", LayerManager::LayerName(id), layer->GetObjectCount());
    }
    text.WriteLine("\n<SoundManager>");
    text.WriteLine("Loaded sounds: %i", g_worldHost ? g_worldHost->CountSounds() : 0);
    // A negative count, from the host or for want of one, is reported as "<not loaded>"; 0 is an
    // ordinary count.
    const int32_t musics = g_worldHost ? g_worldHost->CountMusicStreams() : -1;
    if (musics >= 0)
        text.WriteLine("Loaded musics: %i", musics);
    else
        text.WriteLine("Loaded musics: <not loaded>");
    text.Close();
}

int32_t World::SaveEnvironmentToStream(OutputStream& stream) const {
    // Only the name is saved; loading builds the environment anew from its file.
    return m_environmentName.WriteToStream(stream);
}

int32_t World::LoadEnvironmentFromStream(InputStream& stream) {
    String name;
    if (!name.ReadFromStream(stream)) return 0;
    // Checked here as well as in InitSky, whose result is not used below: this is what makes a
    // refused name return 0. A file that cannot be opened still returns 1.
    if (!name.IsEmpty() && !IsPlainFileName(name.Text())) {
        LogError("LoadFromStream_Enviroment: refused environment name '%s'\n", name.Text());
        return 0;
    }
    InitSky(name.Text());
    LogInfo("LoadFromStream_Enviroment: result: Ok!\n");
    return 1;
}
