// The world scene: environments built from ".env" files, cleared and rebuilt, the saved-game body, the
// statistics trace and the report.
#include <gtest/gtest.h>

#include <cmath>

#include "WorldFixture.h"
#include "core/MemoryStream.h"
#include "core/Root.h"
#include "render/Camera.h"
#include "render/LensFlare.h"
#include "render/Light.h"
#include "render/SkyBox.h"
#include "render/SkyStars.h"
#include "render/World.h"

namespace {

// The space dust as the effects make it: a node of its kind.
class DustNode final : public SceneNode {
public:
    // Setting the kind is enough for the tests, which find the dust by kind in the world's
    // subtree.
    DustNode() { SetKind(kKindSpaceDust); }
};

// What the libraries above the renderer give the world, as the test sets it.
class FakeWorldHost final : public WorldHost {
public:
    void LoadSounds() override { ++soundLoads; }
    // Tests set this to 0 to make the GUI start fail, which stops InitWorld before it builds the
    // scene.
    int32_t InitGUI() override { return guiStarts; }
    void BindGlobalActions() override {}
    void ApplyWindowMode() override {}
    int32_t GetStartMesh(String& name) override {
        // The name is written even when it is empty; the return value tells whether there is a
        // start mesh.
        name = startMesh.c_str();
        return startMesh.empty() ? 0 : 1;
    }
    // The host keeps no pointer to the new node, so whoever asked for it has to own it.
    SceneNode* CreateSpaceDust() override { return new DustNode(); }
    void UpdateGUI(float) override {}
    void ReadDebugKeys(int32_t&, int32_t&) override {}
    int32_t CountSounds() override { return sounds; }
    int32_t CountMusicStreams() override { return musicStreams; }

    int32_t soundLoads = 0;
    int32_t guiStarts = 1;
    std::string startMesh;
    int32_t sounds = 0;
    // A negative number stands for music that is not loaded, and the report prints it as text,
    // while a sound count of 0 is printed as a number.
    int32_t musicStreams = -1;
};

// Runs each test with a fresh world and a fake host. The host is a member of the fixture, so it
// outlives the world, which the base TearDown deletes.
class WorldTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The host is set before the world is created, so it is in place for anything the
        // constructor or a later call asks of it.
        World::SetHost(&host);
        MakeWorld();
    }
    void TearDown() override {
        // The world is deleted here while the host is still set. Clearing the host first would
        // leave the world's destruction to run without one.
        WorldFixture::TearDown();
        World::SetHost(nullptr);
    }

    // Writes a stars file of radius 80 as "data/environment/<name>".
    void WriteStars(const std::string& name) {
        WriteSymbolTexture("stars", 2);
        WriteFile("data/environment/folder.txt", "");  // the folder the stars file goes to
        // This sky exists only to be saved; the world under test later builds its own from the
        // saved stars. It holds a single star, so what an environment adds at random can be seen.
        SkyStars sky;
        sky.InitPlanes("stars.dds", 80.0f, 4);
        sky.AddPlaneStar({0, 1, 0}, 0xffffffff, 1.0f, 1);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on without its stars file.
        ASSERT_EQ(1, sky.SaveStarsToFile(("data/environment/" + name).c_str()));
    }

    // The cast to int lets the result be compared with plain literals without mixing signed and
    // unsigned.
    int CountKind(int32_t kind) { return static_cast<int>(NodesOfKind(kind).size()); }

    FakeWorldHost host;
};

TEST_F(WorldTest, EmptyNameClearsWithoutDust) {
    WriteEnvironment("a.env", "Sun1_Pos=10 20 30\n");
    ASSERT_EQ(1, world->InitSky("a.env"));
    EXPECT_STREQ("a.env", world->GetEnvironmentName().Text());
    EXPECT_EQ(1, CountKind(SceneNode::kKindLight));
    // An empty name is a request to clear and counts as success. Unlike a name that cannot be
    // opened, it leaves no dust behind, so the list of environment items must be empty.
    EXPECT_EQ(1, world->InitSky(""));
    EXPECT_TRUE(world->GetEnvironmentName().IsEmpty());
    EXPECT_TRUE(EnvironmentItems().empty());
    EXPECT_EQ(0, CountKind(SceneNode::kKindLight));
}

