/*
 * Tests how saved objects travel through streams: SaveObject writes a class id ahead of the
 * object's own state, and LoadObject reads the id, has ClassRegistry create an instance and lets
 * it load itself. The registry tests cover names, parent chains and creators, which the loading
 * tests rely on. Registry contents and the record of the last loaded object are shared between
 * tests, so they are reset before use. Failure cases are judged by the null result and the exact
 * log lines.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/ClassRegistry.h"
#include "core/FileStream.h"
#include "core/MemoryStream.h"
#include "core/Serializable.h"
#include "core/Stream.h"
#include "core/String.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"

namespace {

using testsupport::LogCapture;

constexpr int32_t kExplosionID = 67;     // a game object class (parent GameObject)
constexpr int32_t kCommandStopID = 116;  // not a game object

// A saved class as the game's own are written: its fields, then the separator.
class TestObject : public Serializable {
public:
    explicit TestObject(int32_t classId = kExplosionID) : classId(classId) {}
    // The pointer refers to the member, so it is valid for as long as the object lives.
    const int32_t* GetClassID() const override { return &classId; }
    uint32_t GetObjectUniqID() const override { return uniq; }
    int SaveState(OutputStream& stream) override {
        int result = WriteInt32(stream, value);
        // The results are combined with &=, so later fields are still written after a failure, and
        // the total is 1 only if each write returned 1.
        result &= WriteInt32(stream, static_cast<int32_t>(uniq));
        result &= WriteSeparator(stream);
        return result;
    }
    int LoadState(InputStream& stream) override {
        // Unlike saving, && stops at the first failed read, so the separator is checked only once
        // both fields have arrived. The cast reads the unsigned id through the signed reader
        // without changing its bits.
        return ReadInt32(stream, value) && ReadInt32(stream, reinterpret_cast<int32_t&>(uniq)) &&
               ReadSeparator(stream, this);
    }

    int32_t classId;
    int32_t value = 0;
    uint32_t uniq = 0;
};

// A game object holds a reference on itself from its construction until it is deleted.
class CountedObject : public TestObject, public RefCounted {
public:
    explicit CountedObject(int32_t classId) : TestObject(classId) { m_refCount = 1; }
};

// A creator returns a new object that the caller owns; the tests put it in a unique_ptr.
Serializable* CreateExplosion() {
    return new TestObject(kExplosionID);
}
Serializable* CreateCountedCommandStop() {
    return new CountedObject(kCommandStopID);
}

// Writes raw 32-bit words, so a test can build a stream that SaveObject would not produce, such as
// one with a wrong separator.
void WriteWords(MemoryStream& stream, std::initializer_list<int32_t> words) {
    for (int32_t word : words) WriteInt32(stream, word);
}

bool Contains(const LogCapture& log, const std::string& text) {
    return log.Text().find(text) != std::string::npos;
}

TEST(ClassRegistryTest, TheTableOfSavedClasses) {
    ClassRegistry::ResetForTests();
    int registered = 0;
    // IsRegistered yields 0 or 1, so the sum counts the registered ids among the 266 tried,
    // including some on either side of the table.
    for (int32_t id = -5; id <= 260; ++id) registered += ClassRegistry::IsRegistered(id);
    EXPECT_EQ(201, registered);
    for (int32_t id : {64, 74, 90, 91, 92, 93, 94, 130, 198, 202, 211}) {
        EXPECT_EQ(0, ClassRegistry::IsRegistered(id)) << id;
    }
    EXPECT_STREQ("GameObject", ClassRegistry::GetClassName(0).Text());
    EXPECT_STREQ("Explosion", ClassRegistry::GetClassName(67).Text());
    EXPECT_STREQ("SpeedAndSteeringPowerModule", ClassRegistry::GetClassName(210).Text());
    EXPECT_STREQ("non-initialized extra class metadata", ClassRegistry::GetClassName(64).Text());
    EXPECT_EQ(0, ClassRegistry::IsRegistered(64));  // a lookup makes no entry

    EXPECT_EQ(0, ClassRegistry::FindClassID("GameObject"));
    // Names are matched with case. A miss gives -1, because 0 is itself a valid id, that of
    // GameObject.
    EXPECT_EQ(-1, ClassRegistry::FindClassID("gameobject"));
    EXPECT_EQ(203, ClassRegistry::FindClassID("SummonPREC"));

    EXPECT_EQ(1, ClassRegistry::IsKindOf(5, 2));    // BigShip -> BigCarcass -> ShipCarcass -> BaseCarcass
    EXPECT_EQ(1, ClassRegistry::IsKindOf(56, 51));  // HomingSeeker -> SimpleSeeker -> RocketSeeker
    EXPECT_EQ(1, ClassRegistry::IsKindOf(163, 162));
    EXPECT_EQ(1, ClassRegistry::IsKindOf(9, 9));
    EXPECT_EQ(0, ClassRegistry::IsKindOf(63, 0));  // PilotAI is a root class
    EXPECT_EQ(0, ClassRegistry::IsKindOf(191, 186));
    // An unregistered id has no parents, so it does not count as a GameObject either.
    EXPECT_EQ(0, ClassRegistry::IsKindOf(64, 0));
}

TEST(ClassRegistryTest, CreatorsAreAddedBySubsystems) {
    ClassRegistry::ResetForTests();
    // The class is in the table and has a name, but the creatable name stays empty until a creator
    // is registered.
    EXPECT_STREQ("", ClassRegistry::GetCreatableClassName(kExplosionID).Text());
    EXPECT_EQ(nullptr, ClassRegistry::CreateInstance(kExplosionID));

    ClassRegistry::RegisterCreator(kExplosionID, CreateExplosion);
    EXPECT_STREQ("Explosion", ClassRegistry::GetCreatableClassName(kExplosionID).Text());
    std::unique_ptr<Serializable> object(ClassRegistry::CreateInstance(kExplosionID));
    ASSERT_NE(nullptr, object);
    // The kind is found through the registry from the object's class id: 67 has parent 0, while 65
    // is not among its ancestors.
    EXPECT_EQ(1, object->Is_A(0));
    EXPECT_EQ(0, object->Is_A(65));

    // Registering an id again replaces its name and keeps the creator, otherwise the creatable
    // name would be empty here.
    ClassRegistry::RegisterClass("Renamed", kExplosionID, 0);
    EXPECT_STREQ("Renamed", ClassRegistry::GetCreatableClassName(kExplosionID).Text());
}

// Kinds follow later registrations, whatever the id: small ones, large ones, negative ones, a class moved
// under another parent, and a cycle of parents, which ends the walk.
TEST(ClassRegistryTest, KindsFollowRegistrations) {
    // Drops creators and late registrations left by earlier tests and restores the built-in table.
    ClassRegistry::ResetForTests();
    ClassRegistry::RegisterClass("Large", 70000, 2);
    ClassRegistry::RegisterClass("LargeChild", 70001, 70000);
    ClassRegistry::RegisterClass("Negative", -7, 70001);
    ClassRegistry::RegisterClass("Moved", 163, 0);
    ClassRegistry::RegisterClass("CycleA", 900, 901);
    ClassRegistry::RegisterClass("CycleB", 901, 900);
    // Each row asks whether classId is baseId or descends from it. For -7 and 1 the walk goes -7,
    // 70001, 70000, 2 and on through the built-in parents to 1. For 900 and 0 it goes round 900
    // and 901, so it has to stop by itself and answer 0.
    struct Case {
        int32_t classId;
        int32_t baseId;
        int expected;
    } cases[] = {
        {70001, 70000, 1}, {70001, 2, 1}, {70001, 0, 1}, {-7, 70000, 1}, {-7, 1, 1},  {70000, 70001, 0},
        {163, 0, 1},       {163, 162, 0}, {900, 901, 1}, {900, 0, 0},    {901, 5, 0}, {71234, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ClassRegistry::IsKindOf(c.classId, c.baseId)) << c.classId << " " << c.baseId;
    ClassRegistry::ResetForTests();
    // After the reset the added ids are gone and 163 is back under its built-in parent 162.
    EXPECT_EQ(0, ClassRegistry::IsKindOf(70001, 2));
    EXPECT_EQ(1, ClassRegistry::IsKindOf(163, 162));
}

TEST(SerializableTest, ObjectsRoundTripByClassIdThroughMemory) {
    ClassRegistry::ResetForTests();
    ClassRegistry::RegisterCreator(kExplosionID, CreateExplosion);
    TestObject original;
    original.value = -12345;
    original.uniq = 77;

    MemoryStream stream;
    ASSERT_EQ(1, Serializable::SaveObject(stream, &original));
    uint8_t head[4];
    ASSERT_EQ(1, stream.Read(head, 4));
    // The class id comes first, as four little-endian bytes: 67, 0, 0, 0.
    EXPECT_EQ(67, head[0]);
    EXPECT_EQ(0, head[1] | head[2] | head[3]);

    // Reading the head consumed part of the first stream, so the round trip starts from a new one.
    MemoryStream again;
    Serializable::SaveObject(again, &original);
    std::unique_ptr<Serializable> loaded(Serializable::LoadObject(again));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(-12345, static_cast<TestObject*>(loaded.get())->value);
    // GetSize counts the bytes still unread, so 0 shows that the load took exactly what the save
    // wrote.
    EXPECT_EQ(0, again.GetSize());
}

TEST(SerializableTest, ObjectsRoundTripThroughFiles) {
    ClassRegistry::ResetForTests();
    ClassRegistry::RegisterCreator(kExplosionID, CreateExplosion);
    testsupport::TestFileSystem fs;
    ASSERT_EQ(1, fs.Mount());
    TestObject first;
    first.value = 1;
    TestObject second;
    second.value = 2;
    {
        FileOutputStream out;
        ASSERT_EQ(1, out.Open("objects.sav"));
        EXPECT_EQ(1, Serializable::SaveObject(out, &first));
        // Objects follow one another without a count or an index, so they must be read back in the
        // order they were saved.
        EXPECT_EQ(1, Serializable::SaveObject(out, &second));
        EXPECT_EQ(1, out.Close());
    }
    FileInputStream in;
    ASSERT_EQ(1, in.Open("objects.sav"));
    std::unique_ptr<Serializable> a(Serializable::LoadObject(in));
    std::unique_ptr<Serializable> b(Serializable::LoadObject(in));
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(1, static_cast<TestObject*>(a.get())->value);
    EXPECT_EQ(2, static_cast<TestObject*>(b.get())->value);
    // The end of the stream yields no object.
    EXPECT_EQ(nullptr, Serializable::LoadObject(in));
}

TEST(SerializableTest, ClassWithoutCreatorLogsTwoLines) {
    ClassRegistry::ResetForTests();
    // Without this the second log line would name whatever object an earlier test loaded last.
    Serializable::ResetLastLoadedForTests();
    MemoryStream stream;
    // The id alone is enough, because loading stops when no instance can be created and never
    // reaches the state.
    WriteWords(stream, {1});
    LogCapture log;
    EXPECT_EQ(nullptr, Serializable::LoadObject(stream));
    ASSERT_EQ(2u, log.Lines().size());
    EXPECT_TRUE(Contains(log, "Serializable: cannot create instance for ClassID AbstractModule\n"));
    EXPECT_TRUE(
        Contains(log,
                 "Serializable: previous loaded info: ClassID = non-initialized extra class metadata, "
                 "UniqID = 0\n"));
}

TEST(SerializableTest, FailedLoadNamesThePreviousObject) {
    ClassRegistry::ResetForTests();
    Serializable::ResetLastLoadedForTests();
    ClassRegistry::RegisterCreator(kExplosionID, CreateExplosion);
    // The object that fails holds its own reference: it goes without a warning of a stray one.
    ClassRegistry::RegisterCreator(kCommandStopID, CreateCountedCommandStop);
    MemoryStream stream;
    // The words are class id, value, unique id and separator, in the order SaveState writes them.
    WriteWords(stream, {kExplosionID, 5, 900, Serializable::kSeparator});  // a game object: its UniqID counts
    WriteWords(stream, {kCommandStopID, 6, 901, 12345});                   // wrong separator
    std::unique_ptr<Serializable> first(Serializable::LoadObject(stream));
    ASSERT_NE(nullptr, first);

    // Capturing starts after the good load, so the three lines belong to the failure alone: the
    // bad separator, the object that failed, and the one loaded before it. A warning about a
    // leftover reference would make a fourth.
    LogCapture log;
    EXPECT_EQ(nullptr, Serializable::LoadObject(stream));
    ASSERT_EQ(3u, log.Lines().size());
    // The separators are logged in hex, so the 12345 written above appears as 3039.
    EXPECT_TRUE(Contains(log,
                         "(ERROR) Serializable(classid=CommandStop)::ReadSeparator(): (save/load error) "
                         "\xF1\xF7\xE8\xF2\xE0\xED\xEE (3039) \xE2\xEC\xE5\xF1\xF2\xEE (ABCDEF0) - "
                         "\xE2\xFB\xF5\xEE\xE4 \xE7\xE0 \xE4\xE8\xE0\xEF\xE0\xE7\xEE\xED\n"));
    EXPECT_TRUE(Contains(log, "Serializable: cannot load object (ClassID CommandStop)\n"));
    EXPECT_TRUE(Contains(log, "Serializable: previous loaded info: ClassID = Explosion, UniqID = 900\n"));
}

TEST(SerializableTest, ReadSeparator) {
    MemoryStream stream;
    // The first four bytes are the separator 0x0ABCDEF0 in little-endian order; the two after them
    // are too few for another.
    const uint8_t bytes[] = {0xF0, 0xDE, 0xBC, 0x0A, 0x01, 0x02};
    stream.Write(bytes, sizeof bytes);
    LogCapture log;
    TestObject object;
    EXPECT_EQ(1, Serializable::ReadSeparator(stream, &object));
    // Running out of data returns 0 without logging, whereas a wrong value is reported.
    EXPECT_EQ(0, Serializable::ReadSeparator(stream, &object));  // only two bytes left
    EXPECT_TRUE(log.Lines().empty());

    MemoryStream written;
    EXPECT_EQ(1, Serializable::WriteSeparator(written));
    uint8_t out[4];
    written.Read(out, 4);
    EXPECT_EQ(0, std::memcmp(bytes, out, 4));
}

TEST(RefCountedTest, DeletingWithReferencesIsReported) {
    LogCapture log;
    { RefCounted clean; }
    EXPECT_TRUE(log.Lines().empty());
    {
        RefCounted held;
        // The destructor runs at the closing brace and reports the count it finds, here 2.
        held.m_refCount = 2;
    }
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_TRUE(Contains(log, "(WARN) RefCount(2) != 0 (CRITICAL_ERROR)\n"));
}

}  // namespace
