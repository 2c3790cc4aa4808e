// The game stream: a world saves and loads back with every object equal, and a damaged stream is refused
// with its section named while the world in memory stays as it was.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SaveFixture.h"
#include "core/Console.h"
#include "core/MemoryStream.h"
#include "core/String.h"
#include "crew/teams/GroupVisibility.h"
#include "fx/DustFX.h"
#include "fx/ParticleSystem.h"
#include "game/persist/GameSections.h"
#include "game/persist/GameStream.h"
#include "gameui/windows/GlobalMapWindow.h"
#include "modules/ModuleManager.h"
#include "render/Camera.h"
#include "render/World.h"
#include "support/LogCapture.h"

namespace {

using Bytes = std::string;

Bytes Take(MemoryStream& stream) {
    Bytes bytes(static_cast<size_t>(stream.GetSize()), '\0');
    stream.Read(bytes.data(), stream.GetSize());
    return bytes;
}

void Put(MemoryStream& stream, const Bytes& bytes) {
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
}

using testsupport::Int32;
using testsupport::Text;

Bytes Compress(const Bytes& bytes) {
    uLongf size = compressBound(bytes.size());
    Bytes out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              bytes.size(), 9);
    out.resize(size);
    return out;
}

// A stored world: the tag, then the envelope around the sections.
Bytes Stored(const Bytes& sections, const char* tag = "FullStorage") {
    const Bytes compressed = Compress(sections);
    return Text(tag) + Int32(static_cast<int32_t>(compressed.size())) +
           Int32(static_cast<int32_t>(sections.size())) + compressed;
}

// The offset of a section's marker in the uncompressed sections.
size_t SectionAt(const Bytes& sections, const std::string& name) {
    const size_t at = sections.find(Text(name));
    EXPECT_NE(Bytes::npos, at) << name;
    return at - 4;
}

TEST(StreamOutTest, WritesAcrossEveryGrowthComeBackByteForByte) {
    struct Case {
        size_t reserve;
        std::vector<int> writes;
    };
    const Case cases[] = {
        {0, {1, 1, 2, 7, 300, 5000, 1, 70000}},
        {16, {16, 1, 15, 33}},
        {64, {0, 10}},
    };
    for (const Case& c : cases) {
        StreamOut out(c.reserve);
        Bytes expected;
        for (int count : c.writes) {
            Bytes chunk(static_cast<size_t>(count), '\0');
            for (size_t k = 0; k < chunk.size(); ++k) chunk[k] = static_cast<char>(expected.size() + k * 7);
            ASSERT_EQ(1, out.Write(chunk.data(), count));
            expected += chunk;
        }
        ASSERT_EQ(static_cast<int32_t>(expected.size()), out.GetSize());
        EXPECT_EQ(0, std::memcmp(expected.data(), out.GetBytes(), expected.size())) << c.reserve;
        EXPECT_EQ(0, out.Write(expected.data(), -1));
        EXPECT_EQ(0, out.Write(expected.data(), kMaxStreamBytes)) << "past the largest stream";
        EXPECT_EQ(static_cast<int32_t>(expected.size()), out.GetSize());
        out.Rewind();
        ASSERT_EQ(1, out.Write("ab", 2));
        EXPECT_EQ(0, std::memcmp("ab", out.GetBytes(), 2));
    }
}

class GameStreamTest : public testsupport::SaveFixture {
protected:
    Bytes StoreWorld() {
        MemoryStream out;
        EXPECT_EQ(1, Manager().StoreFullWorld(out)) << Manager().GetLastError().Text();
        return Take(out);
    }

    Bytes Sections() {
        MemoryStream out;
        StorageStatus status(game.get());
        EXPECT_EQ(1, WriteGameSections(status, out));
        return Take(out);
    }

    int Restore(const Bytes& bytes) {
        MemoryStream in;
        Put(in, bytes);
        return Manager().RestoreFullWorld(in);
    }
};