TEST_F(WorldTest, MissingFileKeepsTheDustAndFails) {
    EXPECT_EQ(0, world->InitSky("nowhere.env"));
    EXPECT_TRUE(Logged("World::InitSky: cant open data/environment/nowhere.env"));
    const auto items = EnvironmentItems();
    // The result is 0, yet one item exists: the dust, hung on the active camera. Callers cannot
    // take a failed InitSky to mean that nothing was added.
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(SceneNode::kKindSpaceDust, items[0]->GetKind());
    EXPECT_EQ(world->GetActiveCamera(), items[0]->GetParent());
}

TEST_F(WorldTest, AFileWithoutTheSkySectionIsLoggedAndGivesAnEmptySky) {
    WriteFile("data/environment/garbage.env",
              std::string("\x89PNG\r\n\x1a\n\0\0[sky]\nSun1_Pos=1 2 3\n", 30));
    // The length 30 given above carries the text past the zero bytes, where a plain C string would
    // end before "[sky]". The Sun1_Pos line does reach the parser, but it stands under another
    // section name, so it makes no light. The result is still 1, and only the log tells of the
    // problem.
    EXPECT_EQ(1, world->InitSky("garbage.env"));
    EXPECT_TRUE(Logged("World::InitSky: data/environment/garbage.env has no [SKY_PARAMS] section"));
    EXPECT_EQ(0, CountKind(SceneNode::kKindLight));
}

TEST_F(WorldTest, NamesFromOutsideArePlainFileNames) {
    WriteEnvironment("a.env", "Sun1_Pos=10 20 30\n");
    ASSERT_EQ(1, world->InitSky("a.env"));
    for (const char* name : {"../a.env", "sub/a.env", "sub\\a.env", "c:a.env", "a.env;x"}) {
        // Parent folders, both kinds of slash, a drive prefix and a semicolon are each refused.
        // The refusal must come before the old environment is cleared, or the name and its sky
        // would be gone.
        EXPECT_EQ(0, world->InitSky(name)) << name;
        EXPECT_STREQ("a.env", world->GetEnvironmentName().Text()) << name;  // the environment stays
    }
    EXPECT_TRUE(Logged("World::InitSky: refused environment name"));
}

TEST_F(WorldTest, SunsAreExcludedDirectionalLights) {
    WriteEnvironment("suns.env", "Sun1_Pos=0 0 0\nSun2_Pos=45 60 1000\nSun2_ColorDiffuse=255 10 20 30\n");
    ASSERT_EQ(1, world->InitSky("suns.env"));
    const auto lights = NodesOfKind(SceneNode::kKindLight);
    // Sun1 with the position 0 0 0 makes no light, so the one found belongs to Sun2.
    ASSERT_EQ(1u, lights.size());
    auto* light = static_cast<Light*>(lights[0]);
    EXPECT_EQ(Light::kDirectional, light->GetRecord().type);
    EXPECT_EQ(1, light->m_excluded);
    // Colours are written as alpha, red, green, blue: in "255 10 20 30" the red part is 10.
    EXPECT_NEAR(10.0f / 255.0f, light->GetRecord().diffuse.r, 1e-6f);
    EXPECT_NEAR(1.0f, light->GetRecord().specular.r, 1e-6f);  // default red
    EXPECT_NEAR(0.0f, light->GetRecord().specular.g, 1e-6f);
    // The first angle turns around the vertical axis and the second is measured down from straight
    // up. For 45 and 60 degrees, x and z are 0.7071 * 0.8660 * 100 = 61.24 and y is 100 * cos 60 =
    // 50. The light stands 100 away although the third number is 1000.
    const float s = std::sin(0.78539816f) * std::sin(1.0471976f);
    const Vec3 at = light->GetWorldPosition();
    EXPECT_NEAR(s * 100.0f, at.x, 1e-3f);
    EXPECT_NEAR(50.0f, at.y, 1e-3f);
    EXPECT_NEAR(s * 100.0f, at.z, 1e-3f);
}

