/*
 * Tests typed variables that are filled from XML elements or binary streams and keep a second,
 * stored copy of their value for commit and revert. VarStruct gathers such variables into a record
 * that parses, saves, loads and assigns them member by member. DialogMessage is a sample record
 * with one member of several types. The unique-id generator and its remap source are global, so
 * the tests that depend on them set them first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MemoryStream.h"
#include "core/StoredVariable.h"
#include "core/Stream.h"
#include "core/XML.h"
#include "support/LogCapture.h"

namespace {

using testsupport::LogCapture;

// The element of a one-element document.
struct Element {
    explicit Element(const char* text) { document.Parse(text); }
    // The document owns the element, so this Element must outlive each use of the returned
    // pointer.
    XML::XMLElement* Get() { return document.NextChildElement(nullptr); }
    XML::XMLDocument document;
};

bool Same(const ColorValue& a, const ColorValue& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Takes out everything unread, leaving the stream empty so that it can be filled again.
std::vector<uint8_t> Drain(MemoryStream& stream) {
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetSize()));
    if (!bytes.empty()) stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

TEST(StoredVariableTest, IntegersAreFoundByFoldedNameAndReadWithPercentI) {
    Element parent(
        "<Record><COUNT>0x10</COUNT><octal> 010</octal><bad>abc</bad><empty/>"
        "<noText><!--x--></noText></Record>");
    StoredInt count;
    // Both the spaces and the letter case are ignored, so this finds COUNT.
    count.SetName(" count ");
    EXPECT_EQ(1, count.LoadFromXML(parent.Get()));
    EXPECT_EQ(16, count.Get());
    // The variable remembers the very element it was read from, not a copy.
    EXPECT_EQ(parent.Get()->GetChild(0), count.GetElement());

    struct Case {
        const char* name;
        // The prefix picks the base, so 010 is 8. Text that is no number, or an empty element,
        // succeeds with 0; an element holding just a comment fails like a missing one and leaves
        // the 99.
        int result;
        int32_t value;
    } cases[] = {{"octal", 1, 8}, {"bad", 1, 0}, {"empty", 1, 0}, {"noText", 0, 99}, {"missing", 0, 99}};
    for (const Case& c : cases) {
        StoredInt12 value(99);
        value.SetName(c.name);
        EXPECT_EQ(c.result, value.LoadFromXML(parent.Get())) << c.name;
        EXPECT_EQ(c.value, value.Get()) << c.name;
        EXPECT_EQ(StoredVariable::kInt12, value.GetType());
    }
    // Without a name there is nothing to look up, so a null parent still succeeds; a named
    // variable fails on it.
    StoredInt unnamed(5);
    EXPECT_EQ(1, unnamed.LoadFromXML(nullptr));
    count.SetName("count");
    EXPECT_EQ(0, count.LoadFromXML(nullptr));
}

TEST(StoredVariableTest, FlagsFloatsTextsAndIds) {
    struct Case {
        const char* text;
        int32_t flag;
    } flags[] = {{"<b>true</b>", 1}, {"<b>True</b>", 1}, {"<b>1</b>", 1}, {"<b>yes</b>", 0}, {"<b></b>", 0}};
    for (const Case& c : flags) {
        Element element(c.text);
        // Starts at 1, so a 0 afterwards shows that Parse wrote it.
        StoredBool flag(1);
        EXPECT_EQ(1, flag.Parse(element.Get()));
        EXPECT_EQ(c.flag, flag.Get()) << c.text;
    }

    Element number("<f>-2.5e1</f>");
    StoredFloat f;
    EXPECT_EQ(1, f.Parse(number.Get()));
    EXPECT_EQ(-25.0f, f.Get());
    EXPECT_EQ(0, f.Parse(nullptr));

    Element text("<s>  two \n words </s>");
    StoredString s(String("old"));
    EXPECT_EQ(1, s.Parse(text.Get()));
    // The ends are trimmed, and the inner run of spaces and newline becomes a single space.
    EXPECT_STREQ("two words", s.Get().Text());

    UniqID::SetNextValueForTests(1);
    Element id("<id>0x20</id>");
    StoredUniqID uid;
    EXPECT_EQ(1, uid.Parse(id.Get()));
    EXPECT_EQ(32u, uid.Get().Get());
    // Reading id 32 moves the generator past it, so a new id cannot repeat it. The 0 parsed next
    // succeeds but leaves 32 in place.
    EXPECT_EQ(33u, UniqID::GetNextValue());
    Element zero("<id>0</id>");
    EXPECT_EQ(1, uid.Parse(zero.Get()));
    EXPECT_EQ(32u, uid.Get().Get());
}

TEST(StoredVariableTest, VectorsNeedContentAndThreeAttributes) {
    Element bare("<v x='1' y='2' z='3'/>");
    Element full("<v x='1' y='2' z='3'>.</v>");
    Element two("<v x='1' y='2'>.</v>");
    StoredVector v;
    EXPECT_EQ(1, v.Parse(full.Get()));
    EXPECT_EQ(2.0f, v.Get().y);
    EXPECT_EQ(3.0f, v.Get().z);
    EXPECT_EQ(1, v.Parse(bare.Get()));
    EXPECT_EQ(0.0f, v.Get().x);
    // Filled again, so the zero below must come from the missing attribute and not from the
    // previous parse. An incomplete vector is zeroed, yet Parse still returns 1.
    v.Parse(full.Get());
    EXPECT_EQ(1, v.Parse(two.Get()));
    EXPECT_EQ(0.0f, v.Get().x);
}

TEST(StoredVariableTest, Colours) {
    // A colour name given without the channels yields white, as does an empty channel. Beside four
    // complete channels the name wins over them. The hex form needs no alpha attribute: 0x80FF0000
    // has alpha 128 / 255 and full red.
    struct Case {
        const char* text;
        ColorValue expected;
    } cases[] = {
        {"<c std='red'/>", StoredColor::WHITE},
        {"<c r='0' g='0' b='0' a='1' std=' red '/>", StoredColor::RED},
        {"<c r='0' g='0' b='0' a='1' std='Yellow'/>", StoredColor::YELLOW},
        {"<c r='0' g='0' b='0' a='1' std='mauve'/>", StoredColor::BLUE},  // unknown names keep the colour
        {"<c r='0' g='0' b='0' a='' />", StoredColor::WHITE},
        {"<c r='0.25' g='0.5' b='1' a='0'/>", ColorValue{0.25f, 0.5f, 1.0f, 0.0f}},
        {"<c r='0' g='0' b='0' hex='0x80FF0000'/>", ColorValue{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}},
    };
    for (const Case& c : cases) {
        Element element(c.text);
        StoredColor color;
        // Blue appears in no row's text, so the unknown name row shows that the earlier colour was
        // kept.
        color.Set(StoredColor::BLUE);
        EXPECT_EQ(1, color.Parse(element.Get())) << c.text;
        EXPECT_TRUE(Same(color.Get(), c.expected)) << c.text;
    }
}

TEST(StoredVariableTest, StreamFormOfAString) {
    StoredString s(String("ab"));
    MemoryStream stream;
    ASSERT_EQ(1, s.Save(stream));
    // The order is the committed flag (0), the value as length 2 and its characters, then the
    // stored copy as length 0. Strings carry no terminator.
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0, 0, 0, 0}), Drain(stream));
}

TEST(StoredVariableTest, CommitRevertAndAssign) {
    StoredFloat f(1.5f);
    f.Commit();
    f.Set(2.5f);
    // Set changes the value but not the stored copy or the flag, which is why Revert can bring
    // back 1.5.
    EXPECT_EQ(1, f.IsCommitted());
    f.Revert();
    EXPECT_EQ(1.5f, f.Get());

    StoredInt i(7);
    LogCapture log;
    f.AssignFrom(i);
    EXPECT_EQ(1.5f, f.Get());
    f.AssignFrom(f);
    ASSERT_EQ(2u, log.Lines().size());
    EXPECT_NE(std::string::npos,
              log.Lines()[0].find("StoredVariable::AssignFrom() - cannot assign - invalid types!\n"));
    EXPECT_NE(std::string::npos,
              log.Lines()[1].find("StoredVariable::AssignFrom() - cannot assign variable to itself!\n"));

    StoredFloat g(9.0f);
    // Assignment carries over the stored copy and the committed flag as well as the value.
    g.AssignFrom(f);
    EXPECT_EQ(1.5f, g.Get());
    EXPECT_EQ(1.5f, g.GetStored());
    EXPECT_EQ(1, g.IsCommitted());
}

// A description record as the game declares them.
struct DialogMessage : VarStruct {
    DialogMessage() {
        SetName(String("DialogMessage"));
        // Members are handled in the order they are added, both in XML and in streams, so
        // reordering these calls changes the stream layout. The default values below are set
        // before this body runs.
        AddMember(pilot, "pilot_name");
        AddMember(count, "count");
        AddMember(message, "message");
        AddMember(color, "color");
        AddMember(id, "id");
    }
    // Called once the members have been parsed, and skipped when one of them fails.
    int OnParsed(XML::XMLElement*) override {
        ++parsedCalls;
        return 1;
    }
    StoredString pilot;
    StoredInt count{3};
    StoredString message{String("untouched")};
    StoredColor color;
    StoredUniqID id;
    int parsedCalls = 0;
};

TEST(VarStructTest, ParseStopsAtTheFirstMissingMember) {
    Element complete(
        "<DialogMessage><pilot_name>Ann</pilot_name><count>4</count><message>Hi</message>"
        "<color std='green' r='0' g='0' b='0'/><id>12</id></DialogMessage>");
    DialogMessage record;
    EXPECT_EQ(1, record.Parse(complete.Get()));
    EXPECT_STREQ("Hi", record.message.Get().Text());
    EXPECT_TRUE(Same(record.color.Get(), StoredColor::GREEN));
    EXPECT_EQ(1, record.parsedCalls);

    Element missing("<DialogMessage><pilot_name>Bob</pilot_name><message>Yo</message></DialogMessage>");
    DialogMessage partial;
    // Count is missing, so parsing stops there: the pilot already read stays changed, and message
    // is not read although its element exists. A failed parse can therefore leave a record half
    // filled.
    EXPECT_EQ(0, partial.Parse(missing.Get()));
    EXPECT_STREQ("Bob", partial.pilot.Get().Text());
    EXPECT_STREQ("untouched", partial.message.Get().Text());
    EXPECT_EQ(0, partial.parsedCalls);

    // Found as a child of a larger record.
    Element outer("<root><dialogmessage><pilot_name/><count/><message/><color/><id/></dialogmessage></root>");
    DialogMessage nested;
    EXPECT_EQ(1, nested.LoadFromXML(outer.Get()));
    // An empty element counts as present, so count goes from its default 3 to 0.
    EXPECT_EQ(0, nested.count.Get());
}

TEST(VarStructTest, RoundTripThroughAStream) {
    UniqID::SetNextValueForTests(1);
    DialogMessage original;
    original.pilot.Set(String("Ann"));
    original.count.Set(-4);
    original.count.Commit();
    original.color.Set(StoredColor::GRAY);
    // Builds an id with the known value 40 instead of drawing a new one from the generator.
    original.id.Set([] {
        UniqID id;
        id.InitFromExistUniqID(40);
        return id;
    }());
    MemoryStream stream;
    ASSERT_EQ(1, original.Save(stream));

    DialogMessage loaded;
    ASSERT_EQ(1, loaded.Load(stream));
    EXPECT_STREQ("Ann", loaded.pilot.Get().Text());
    EXPECT_EQ(-4, loaded.count.Get());
    EXPECT_EQ(-4, loaded.count.GetStored());
    EXPECT_EQ(1, loaded.count.IsCommitted());
    EXPECT_TRUE(Same(loaded.color.Get(), StoredColor::GRAY));
    EXPECT_EQ(40u, loaded.id.Get().Get());
    // A record loaded from a stream has no XML element behind it.
    EXPECT_EQ(nullptr, loaded.GetElement());

    // A short stream fails at the member it ends in.
    MemoryStream shortStream;
    original.Save(shortStream);
    std::vector<uint8_t> bytes = Drain(shortStream);
    // Cuts into the last word of the last member, id, so the members before it load and the record
    // still fails.
    bytes.resize(bytes.size() - 3);
    shortStream.Write(bytes.data(), static_cast<int>(bytes.size()));
    DialogMessage truncated;
    EXPECT_EQ(0, truncated.Load(shortStream));
}

TEST(VarStructTest, AssignNeedsTheSameMemberCount) {
    DialogMessage a;
    DialogMessage b;
    b.count.Set(11);
    // Members are paired by position, so the two records must have equally many.
    a.AssignFrom(b);
    EXPECT_EQ(11, a.count.Get());

    // A struct with no members against five is refused with one log line.
    VarStruct empty;
    LogCapture log;
    a.AssignFrom(empty);
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_NE(std::string::npos,
              log.Lines()[0].find("VarStruct::operator=(): cannot assign - different variables count!\n"));
}

// Has static storage because the lambda below returns its address without capturing anything.
UniqIDRemapTable g_locations;

TEST(StoredUniqIDTest, LoadRemapsTheValueButNotTheStoredCopy) {
    UniqID::SetRemapTableSource([] { return &g_locations; });
    UniqID::SetNextValueForTests(50);
    g_locations.m_remapSwitch = 1;

    MemoryStream stream;
    // Each variable reads three words: flag, value and stored copy. The first gets 1, 7, 7 and the
    // second 0, 0, 9.
    for (int32_t word : {1, 7, 7, 0, 0, 9}) WriteInt32(stream, word);
    StoredUniqID first;
    StoredUniqID second;
    EXPECT_EQ(1, first.Load(stream));
    EXPECT_EQ(1, second.Load(stream));
    // The saved id 7 is replaced by the generator's next value, 50, while the stored copy keeps
    // the number from the stream.
    EXPECT_EQ(50u, first.Get().Get());
    EXPECT_EQ(7u, first.GetStored().Get());
    EXPECT_EQ(0u, second.Get().Get());  // 0 keeps the value
    EXPECT_EQ(9u, second.GetStored().Get());
    // The source is global, so it is removed to keep later loads from being remapped.
    UniqID::SetRemapTableSource(nullptr);
}

}  // namespace
