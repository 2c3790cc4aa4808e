/*
 * Builds the scene's root node with its world node and first camera, registers the layers the
 * scene is drawn and updated through, and supplies the callbacks that set the render device's
 * state around a layer's objects. The callbacks are plain functions, so they reach the root
 * through SceneRoot::Current(). LayerPart, an object in the root's own layer, passes that layer's
 * update, render and device events on to the root. Device state is shared between layers and often
 * left as set: several begin callbacks rely on a later callback to change it back. The active
 * camera drives the fade and the background, while an enabled alternate camera takes over
 * rendering.
 */
#include "render/SceneRoot.h"

#include <vector>

#include "core/MainINI.h"
#include "core/Matrix4.h"
#include "core/Root.h"
#include "core/TimeManager.h"
#include "render/Camera.h"
#include "render/Engine3D.h"
#include "render/FlareList.h"
#include "render/LayerManager.h"
#include "render/Light.h"
#include "render/MaterialTextureLayer.h"
#include "render/MeshObject.h"
#include "render/PlaneSymbol.h"
#include "render/RenderDevice.h"
#include "render/SubMesh.h"
#include "render/TextureManager.h"
#include "render/TuvSet.h"

namespace {

// Distance beyond the end of the fade in which a mesh keeps its visible mark at alpha 0. With a
// start of 800 and a length of 200, alpha reaches 0 at 1000 and the mark is dropped beyond 1100.
constexpr float kFadeTail = 100.0f;
constexpr int32_t kSceneRootDebugHoldTextures = 3;
constexpr float kCameraPitch = 0.08726646f;  // 5 degrees

Engine3D* SceneRootEngine() {
    return Root::GetEngine3D();
}

RenderDevice* SceneRootDevice() {
    Engine3D* engine = SceneRootEngine();
    return engine ? engine->GetRenderDevice() : nullptr;
}

float FrameFraction() {
    const TimeManager* time = Root::GetTimeManager();
    return time ? time->GetFraction() : 0.0f;
}

// Counted in Engine3D's render-state changes of the frame.
void CountStateChange() {
    if (Engine3D* engine = SceneRootEngine()) ++engine->m_stateChanges;
}

void SetBlendMode(int32_t mode) {
    if (Engine3D* engine = SceneRootEngine()) engine->SetBlendMode(mode);
}

void SetStage0Address(RenderDevice* device, int32_t mode) {
    device->SetAddressU(0, mode);
    device->SetAddressV(0, mode);
}

// Draws in list order. The count is read once, so entries added by a Draw wait for another pass,
// and a Draw must not shorten the list.
void DrawList(EngineListOf<SubMesh>& list) {
    const float t = FrameFraction();
    const int count = list.Count();
    for (int i = 0; i < count; ++i) list.GetAt(i)->Draw(t);
}

void SceneBegin() {
    if (RenderDevice* device = SceneRootDevice()) device->SetTexture(0, nullptr);
    if (SceneRoot* root = SceneRoot::Current()) root->MarkVisibleMeshes();
}

// With depth test and writes off, draw order alone decides which far object covers another. FarEnd
// leaves both off; ObjectsBegin turns them on. The lights disabled here stay off until FarEnd.
void FarBegin() {
    RenderDevice* device = SceneRootDevice();
    if (!device) return;
    SetBlendMode(1);
    device->SetLighting(1);
    CountStateChange();
    device->SetZEnable(0);
    CountStateChange();
    device->SetZWriteEnable(0);
    CountStateChange();
    device->SetFogEnable(0);
    if (SceneRoot* root = SceneRoot::Current()) root->GetLightManager().DisableAll();
}

void FarEnd() {
    SceneRoot* root = SceneRoot::Current();
    if (!root) return;
    // Drawn before EnableAll, so the transparent far parts get the same lighting as the rest of
    // the far layer.
    if (!root->GetFarTransparentList().IsEmpty()) DrawList(root->GetFarTransparentList());
    root->GetLightManager().EnableAll();
}

void ObjectsBegin() {
    SceneRoot* root = SceneRoot::Current();
    RenderDevice* device = SceneRootDevice();
    if (!root || !device) return;
    // Both lists start the object pass empty. FarEnd draws the far list without emptying it, so
    // its entries stay until this point.
    root->GetTransparentList().Clear();
    root->GetFarTransparentList().Clear();
    SetBlendMode(0);
    device->SetLighting(1);
    CountStateChange();
    device->SetZEnable(1);
    CountStateChange();
    device->SetZWriteEnable(1);
    CountStateChange();
    // A start of exactly -1 means the scene has no fog. Nothing is set then, and the fog switch
    // stays as earlier callbacks left it.
    if (root->m_fogStart != -1.0f) {
        device->SetFogVertexMode(kFogLinear);
        device->SetFogEnable(1);
        device->SetFogColor(root->m_fogColor);
        device->SetFogStart(root->m_fogStart);
        device->SetFogEnd(root->m_fogEnd);
    }
}

void ObjectsEnd() {
    SceneRoot* root = SceneRoot::Current();
    RenderDevice* device = SceneRootDevice();
    // An empty list returns before any state is touched, so fog enabled by ObjectsBegin is then
    // still on for whatever is drawn next.
    if (!root || !device || root->GetTransparentList().IsEmpty()) return;
    device->SetFogEnable(0);
    device->SetAlphaTestEnable(1);
    // A pixel with alpha 4 is rejected and one with 5 is drawn. Rejected pixels write no depth
    // either, so nearly clear areas do not hide what is drawn behind them later.
    device->SetAlphaRef(5);
    device->SetAlphaFunc(kCompareGreaterEqual);
    DrawList(root->GetTransparentList());
    device->SetAlphaTestEnable(0);
}

void LinesBegin() {
    RenderDevice* device = SceneRootDevice();
    if (!device) return;
    if (!DebugKeys::Hold[kSceneRootDebugHoldTextures]) device->SetTexture(0, nullptr);
    device->SetLighting(0);
    CountStateChange();
    SetBlendMode(1);
    // Replaces the world matrix left by the last object drawn, which would otherwise move the
    // lines.
    device->SetWorldMatrix(Matrix4());
}

void LinesEnd() {
    Engine3D* engine = SceneRootEngine();
    if (engine && engine->GetDebugLineEntryCount() >= 2) engine->DrawDebugLines();
}

}  // namespace