TEST_F(WorldTest, SunStraightAheadShinesBackAlongMinusZ) {
    WriteEnvironment("ahead.env", "Sun1_Pos=0 90 1\n");
    ASSERT_EQ(1, world->InitSky("ahead.env"));
    const auto lights = NodesOfKind(SceneNode::kKindLight);
    ASSERT_EQ(1u, lights.size());
    // The sun stands at +Z and has to shine towards the origin, which is a half turn from the
    // unrotated axis. For exactly opposite directions the cross product is zero and yields no
    // rotation axis, so this case needs its own check.
    Vec3 axis = Vec3::AxisZ;
    Quaternion::RotateVector(lights[0]->GetWorldRotation(), axis);
    EXPECT_NEAR(0.0f, axis.x, 1e-5f);
    EXPECT_NEAR(0.0f, axis.y, 1e-5f);
    EXPECT_NEAR(-1.0f, axis.z, 1e-5f);
    EXPECT_NEAR(100.0f, lights[0]->GetWorldPosition().z, 1e-3f);
}

TEST_F(WorldTest, RebuildingLeavesNoDuplicates) {
    WriteTexture("flare1.dds", 64, 32);
    WriteFile("data/texture/flare1.tuv", "TUVTXT\nTUVCOUNT 2\nTUVBASE 64 32\n0 0 32 32\n32 0 64 32\n");
    WriteEnvironment("full.env",
                     "Sun1_Pos=10 20 30\nSun1_LensFlareFile=flare1\nSun1_LensFlareScale=2\n"
                     "Sun2_Pos=200 100 30\nSun2_LensFlareFile=noflare\n");
    // The second pass loads the same environment over itself. The counts must not grow, which
    // shows that the lights, the dust and the flare of the first pass were removed, including
    // those hung on the camera.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(1, world->InitSky("full.env"));
        EXPECT_EQ(2, CountKind(SceneNode::kKindLight));
        EXPECT_EQ(1, CountKind(SceneNode::kKindSpaceDust));
        const auto flares = NodesOfKind(SceneNode::kKindLensFlare);
        // Two suns name a flare, but "noflare" has no texture behind it. That sun keeps its light
        // and only its flare is left out, with a line in the log.
        ASSERT_EQ(1u, flares.size());
        auto* flare = static_cast<LensFlare*>(flares[0]);
        EXPECT_EQ(world->GetActiveCamera(), flare->GetParent());
        EXPECT_EQ(Transform::InheritPosition, flare->GetInheritMode());
        // One element is made for each of the two rectangles in flare1.tuv.
        EXPECT_EQ(2, flare->GetElementCount());
        EXPECT_FLOAT_EQ(64.0f, flare->GetSymbol(0).width);  // 32 pixels scaled by 2
        EXPECT_NEAR(200.0f, Vec3::Length(flare->GetLocal().position), 1e-3f);
    }
    EXPECT_TRUE(Logged("World::InitSky: error load lenseffect: noflare"));
}

TEST_F(WorldTest, FogAmbientCloudColourAndReflectionMap) {
    WriteTexture("refl.dds", 8, 8);
    WriteEnvironment("fog.env",
                     "FogStart=0.5\nFogEnd=0.75\nFogColor=255 0 0 255\nBaseAmbient=255 1 2 3\n"
                     "CloudColor=128 255 0 0\nReflectionMap=refl.dds\n");
    ASSERT_EQ(1, world->InitSky("fog.env"));
    const float far = engine->GetFarPlane();
    // The fog distances in the environment are fractions of the far plane, not world units.
    EXPECT_FLOAT_EQ(0.5f * far, world->m_fogStart);
    EXPECT_FLOAT_EQ(0.75f * far, world->m_fogEnd);
    // Four numbers in the order alpha, red, green, blue are packed from the top byte down, so "255
    // 0 0 255" becomes 0xff0000ff, an opaque blue.
    EXPECT_EQ(0xff0000ffu, world->m_fogColor);
    EXPECT_EQ(0xff010203u, world->m_ambientColor);
    EXPECT_EQ(0x80ff0000u, world->m_cloudColor);
    ASSERT_NE(nullptr, world->GetReflectionMap());
    EXPECT_EQ(world->GetReflectionMap(), world->GetEnvironmentTexture());

    WriteEnvironment("clear.env", "FogStart=-1\nFogEnd=0.5\nFogColor=255 0 0 255\n");
    ASSERT_EQ(1, world->InitSky("clear.env"));
    // A negative FogStart switches to the default fog: the given FogEnd and FogColor are ignored
    // as well. Ambient colour and reflection map are not named in this environment and must return
    // to their defaults rather than keep the values of the one before.
    EXPECT_EQ(-1.0f, world->m_fogStart);
    EXPECT_EQ(1.0f, world->m_fogEnd);
    EXPECT_EQ(0xff808080u, world->m_fogColor);
    EXPECT_EQ(0x3f3f3f3fu, world->m_ambientColor);
    EXPECT_EQ(nullptr, world->GetReflectionMap());
}