TEST_F(GameStreamTest, TheWorldComesBackEqualAndASecondSaveLoadsToTheSameWorld) {
    MakeWorld();
    const auto made = Dump();
    ASSERT_GE(made.size(), 8u);  // the teams, groups, ships and the station
    const int32_t groupRelation =
        diplomacy->GetRelation(InternedString("PirateGroup"), InternedString("PlayerGroup"));
    const Bytes first = StoreWorld();

    Root::GetConsole()->Execute(String("g_delete all"), 0, 0);
    ASSERT_EQ(1, Restore(first)) << Manager().GetLastError().Text();
    EXPECT_EQ(made, Dump());
    EXPECT_EQ(groupRelation,
              diplomacy->GetRelation(InternedString("PirateGroup"), InternedString("PlayerGroup")));
    ASSERT_NE(nullptr, teams->GetPlayer());
    EXPECT_EQ(2, teams->GetTeamCount());

    ASSERT_EQ(1, Restore(StoreWorld()));
    EXPECT_EQ(made, Dump());
}

TEST_F(GameStreamTest, TheLocationsAndPortalsComeBackWithTheGame) {
    MakeWorld();
    files.Write("DATA/Scripts/Locations/beta/functions.script", "-- beta\n");
    locations->currentSystemName = "beta";
    locations->lastSystemName = "alpha";
    String left("alpha");
    ASSERT_EQ(1, locations->StoreLocation(left));  // the station and what the location keeps
    ASSERT_EQ(1, locations->HasStoredLocation("alpha"));
    portals->CreateManagedPortal("beta", "alpha", {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 1.0f}, 1);
    portals->EnablePortal("beta", "gamma", 0);
    MemoryStream locationBody, portalBody;
    locations->Save(locationBody);
    portals->Save(portalBody);
    const Bytes first = StoreWorld();

    locations->Clear();
    portals->Clear();
    ASSERT_EQ(1, Restore(first)) << Manager().GetLastError().Text();
    EXPECT_STREQ("beta", locations->currentSystemName.Text());
    EXPECT_EQ(1, portals->IsPortalEnabled("BETA", "Alpha"));
    MemoryStream locationAgain, portalAgain;
    locations->Save(locationAgain);
    portals->Save(portalAgain);
    EXPECT_EQ(Take(locationBody), Take(locationAgain));
    EXPECT_EQ(Take(portalBody), Take(portalAgain));
}

// Object databases in the root's slot for as long as they live.
struct RootModules {
    explicit RootModules(testsupport::TestRoot& root) : root(root) {
        root.Set(&Root::g_ModuleManager, &modules);
    }
    ~RootModules() { root->g_ModuleManager = nullptr; }

    testsupport::TestRoot& root;
    ModuleManager modules;
};

// Whether the floating containers show their markers is the game's to keep: the object databases write the
// switch in the interface's section, between the aftermath record and the global map's route, and a load sets
// it again.
TEST_F(GameStreamTest, TheContainersMarkersSwitchComesBackWithTheGame) {
    RootModules held(root);
    ModuleManager& modules = held.modules;
    MakeWorld();
    MemoryStream routeBytes;
    ASSERT_EQ(1, GlobalMapWindow::SaveRoute(routeBytes));
    const Bytes route = Take(routeBytes);
    for (int32_t shown : {0, 1}) {
        SCOPED_TRACE(shown);
        modules.ShowNullCarcassMarkers(shown);
        const Bytes sections = Sections();
        const size_t next = SectionAt(sections, "STREAMID_MusicPlayList");
        EXPECT_EQ(Int32(shown) + route, sections.substr(next - route.size() - 4, route.size() + 4));
        const Bytes stored = StoreWorld();
        modules.ShowNullCarcassMarkers(!shown);
        ASSERT_EQ(1, Restore(stored)) << Manager().GetLastError().Text();
        EXPECT_EQ(shown, modules.AreNullCarcassMarkersShown());
    }
}

// Bytes of which one block cannot be read: a read that touches it fails and leaves the stream after it, as
// a damaged block of a medium is passed over.
class UnreadableBlockStream final : public InputStream {
public:
    UnreadableBlockStream(Bytes bytes, size_t from, size_t count)
        : m_bytes(std::move(bytes)), m_from(from), m_to(from + count) {}
    int Read(void* buffer, int count) override {
        if (count < 0 || static_cast<size_t>(count) > m_bytes.size() - m_position) return 0;
        const size_t end = m_position + static_cast<size_t>(count);
        if (m_position < m_to && end > m_from) {
            m_position = std::max(end, m_to);
            return 0;
        }
        m_bytes.copy(static_cast<char*>(buffer), static_cast<size_t>(count), m_position);
        m_position = end;
        return 1;
    }
    int GetPosition() const override { return static_cast<int>(m_position); }
    int GetSize() override { return static_cast<int>(m_bytes.size()); }

private:
    Bytes m_bytes;
    size_t m_from;
    size_t m_to;
    size_t m_position = 0;
};