int32_t SceneRoot::s_drawnParticles = 0;

void SceneRoot::EffectsBegin() {
    // Reset ahead of the device test, so the count restarts even when there is no device.
    s_drawnParticles = 0;
    RenderDevice* device = SceneRootDevice();
    if (!device) return;
    device->SetFogEnable(0);
    device->SetLighting(0);
    CountStateChange();
    device->SetCullMode(kCullNone);
    // Matrix4() replaces both view and world matrix, so effect vertices have to arrive already in
    // view space. The engine needs no null test, because a device is only obtained from an engine.
    SceneRootEngine()->SetViewMatrix(Matrix4());
    device->SetWorldMatrix(Matrix4());
    SetStage0Address(device, kAddressClamp);
}

void SceneRoot::EffectsEnd() {
    RenderDevice* device = SceneRootDevice();
    if (!device) return;
    SceneRoot* root = SceneRoot::Current();
    // Without this reload the layers drawn afterwards would keep the Matrix4() view set by
    // EffectsBegin. Fog and lighting remain off.
    if (Camera* camera = root ? root->GetActiveCamera() : nullptr)
        SceneRootEngine()->SetViewMatrix(camera->GetViewMatrix());
    device->SetLighting(0);
    CountStateChange();
    device->SetCullMode(kCullCounterClockwise);
    SetStage0Address(device, kAddressWrap);
}