TEST_F(WorldTest, StarSkyRadiusAndRandomStars) {
    WriteStars("sky.str");
    WriteEnvironment("keep.env", "StarsFile=sky.str\nStarsRadius=0\n");
    ASSERT_EQ(1, world->InitSky("keep.env"));
    ASSERT_NE(nullptr, world->GetStars());
    // A StarsRadius of 0 keeps the radius saved with the stars, here 80; the positive value in the
    // next environment replaces it.
    EXPECT_EQ(80.0f, world->GetStars()->GetRadius());

    WriteEnvironment("wide.env",
                     "StarsFile=sky.str\nStarsRadius=120\nStarsRandomPoint=7\nStarsRandomPlain=5\n"
                     "PlainRandomSize=0.5\n");
    ASSERT_EQ(1, world->InitSky("wide.env"));
    EXPECT_EQ(120.0f, world->GetStars()->GetRadius());
    EXPECT_EQ(7, world->GetStars()->GetPointCount());
    // The number of stars is checked only as a lower bound, one more than the seven random points.
    EXPECT_GE(world->GetStars()->GetStarCount(), 8);

    WriteEnvironment("absent.env", "StarsFile=none.str\n");
    const size_t mark = LogMark();
    ASSERT_EQ(1, world->InitSky("absent.env"));
    EXPECT_EQ(nullptr, world->GetStars());
    // Stars that cannot be found are not an error: the environment loads, there is simply no star
    // sky, and nothing is logged.
    EXPECT_EQ("", LogSince(mark));

    // Only the header text is present, with no data after it. Such a file gives no stars either,
    // and the environment still loads.
    WriteFile("data/environment/bad.str", "STARSV1.0");
    WriteEnvironment("bad.env", "StarsFile=bad.str\n");
    ASSERT_EQ(1, world->InitSky("bad.env"));
    EXPECT_EQ(nullptr, world->GetStars());
}

TEST_F(WorldTest, SkyBoxFollowsTheWorld) {
    WriteEnvironment("box.env", "SkyBoxName=sb\n");
    ASSERT_EQ(1, world->InitSky("box.env"));
    ASSERT_NE(nullptr, world->GetSkyBox());
    EXPECT_EQ(world, world->GetSkyBox()->GetParent());
    // The face name is built from the sky box name, a side suffix and the extension. No face image
    // was written, so the texture object and its name must exist without one.
    EXPECT_STREQ("sb_LF.dds", world->GetSkyBox()->GetFaceTexture(0)->m_name.Text());
    world->ClearEnvironment();
    EXPECT_EQ(nullptr, world->GetSkyBox());
}

