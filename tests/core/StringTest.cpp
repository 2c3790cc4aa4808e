/*
 * Checks String and FloatToString against fixed inputs: how the memory block grows and shrinks,
 * how text is cut, joined, converted and formatted, and how it is kept in a stream. Two in-memory
 * streams take the place of files, so written bytes can be read back and a failure forced at a
 * chosen write. Each test builds its own strings and streams, so none depends on another having
 * run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Stream.h"
#include "core/String.h"

namespace {

// Byte streams over a vector, failing once the data or the allowed writes run out.
class VectorInput : public InputStream {
public:
    explicit VectorInput(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    int Read(void* buffer, int count) override {
        // A read is all or nothing: with too few bytes left it returns 0 and the position stays
        // put. Adding count to the position instead could overflow for counts near 0x7fffffff.
        if (count > static_cast<int>(m_bytes.size()) - m_position) return 0;
        std::copy(m_bytes.begin() + m_position, m_bytes.begin() + m_position + count,
                  static_cast<uint8_t*>(buffer));
        m_position += count;
        return 1;
    }
    int GetPosition() const override { return m_position; }
    int GetSize() override { return static_cast<int>(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
    int m_position = 0;
};

class VectorOutput : public OutputStream {
public:
    int Write(const void* buffer, int count) override {
        // The counter drops on every call, so 0 fails the first write and 2 the third. Failing
        // leaves it at -1, so later writes succeed again.
        if (failAfter-- == 0) return 0;
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        data.insert(data.end(), bytes, bytes + count);
        return 1;
    }
    std::vector<uint8_t> data;
    int failAfter = -1;  // writes allowed before the next one fails; -1 never fails
};

// Lowest byte first, the order String uses in a stream: 0x7ffe becomes fe 7f 00 00, and -1 becomes
// four ff bytes.
std::vector<uint8_t> LengthBytes(int32_t n) {
    const auto u = static_cast<uint32_t>(n);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

}  // namespace

// Size() counts the closing zero and Length() does not. A null pointer counts as empty text.
TEST(String, EmptyTextHasSizeOneInA32ByteBlock) {
    String s;
    EXPECT_EQ(s.Size(), 1);
    EXPECT_EQ(s.Capacity(), 32);
    EXPECT_STREQ(s.Text(), "");
    String t("abc");
    t = static_cast<const char*>(nullptr);
    EXPECT_STREQ(t.Text(), "");
    EXPECT_EQ(t.Length(), 0);
    EXPECT_STREQ(String(static_cast<const char*>(nullptr)).Text(), "");
}

// The block grows only when length plus one no longer fits. Length 31 needs 32 bytes and fits the
// starting block; length 63 needs 64, and a new block must exceed that, giving 96.
TEST(String, GrowsInStepsOf32StrictlyAboveTheSize) {
    const struct {
        int length, capacity;
    } cases[] = {{31, 32}, {32, 64}, {33, 64}, {62, 64}, {63, 96}, {64, 96}, {200, 224}};
    for (const auto& c : cases) {
        String s;
        s = std::string(c.length, 'x').c_str();
        EXPECT_EQ(s.Capacity(), c.capacity) << c.length;
        EXPECT_EQ(s.Length(), c.length);
    }
}

// 130 characters need 131 bytes and get 160; going back to 32 frees 128, so the block shrinks.
// From 96 to 32 would free only 64, so the larger block is kept.
TEST(String, ShrinksOnlyBy128ByteSteps) {
    String big;
    big = std::string(130, 'x').c_str();
    ASSERT_EQ(big.Capacity(), 160);
    big = "a";
    EXPECT_EQ(big.Capacity(), 32);

    String medium;
    medium = std::string(64, 'x').c_str();
    ASSERT_EQ(medium.Capacity(), 96);
    medium = "a";
    EXPECT_EQ(medium.Capacity(), 96);

    // Trimming a long text down gives memory back too.
    String padded((std::string(300, ' ') + "z").c_str());
    padded.Trim(' ');
    EXPECT_STREQ(padded.Text(), "z");
    EXPECT_LT(padded.Capacity(), 128);
}

TEST(String, LeftRightMid) {
    const String abc("abc"), abcdef("abcdef");
    EXPECT_STREQ(abc.Left(10).Text(), "abc");
    EXPECT_STREQ(abc.Left(2).Text(), "ab");
    EXPECT_STREQ(abc.Left(0).Text(), "");
    EXPECT_STREQ(abc.Left(-1).Text(), "");
    EXPECT_STREQ(abcdef.Right(2).Text(), "ef");
    EXPECT_STREQ(abcdef.Right(9).Text(), "abcdef");
    EXPECT_STREQ(abcdef.Right(0).Text(), "");
    // A negative start counts from the end: -2 in six characters means 4, and the count of 5 is
    // cut to the 2 left. A start of -9 still lies before the text and gives nothing.
    const struct {
        int start, count;
        const char* result;
    } mids[] = {{-2, 5, "ef"}, {1, 3, "bcd"}, {4, 10, "ef"}, {0, 0, ""},
                {2, -1, ""},   {6, 1, ""},    {-9, 2, ""}};
    for (const auto& m : mids)
        EXPECT_STREQ(abcdef.Mid(m.start, m.count).Text(), m.result) << m.start << "," << m.count;
}

TEST(String, AppendingAndConcatenation) {
    String a("ab"), b("cd");
    EXPECT_STREQ(b.AppendTo(a).Text(), "abcd");
    EXPECT_STREQ(String::Concat(a, b).Text(), "abcdcd");
    a.AppendTo(a);  // onto itself
    EXPECT_STREQ(a.Text(), "abcdabcd");
    // The source lies in the block being replaced, so freeing or overwriting that block before the
    // copy would lose the text.
    a = a.Text() + 4;  // from inside its own block
    EXPECT_STREQ(a.Text(), "abcd");
    String x(String('x'));
    String('y').AppendTo(x);
    EXPECT_STREQ(x.Text(), "xy");
    EXPECT_EQ(String('\0').Length(), 0);
}

TEST(String, TrimAndCase) {
    String s("xxabxcxx");
    s.Trim('x');
    EXPECT_STREQ(s.Text(), "abxc");
    String blanks(" \t a b\t \t");
    blanks.TrimBlanks();
    EXPECT_STREQ(blanks.Text(), "a b");
    String only("xxx");
    only.Trim('x');
    EXPECT_STREQ(only.Text(), "");
    // Bytes above 0x7f change case too, but not by one fixed distance: 0xe0 drops by 0x20 and 0xb8
    // by 0x10.
    String mixed("abc\xe0\xb8z1");
    EXPECT_STREQ(mixed.MakeUpper().Text(), "ABC\xc0\xa8Z1");
    EXPECT_STREQ(mixed.MakeLower().Text(), "abc\xe0\xb8z1");
}

TEST(String, SearchAndNumbers) {
    const String s("hello world");
    EXPECT_EQ(s.Find('o'), 4);
    EXPECT_EQ(s.Find('q'), -1);
    EXPECT_EQ(s.FindText("world"), 6);
    EXPECT_EQ(s.FindText("worlds"), -1);
    // The prefix picks the base: 0x1F is 16 + 15 = 31, and the leading 0 makes 010 octal, which is
    // 8.
    EXPECT_EQ(String(" 0x1F").ToInt(), 31);
    EXPECT_EQ(String("010").ToInt(), 8);
    EXPECT_EQ(String("abc").ToInt(), 0);
    EXPECT_FLOAT_EQ(String("2.5xyz").ToFloat(), 2.5f);
    EXPECT_EQ(String("x").ToFloat(), 0.0f);
}

// Bytes must be compared as unsigned: in a signed char 0xe0 is negative and would sort before 'a'.
// 'A' (0x41) sorts before 'a' (0x61).
TEST(String, ComparisonsAreBytewiseAndCaseSensitive) {
    const String a("a"), b("b"), upperA("A"), high("\xe0");
    EXPECT_EQ(a.Equals(String("a")), 1);
    EXPECT_EQ(a.Equals(upperA), 0);
    EXPECT_EQ(String().EqualsText(nullptr), 1);
    EXPECT_EQ(a.Differs("a"), 0);
    EXPECT_EQ(a.Differs(b), 1);
    EXPECT_EQ(String::CompareOrder(a, b), -1);
    EXPECT_EQ(String::CompareOrder(b, a), 1);
    EXPECT_EQ(String::CompareOrder(a, a), 0);
    EXPECT_EQ(String::CompareDescending(a, b), 1);
    EXPECT_EQ(String::Less(a, high), 1);  // bytes above 0x7f sort last
    EXPECT_EQ(String::Less(upperA, a), 1);
}

TEST(String, FormatCutsAt8191Characters) {
    String s;
    EXPECT_EQ(s.Format("%s-%d", "n", 5), 3);
    EXPECT_STREQ(s.Text(), "n-5");
    // Text that fits returns its own length. Longer text is cut to 8191 characters but returns
    // 8190, so after a cut the result is not the length.
    const struct {
        int length, result, kept;
    } cases[] = {{8191, 8191, 8191}, {8192, 8190, 8191}, {9000, 8190, 8191}};
    for (const auto& c : cases) {
        const std::string text(c.length, 'q');
        EXPECT_EQ(s.Format("%s", text.c_str()), c.result) << c.length;
        EXPECT_EQ(s.Length(), c.kept) << c.length;
    }
    String t("ab");
    EXPECT_EQ(t.AppendFormat("%03d", 7), 3);
    EXPECT_STREQ(t.Text(), "ab007");
    // Formatting from the string's own text is safe.
    EXPECT_EQ(t.Format("<%s>", t.Text()), 7);
    EXPECT_STREQ(t.Text(), "<ab007>");
}

TEST(String, SplitPath) {
    // When both slashes occur the backslash decides, so the first path splits after "data". The
    // dot is found even inside a folder: "dir.d/file" gives the extension "d/file" and, as the dot
    // comes before the last part, an empty name.
    const struct {
        const char *path, *extension, *folder, *name;
    } cases[] = {
        {"data\\obj/ship.imd", "imd", "data", "obj/ship"},
        {"a/b.c", "c", "a", "b"},
        {"name", "", "", "name"},
        {"DATA\\OBJECT\\SHIP.IMD", "IMD", "DATA\\OBJECT", "SHIP"},
        {"dir.d/file", "d/file", "dir.d", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        // The "?" shows up an output left unwritten where empty text is expected.
        String extension("?"), folder("?"), name("?");
        String::SplitPath(c.path, &extension, &folder, &name);
        EXPECT_STREQ(extension.Text(), c.extension) << c.path;
        EXPECT_STREQ(folder.Text(), c.folder) << c.path;
        EXPECT_STREQ(name.Text(), c.name) << c.path;
    }
    String onlyName;
    String::SplitPath("a/b.c", nullptr, nullptr, &onlyName);
    EXPECT_STREQ(onlyName.Text(), "b");
}

TEST(String, FloatToString) {
    char halfDecimal[16];
    // 2.25 lies exactly halfway between 2.2 and 2.3, so the expected text follows the C library's
    // own rounding.
    snprintf(halfDecimal, sizeof halfDecimal, "%.1f", 2.25);
    // The decimals go when the rounded text is whole: 1.996 at two places prints as 2.00 and
    // becomes 2. 1e10 is beyond a 32-bit int and keeps its ".0".
    const struct {
        float value;
        int precision;
        const char* text;
    } cases[] = {
        {3.0f, 3, "3"},   {2.0f, 2, "2"},          {1.996f, 2, "2"},
        {2.5f, 1, "2.5"}, {2.25f, 1, halfDecimal}, {-4.0f, 2, "-4"},
        {0.125f, 0, "0"}, {7.0f, 0, "7"},          {1e10f, 1, "10000000000.0"},
    };
    for (const auto& c : cases) EXPECT_STREQ(FloatToString(c.value, c.precision).Text(), c.text) << c.value;
    // A value that is not a number stays as printed instead of turning into a whole number.
    EXPECT_STREQ(FloatToString(std::nanf(""), 2).Text(), "nan");
}

TEST(String, StreamFormRoundTrip) {
    VectorOutput out;
    ASSERT_EQ(String("hi").WriteToStream(out), 1);
    EXPECT_EQ(out.data, (std::vector<uint8_t>{2, 0, 0, 0, 'h', 'i'}));

    VectorInput in(out.data);
    String read("old");
    EXPECT_EQ(read.ReadFromStream(in), 1);
    EXPECT_STREQ(read.Text(), "hi");

    VectorOutput failing;
    failing.failAfter = 0;  // the length write fails: no characters follow
    EXPECT_EQ(String("hi").WriteToStream(failing), 0);
    // The stream would accept a second write, so empty data proves that none was tried.
    EXPECT_TRUE(failing.data.empty());
}

TEST(String, StreamReadRefusesBadLengths) {
    // The old text must survive a refusal, so the length has to be checked before the string is
    // changed.
    for (int32_t length : {0x7fff, -1, 0x7fffffff}) {
        auto bytes = LengthBytes(length);
        bytes.resize(bytes.size() + 16, 'z');
        VectorInput in(bytes);
        String s("keep");
        EXPECT_EQ(s.ReadFromStream(in), 0) << length;
        EXPECT_STREQ(s.Text(), "keep");
    }
    {
        VectorInput in(LengthBytes(0));
        String s("old");
        EXPECT_EQ(s.ReadFromStream(in), 1);
        EXPECT_STREQ(s.Text(), "");
    }
    {
        auto bytes = LengthBytes(0x7ffe);
        bytes.resize(bytes.size() + 0x7ffe, 'a');
        VectorInput in(bytes);
        String s;
        EXPECT_EQ(s.ReadFromStream(in), 1);
        EXPECT_EQ(s.Length(), 0x7ffe);
    }
    {
        auto bytes = LengthBytes(5);
        bytes.push_back('a');  // four characters missing
        VectorInput in(bytes);
        String s;
        // Only the return value is checked, so nothing is promised about the text after a failed
        // character read.
        EXPECT_EQ(s.ReadFromStream(in), 0);
    }
    {
        VectorInput in({1, 0});  // not even a whole length
        String s("keep");
        EXPECT_EQ(s.ReadFromStream(in), 0);
        EXPECT_STREQ(s.Text(), "keep");
    }
}