// The interface's section reads each of its parts whatever became of the one before: with the aftermath
// record unreadable the section fails, yet the markers switch and the global map's route after it are read.
TEST_F(GameStreamTest, TheInterfaceSectionsLaterPartsAreReadAfterADamagedAftermathRecord) {
    RootModules held(root);
    ModuleManager& modules = held.modules;
    MakeWorld();
    int32_t count = 0;
    const GameSection* sections = GetGameSections(count);
    const GameSection* section = nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (std::string(sections[i].name) == "STREAMID_GameInterface") section = &sections[i];
    ASSERT_NE(nullptr, section);
    modules.ShowNullCarcassMarkers(0);
    GlobalMapWindow::ClearLocations();
    GlobalMapWindow::AppendRoute(String("alpha"));
    GlobalMapWindow::AppendRoute(String("beta"));
    const std::vector<String> route = GlobalMapWindow::GetRoute();
    StorageStatus status(game.get());
    MemoryStream written, routeWritten, aftermathWritten;
    ASSERT_EQ(1, section->save(status, written));
    ASSERT_EQ(1, GlobalMapWindow::SaveRoute(routeWritten));
    ASSERT_EQ(1, game->aftermath.SaveState(aftermathWritten));
    const Bytes body = Take(written);
    const Bytes aftermath = Take(aftermathWritten);
    const size_t tail = 4 + static_cast<size_t>(routeWritten.GetSize());
    ASSERT_GT(body.size(), aftermath.size() + tail);
    const size_t aftermathAt = body.size() - tail - aftermath.size();
    ASSERT_EQ(aftermath, body.substr(aftermathAt, aftermath.size()));

    modules.ShowNullCarcassMarkers(1);
    GlobalMapWindow::ClearLocations();
    UnreadableBlockStream damaged(body, aftermathAt, aftermath.size());
    EXPECT_EQ(0, section->load(status, damaged));
    EXPECT_EQ(static_cast<int>(body.size()), damaged.GetPosition());
    EXPECT_EQ(0, modules.AreNullCarcassMarkersShown());
    ASSERT_EQ(route.size(), GlobalMapWindow::GetRoute().size());
    for (size_t i = 0; i < route.size(); ++i)
        EXPECT_STREQ(route[i].Text(), GlobalMapWindow::GetRoute()[i].Text());
    GlobalMapWindow::ClearLocations();
}

TEST_F(GameStreamTest, AnEmptyWorldWritesTheObjectsSectionWithItsEndAtOnce) {
    game->GetGameManager()->DeleteAllGameObject(3);
    teams->Clear();
    const Bytes sections = Sections();
    const size_t at = SectionAt(sections, "STREAMID_GameObjects");
    const Bytes expected = "\xAB\xAB\xAB\xAB" + Text("STREAMID_GameObjects") + Int32(1) + "\x78\x77\x76\x75";
    EXPECT_EQ(expected, sections.substr(at, expected.size()));
    EXPECT_EQ(1, Restore(Stored(sections)));
    EXPECT_TRUE(Dump().empty());
}

TEST_F(GameStreamTest, ObjectsWithTheSameIdBothLoadAndTheSecondIsReported) {
    MakeWorld();
    Bytes sections = Sections();
    // The objects' body again after the first object: two copies of every object.
    const size_t objects = SectionAt(sections, "STREAMID_GameObjects") + 4 + 4 + 20 + 4;
    const size_t end = sections.find("\x78\x77\x76\x75", objects);
    sections.insert(end, sections.substr(objects, end - objects));
    testsupport::LogCapture log;
    ASSERT_EQ(1, Restore(Stored(sections)));
    EXPECT_NE(std::string::npos, log.Text().find("LoadFromStream_GameObjects: object with UID"));
    EXPECT_NE(std::string::npos, log.Text().find("loaded twice or more!"));
}

