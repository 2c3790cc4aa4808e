/*
 * Checks that portal records and stored locations go through saving, loading and entering without
 * loss, and that broken input is refused. The portal tests drive a PortalManager directly, then
 * pass its saved bytes through an in-memory stream into a second manager. The LocationManager
 * tests do the same with whole sections, some built field by field so that one field can be made
 * wrong. The entry tests install a recording host, so the order of restore, script and team calls
 * can be compared as a list of strings. In them the current system name is set before a location
 * is entered.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/Stream.h"
#include "core/UniqID.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"
#include "world/LocationManager.h"
#include "world/PortalManager.h"

namespace {

// A stream over bytes, as the saved-game reader hands a section's body on.
class MemoryBytes : public InputStream, public OutputStream {
public:
    // Appends at the end whatever the read position is, so a stream that was just saved into can
    // be read from its start without a rewind.
    int Write(const void* buffer, int count) override {
        data.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
        return 1;
    }
    int Read(void* buffer, int count) override {
        // A read is all or nothing: with 3 bytes left, asking for 4 returns 0 and moves nothing.
        // The negative test must come first, because the cast to size_t would turn -1 into a huge
        // number and the sum could wrap.
        if (count < 0 || position + static_cast<size_t>(count) > data.size()) return 0;
        data.copy(static_cast<char*>(buffer), static_cast<size_t>(count), position);
        position += static_cast<size_t>(count);
        return 1;
    }
    int GetPosition() const override { return static_cast<int>(position); }
    int GetSize() override { return static_cast<int>(data.size()); }

    // Reading never removes bytes from here, which lets the tests compare the complete saved text
    // after it has been loaded.
    std::string data;
    size_t position = 0;
};

const Vec3 kWhere{1.0f, 2.0f, 3.0f};

// Exact comparison is enough here, since the vectors are only stored and read back, and their
// small whole numbers have exact float values.
bool Same(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
// Its length is 5 rather than 1, so a manager that normalised directions would fail the
// comparisons.
const Vec3 kFacing{0.0f, 0.0f, 5.0f};

TEST(PortalManagerTest, EnablingMakesBothDirectionsAndPlacingKeepsTheValue) {
    PortalManager portals;
    portals.EnablePortal("A", "B", 0);
    ASSERT_EQ(2u, portals.GetRecords().size());
    EXPECT_EQ(1u, portals.GetRecords().count("A-B"));
    EXPECT_EQ(1u, portals.GetRecords().count("B-A"));
    // The value 0 still creates records, so a disabled pair differs from a missing one. Both start
    // at the zero position until they are placed.
    for (const auto& entry : portals.GetRecords()) {
        EXPECT_EQ(0, entry.second.enabled);
        EXPECT_TRUE(Same(Vec3::Zero, entry.second.position));
    }
    EXPECT_EQ(1, portals.CreateManagedPortal("A", "B", kWhere, kFacing, 1));
    EXPECT_EQ(0, portals.IsPortalEnabled("A", "B"));  // placing keeps the enabled value
    Vec3 position, direction;
    ASSERT_EQ(1, portals.GetPortalPlacement("A", "B", &position, &direction));
    EXPECT_TRUE(Same(kWhere, position));
    EXPECT_TRUE(Same(kFacing, direction));
    // Naming the pair the other way round updates both directions again, and the value 7 is kept
    // as it is rather than reduced to 1.
    portals.EnablePortal("B", "A", 7);
    EXPECT_EQ(7, portals.IsPortalEnabled("A", "B"));
    EXPECT_EQ(7, portals.IsPortalEnabled("B", "A"));
}

TEST(PortalManagerTest, KeysIgnoreCaseAndRecordsKeepTheirSpelling) {
    PortalManager portals;
    // With no earlier record, placing takes its last argument as the enabled value. The letter
    // after \xc0 must not be a hex digit, or the compiler would read it as part of the escape.
    portals.CreateManagedPortal("Demo_System", "\xc0lpha", kWhere, kFacing, 1);  // Cyrillic A folds too
    EXPECT_EQ(1, portals.IsPortalEnabled("demo_system", "\xe0LPHA"));
    EXPECT_EQ(0, portals.IsPortalEnabled("\xe0lpha", "demo_system"));  // the other direction is no record
    // Placing made one direction only, so the first record in the map is the one just created.
    const PortalRecord& record = portals.GetRecords().begin()->second;
    EXPECT_STREQ("Demo_System", record.location.Text());
    MemoryBytes saved;
    ASSERT_EQ(1, portals.Save(saved));
    EXPECT_NE(std::string::npos, saved.data.find("Demo_System"));
}

TEST(PortalManagerTest, PlacementOfAMissingPairLeavesTheOutputs) {
    PortalManager portals;
    Vec3 position = kWhere;
    EXPECT_EQ(0, portals.IsPortalEnabled("a", "b"));
    EXPECT_EQ(0, portals.GetPortalPlacement("a", "b", &position, nullptr));
    EXPECT_TRUE(Same(kWhere, position));
    // The record's position is kFacing, so the check below would fail if the position were written
    // through the direction pointer.
    portals.CreateManagedPortal("a", "b", kFacing, kWhere, 1);
    EXPECT_EQ(1, portals.GetPortalPlacement("a", "b", nullptr, &position));
    EXPECT_TRUE(Same(kWhere, position));  // only the direction was asked for
}

TEST(PortalManagerTest, NamesWithADashCanShareAKey) {
    // The key is location, dash, destination: "A-B" with "C" and "A" with "B-C" both give "A-B-C".
    // The second placing therefore moves the first record to kFacing, while its names and its
    // enabled value 0 stay as they were.
    PortalManager portals;
    portals.CreateManagedPortal("A-B", "C", kWhere, kFacing, 0);
    portals.CreateManagedPortal("A", "B-C", kFacing, kWhere, 1);
    ASSERT_EQ(1u, portals.GetRecords().size());
    const PortalRecord& record = portals.GetRecords().at("A-B-C");
    EXPECT_STREQ("A-B", record.location.Text());
    EXPECT_EQ(0, record.enabled);
    EXPECT_TRUE(Same(kFacing, record.position));
}

TEST(PortalManagerTest, SavesInKeyOrderAndReadsBackByteForByte) {
    PortalManager portals;
    portals.CreateManagedPortal("zeta", "alpha", kWhere, kFacing, 1);
    portals.CreateManagedPortal("Alpha", "zeta", kFacing, kWhere, 0);
    MemoryBytes saved;
    ASSERT_EQ(1, portals.Save(saved));
    // "Alpha" with a capital occurs only in the record created second. Were the records saved in
    // creation order, the "zeta" of the first one would come before it.
    EXPECT_LT(saved.data.find("Alpha"), saved.data.find("zeta"));
    PortalManager loaded;
    // This record must vanish: a load replaces what the manager holds, so the count afterwards is
    // 2 and not 3.
    loaded.CreateManagedPortal("gone", "soon", kWhere, kWhere, 1);
    ASSERT_EQ(1, loaded.Load(saved));
    EXPECT_EQ(2u, loaded.GetRecords().size());
    MemoryBytes again;
    ASSERT_EQ(1, loaded.Save(again));
    EXPECT_EQ(saved.data, again.data);
}

// The body of n records, each given by its location, destination and enabled value.
std::string Body(std::initializer_list<std::tuple<const char*, const char*, int32_t>> records,
                 int32_t count = -1) {
    MemoryBytes out;
    // A negative count means "use the real number of records", so this helper cannot write a
    // negative count itself. The case that needs one spells out its four bytes.
    WriteInt32(out, count < 0 ? static_cast<int32_t>(records.size()) : count);
    for (const auto& [location, destination, enabled] : records) {
        String(location).WriteToStream(out);
        String(destination).WriteToStream(out);
        WriteInt32(out, enabled);
        WriteVec3(out, kWhere);
        WriteVec3(out, kFacing);
    }
    return out.data;
}

TEST(PortalManagerTest, LoadingKeepsTheFirstOfAKeyAndRefusesWhatTheBytesCannotHold) {
    testsupport::LogCapture log;
    struct Case {
        const char* what;
        std::string body;
        int result;
        size_t records;
    };
    // A failed load keeps the records it read completely: the cut at 60 bytes falls inside the
    // second record, so the result is 0 with 1 record left. The bytes fb ff ff ff are -5 in
    // little-endian order, which loads as an empty list and succeeds.
    const Case cases[] = {
        {"empty", Body({}), 1, 0},
        {"same key twice", Body({{"a", "b", 1}, {"A", "B", 0}}), 1, 1},
        {"broken off in the second record", Body({{"a", "b", 1}, {"c", "d", 1}}).substr(0, 60), 0, 1},
        {"a count beyond the bytes", Body({{"a", "b", 1}}, 2000000000), 0, 1},
        {"a negative count: no records", std::string("\xfb\xff\xff\xff", 4), 1, 0},
    };
    for (const Case& c : cases) {
        PortalManager portals;
        // Leaves two records, x-y and y-x, in place before the load. Each expected count below is
        // 0 or 1, so records surviving from before would show.
        portals.EnablePortal("x", "y", 1);
        MemoryBytes in;
        in.data = c.body;
        EXPECT_EQ(c.result, portals.Load(in)) << c.what;
        EXPECT_EQ(c.records, portals.GetRecords().size()) << c.what;
    }
    PortalManager portals;
    MemoryBytes in;
    in.data = Body({{"a", "b", 1}, {"A", "B", 0}});
    portals.Load(in);
    EXPECT_EQ(1, portals.IsPortalEnabled("a", "b"));  // the first of the key stays
}

// A location manager with stored locations, translated ids, a class of its own and both names.
void Fill(LocationManager& locations) {
    locations.AddLocationClass(42);
    // Both the pairs and the switch belong to the saved section, so the byte comparison in the
    // next test covers them as well.
    locations.m_remapTable = {{30, 7}, {5, 9}};
    locations.m_remapSwitch = 1;
    locations.currentSystemName = "beta";
    locations.lastSystemName = "alpha";
}

TEST(LocationManagerTest, SavedSectionReadsBackByteForByte) {
    LocationManager locations;
    Fill(locations);
    MemoryBytes saved;
    ASSERT_EQ(1, locations.Save(saved));
    LocationManager loaded;
    // Shows that loading overwrites a name already set.
    loaded.currentSystemName = "stale";
    ASSERT_EQ(1, loaded.Load(saved));
    EXPECT_EQ(1, loaded.IsLocationClass(42));
    EXPECT_EQ(1, loaded.IsLocationClass(13));
    EXPECT_STREQ("beta", loaded.currentSystemName.Text());
    EXPECT_STREQ("alpha", loaded.lastSystemName.Text());
    EXPECT_EQ(1, loaded.m_remapSwitch);
    MemoryBytes again;
    ASSERT_EQ(1, loaded.Save(again));
    EXPECT_EQ(saved.data, again.data);
    // A stream that lists exactly the default classes gives the same four.
    LocationManager plain;
    MemoryBytes defaults;
    plain.Save(defaults);
    // The manager still holds class 42 from the load before. It must be gone afterwards, because
    // the stream's list replaces the classes instead of adding to them.
    ASSERT_EQ(1, loaded.Load(defaults));
    for (int32_t classId : {8, 9, 10, 13}) EXPECT_EQ(1, loaded.IsLocationClass(classId));
    EXPECT_EQ(0, loaded.IsLocationClass(42));
}

TEST(LocationManagerTest, TranslationGivesEachStoredIdOneFreshId) {
    LocationManager locations;
    // Fixes the counter, so the ids handed out below are known: 55 becomes 100 and 3 becomes 101.
    UniqID::SetNextValueForTests(100);
    EXPECT_EQ(55u, locations.TranslateID(55));  // off: unchanged
    locations.m_remapSwitch = 1;
    // Zero stays zero and uses up no id, otherwise 55 would not get 100 on the next line.
    EXPECT_EQ(0u, locations.TranslateID(0));
    EXPECT_EQ(100u, locations.TranslateID(55));
    EXPECT_EQ(100u, locations.TranslateID(55));
    // Asking for the next value does not take it. The repeated 55 took none either, so 101 is
    // still free for the id 3.
    EXPECT_EQ(101u, UniqID::GetNextValue());
    EXPECT_EQ(101u, locations.TranslateID(3));
}

// A section body written part by part: the classes, the pairs, the stored locations, the switch, the names.
struct Section {
    std::vector<int32_t> classes{8};
    std::vector<std::pair<std::string, std::string>> stored;
    int32_t storedCount = -1;
    int32_t storedSize = -1;        // replaces each stored size when not -1
    int32_t storedNameLength = -1;  // replaces each stored name by this length alone when not -1
    int32_t currentLength = -1;
    int32_t lastLength = -1;

    // Writes the fields in the order in which Load reads them. An override changes just the number
    // that is written, never the bytes behind it, which is how a section comes to claim more than
    // it holds.
    std::string Bytes_() const {
        MemoryBytes out;
        WriteInt32(out, static_cast<int32_t>(classes.size()));
        for (int32_t c : classes) WriteInt32(out, c);
        // No translated pairs, so the stored locations follow at once.
        WriteInt32(out, 0);
        WriteInt32(out, storedCount < 0 ? static_cast<int32_t>(stored.size()) : storedCount);
        for (const auto& [name, bytes] : stored) {
            Name(out, name.c_str(), storedNameLength);
            WriteInt32(out, storedSize < 0 ? static_cast<int32_t>(bytes.size()) : storedSize);
            out.Write(bytes.data(), static_cast<int>(bytes.size()));
        }
        WriteInt32(out, 0);
        Name(out, "here", currentLength);
        Name(out, "there", lastLength);
        return out.data;
    }
    // With a length given, no characters follow it. A reader that refuses the length and takes
    // nothing more stands exactly at the next field, which is what lets the tests expect the later
    // fields to be read correctly.
    static void Name(MemoryBytes& out, const char* text, int32_t length) {
        if (length < 0) {
            String(text).WriteToStream(out);
        } else {
            WriteInt32(out, length);
        }
    }
};

TEST(LocationManagerTest, BrokenSectionsAreRefusedWithoutReadingOutOfStep) {
    testsupport::LogCapture log;
    struct Case {
        const char* what;
        Section section;
        int result;
        const char* current;
        const char* last;
        const char* keptUnder = nullptr;  // the name the stored location "abc" is kept under, when kept
    };
    // Every other section is a copy of this one with a single field changed, so a refusal can be
    // traced to that field.
    Section good;
    good.stored = {{"alpha", "abc"}};
    Section dotted = good;
    // The bytes are well formed here and in the next section. It is the name itself that makes the
    // load fail, as StoreLocation also refuses names that are paths.
    dotted.stored = {{"..", "abc"}};
    Section slashed = good;
    slashed.stored = {{"a\\b", "abc"}};
    Section oversized = good;
    oversized.storedSize = 1000;
    Section longName = good;
    longName.storedNameLength = 0x7fff;
    Section overcounted = good;
    overcounted.storedCount = 100000;
    Section currentTooLong = good;
    currentTooLong.currentLength = 0x7fff;
    Section lastTooLong = good;
    lastTooLong.lastLength = 0x7fff;
    const Case cases[] = {
        {"whole", good, 1, "here", "there", "alpha"},
        {"a stored name '..'", dotted, 0, "", ""},
        {"a stored name with a folder", slashed, 0, "", ""},
        {"a stored size beyond the bytes", oversized, 0, "", ""},
        {"a stored count beyond the bytes", overcounted, 0, "", ""},
        // A stored name of a refused length is left empty and its location kept under it; the rest is read as
        // it comes.
        {"a stored name too long", longName, 1, "here", "there", ""},
        // The current name stays empty; the last name is still read.
        {"a current name too long", currentTooLong, 0, "", "there"},
        {"a last name too long", lastTooLong, 0, "here", ""},
    };
    for (const Case& c : cases) {
        // A new manager for each case starts with empty names, so an empty name afterwards means
        // the load set none.
        LocationManager locations;
        MemoryBytes in;
        in.data = c.section.Bytes_();
        EXPECT_EQ(c.result, locations.Load(in)) << c.what;
        EXPECT_STREQ(c.current, locations.currentSystemName.Text()) << c.what;
        EXPECT_STREQ(c.last, locations.lastSystemName.Text()) << c.what;
        // Tests for a null pointer and not for an empty text, because one case does look up its
        // location under an empty name.
        if (!c.keptUnder) continue;
        const std::vector<uint8_t>* kept = locations.GetStoredLocation(c.keptUnder);
        ASSERT_NE(nullptr, kept) << c.what;
        EXPECT_EQ("abc", std::string(kept->begin(), kept->end())) << c.what;
    }
}

// A host that records what the location manager asks of the game; its store writes the given bytes.
class RecordingHost : public LocationHost {
public:
    // The host is a single global one, so two of these must not be alive at the same time. The
    // destructor clears it so that no later test calls a dead object.
    RecordingHost() { LocationHost::Install(this); }
    ~RecordingHost() override { LocationHost::Install(nullptr); }

    int32_t StoreLocation(OutputStream& stream) override {
        calls.push_back("store");
        return stream.Write(store.data(), static_cast<int>(store.size()));
    }
    int32_t RestoreLocation(InputStream& stream) override {
        // Takes the whole stream as one text, so the recorded call shows exactly which stored
        // bytes came back.
        std::string bytes(static_cast<size_t>(stream.GetSize()), '\0');
        stream.Read(bytes.data(), stream.GetSize());
        calls.push_back("restore " + bytes);
        return 1;
    }
    void ResetLocationForLoad() override { calls.push_back("reset"); }
    // Records the path and reports success without opening a file, so no script is really run.
    int32_t RunScriptFile(const char* path) override {
        calls.push_back(path);
        return 1;
    }
    void EnterPlayerTeam() override { calls.push_back("team"); }
    void EnterTrade() override { calls.push_back("trade"); }

    std::string store;
    std::vector<std::string> calls;
};

class LocationEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Just location.script is written. The tests still expect functions.script and
        // activate.script to be passed to the host, so entering does not depend on those two being
        // present.
        files.Write("DATA/Scripts/Locations/alpha/location.script", "-- alpha\n");
        ASSERT_EQ(1, files.Mount());
    }

    testsupport::LogCapture log;
    testsupport::TestFileSystem files;
    // Declared before the manager, so it is installed before the manager is built and removed
    // after the manager is destroyed.
    RecordingHost host;
    LocationManager locations;
};

TEST_F(LocationEntryTest, AFirstVisitRunsTheScriptsAndALaterOneRestoresTheStore) {
    locations.currentSystemName = "alpha";
    String name("ALPHA");
    ASSERT_EQ(1, locations.LoadLocation(name));
    // The name is passed by reference and comes back in lower case, the same form under which
    // stored locations are kept.
    EXPECT_STREQ("alpha", name.Text());
    const std::vector<std::string> built = {"reset",
                                            "DATA\\Scripts\\Locations\\alpha\\location.script",
                                            "team",
                                            "DATA\\Scripts\\Locations\\alpha\\functions.script",
                                            "DATA\\Scripts\\Locations\\alpha\\activate.script",
                                            "trade"};
    EXPECT_EQ(built, host.calls);

    // Leaving keeps the location under its lower-case name; coming back restores those bytes.
    host.calls.clear();
    host.store = "stored bytes";
    String leaving("Alpha");
    ASSERT_EQ(1, locations.StoreLocation(leaving));
    EXPECT_EQ(1, locations.HasStoredLocation("alpha"));
    name = "alpha";
    ASSERT_EQ(1, locations.LoadLocation(name));
    // A restored location gets neither the reset nor location.script, while the team, the other
    // two scripts and the trade follow in the same order as on a first visit.
    const std::vector<std::string> restored = {"store",
                                               "restore stored bytes",
                                               "team",
                                               "DATA\\Scripts\\Locations\\alpha\\functions.script",
                                               "DATA\\Scripts\\Locations\\alpha\\activate.script",
                                               "trade"};
    EXPECT_EQ(restored, host.calls);

    // After Clear the location is built by its script again.
    locations.Clear();
    EXPECT_TRUE(locations.currentSystemName.IsEmpty());
    EXPECT_EQ(0, locations.HasStoredLocation("alpha"));
    locations.currentSystemName = "alpha";
    host.calls.clear();
    ASSERT_EQ(1, locations.LoadLocation(name));
    // The first call tells the two ways apart: building starts with "reset", restoring with
    // "restore" and the bytes.
    EXPECT_EQ("reset", host.calls.front());
}

// A location left before a save comes back in the loaded game as it was left: entering it restores its
// stored bytes and does not build it again from its script beside what the save holds.
TEST_F(LocationEntryTest, ALocationLeftBeforeASaveIsRestoredAfterTheLoad) {
    locations.currentSystemName = "beta";
    host.store = "alpha as it was left";
    String left("alpha");
    ASSERT_EQ(1, locations.StoreLocation(left));
    MemoryBytes saved;
    ASSERT_EQ(1, locations.Save(saved));

    LocationManager loaded;
    ASSERT_EQ(1, loaded.Load(saved));
    // The load brought back "beta" as the current name, so it is changed before alpha is entered.
    // The same host serves both managers.
    loaded.currentSystemName = "alpha";
    host.calls.clear();
    String entered("alpha");
    ASSERT_EQ(1, loaded.LoadLocation(entered));
    const std::vector<std::string> restored = {"restore alpha as it was left", "team",
                                               "DATA\\Scripts\\Locations\\alpha\\functions.script",
                                               "DATA\\Scripts\\Locations\\alpha\\activate.script", "trade"};
    EXPECT_EQ(restored, host.calls);
}

TEST_F(LocationEntryTest, LocationsWithoutScriptsOrWithPathNamesAreNotEntered) {
    locations.currentSystemName = "beta";
    String name("beta");
    EXPECT_EQ(0, locations.LoadLocation(name));  // no location.script
    // The name becomes a folder in the script path, where "..", a separator or a drive colon would
    // lead to some other place.
    for (const char* bad : {"..", "..\\alpha", "a/b", "c:", ""}) {
        locations.currentSystemName = bad;
        String entered(bad);
        EXPECT_EQ(0, locations.LoadLocation(entered)) << bad;
        String stored(bad);
        EXPECT_EQ(0, locations.StoreLocation(stored)) << bad;
    }
    // The refusals come before the host is asked for anything, not even a reset, so a failed entry
    // leaves the running location alone.
    EXPECT_TRUE(host.calls.empty());
    EXPECT_NE(std::string::npos, log.Text().find("is no location name"));
}

}  // namespace
