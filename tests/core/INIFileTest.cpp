/*
 * Writes small INI texts into a test file system, mounts it, and checks what INIFile and
 * INIFileCache make of them: parsing, typed getters, setters, saving and reloading. The fixture
 * gives each test its own files and its own ini, so parsed contents do not carry over. The
 * named-colour lookup is global instead, and the test that installs one has to remove it. Getters
 * take a default by pointer, and many checks compare that pointer to tell a default from a value
 * that was read.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/INIFile.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"

namespace {

using testsupport::LogCapture;
using testsupport::TestFileSystem;

// A file system holding one INI text, mounted.
class INIFileTest : public ::testing::Test {
protected:
    // The file must be written and mounted before it can be parsed. A failed ASSERT leaves only
    // this helper: the test is marked as failed, but its body still runs on.
    void Load(const std::string& text) {
        files.Write("test.ini", text);
        ASSERT_EQ(1, files.Mount());
        ASSERT_EQ(1, ini.Load("test.ini"));
    }
    // The null default separates a missing key from a key with an empty value, which gives "".
    std::string Value(const char* section, const char* key) {
        const String* value = ini.GetString(section, key, nullptr);
        return value ? value->Text() : "<missing>";
    }

    // Declared before ini, so it is destroyed after it.
    TestFileSystem files;
    INIFile ini;
};

TEST_F(INIFileTest, LinesCommentsAndNamesFollowTheFileRules) {
    Load(
        "; heading comment\r\n"
        "[ Graph ]\r\n"
        "\tkey = value ; comment\r\n"
        "path=a=b\n"
        "x=1\n"
        "X=2\n"
        "no equals sign\n"
        "  empty =\r\n"
        "[other]\n"
        "k=v");
    EXPECT_EQ("value", Value("graph", "KEY"));
    EXPECT_EQ("value", Value("GRAPH", "key"));
    EXPECT_EQ("value", Value("Graph", "Key"));
    // The name ends at the first equals sign, so the value keeps the second one.
    EXPECT_EQ("a=b", Value("GRAPH", "path"));
    EXPECT_EQ("1", Value("GRAPH", "x"));  // the first occurrence wins
    EXPECT_EQ("", Value("GRAPH", "empty"));
    EXPECT_EQ("v", Value("other", "k"));
    EXPECT_EQ("<missing>", Value("GRAPH", "no equals sign"));
    EXPECT_EQ(2, ini.SectionCount());
    // The four keys are KEY, PATH, X and EMPTY. The second X repeats a name and the line without
    // an equals sign holds no key.
    EXPECT_EQ(4, ini.GetSection(0)->keys.Count());
    EXPECT_EQ(1, ini.IsLoaded());
    // Lookups upper-case the asked name but do not trim it.
    EXPECT_EQ(nullptr, ini.FindSection(" graph"));
}

TEST_F(INIFileTest, ADuplicateSectionIsLoggedOnceAndItsKeysAreIgnored) {
    LogCapture log;
    Load("[A]\nk=first\n[a]\nk=second\nj=2\n[B]\nk=b\n");
    EXPECT_EQ("first", Value("A", "k"));
    // Names are compared without case, so [a] repeats [A]. Its keys are dropped rather than
    // merged, which is why j is missing although only the second section has it.
    EXPECT_EQ("<missing>", Value("A", "j"));
    EXPECT_EQ("b", Value("B", "k"));
    int reports = 0;
    // Only lines with this prefix are counted, so other log output cannot change the result.
    for (const std::string& line : log.Lines()) {
        if (line.find("INIFile::Open('test.ini'): ") == std::string::npos) continue;
        ++reports;
        EXPECT_NE(std::string::npos,
                  line.find("\xE4\xF3\xE1\xEB\xE8\xEA\xE0\xF2 \xF1\xE5\xEA\xF6\xE8\xE8 [a]"));
    }
    EXPECT_EQ(1, reports);
}

TEST_F(INIFileTest, RepeatsWrittenWithBlanksAreStoredTwiceAndTheFirstIsFound) {
    Load("[S]\nx=1\nx = 2\n[S ]\nk=v\n");
    ASSERT_EQ(2, ini.SectionCount());
    EXPECT_EQ(2, ini.GetSection(0)->keys.Count());
    EXPECT_EQ("1", Value("S", "x"));
    // Both sections answer to S once trimmed, and the search stops at the first, so k in the
    // second cannot be reached by name.
    EXPECT_EQ("<missing>", Value("S", "k"));
}

TEST_F(INIFileTest, TypedGettersReadTheirFormsAndKeepDefaultsForMissingKeys) {
    Load(
        "[V]\n"
        "t1=true\nt2=TRUE\nt3=10\nt4=not\nf1=false\nf2=0\nf3=yes\nf4=ON\n"
        "dec=42\nhex=0x1F\noct=024\ntail=16abc\nword=abc\nneg=-7\n"
        "real=2.5\nbadreal=x\n");
    // The words are not judged by meaning: "not" reads as 1 while "yes" and "ON" read as 0. Each
    // default is the opposite of the expected result, so a getter that merely returned it would
    // fail.
    for (const char* key : {"t1", "t2", "t3", "t4"}) EXPECT_EQ(1, ini.GetBool("V", key, 0)) << key;
    for (const char* key : {"f1", "f2", "f3", "f4"}) EXPECT_EQ(0, ini.GetBool("V", key, 1)) << key;
    EXPECT_EQ(1, ini.GetBool("V", "missing", 1));
    EXPECT_EQ(42, ini.GetInt("V", "dec", 0));
    EXPECT_EQ(31, ini.GetInt("V", "hex", 0));
    // A leading 0 means octal: 2 * 8 + 4 = 20.
    EXPECT_EQ(20, ini.GetInt("V", "oct", 0));
    EXPECT_EQ(16, ini.GetInt("V", "tail", 0));
    // A key that is present but holds no number gives 0. The default 99 is kept for a missing key
    // or section.
    EXPECT_EQ(0, ini.GetInt("V", "word", 99));
    EXPECT_EQ(-7, ini.GetInt("V", "neg", 0));
    EXPECT_EQ(99, ini.GetInt("V", "missing", 99));
    EXPECT_EQ(99, ini.GetInt("NoSection", "dec", 99));
    EXPECT_FLOAT_EQ(2.5f, ini.GetFloat("V", "real", 0.0f));
    EXPECT_FLOAT_EQ(0.0f, ini.GetFloat("V", "badreal", 9.0f));
    EXPECT_FLOAT_EQ(9.0f, ini.GetFloat("V", "missing", 9.0f));
    const String fallback("fallback");
    // The caller's own pointer comes back, so the default must live as long as the result is used.
    EXPECT_EQ(&fallback, ini.GetString("V", "missing", &fallback));
    EXPECT_EQ(1, ini.KeyExists("v", "DEC"));
    EXPECT_EQ(0, ini.KeyExists("v", "nothing"));
}

// Fills color and returns 1 for an exact match; otherwise it returns 0 and leaves color untouched.
int LookupNamedColor(const char* name, ColorValue& color) {
    if (std::string(name) != "GOLD") return 0;
    color = {1.0f, 0.8f, 0.0f, 1.0f};
    return 1;
}

TEST_F(INIFileTest, ColorsFromHexNumbersNamesAndBytes) {
    LogCapture log;
    Load(
        "[C]\nhex=0xFF0000FF\nbadhex=none 0x\nfour=1 0 0 0.5\nthree=0 1 0\ntwo=0.5 0.5\nname=GOLD\nbytes=255 "
        "128 0 64\n"
        "fewbytes=255 128 0\nbigbytes=255 300 0 0\n");
    const ColorValue fallback{0.0f, 0.0f, 0.0f, 1.0f};

    // The digits run alpha, red, green, blue: FF, 00, 00, FF is opaque blue.
    const ColorValue* hex = ini.GetColor("C", "hex", &fallback);
    EXPECT_EQ(0.0f, hex->r);
    EXPECT_EQ(0.0f, hex->g);
    EXPECT_EQ(1.0f, hex->b);
    EXPECT_EQ(1.0f, hex->a);
    // No hexadecimal digits: the default, packed and unpacked.
    const ColorValue* badHex = ini.GetColor("C", "badhex", &fallback);
    EXPECT_EQ(0.0f, badHex->r);
    EXPECT_EQ(1.0f, badHex->a);

    // Copied at once, so the checks do not depend on how long the returned pointer stays good.
    const ColorValue four = *ini.GetColor("C", "four", &fallback);
    EXPECT_EQ(1.0f, four.r);
    EXPECT_EQ(0.5f, four.a);
    // Three numbers after a four-number colour: opaque, not the earlier alpha.
    const ColorValue three = *ini.GetColor("C", "three", &fallback);
    EXPECT_EQ(1.0f, three.g);
    EXPECT_EQ(1.0f, three.a);

    EXPECT_EQ(&fallback, ini.GetColor("C", "missing", &fallback));
    // A missing key is no error and leaves the log empty, unlike a value that cannot be read.
    EXPECT_TRUE(log.Lines().empty());
    // Two numbers and an unknown name: logged, the default.
    EXPECT_EQ(&fallback, ini.GetColor("C", "two", &fallback));
    EXPECT_EQ(&fallback, ini.GetColor("C", "name", &fallback));
    ASSERT_EQ(2u, log.Lines().size());
    EXPECT_NE(std::string::npos,
              log.Lines()[1].find("INIFile('test.ini')::GetColor(['C'] 'name'): color not found: 'GOLD'"));
    SetStandardColorLookup(LookupNamedColor);
    EXPECT_EQ(0.8f, ini.GetColor("C", "name", &fallback)->g);
    // The lookup is global, so leaving it installed would let later tests resolve GOLD.
    SetStandardColorLookup(nullptr);

    const ColorValue* bytes = ini.GetColorBytes("C", "bytes", &fallback);
    // The bytes also start with alpha: 255 is alpha, 128 red, 0 green and 64 blue, each divided by
    // 255.
    EXPECT_FLOAT_EQ(128.0f / 255.0f, bytes->r);
    EXPECT_EQ(0.0f, bytes->g);
    EXPECT_FLOAT_EQ(64.0f / 255.0f, bytes->b);
    EXPECT_EQ(1.0f, bytes->a);
    EXPECT_EQ(&fallback, ini.GetColorBytes("C", "fewbytes", &fallback));
    // One byte above 255 rejects the whole colour instead of being clamped.
    EXPECT_EQ(&fallback, ini.GetColorBytes("C", "bigbytes", &fallback));
}

TEST_F(INIFileTest, PointsRectanglesAndVectorsNeedAllTheirNumbers) {
    Load("[G]\npoint=10 20\nshort=10\nrect=1 2 3 4\nrect3=1 2 3\noctal=010 -5\nvec=1.5 -2 3\nvec2=1 2\n");
    const IntPoint point{-1, -1};
    const IntRect rect{};
    const Vec3 vec{};
    EXPECT_EQ(20, ini.GetPoint("G", "point", &point)->y);
    EXPECT_EQ(&point, ini.GetPoint("G", "short", &point));
    const IntPoint decimal = *ini.GetPoint("G", "octal", &point);  // "%d" reads decimal only
    // GetInt would take the same 010 as octal and give 8.
    EXPECT_EQ(10, decimal.x);
    EXPECT_EQ(-5, decimal.y);
    const IntRect* read = ini.GetRect("G", "rect", &rect);
    EXPECT_EQ(1, read->x1);
    EXPECT_EQ(4, read->y2);
    EXPECT_EQ(&rect, ini.GetRect("G", "rect3", &rect));
    EXPECT_EQ(-2.0f, ini.GetVector("G", "vec", &vec)->y);
    EXPECT_EQ(&vec, ini.GetVector("G", "vec2", &vec));
}

TEST_F(INIFileTest, AnEmptyFileLoadsWithoutBeingLoaded) {
    files.Write("empty.ini", "");
    ASSERT_EQ(1, files.Mount());
    INIFile empty;
    EXPECT_EQ(1, empty.Load("empty.ini"));
    // A return of 1 from Load does not promise content; IsLoaded tells whether anything was
    // parsed.
    EXPECT_EQ(0, empty.IsLoaded());
    EXPECT_EQ(0, empty.Load(nullptr));
    INIFile missing("nothing.ini");
    EXPECT_EQ(0, missing.IsLoaded());
    EXPECT_EQ(7, missing.GetInt("A", "b", 7));
}

TEST_F(INIFileTest, ALoadedFileRefusesASecondLoad) {
    Load("[A]\nk=1\n");
    files.Write("other.ini", "[B]\nk=2\n");
    EXPECT_EQ(0, ini.Load("other.ini"));
    // The refused call still replaces the stored file name, while the sections of the first file
    // stay.
    EXPECT_STREQ("other.ini", ini.GetFileName().Text());
    EXPECT_EQ("1", Value("A", "k"));
}

TEST_F(INIFileTest, SettersAndSaveWriteUpperCaseNamesWithCrLf) {
    Load("[Main]\nName = Value \n");
    // Changing an existing key keeps the blanks of the value; adding a key, as on the next line,
    // trims both name and value.
    EXPECT_EQ(1, ini.SetString("main", "name", " kept as given "));
    EXPECT_EQ(1, ini.SetString("main", " added ", " trimmed "));
    EXPECT_EQ(1, ini.SetInt("New", "count", -3));
    EXPECT_EQ(0, ini.SetString("", "k", "v"));
    EXPECT_EQ(1, ini.Save("out.ini"));
    const std::string expected = "[MAIN]\r\nNAME= kept as given \r\nADDED=trimmed\r\n[NEW]\r\nCOUNT=-3\r\n";
    EXPECT_EQ(expected, files.Read("out.ini"));

    INIFile again("out.ini");
    EXPECT_EQ(-3, again.GetInt("new", "count", 0));
    // Reading trims values, so the outer blanks written above do not survive a round trip.
    EXPECT_STREQ("kept as given", again.GetString("MAIN", "NAME", nullptr)->Text());

    INIFile neverLoaded;
    neverLoaded.SetString("A", "b", "c");
    EXPECT_EQ(0, neverLoaded.Save("never.ini"));
    EXPECT_FALSE(files.Exists("never.ini"));
}

TEST_F(INIFileTest, TheCacheParsesEachFileOnceAndReloadsAClearedOne) {
    files.Write("DATA/layout.scr", "[W]\nx=1\n");
    ASSERT_EQ(1, files.Mount());
    INIFileCache cache;
    EXPECT_EQ(nullptr, cache.Get(nullptr));
    EXPECT_EQ(nullptr, cache.Get(""));
    EXPECT_EQ(nullptr, cache.Get("DATA\\missing.scr"));
    INIFile* first = cache.Get("DATA\\layout.scr");
    ASSERT_NE(nullptr, first);
    // The cache ignores letter case in paths, so both spellings give the same object.
    EXPECT_EQ(first, cache.Get("data\\LAYOUT.SCR"));
    // A cleared file is read again into the place it left, however often that happens; a failed read
    // leaves the place free.
    for (int round = 0; round < 3; ++round) {
        // Clear empties the object without freeing its place, so a pointer held by a caller is
        // valid again after the reload.
        first->Clear();
        EXPECT_EQ(nullptr, cache.Get("DATA\\missing.scr"));
        INIFile* reloaded = cache.Get("DATA\\layout.scr");
        ASSERT_NE(nullptr, reloaded);
        EXPECT_EQ(first, reloaded) << "round " << round;
        EXPECT_EQ(1, reloaded->GetInt("W", "x", 0));
    }
}

}  // namespace