// Each damaged stream is refused, its status names what failed, and the world is the one before the load.
TEST_F(GameStreamTest, DamagedStreamsAreRefusedAndTheWorldStays) {
    MakeWorld();
    ASSERT_EQ(1, Restore(StoreWorld()));
    const Bytes good = Sections();
    const auto before = Dump();
    auto patched = [&](const std::string& section, size_t offset, const Bytes& with) {
        Bytes sections = good;
        sections.replace(SectionAt(sections, section) + offset, with.size(), with);
        return Stored(sections);
    };
    const size_t objectsBody = 4 + 4 + 20 + 4;  // marker, name, debug flag
    const Bytes compressed = Compress(good);
    const Bytes tagged = Text("FullStorage");
    auto envelope = [&](int32_t c, int32_t u, const Bytes& data) {
        return tagged + Int32(c) + Int32(u) + data;
    };
    const int32_t c = static_cast<int32_t>(compressed.size());
    const int32_t u = static_cast<int32_t>(good.size());
    Bytes corruptZlib = compressed;
    corruptZlib[corruptZlib.size() / 2] ^= 0x5a;
    Bytes swapped = good;
    {
        const size_t teams = SectionAt(good, "STREAMID_TeamManager");
        const size_t scene = SectionAt(good, "STREAMID_SceneStuff");
        const size_t script = SectionAt(good, "STREAMID_Script");
        swapped = good.substr(0, teams) + good.substr(scene, script - scene) +
                  good.substr(teams, scene - teams) + good.substr(script);
    }
    // A saved object of a class that is no game object (a group's radar), ahead of the first object.
    Bytes notAnObject = good;
    {
        MapRadar radar;
        MemoryStream saved;
        ASSERT_EQ(1, Serializable::SaveObject(saved, &radar));
        notAnObject.insert(SectionAt(good, "STREAMID_GameObjects") + objectsBody,
                           Bytes("\x13\x00\xAA\xFF", 4) + Take(saved));
    }
    const struct {
        const char* what;
        Bytes stream;
        const char* error;  // a part of the status text
    } cases[] = {
        {"tag cut short", Stored(good, "FullStorag"), "no stored world"},
        {"tag too long", Stored(good, "FullStorageX"), "no stored world"},
        {"tag in lower case", Stored(good, "fullstorage"), "no stored world"},
        {"compressed length negative", envelope(-1, u, compressed), "envelope"},
        {"compressed length zero", envelope(0, u, compressed), "envelope"},
        {"compressed length beyond the file", envelope(c + 100, u, compressed), "envelope"},
        {"length negative", envelope(c, -5, compressed), "envelope"},
        {"length zero", envelope(c, 0, compressed), "envelope"},
        {"length too small", envelope(c, u - 1, compressed), "envelope"},
        {"length too large", envelope(c, u + 1, compressed), "envelope"},
        {"length beyond any stream", envelope(c, 0x7fffffff, compressed), "envelope"},
        {"broken zlib data", envelope(c, u, corruptZlib), "envelope"},
        {"file cut in the lengths", tagged + Int32(c), "envelope"},
        {"bad section marker", patched("STREAMID_TeamManager", 0, "\xAB\xAB\xAB\xAC"),
         "STREAMID_TeamManager"},
        {"section name in other case", patched("STREAMID_Diplomacy", 8, "streamid"), "STREAMID_Diplomacy"},
        {"sections out of order", Stored(swapped), "STREAMID_TeamManager"},
        {"stream cut in a section", Stored(good.substr(0, SectionAt(good, "STREAMID_Script") + 10)),
         "STREAMID_Script"},
        {"unknown tag among objects", patched("STREAMID_GameObjects", objectsBody, Int32(0x12345678)),
         "STREAMID_GameObjects"},
        {"unknown class id", patched("STREAMID_GameObjects", objectsBody + 4, Int32(987654)),
         "STREAMID_GameObjects"},
        {"class that is no game object", Stored(notAnObject), "STREAMID_GameObjects"},
        {"no end of the objects", Stored(good.substr(0, good.rfind("\x78\x77\x76\x75"))),
         "STREAMID_GameObjects"},
        {"scene count too large", patched("STREAMID_SceneStuff", 4 + 4 + 19, Int32(0x7fffffff)),
         "STREAMID_SceneStuff"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        EXPECT_EQ(0, Restore(item.stream));
        EXPECT_NE(std::string::npos, std::string(Manager().GetLastError().Text()).find(item.error))
            << Manager().GetLastError().Text();
        EXPECT_EQ(before, Dump());
    }
    // A negative scene count loads no dust at all.
    EXPECT_EQ(1, Restore(patched("STREAMID_SceneStuff", 4 + 4 + 19, Int32(-3))));
    EXPECT_EQ(before, Dump());
    // What a failed load brings back is the world it met, not the one an earlier load kept.
    game->GetGameManager()->DeleteAllGameObject(3);
    teams->Clear();
    ASSERT_EQ(1, Restore(Stored(Sections())));
    ASSERT_TRUE(Dump().empty());
    EXPECT_EQ(0, Restore(Stored(swapped)));
    EXPECT_TRUE(Dump().empty());
}

TEST_F(GameStreamTest, TheLocationStreamHoldsTheObjectsOfTheLocationsClasses) {
    MakeWorld();
    locations->AddLocationClass(Corvette::kClassID);
    MemoryStream out;
    ASSERT_EQ(1, Manager().StoreLocation(out));
    const auto before = Dump();
    ASSERT_EQ(1, Manager().RestoreLocation(out)) << Manager().GetLastError().Text();
    // The ships come back under new ids; the rest of the world stays.
    EXPECT_EQ(before.size(), Dump().size());
}

// Where each dust cloud hangs: its file name and its parent ("world", "camera", "root" or "other").
std::multiset<std::string> DustClouds() {
    std::multiset<std::string> clouds;
    for (const DustFX* dust : DustFX::GetAll()) {
        const SceneNode* parent = dust->GetParent();
        const char* where = parent == g_World->GetWorldNode()      ? "world"
                            : parent == g_World->GetActiveCamera() ? "camera"
                            : parent == g_World                    ? "root"
                                                                   : "other";
        clouds.insert(std::string(dust->GetFileName().Text()) + " in " + where);
    }
    return clouds;
}

// A saved game keeps the world's dust clouds read from their files, in the world or following the camera;
// one built in play has no file and is not kept. A load leaves none of the clouds from before it, but the
// overlay map's small copies, which hang under the scene root, are the map's.
TEST_F(GameStreamTest, TheWorldsDustCloudsComeBackFromTheSaveAlone) {
    MakeWorld();
    ASSERT_NE(nullptr, g_World);
    auto write = [](const char* name, bool follow) {
        DustFX cloud;
        cloud.FillBox({10.0f, 10.0f, 10.0f}, 4);
        if (follow) {
            cloud.AttachTo(g_World->GetActiveCamera(), Transform::InheritScaledPosition);
            cloud.SetInheritFactor(0.5f);
        }
        ASSERT_EQ(1, cloud.SaveToFile(name));
    };
    write("bank.cld", false);
    write("veil.cld", true);
    ASSERT_NE(nullptr, CreateDustCloud("bank.cld"));
    ASSERT_NE(nullptr, CreateDustCloud("veil.cld"));
    auto* built = new DustFX();
    built->AttachTo(g_World->GetWorldNode(), Transform::InheritFull);
    auto* mapCopy = new DustFX();
    mapCopy->AttachTo(g_World, Transform::InheritFull);
    const std::multiset<std::string> made = {"bank.cld in world", "veil.cld in camera", " in world",
                                             " in root"};
    ASSERT_EQ(made, DustClouds());

    const Bytes stored = StoreWorld();
    ASSERT_NE(nullptr, CreateDustCloud("bank.cld"));
    // Every effect hung in the world goes with the clouds; the hulls' meshes stay for their objects.
    auto* sparks = new ParticleSystem();
    sparks->SetName("sparks");
    sparks->AttachTo(g_World->GetWorldNode(), Transform::InheritFull);
    ASSERT_EQ(1, Restore(stored)) << Manager().GetLastError().Text();
    std::vector<SceneNode*> left;
    g_World->GetWorldNode()->CollectByNamePrefix("sparks", left);
    EXPECT_TRUE(left.empty());
    EXPECT_EQ((std::multiset<std::string>{"bank.cld in world", "veil.cld in camera", " in root"}),
              DustClouds());
    ASSERT_EQ(1, Restore(stored)) << Manager().GetLastError().Text();
    EXPECT_EQ((std::multiset<std::string>{"bank.cld in world", "veil.cld in camera", " in root"}),
              DustClouds());
    delete mapCopy;
}

// The scene's section read from a memory stream that was read from before: what is left of the stream
// bounds its count of clouds, not the bytes the stream has read.
TEST_F(GameStreamTest, TheScenesCloudsLoadFromAMemoryStreamReadFromBefore) {
    MakeWorld();
    {
        DustFX file;
        file.FillBox({10.0f, 10.0f, 10.0f}, 4);
        ASSERT_EQ(1, file.SaveToFile("bank.cld"));
    }
    ASSERT_NE(nullptr, CreateDustCloud("bank.cld"));
    int32_t count = 0;
    const GameSection* sections = GetGameSections(count);
    const GameSection* scene = nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (std::strcmp(sections[i].name, "STREAMID_SceneStuff") == 0) scene = &sections[i];
    ASSERT_NE(nullptr, scene);
    StorageStatus status(game.get());
    MemoryStream body;
    ASSERT_EQ(1, scene->save(status, body));
    const Bytes record = Take(body);
    // Read as much before the body as it holds, within the stream's first bytes, so nothing moves.
    MemoryStream stream;
    const Bytes before(record.size(), 'x');
    ASSERT_LE(before.size() + record.size(), 256u);
    Put(stream, before);
    Take(stream);
    Put(stream, record);
    EXPECT_EQ(static_cast<int32_t>(record.size()), StreamBytesLeft(stream));
    EXPECT_EQ(1, scene->load(status, stream));
    EXPECT_EQ((std::multiset<std::string>{"bank.cld in world", "bank.cld in world"}), DustClouds());
}

// Left Ctrl held while M is released writes the whole world to "test_save.stream" and reads it back, in any
// game.
TEST_F(GameStreamTest, CtrlAndMSaveTheWorldAndReadItBack) {
    MakeWorld();
    const auto made = Dump();
    ASSERT_EQ(0, settings->DebugMode);
    input->GetKeyStates()[29] = KEY_HELD;
    input->GetKeyStates()[50] = KEY_RELEASED;
    Manager().Update(0.0f);
    EXPECT_TRUE(files.Exists("test_save.stream"));
    EXPECT_EQ(made, Dump());
}

// Counts the after-load steps it is given.
class AfterLoadProbe : public GameObject {
public:
    int OnAfterLoad() override {
        ++first;
        return 1;
    }
    int OnAfterMinimalLoad() override {
        ++second;
        return 1;
    }
    int first = 0;
    int second = 0;
};

// The binding after a whole-game load: an empty system name skips the function script and succeeds; a
// system without its functions.script answers 0 once every other step has run; an object marked deleted
// gets neither after-load step.
TEST_F(GameStreamTest, TheBindingGivesTheLiveObjectsTheirStepsAndRunsTheSystemsScript) {
    files.Write("DATA/Scripts/Locations/beta/functions.script", "function Bound() end\n");
    const struct {
        const char* system;
        int result;
        int scriptRan;
    } cases[] = {{"", 1, 0}, {"beta", 1, 1}, {"gamma", 0, 0}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.system);
        scripts->ExecuteScriptString("Bound = nil");
        auto* live = new AfterLoadProbe();
        auto* gone = new AfterLoadProbe();
        gone->DeleteThis();
        StorageStatus status(game.get());
        status.systemName = item.system;
        EXPECT_EQ(item.result, BindAfterGameLoad(status));
        EXPECT_EQ(1, live->first);
        EXPECT_EQ(1, live->second);
        EXPECT_EQ(0, gone->first);
        EXPECT_EQ(0, gone->second);
        EXPECT_EQ(item.scriptRan, scripts->IsScriptFunction("Bound"));
        live->DeleteThis();
    }
}

}  // namespace