namespace {

void BackgroundBegin() {
    RenderDevice* device = SceneRootDevice();
    if (!device) return;
    // Background objects stay centred on the camera.
    Matrix4 world;
    SceneRoot* root = SceneRoot::Current();
    if (Camera* camera = root ? root->GetActiveCamera() : nullptr) {
        // Only the translation is taken, so turning the camera still sweeps the view across the
        // background. The interpolated matrix keeps it in step with the drawn frame: with the
        // camera at (10, 3, -5), a vertex at (1, 0, 0) lands at (11, 3, -5).
        const Matrix4& cameraMatrix = camera->GetInterpolatedWorldMatrix(FrameFraction());
        world.m[12] = cameraMatrix.m[12];
        world.m[13] = cameraMatrix.m[13];
        world.m[14] = cameraMatrix.m[14];
    }
    device->SetWorldMatrix(world);
    device->SetLighting(0);
    CountStateChange();
    SetBlendMode(0);
    // The background leaves no depth behind, so objects drawn after it are not hidden by it
    // however near its geometry lies.
    device->SetZWriteEnable(0);
    CountStateChange();
    SetStage0Address(device, kAddressClamp);
}

void BackgroundEnd() {
    RenderDevice* device = SceneRootDevice();
    if (!device) return;
    SetStage0Address(device, kAddressWrap);
    device->SetZWriteEnable(1);
    CountStateChange();
}

void TextureTransformBegin() {
    RenderDevice* device = SceneRootDevice();
    if (!device) return;
    device->SetLighting(0);
    CountStateChange();
    device->SetFogEnable(0);
    SetBlendMode(3);
    device->SetTextureTransformFlags(0, 2);
    // Colour becomes texture times the device's constant texture factor instead of the vertex
    // colour. The operation is set only if both arguments were accepted; otherwise the stage keeps
    // its earlier one.
    if (device->SetColorArg1(0, kTexArgTexture) && device->SetColorArg2(0, kTexArgTFactor))
        device->SetColorOp(0, kTexOpModulate);
    if (device->SetAlphaArg1(0, kTexArgTexture) && device->SetAlphaArg2(0, kTexArgCurrent))
        device->SetAlphaOp(0, kTexOpSelectArg1);
    SetStage0Address(device, kAddressClamp);
}

// Puts back the stage setup of texture times vertex colour and the wrap addressing. Blend mode,
// lighting and fog are not put back, so the next layer must set those it depends on.
void TextureTransformEnd() {
    RenderDevice* device = SceneRootDevice();
    if (!device) return;
    device->SetTextureTransformFlags(0, 0);
    if (device->SetColorArg1(0, kTexArgTexture) && device->SetColorArg2(0, kTexArgDiffuse))
        device->SetColorOp(0, kTexOpModulate);
    if (device->SetAlphaArg1(0, kTexArgTexture) && device->SetAlphaArg2(0, kTexArgCurrent))
        device->SetAlphaOp(0, kTexOpSelectArg1);
    SetStage0Address(device, kAddressWrap);
}

// This layer is registered without an end callback: among the callbacks here, MouseEnd is the one
// that sets the depth function back to less-or-equal. The alpha test drops 10 and passes 11.
void LensFlareBegin() {
    RenderDevice* device = SceneRootDevice();
    if (!device) return;
    device->SetLighting(0);
    CountStateChange();
    device->SetZWriteEnable(0);
    device->SetZEnable(0);
    device->SetZFunc(kCompareAlways);
    device->SetAlphaTestEnable(1);
    device->SetAlphaRef(10);
    device->SetAlphaFunc(kCompareGreater);
}

void MouseEnd() {
    RenderDevice* device = SceneRootDevice();
    if (!device) return;
    device->SetZWriteEnable(0);
    device->SetZEnable(1);
    device->SetZFunc(kCompareLessEqual);
    device->SetAlphaTestEnable(0);
}

// A layer of the id with the callbacks and flags; null without a layer manager.
Layer* RegisterLayer(int32_t id, int32_t render, int32_t update, int32_t gameTime,
                     LayerCallback begin = nullptr, LayerCallback end = nullptr,
                     int32_t renderWhenEmpty = -1) {
    LayerManager* layers = Root::GetLayerManager();
    Layer* layer = layers ? layers->CreateLayer(id, begin, end, render, update, gameTime) : nullptr;
    // The default of -1 keeps the value the layer was created with; 0 and 1 overwrite it.
    if (layer && renderWhenEmpty >= 0) layer->m_renderWhenEmpty = renderWhenEmpty;
    return layer;
}

}  // namespace

// The root's member of LAYER_ROOTSCENE: the layer passes reach the root through it.
class SceneRoot::LayerPart : public LayerObject {
public:
    explicit LayerPart(SceneRoot& root) : LayerObject(LAYER_ROOTSCENE), m_root(root) {}
    // Deleted with its layer, the root forgets it.
    ~LayerPart() override {
        // Clearing the pointer keeps the root's destructor from deleting the part a second time.
        if (m_root.m_layerPart == this) m_root.m_layerPart = nullptr;
    }

