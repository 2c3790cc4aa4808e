/*
 * Runs a scene root on an engine whose device records its commands, and checks layer setup,
 * distance fading, transparent drawing, light slots, fog, cameras, text symbols and teardown. The
 * fixture brings up the engine before the scene and takes the scene down first. Tests put meshes
 * and lights under the world node, then call a layer's begin or end callback or an update pass
 * directly instead of rendering a frame. What happened is read from object state and from the
 * recorded commands, which are cleared just before the step under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "core/MainINI.h"
#include "render/Camera.h"
#include "render/FlareList.h"
#include "render/Light.h"
#include "render/MaterialTextureLayer.h"
#include "render/MeshObject.h"
#include "render/PlaneSymbol.h"
#include "render/RenderDevice.h"
#include "render/SceneRoot.h"
#include "render/SubMesh.h"
#include "render/TuvSet.h"

namespace {

using Lines = std::vector<std::string>;

class SceneRootTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use the engine and camera without checking them.
        ASSERT_EQ(0, InitEngine());
        scene = std::make_unique<SceneRoot>();
        camera = scene->GetActiveCamera();
        ASSERT_NE(nullptr, camera);
    }
    void TearDown() override {
        // The scene goes first, while the device, the layers and the resource managers its nodes
        // use still exist; the base class then takes those down.
        scene.reset();
        SceneFixture::TearDown();
    }

    // A mesh under the world node at the position, with one sub-mesh of a three-vertex geometry and a
    // material without textures.
    MeshObject* AddMesh(const Vec3& position, float radius = 1.0f) {
        // The mesh object is created by name, so its file has to be on disk beforehand.
        WriteMesh("probe", Triangle());
        auto* mesh = new MeshObject("probe");
        mesh->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
        mesh->SetPosition(position);
        // Replaces the bound radius that came with the mesh by the one the test asks for.
        mesh->ChangeLocalBound().bound.radius = radius;
        return mesh;
    }

    // A directional light at the camera.
    Light* AddLight(float weightFactor) {
        LightRecord record;
        SetLightDefaults(record);
        auto* light = new Light(record);
        light->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
        light->SetPosition(camera->GetWorldPosition());
        // The lights made here are otherwise alike and stand at the same place, so this factor
        // decides which weighs more.
        light->m_weightFactor = weightFactor;
        return light;
    }

    // Calls one callback of a layer without drawing its objects. A failed ASSERT here ends the
    // helper, not the calling test.
    void RunCallback(int32_t layerId, bool begin) {
        Layer* layer = layers.GetLayer(layerId);
        ASSERT_NE(nullptr, layer);
        LayerCallback callback = begin ? layer->m_begin : layer->m_end;
        ASSERT_NE(nullptr, callback);
        callback();
    }

    std::unique_ptr<SceneRoot> scene;
    // Borrowed from the scene, which deletes it; not to be used after the scene is reset.
    Camera* camera = nullptr;
};

TEST_F(SceneRootTest, ConstructionRegistersTheRenderedLayersAndCamera1) {
    // The columns hold the expected flags of each layer, then whether it has a begin and an end
    // callback. A layer with whenEmpty set is rendered even without objects.
    const struct {
        int32_t id, render, update, gameTime, whenEmpty;
        bool begin, end;
    } table[] = {
        {LAYER_ROOTSCENE, 1, 1, 0, 0, true, false},       {LAYER_PROCTIMER, 0, 1, 0, 0, false, false},
        {LAYER_CAMERA, 0, 1, 0, 0, false, false},         {LAYER_FONEPLANES, 1, 1, 0, 0, true, true},
        {LAYER_FAROBJECTS, 1, 1, 0, 0, true, true},       {LAYER_OBJECTS, 1, 1, 1, 0, true, true},
        {LAYER_LINEOBJECTS, 1, 1, 0, 1, true, true},      {LAYER_ALLMESHOBJECTS, 0, 0, 0, 0, false, false},
        {LAYER_TEXTURETRASNFORM, 1, 1, 1, 0, true, true}, {LAYER_PARTICLES, 1, 1, 1, 0, true, true},
        {LAYER_LENSFLARE, 1, 1, 0, 1, true, false},       {LAYER_FLATSYM, 1, 1, 0, 0, false, false},
        {LAYER_PLANESYM, 1, 1, 0, 0, false, false},       {LAYER_MOUSE, 1, 1, 0, 1, false, true},
        {LAYER_LIGHT, 1, 1, 0, 0, false, false},
    };
    for (const auto& row : table) {
        const Layer* layer = layers.GetLayer(row.id);
        ASSERT_NE(nullptr, layer) << row.id;
        EXPECT_EQ(row.render, layer->m_renderFlag) << row.id;
        EXPECT_EQ(row.update, layer->m_updateFlag) << row.id;
        EXPECT_EQ(row.gameTime, layer->m_gameTimeFlag) << row.id;
        EXPECT_EQ(row.whenEmpty, layer->m_renderWhenEmpty) << row.id;
        EXPECT_EQ(row.begin, layer->m_begin != nullptr) << row.id;
        EXPECT_EQ(row.end, layer->m_end != nullptr) << row.id;
    }
    EXPECT_NE(nullptr, dynamic_cast<SortedLayer*>(layers.GetLayer(LAYER_PARTICLES)));
    EXPECT_EQ(nullptr, layers.GetLayer(LAYER_MAPMANAGER));  // the game registers it
    EXPECT_EQ(scene->GetLayerPart(), layers.GetLayer(LAYER_ROOTSCENE)->GetObjectAt(0));
    EXPECT_EQ(1, scene->GetFlareList()->IsInLayer(layers.GetLayer(LAYER_PARTICLES)));

    EXPECT_EQ(scene.get(), SceneRoot::Current());
    EXPECT_STREQ("Camera 1", camera->GetName().Text());
    EXPECT_EQ(scene.get(), camera->GetParent());
    EXPECT_EQ(scene.get(), scene->GetWorldNode()->GetParent());
    const Vec3 position = camera->GetLocal().position;
    EXPECT_EQ(10.0f, position.x);
    EXPECT_EQ(3.0f, position.y);
    EXPECT_EQ(-5.0f, position.z);
    // The x part of the quaternion is the sine of half the angle: sin(2.5 degrees) = 0.0436194.
    // The sign is left out of the comparison.
    EXPECT_NEAR(0.0436194f, std::fabs(camera->GetLocal().rotation.x), 1e-6f);  // 5 degrees about X
    // A negative start stands for no fog: the begin of the objects layer then leaves fog off.
    EXPECT_EQ(-1.0f, scene->m_fogStart);
    EXPECT_EQ(0xff808080u, scene->m_fogColor);
    EXPECT_EQ(0.5f, scene->GetLocalBound().bound.radius);
}

TEST_F(SceneRootTest, MeshesFadeWithDistanceFromTheActiveCamera) {
    const Vec3 eye = camera->GetWorldPosition();
    // The values fit a straight fade from 800 to 1000: at 850, (1000 - 850) / 200 = 0.75. Beyond
    // 1000 a mesh is fully faded but still marked visible, and at 1101 the mark is gone.
    const struct {
        float distance;
        int32_t visible;
        float alpha;
    } cases[] = {
        {500.0f, 1, 1.0f}, {850.0f, 1, 0.75f}, {1000.0f, 1, 0.0f}, {1050.0f, 1, 0.0f}, {1101.0f, 0, 0.3f}};
    for (const auto& c : cases) {
        MeshObject* mesh = AddMesh(eye + Vec3{0.0f, 0.0f, c.distance});
        // A starting value that tells whether the pass wrote the alpha: the near mesh goes to 1,
        // while the hidden one at 1101 keeps its 0.3.
        mesh->GetSubMesh(0)->m_textureLayer->m_alpha = 0.3f;
        RunCallback(LAYER_ROOTSCENE, true);
        EXPECT_EQ(c.visible, mesh->GetVisibleMark()) << c.distance;
        EXPECT_NEAR(c.alpha, mesh->GetSubMesh(0)->m_textureLayer->m_alpha, 1e-4f) << c.distance;
        // Removes the mesh from the world node, so the next distance is tried with a single mesh
        // in the scene.
        delete mesh;
    }
}

TEST_F(SceneRootTest, FadedSubMeshesDrawAtTheFloorAlphaOrNotAtAll) {
    MeshObject* mesh = AddMesh({0.0f, 0.0f, 0.0f});
    SubMesh* sub = mesh->GetSubMesh(0);
    MaterialTextureLayer* layer = sub->m_textureLayer;

    layer->m_alpha = 0.01f;
    Commands().Clear();
    sub->Draw(0.0f);
    // An alpha of 0.01 is raised to the floor of 0.025, in the layer and in the mesh's opacity.
    EXPECT_FLOAT_EQ(0.025f, layer->m_alpha);
    EXPECT_FLOAT_EQ(0.025f, mesh->m_opacity);
    // The alpha is sent in the top byte of the texture factor: 0.025 * 255 = 6.375, cut to 6.
    EXPECT_EQ(Lines{"SetRenderState TextureFactor 0x06000000"}, Matching("SetRenderState TextureFactor"));
    EXPECT_EQ(2, engine->GetBlendMode());
    EXPECT_EQ(1u, Matching("DrawIndexedPrimitive").size());
    EXPECT_EQ(1u, Matching("SetMaterial").size());

    // Sub-meshes with these two blend kinds are skipped while faded, even at half alpha, instead
    // of being drawn with the fade blend.
    for (int32_t blend : {3, 8}) {
        layer->m_blendKind = blend;
        layer->m_alpha = 0.5f;
        Commands().Clear();
        sub->Draw(0.0f);
        EXPECT_TRUE(Matching("DrawIndexedPrimitive").empty()) << blend;
    }

    // Opaque: the layer's own blend mode, no texture factor.
    layer->m_blendKind = 0;
    layer->m_alpha = 1.0f;
    Commands().Clear();
    sub->Draw(0.0f);
    EXPECT_EQ(1u, Matching("DrawIndexedPrimitive").size());
    EXPECT_TRUE(Matching("SetRenderState TextureFactor").empty());
    EXPECT_EQ(0, engine->GetBlendMode());
    EXPECT_EQ(1.0f, mesh->m_opacity);

    // A scaled mesh needs normalised normals; the state is only sent when it changes.
    mesh->SetScale({2.0f, 2.0f, 2.0f});
    Commands().Clear();
    sub->Draw(0.0f);
    sub->Draw(0.0f);
    // Two draws but one command: the second finds the state already set.
    EXPECT_EQ(Lines{"SetRenderState NormalizeNormals 1"}, Matching("SetRenderState NormalizeNormals"));
}

// A faded sub-mesh takes its layer's alpha stage from the texture factor for its draw and gives it back
// after, whether or not the layer's own end restores that stage: what is drawn next (the interface's text
// and windows) takes its alpha from its texture again.
TEST_F(SceneRootTest, AFadedSubMeshGivesItsAlphaStageBackAfterItsDraw) {
    MeshObject* mesh = AddMesh({0.0f, 0.0f, 0.0f});
    SubMesh* sub = mesh->GetSubMesh(0);
    // The last column is the alpha operation left after the draw. It differs by layer: glow and
    // reflection end with their stage disabled, the others with it taking the first argument.
    const struct {
        const char* kind;
        MaterialTextureLayer* layer;
        uint32_t restoredOp;
    } cases[] = {{"plain", new PlainTextureLayer("missing"), gfx::TextureOp::SelectArg1},
                 {"no texture", new NoTextureLayer(), gfx::TextureOp::SelectArg1},
                 {"glow", new GlowTextureLayer("missing"), gfx::TextureOp::Disable},
                 {"reflection", new ReflectionTextureLayer("missing"), gfx::TextureOp::Disable},
                 {"fade effect", new FadeTextureLayer("missing", 0.5f), gfx::TextureOp::SelectArg1}};
    // Kept so that it can be put back: the loop deletes the layers it lends to the sub-mesh, which
    // would otherwise be left pointing at a deleted one.
    MaterialTextureLayer* own = sub->m_textureLayer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        sub->m_textureLayer = c.layer;
        c.layer->m_alpha = 0.5f;
        Commands().Clear();
        sub->Draw(0.0f);
        const std::vector<std::string> lines = Commands().Lines();
        // The draw call splits the record: the states before it are those the draw used, while the
        // whole list gives what is left afterwards.
        const auto draw = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("DrawIndexedPrimitive", 0) == 0;
        });
        ASSERT_NE(lines.end(), draw);
        const std::string stage = std::to_string(c.layer->m_alphaStage) + " ";
        const std::map<std::string, uint32_t> drawn = StageStates({lines.begin(), draw});
        // The map's at() throws for a missing key, so a state that was not sent fails the test
        // instead of being read as zero.
        EXPECT_EQ(gfx::TextureArg::TFactor | gfx::TextureArg::AlphaReplicate, drawn.at(stage + "AlphaArg1"));
        EXPECT_EQ(gfx::TextureOp::SelectArg1, drawn.at(stage + "AlphaOp"));
        // A later value replaces an earlier one in the map, so the full list yields the final
        // setting of each state.
        const std::map<std::string, uint32_t> after = StageStates(lines);
        EXPECT_EQ(gfx::TextureArg::Texture, after.at(stage + "AlphaArg1"));
        EXPECT_EQ(gfx::TextureArg::Current, after.at(stage + "AlphaArg2"));
        EXPECT_EQ(c.restoredOp, after.at(stage + "AlphaOp"));
        delete c.layer;
    }
    sub->m_textureLayer = own;
}

TEST_F(SceneRootTest, TransparentListsRunFromFarToNear) {
    MeshObject* mesh = AddMesh({0.0f, 0.0f, 0.0f});
    std::vector<std::unique_ptr<SubMesh>> subs;
    EngineListOf<SubMesh>& list = scene->GetTransparentList();
    // Two sub-meshes share the key 5, to show that equal keys keep the order in which they were
    // inserted.
    for (float key : {5.0f, 9.0f, 5.0f, 1.0f, 20.0f}) {
        subs.push_back(std::make_unique<SubMesh>());
        subs.back()->m_sortKey = key;
        subs.back()->m_owner = mesh;
        subs.back()->InsertSorted(list);
    }
    // Keys 20, 9, 5, 5, 1: the far ones come first so that nearer ones blend over them, and index
    // 0 stays ahead of index 2.
    const std::vector<SubMesh*> expected = {subs[4].get(), subs[1].get(), subs[0].get(), subs[2].get(),
                                            subs[3].get()};
    ASSERT_EQ(5, list.Count());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(expected[static_cast<size_t>(i)], list.GetAt(i)) << i;

    // Drawn at the end of the objects layer under the alpha test; emptied at its begin.
    for (auto& sub : subs) sub->m_textureLayer = new NoTextureLayer();
    Commands().Clear();
    // The end callback draws the collected list, so the sub-meshes need both an owner and a
    // texture layer by now.
    RunCallback(LAYER_OBJECTS, false);
    EXPECT_EQ((Lines{"SetRenderState AlphaTestEnable 1", "SetRenderState AlphaTestEnable 0"}),
              Matching("SetRenderState AlphaTestEnable"));
    EXPECT_EQ(Lines{"SetRenderState AlphaRef 5"}, Matching("SetRenderState AlphaRef"));
    // The begin callback empties the list for a new frame; without that, it would still point at
    // sub-meshes of the last one.
    RunCallback(LAYER_OBJECTS, true);
    EXPECT_TRUE(list.IsEmpty());
    subs.clear();
}

TEST_F(SceneRootTest, NineLightsOnEightSlots) {
    AddMesh(camera->GetWorldPosition() + Vec3{0.0f, 0.0f, 10.0f}, 5.0f);
    RunCallback(LAYER_ROOTSCENE, true);  // the mesh is visible
    std::vector<Light*> lights;
    // The lightest is the newest, so it is handed a slot first and then loses it to a heavier one.
    for (int i = 9; i >= 1; --i) lights.push_back(AddLight(static_cast<float>(i)));
    // Factors run from 9 down to 1, so the front light is the heaviest and the last one the
    // lightest.
    Light* lightest = lights.back();
    LightManager& slots = scene->GetLightManager();
    ASSERT_EQ(8u, slots.m_slots.size());
    // The count covers enabled lights, not occupied slots, and may exceed the eight there are.
    EXPECT_EQ(9, slots.m_enabledCount);

    Commands().Clear();
    layers.UpdatePass3(0.0f);
    // A slot of -1 means that the light holds none.
    EXPECT_EQ(-1, lightest->m_deviceSlot);
    for (size_t i = 0; i + 1 < lights.size(); ++i) EXPECT_GE(lights[i]->m_deviceSlot, 0) << i;
    // Losing its slot leaves the light marked as changed, so that it competes again in the next
    // pass even if nothing else happens.
    EXPECT_EQ(1, lightest->m_changed);
    EXPECT_EQ(1, slots.m_changed);  // it looks again at the next assignment
    EXPECT_GT(lights[0]->m_weight, lightest->m_weight);
    for (Light* holder : slots.m_slots) {
        EXPECT_NE(nullptr, holder);
        EXPECT_NE(lightest, holder);
    }

    // Still the lightest: no slot again.
    layers.UpdatePass3(0.0f);
    EXPECT_EQ(-1, lightest->m_deviceSlot);

    // A disabled light's slot is reused before any eviction.
    Light* heavy = lights[0];
    const int32_t freed = heavy->m_deviceSlot;
    // Switching a light off by hand takes three steps: its flag, the manager's count and the
    // changed mark that makes the next pass give up its slot.
    heavy->m_enabled = 0;
    --slots.m_enabledCount;
    heavy->MarkChanged();
    Commands().Clear();
    layers.UpdatePass3(0.0f);
    EXPECT_EQ(freed, lightest->m_deviceSlot);
    EXPECT_EQ(-1, heavy->m_deviceSlot);
    EXPECT_EQ(lightest, slots.m_slots[static_cast<size_t>(freed)]);
    // The slot passes from one light to the other with a single enable; no disable for the old
    // holder is sent in between.
    EXPECT_EQ(Lines{"LightEnable " + std::to_string(freed) + " 1"}, Matching("LightEnable"));
}

TEST_F(SceneRootTest, FarObjectsAreLitOnlyByExcludedLights) {
    Light* sun = AddLight(1.0f);
    sun->m_excluded = 1;
    Light* lamp = AddLight(1.0f);
    // Both lights need a device slot first, because the layer's callbacks switch lights by slot
    // number.
    layers.UpdatePass3(0.0f);
    ASSERT_GE(sun->m_deviceSlot, 0);
    ASSERT_GE(lamp->m_deviceSlot, 0);

    // The states are set to the opposite of what the layer wants. One that already had the right
    // value would not be sent, and the count of three changes below would fall short.
    engine->SetBlendMode(1);
    engine->GetRenderDevice()->SetZEnable(1);
    engine->GetRenderDevice()->SetZWriteEnable(1);
    Commands().Clear();
    const int32_t changesBefore = engine->m_stateChanges;
    RunCallback(LAYER_FAROBJECTS, true);
    EXPECT_EQ(Lines{"LightEnable " + std::to_string(lamp->m_deviceSlot) + " 0"}, Matching("LightEnable"));
    EXPECT_EQ(Lines{"SetRenderState ZEnable 0"}, Matching("SetRenderState ZEnable"));
    EXPECT_EQ(Lines{"SetRenderState ZWriteEnable 0"}, Matching("SetRenderState ZWriteEnable"));
    EXPECT_EQ(3, engine->m_stateChanges - changesBefore);
    // Far objects keep the sun alone: the lamp is switched off and leaves the count until the end
    // callback brings it back.
    EXPECT_EQ(1, scene->GetLightManager().m_enabledCount);

    Commands().Clear();
    RunCallback(LAYER_FAROBJECTS, false);
    EXPECT_EQ(Lines{"LightEnable " + std::to_string(lamp->m_deviceSlot) + " 1"}, Matching("LightEnable"));
    EXPECT_EQ(2, scene->GetLightManager().m_enabledCount);
}

TEST_F(SceneRootTest, ObjectsBeginTurnsTheFogOnWhenItHasAStart) {
    Commands().Clear();
    RunCallback(LAYER_OBJECTS, true);
    EXPECT_TRUE(Matching("SetRenderState FogEnable 1").empty());
    // The start was -1 until now, and the begin callback above sent no command to enable fog. With
    // a start of 100 it sends the switch, the colour and both distances.
    scene->m_fogStart = 100.0f;
    scene->m_fogEnd = 900.0f;
    scene->m_fogColor = 0xff203040;
    Commands().Clear();
    RunCallback(LAYER_OBJECTS, true);
    EXPECT_EQ((Lines{"SetRenderState FogEnable 1"}), Matching("SetRenderState FogEnable"));
    EXPECT_EQ((Lines{"SetRenderState FogColor 0xff203040"}), Matching("SetRenderState FogColor"));
    EXPECT_EQ((Lines{"SetRenderState FogStart 100"}), Matching("SetRenderState FogStart"));
    EXPECT_EQ((Lines{"SetRenderState FogEnd 900"}), Matching("SetRenderState FogEnd"));
}

TEST_F(SceneRootTest, TheActiveCameraTakesTheOldCamerasChildren) {
    auto* sky = new SceneNode();
    // An inherit mode other than the full one, so that the move to the new camera can be seen to
    // keep it.
    sky->AttachTo(camera, Transform::InheritPosition);
    auto* next = new Camera();
    next->AttachTo(scene.get(), Transform::InheritFull);
    scene->SetActiveCamera(next);
    EXPECT_EQ(next, scene->GetActiveCamera());
    EXPECT_EQ(next, sky->GetParent());
    EXPECT_EQ(Transform::InheritPosition, sky->GetInheritMode());
    EXPECT_EQ(0, camera->GetChildCount());
    // Null is ignored, so the scene is not left without an active camera.
    scene->SetActiveCamera(nullptr);
    EXPECT_EQ(next, scene->GetActiveCamera());

    // An alternate camera takes over as the one in use without replacing the active one, which is
    // why resetting the selection leads back to the newer camera.
    scene->SetAlternateCamera(camera, 1);
    EXPECT_EQ(camera, scene->GetCameraInUse());
    scene->ResetCameraSelection();
    EXPECT_EQ(next, scene->GetCameraInUse());
}

TEST_F(SceneRootTest, ViewOffsetIsClearedByTheSecondUpdate) {
    engine->SetViewOffset({1.0f, 2.0f, 3.0f}, 1);
    // The second pass drops the offset, so whoever wants it for longer has to set it again after
    // each such pass.
    layers.UpdatePass2(0.0f);
    EXPECT_EQ(0, engine->IsViewOffsetEnabled());
}

TEST_F(SceneRootTest, DeviceNotificationsLoadTheAmbientAndRewriteTheLights) {
    Light* lamp = AddLight(1.0f);
    layers.UpdatePass3(0.0f);
    // Makes sure the light has been written and settled, so that the mark seen after the restore
    // comes from the restore.
    ASSERT_EQ(0, lamp->m_changed);
    scene->m_ambientColor = 0xff101010;
    Commands().Clear();
    EXPECT_EQ(1, scene->OnDeviceRestored());
    EXPECT_EQ(Lines{"SetRenderState Ambient 0xff101010"}, Matching("SetRenderState Ambient"));
    EXPECT_EQ(1, lamp->m_changed);
    EXPECT_EQ(1, scene->OnDeviceLost());
}

TEST_F(SceneRootTest, TextSymbolsUseTheSystemFontUnlessGivenOne) {
    WriteTexture("fonts/system.fnt", 32, 32);
    PlaneSymbol* text = CreateTextPlaneSymbol(nullptr, "Hi", 12.0f, 34.0f);
    ASSERT_NE(nullptr, text->GetTexture());
    EXPECT_STREQ("FONTS\\system.fnt", text->GetTexture()->GetName().Text());
    EXPECT_EQ(2, text->GetSymbolCount());
    EXPECT_EQ(12.0f, text->GetX());
    EXPECT_EQ(34.0f, text->GetY());
    EXPECT_EQ(1, text->GetVisibleMark());
    // Symbols are numbered from the space character, code 32: 'i' is 105 and so has index 73.
    EXPECT_EQ('i' - 32, text->GetSymbol(1).index);

    TuvSet* font = text->GetTexture();
    PlaneSymbol* second = CreateTextPlaneSymbol(font, "x", 0.0f, 0.0f);
    EXPECT_EQ(font, second->GetTexture());
    // Both symbols share one font and count as its users.
    EXPECT_EQ(2, font->GetRefCount());
    delete second;
    delete text;
    // Dropping to zero users does not delete the font at once: it can still be read here.
    EXPECT_EQ(0, font->GetRefCount());
}

// Joins the objects layer on construction and reports its own deletion through the flag, which has
// to outlive it.
class SceneProbe : public LayerObject {
public:
    explicit SceneProbe(bool* deleted) : LayerObject(LAYER_OBJECTS), m_deleted(deleted) {}
    ~SceneProbe() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

TEST_F(SceneRootTest, DeletingTheRootTakesItsNodesLightsAndObjects) {
    bool probeDeleted = false;
    // No pointer is kept: the layer holds the object, and deleting the scene has to delete it.
    new SceneProbe(&probeDeleted);
    AddLight(1.0f);
    auto* kept = new SceneNode();
    // Marked as not owned, the node is detached when the scene goes and stays the test's to delete
    // at the end.
    kept->SetOwnedByParent(0);
    kept->AttachTo(scene.get(), Transform::InheritFull);
    AddMesh({0.0f, 0.0f, 5.0f});

    scene.reset();
    EXPECT_TRUE(probeDeleted);
    // The layers themselves outlive the scene, so they can be asked here whether lights, meshes,
    // cameras and the scene's own part have left them.
    EXPECT_EQ(0, layers.GetLayer(LAYER_LIGHT)->GetObjectCount());
    EXPECT_EQ(0, layers.GetLayer(LAYER_ALLMESHOBJECTS)->GetObjectCount());
    EXPECT_EQ(0, layers.GetLayer(LAYER_CAMERA)->GetObjectCount());
    EXPECT_EQ(0, layers.GetLayer(LAYER_PARTICLES)->GetObjectCount());  // the flare list
    EXPECT_EQ(0, layers.GetLayer(LAYER_ROOTSCENE)->GetObjectCount());
    EXPECT_EQ(nullptr, kept->GetParent());
    EXPECT_EQ(nullptr, SceneRoot::Current());
    delete kept;
}

}  // namespace