TEST_F(WorldTest, PlanetsWithoutPositionAreSkipped) {
    WriteEnvironment("planets.env",
                     "Planet1_MeshName=p1\nPlanet1_Pos=180 90 500\nPlanet3_MeshName=p3\n"
                     "Planet4_MeshName=p4\nPlanet4_Pos=0 45 800\n");
    ASSERT_EQ(1, world->InitSky("planets.env"));
    // A planet without a position is logged and left out, but the planets after it are still
    // built. The gap at number 2 does not end the reading either.
    EXPECT_TRUE(Logged("World::InitSky: not found position for planet p3:"));
    const auto meshes = NodesOfKind(SceneNode::kKindMesh);
    ASSERT_EQ(2u, meshes.size());
    for (SceneNode* mesh : meshes) {
        EXPECT_STREQ(World::kEnvironmentItem, mesh->GetName().Text());
        EXPECT_EQ(world->GetActiveCamera(), mesh->GetParent());
        // Layer membership belongs to LayerObject, while the search returns plain scene nodes, so
        // the cast also checks that planets can be put in layers at all.
        auto* layerObject = dynamic_cast<LayerObject*>(mesh);
        ASSERT_NE(nullptr, layerObject);
        EXPECT_EQ(1, layerObject->IsInLayer(layers.GetLayer(LAYER_FAROBJECTS)));
        EXPECT_EQ(0, layerObject->IsInLayer(layers.GetLayer(LAYER_OBJECTS)));
        // It faces the viewer.
        Vec3 axis = Vec3::AxisZ;
        Quaternion::RotateVector(mesh->GetLocal().rotation, axis);
        // The local position points from the camera to the planet. A negative dot product means
        // that the planet's Z axis points back towards the camera.
        EXPECT_LT(Vec3::Dot(axis, mesh->GetLocal().position), 0.0f);
    }
}

TEST_F(WorldTest, EnvironmentNameIsTheSavedBody) {
    WriteEnvironment("saved.env", "Sun1_Pos=10 20 30\n");
    ASSERT_EQ(1, world->InitSky("saved.env"));
    MemoryStream stream;
    ASSERT_EQ(1, world->SaveEnvironmentToStream(stream));
    // The saved body is a four-byte length followed by the nine characters of "saved.env", without
    // a terminating zero. The sky itself is not saved; loading builds it again from the
    // environment of that name.
    ASSERT_EQ(4 + 9, stream.GetSize());
    world->ClearEnvironment();
    ASSERT_EQ(1, world->LoadEnvironmentFromStream(stream));
    EXPECT_STREQ("saved.env", world->GetEnvironmentName().Text());
    EXPECT_EQ(1, CountKind(SceneNode::kKindLight));
    EXPECT_TRUE(Logged("LoadFromStream_Enviroment: result: Ok!"));

    MemoryStream hostile;
    String("../../main.ini").WriteToStream(hostile);
    // A name from a stream meets the same rule as one passed to InitSky, so a saved game cannot
    // lead outside the environment folder, and the current environment stays.
    EXPECT_EQ(0, world->LoadEnvironmentFromStream(hostile));
    EXPECT_STREQ("saved.env", world->GetEnvironmentName().Text());

    MemoryStream cut;
    // The length announces 20 characters and none follow, which must fail rather than give a
    // shorter name.
    WriteInt32(cut, 20);
    EXPECT_EQ(0, world->LoadEnvironmentFromStream(cut));
}

TEST_F(WorldTest, ReportListsLayersAndSounds) {
    world->WriteReport();
    const std::string text = files.Read("report.txt");
    ASSERT_FALSE(text.empty());
    // Position 0 means that the report begins with this text, not merely that it contains it.
    EXPECT_EQ(0u,
              text.find("World report file:\n\n\r\n<Registered layers>\r\nLayer:                Items:\r\n"));
    EXPECT_NE(std::string::npos, text.find("LAYER_ROOTSCENE        1\r\n"));
    EXPECT_NE(std::string::npos,
              text.find("\r\n\n<SoundManager>\r\nLoaded sounds: 0\r\nLoaded musics: <not loaded>\r\n"));
    int layerLines = 0;
    // Searching with the line break in front counts only lines that start with a layer name. The
    // first layer is counted too, since the heading before it ends with a line break.
    for (size_t at = text.find("\r\nLAYER_"); at != std::string::npos; at = text.find("\r\nLAYER_", at + 1))
        ++layerLines;
    int present = 0;
    // Not all named layers need exist, so the expected number of lines is taken from the layers
    // that are there.
    for (int32_t id = 0; id < LAYER_NAMED_COUNT; ++id) present += layers.GetLayer(id) ? 1 : 0;
    EXPECT_EQ(present, layerLines);

    for (int32_t id = 0; id < LAYER_NAMED_COUNT; ++id)
        if (!layers.GetLayer(id)) layers.CreateLayer(id, nullptr, nullptr, 1, 1, 0);
    world->WriteReport();
    const std::string all = files.Read("report.txt");
    layerLines = 0;
    for (size_t at = all.find("\r\nLAYER_"); at != std::string::npos; at = all.find("\r\nLAYER_", at + 1))
        ++layerLines;
    // With the remaining layers created, each named one has a line. The number is fixed on purpose
    // of the check: a new named layer changes it, and a report appended to the old text would
    // count the earlier lines again.
    EXPECT_EQ(38, layerLines);
}