    void Update(float timeStep) override { m_root.Update(); }
    void Update2(float timeStep) override { m_root.Update2(timeStep); }
    void Update3(float timeStep) override { m_root.Update3(); }
    void OnDeviceLost() override { SetDeviceResourcesValid(0); }
    void OnDeviceReset() override {
        SetDeviceResourcesValid(1);
        m_root.OnDeviceReset();
    }
    void Render(float frameFraction) override { m_root.Render(frameFraction); }

private:
    // The part must not outlive the root; the root's destructor deletes it if its layer has not
    // done so already.
    SceneRoot& m_root;
};

// The root constructed last is the current one. Destroying a different root leaves this pointer
// alone.
SceneRoot* SceneRoot::s_current = nullptr;

SceneRoot::SceneRoot() : m_layerPart(new LayerPart(*this)) {
    SetBoundSphere(0.5f, Vec3::Zero);
    // A new node carries kOwnedByParent, so ReleaseChildren in the destructor deletes this one
    // along with the root.
    m_worldNode = new SceneNode();
    m_worldNode->AttachTo(this, Transform::InheritFull);
    RegisterLayers();
    s_current = this;

    Camera* camera = new Camera();
    camera->SetPosition({10.0f, 3.0f, -5.0f});
    camera->Pitch(kCameraPitch);
    camera->SetName("Camera 1");
    camera->AttachTo(this, Transform::InheritFull);
    SetActiveCamera(camera);

    m_flareList = new FlareList(this);
}

void SceneRoot::RegisterLayers() {
    RegisterLayer(LAYER_ROOTSCENE, 1, 1, 0, &SceneBegin);
    LayerManager* layers = Root::GetLayerManager();
    // The root's update and render calls arrive through this layer, so a second attempt creates it
    // if the lookup fails, though without SceneBegin. The layer part must exist by now, which is
    // why the constructor makes it in its initialiser list.
    Layer* rootLayer = layers ? layers->GetLayer(LAYER_ROOTSCENE) : nullptr;
    if (!rootLayer && layers) rootLayer = layers->CreateLayer(LAYER_ROOTSCENE, nullptr, nullptr, 1, 1, 0);
    if (rootLayer && m_layerPart) rootLayer->AddObject(m_layerPart);

    // The numbers after the id are the render, update and game-time flags: this layer is updated
    // but not drawn.
    RegisterLayer(LAYER_PROCTIMER, 0, 1, 0);
    m_cameraLayer = RegisterLayer(LAYER_CAMERA, 0, 1, 0);
    RegisterLayer(LAYER_FONEPLANES, 1, 1, 0, &BackgroundBegin, &BackgroundEnd);
    RegisterLayer(LAYER_FAROBJECTS, 1, 1, 0, &FarBegin, &FarEnd);
    m_objectsLayer = RegisterLayer(LAYER_OBJECTS, 1, 1, 1, &ObjectsBegin, &ObjectsEnd);
    RegisterLayer(LAYER_LINEOBJECTS, 1, 1, 0, &LinesBegin, &LinesEnd, 1);
    // Neither drawn nor updated: it serves as the list of meshes that MarkVisibleMeshes walks.
    m_allMeshesLayer = RegisterLayer(LAYER_ALLMESHOBJECTS, 0, 0, 0);
    RegisterLayer(LAYER_TEXTURETRASNFORM, 1, 1, 1, &TextureTransformBegin, &TextureTransformEnd);
    if (layers) {
        // A new particle layer: any earlier one goes with its objects.
        Layer* particles =
            new SortedLayer(layers, LAYER_PARTICLES, &SceneRoot::EffectsBegin, &SceneRoot::EffectsEnd);
        // RegisterLayer is bypassed because a SortedLayer is constructed directly, so the flags it
        // would have passed are written by hand.
        particles->m_renderFlag = 1;
        particles->m_updateFlag = 1;
        particles->m_gameTimeFlag = 1;
        particles->m_renderWhenEmpty = 0;
    }
    RegisterLayer(LAYER_LENSFLARE, 1, 1, 0, &LensFlareBegin, nullptr, 1);
    RegisterLayer(LAYER_FLATSYM, 1, 1, 0);
    RegisterLayer(LAYER_PLANESYM, 1, 1, 0);
    RegisterLayer(LAYER_MOUSE, 1, 1, 0, nullptr, &MouseEnd, 1);
}

SceneRoot::~SceneRoot() {
    m_destroying = 1;
    ReleaseChildren(this, 0);
    // The world node has just been deleted, and owned cameras with it, so the pointers are cleared
    // before the remaining steps can follow them.
    m_worldNode = nullptr;
    m_activeCamera = nullptr;
    m_alternateCamera = nullptr;
    if (m_objectsLayer) m_objectsLayer->DeleteAllObjects();
    delete m_flareList;
    m_lightManager.DeleteAllLights();
    m_transparent.Clear();
    m_farTransparent.Clear();
    // If the layer deleted the part first, the pointer is null and this does nothing.
    delete m_layerPart;
    if (m_environmentTexture) m_environmentTexture->Release();
    m_environmentTexture = nullptr;
    // Nodes deleted after this one must not reach a root that is gone.
    if (s_current == this) s_current = nullptr;
}

LayerObject* SceneRoot::GetLayerPart() const {
    return m_layerPart;
}

void SceneRoot::ClearScene() {
    // Deletes everything under the world node, owned or not. It has to come before the camera's
    // children are released: those the camera does not own move under the world node and would be
    // deleted too if the order were reversed.
    if (m_worldNode) ReleaseChildren(m_worldNode, 1);
    if (m_activeCamera) ReleaseChildren(m_activeCamera, 0);
}

int32_t SceneRoot::OnDeviceLost() {
    return 1;
}

int32_t SceneRoot::OnDeviceRestored() {
    // The ambient colour is device state that does not survive a device reset, so it is loaded
    // again from the root's copy.
    if (RenderDevice* device = SceneRootDevice()) device->SetAmbient(m_ambientColor);
    m_lightManager.MarkAllChanged();
    return 1;
}

void SceneRoot::SetActiveCamera(Camera* camera) {
    if (!camera) return;
    // Runs while m_activeCamera is still the old camera, so it is the old one whose debug flags
    // are cleared. It also switches the alternate camera off, even when the same camera is passed
    // again.
    ResetCameraSelection();
    if (m_activeCamera && m_activeCamera != camera) {
        // Objects that follow the camera move over to the new one.
        std::vector<SceneNode*> children;
        // The children are copied first because AttachTo takes each one out of the old camera's
        // list. Moving A from A, B, C while indexing would put B at 0, and index 1 would then skip
        // to C.
        for (int32_t i = 0; i < m_activeCamera->GetChildCount(); ++i)
            children.push_back(m_activeCamera->GetChild(i));
        for (SceneNode* child : children) child->AttachTo(camera, child->GetInheritMode());
        camera->Invalidate(kInvalidateMoved);
    }
    m_activeCamera = camera;
}

// Only the switch goes off; the alternate camera's pointer is kept. The result is always 0.
int32_t SceneRoot::ResetCameraSelection() {
    m_alternateCameraEnabled = 0;
    if (m_activeCamera) {
        m_activeCamera->SetDebugFlags(0);
        m_activeCamera->Invalidate(kInvalidateMoved);
    }
    return 0;
}

// An enabled alternate that is null falls back to the active camera. The result can still be null,
// so callers test it.
Camera* SceneRoot::GetCameraInUse() const {
    return m_alternateCameraEnabled && m_alternateCamera ? m_alternateCamera : m_activeCamera;
}

void SceneRoot::SetAlternateCamera(Camera* camera, int32_t enabled) {
    m_alternateCamera = camera;
    m_alternateCameraEnabled = enabled;
}

// Reports the active camera even while the alternate one is in use. On a 0 result, out is left
// untouched.
int32_t SceneRoot::GetActiveCameraPosition(Vec3& out) const {
    if (!m_activeCamera) return 0;
    out = m_activeCamera->GetWorldPosition();
    return 1;
}

// The position written is local to the camera's parent, whereas GetActiveCameraPosition returns a
// world position.
void SceneRoot::SetActiveCameraPosition(const Vec3& position) {
    if (m_activeCamera) m_activeCamera->SetPosition(position);
}