TEST_F(WorldTest, StatisticsGroupMeshesByBaseName) {
    int32_t created = 0;
    for (const char* name : {"ship_#0", "ship_#1", "station"}) {
        // Each mesh is created with 4 vertices and 6 indices, so that the sums over a group are
        // easy to predict.
        MeshResource* mesh = meshes->GetMesh(name, 4, 6, created);
        ASSERT_NE(nullptr, mesh);
    }
    const size_t mark = LogMark();
    world->TraceStatistics();
    const std::string text = LogSince(mark);
    const size_t ship = text.find("(STAT): MESH:ship.IMD");
    const size_t station = text.find("(STAT): MESH:station.IMD");
    const size_t total = text.find("All meshes size:");
    ASSERT_NE(std::string::npos, ship);
    ASSERT_NE(std::string::npos, station);
    ASSERT_NE(std::string::npos, total);
    EXPECT_LT(station, total);
    // The part from "_#" on is dropped, so both ships share one row: V = 4 + 4 = 8, I = 6 + 6 = 12
    // and F = 12 / 3 = 4 triangles. Their single names must not appear.
    EXPECT_EQ(std::string::npos, text.find("MESH:ship_#"));
    EXPECT_NE(std::string::npos, text.find("V=8 I=12 F=   4"));
    EXPECT_NE(std::string::npos, text.find("(STAT): TextureManager:"));
}

TEST_F(WorldTest, InitWorldBuildsTheStartSceneAfterTheGUI) {
    // InitWorld loads an environment of this name by itself, so it has to exist before the call.
    WriteEnvironment("sb23_black_l1.env", "Sun1_Pos=10 20 30\n");
    WriteMesh("demo", Triangle());
    host.startMesh = "demo";

    const size_t mark = LogMark();
    world->InitWorld();
    const std::string text = LogSince(mark);
    size_t at = 0;
    for (const char* line :
         {"InitWorld: Loading sound...", "InitWorld: loading sound ok", "GUIInit", "GUIInit OK",
          "RegisterActions OK", "Root::GetMouseControl().ChangeFullscreen() OK", "InitScene() OK"}) {
        // Each search starts where the last one matched, so the lines must appear in this order.
        // Once one is not found, the position is at the end and the later searches fail too.
        at = text.find(line, at);
        EXPECT_NE(std::string::npos, at) << line;
    }
    EXPECT_STREQ("Game camera", world->GetActiveCamera()->GetName().Text());
    EXPECT_EQ(world, world->GetActiveCamera()->GetParent());
    EXPECT_EQ(0x3f3f3f3fu, world->m_ambientColor);
    EXPECT_STREQ("sb23_black_l1.env", world->GetEnvironmentName().Text());
    bool loaded = false;
    // Looks only at direct children, because the start mesh hangs on the world itself. The inherit
    // mode is part of the check, as a mesh node alone would not show how it was attached.
    for (int32_t i = 0; i < world->GetChildCount(); ++i) {
        SceneNode* child = world->GetChild(i);
        if (child->GetKind() == SceneNode::kKindMesh && child->GetInheritMode() == Transform::InheritPosition)
            loaded = true;
    }
    EXPECT_TRUE(loaded);
    EXPECT_EQ(1, host.soundLoads);
}

TEST_F(WorldTest, WithoutTheGUIThereIsNoScene) {
    host.guiStarts = 0;
    world->InitWorld();
    EXPECT_TRUE(Logged("GUIInit ERROR"));
    EXPECT_FALSE(Logged("InitScene() OK"));
    // An active camera exists even before InitWorld, so its name can be read here; it just must
    // not be the one made for the start scene.
    EXPECT_STRNE("Game camera", world->GetActiveCamera()->GetName().Text());
}

}  // namespace