void SceneRoot::SetEnvironmentTexture(TextureResource* texture) {
    // The new reference is taken before the old one is dropped, so passing the texture already
    // held cannot release its last reference in between. Null just clears the setting.
    if (texture) texture->AddRef();
    if (m_environmentTexture) m_environmentTexture->Release();
    m_environmentTexture = texture;
}

void SceneRoot::MarkVisibleMeshes() {
    if (!m_allMeshesLayer || !m_activeCamera) return;
    const MainINI* settings = MainINI::Instance();
    const float start = settings ? settings->ZTranspar : 800.0f;
    const float length = settings ? settings->ZTransparLenght : 200.0f;
    const Vec3 camera = m_activeCamera->GetWorldPosition();
    LayerIterator walk(m_allMeshesLayer);
    while (LayerObject* object = walk.Next()) {
        auto* mesh = dynamic_cast<MeshObject*>(object);
        if (!mesh) continue;
        const float d = Vec3::Length(mesh->GetWorldPosition() - camera);
        // Past the tail the mesh loses its mark and its layers keep the alpha they last had; it is
        // written again once the mesh comes back within range.
        if (d > start + length + kFadeTail) {
            mesh->SetVisibleMark(0);
            continue;
        }
        mesh->SetVisibleMark(1);
        float alpha = 1.0f;
        if (d > start + length) {
            alpha = 0.0f;
        } else if (d > start) {
            // With a start of 800 and a length of 200, a mesh at 900 gets 1 - 100 / 200 = 0.5. A
            // length of 0 never reaches this division, because any distance beyond the start has
            // already taken the branch above.
            alpha = 1.0f - (d - start) / length;
        }
        for (int32_t i = 0; i < mesh->GetSubMeshCount(); ++i)
            if (MaterialTextureLayer* layer = mesh->GetSubMesh(i)->m_textureLayer) layer->m_alpha = alpha;
    }
}

// Starts the update for every node under the root that changed, fixing the previous transforms
// that drawing interpolates from. A node outside this tree is not reached.
void SceneRoot::Update() {
    BeginUpdate();
}

// A view offset lasts until the next call, which resets it to zero. The zero Translate leaves the
// camera where it is and serves only to invalidate it.
void SceneRoot::Update2(float timeStep) {
    Engine3D* engine = SceneRootEngine();
    if (!engine || !engine->IsViewOffsetEnabled()) return;
    engine->SetViewOffset(Vec3::Zero, 0);
    // The view matrix is loaded again without the offset.
    if (Camera* camera = GetCameraInUse()) camera->Translate(Vec3::Zero);
}

void SceneRoot::Update3() {
    if (!m_lightManager.m_changed) return;
    // Cleared first: an eviction during the assignment raises it again for the next update.
    m_lightManager.m_changed = 0;
    const Engine3D* engine = SceneRootEngine();
    // With a limit of 8, nine enabled lights compete by weight, while eight simply take free
    // slots. The weights must be computed before the slots are assigned from them.
    if (engine && engine->m_usedLightLimit < m_lightManager.m_enabledCount) {
        m_lightManager.ComputeWeights();
        m_lightManager.AssignSlotsByWeight();
    } else {
        m_lightManager.AssignFreeSlots();
    }
}

void SceneRoot::OnDeviceReset() {
    if (RenderDevice* device = SceneRootDevice()) device->SetAmbient(m_ambientColor);
    // Drops the camera's cached world values so that they are computed afresh after the reset.
    if (Camera* camera = GetCameraInUse()) camera->Invalidate(kInvalidateMoved);
}

void SceneRoot::Render(float frameFraction) {
    if (Camera* camera = GetCameraInUse()) camera->Render(frameFraction);
    DrawDebug(frameFraction);
}

PlaneSymbol* CreateTextPlaneSymbol(TuvSet* font, const char* text, float x, float y) {
    if (font) {
        // The caller's own reference stays with the caller, as the symbol's use of the font is
        // counted separately. The fallback font gets no extra reference here, and without a
        // texture manager the font stays null.
        font->AddRef();
    } else if (TextureManager* textures = Root::GetTextureManager()) {
        font = textures->GetFontTexture("system");
    }
    auto* symbol = new PlaneSymbol();
    symbol->SetSingleImage(font);
    symbol->SetText(text, 32, 1);
    symbol->SetPosition(-1, x, y);
    symbol->SetVisibleMark(1);
    return symbol;
}
