/*
 * Implements the text over one CharBuffer whose size is the length plus one for the terminator.
 * Construction and assignment go through SetText, which copes with a source inside the text's own
 * block, while Reserve and AppendTo size the buffer themselves. Searches, comparisons and trimming
 * work on the zero-terminated text, so they stop at the first zero byte, whereas copying and the
 * stream form go by the stored length.
 */
#include "core/String.h"

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "core/CodePage1251.h"
#include "core/Format.h"
#include "core/Stream.h"

namespace {

constexpr int kFormatBufferSize = 8192;
// Exclusive bound shared by writer and reader: 32766 characters is the longest text that passes
// through a stream.
constexpr int kStreamLengthLimit = 0x7fff;

int LengthOf(const char* text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

}  // namespace

String::String() {
    SetText(nullptr, 0);
}
String::String(const char* text) {
    SetText(text, LengthOf(text));
}
String::String(const char* text, int length) {
    // A null text drops the length as well, so SetText never copies from a null pointer.
    SetText(text, text ? length : 0);
}
String::String(char c) {
    SetText(&c, c ? 1 : 0);
}
String::String(const String& other) {
    SetText(other.Text(), other.Length());
}
String::~String() = default;

void String::SetText(const char* text, int length) {
    if (length < 0) length = 0;
    // The source may lie inside this text's own block, which SetSize can move.
    const auto address = reinterpret_cast<uintptr_t>(text);
    const auto block = reinterpret_cast<uintptr_t>(m_buffer.Data());
    // Covers assignments such as s = s.Text() + 2. The bytes are first copied to a temporary with
    // its own block, so the nested call finds no overlap and takes the direct path below.
    if (text && block && address >= block && address < block + static_cast<uintptr_t>(m_buffer.Capacity())) {
        String copy(text, length);
        SetText(copy.Text(), length);
        return;
    }
    m_buffer.SetSize(length + 1);
    if (length) std::memcpy(m_buffer.Data(), text, static_cast<size_t>(length));
    m_buffer.Data()[length] = 0;
}

String& String::operator=(const char* text) {
    SetText(text, LengthOf(text));
    return *this;
}

String& String::Assign(const String& other) {
    if (this != &other) SetText(other.Text(), other.Length());
    return *this;
}

// Characters before the terminator are not cleared, so the caller must fill all n of them. The
// returned pointer holds only until the next call that resizes the buffer.
char* String::Reserve(int n) {
    if (n < 0) n = 0;
    m_buffer.SetSize(n + 1);
    m_buffer.Data()[n] = 0;
    return m_buffer.Data();
}

const String& String::Empty() {
    static const String empty;
    return empty;
}

String& String::AppendTo(String& destination) const {
    // Appending a text to itself needs a separate source, because resizing the destination would
    // change the size and possibly move the block being read.
    if (this == &destination) {
        const String copy(*this);
        return copy.AppendTo(destination);
    }
    const int length = destination.Length();
    destination.m_buffer.SetSize(length);
    // Size() includes this text's terminator, which the copy brings along. Appending "de" to "abc"
    // gives size 3 + 3 = 6 and copies three bytes to offset 3, over the old terminator.
    destination.m_buffer.SetSize(length + Size());
    std::memcpy(destination.m_buffer.Data() + length, Text(), static_cast<size_t>(Size()));
    return destination;
}

String String::Concat(const String& a, const String& b) {
    String result(a);
    b.AppendTo(result);
    return result;
}

String String::Left(int n) const {
    if (n <= 0) return String();
    return String(Text(), n > Length() ? Length() : n);
}

String String::Right(int n) const {
    if (n <= 0) return String();
    if (n > Length()) n = Length();
    return String(Text() + Length() - n, n);
}

// With "abcdef", Mid(-2, 5) moves start to 4 and cuts count to 2, giving "ef". A negative start
// reaching back past the beginning yields the empty text rather than being clamped to 0.
String String::Mid(int start, int count) const {
    const int length = Length();
    if (count <= 0) return String();
    if (start < 0) start += length;
    if (start < 0 || start >= length) return String();
    // Comparing with the remaining length avoids the sum start + count, which could overflow for a
    // very large count.
    if (count > length - start) count = length - start;
    return String(Text() + start, count);
}

namespace {

// Trims in place and sets the size again from the zero-terminated length, so a reserved buffer
// filled with a shorter text also gets its proper size. For "  ab " with blanks trimmed, first is
// 2, last is 3 and kept is 2. When everything is trimmed, last stops at first - 1 and kept is 0.
template <class IsTrimmed>
void TrimText(CharBuffer& buffer, IsTrimmed isTrimmed) {
    char* text = buffer.Data();
    const int length = static_cast<int>(std::strlen(text));
    int first = 0;
    while (first < length && isTrimmed(text[first])) ++first;
    int last = length - 1;
    while (last >= first && isTrimmed(text[last])) --last;
    const int kept = last - first + 1;
    // Source and target ranges can overlap, which memcpy does not allow.
    if (first > 0 && kept > 0) std::memmove(text, text + first, static_cast<size_t>(kept));
    text[kept] = 0;
    buffer.SetSize(kept + 1);
}

}  // namespace

void String::Trim(char ch) {
    TrimText(m_buffer, [ch](char c) { return c == ch; });
}

void String::TrimBlanks() {
    TrimText(m_buffer, [](char c) { return c == ' ' || c == '\t'; });
}

String& String::MakeUpper() {
    for (int i = 0; i < Length(); ++i) m_buffer.Data()[i] = CP1251::ToUpper(m_buffer.Data()[i]);
    return *this;
}

String& String::MakeLower() {
    for (int i = 0; i < Length(); ++i) m_buffer.Data()[i] = CP1251::ToLower(m_buffer.Data()[i]);
    return *this;
}

int String::Find(char ch) const {
    const char* found = std::strchr(Text(), ch);
    // strchr finds the terminator when asked for '\0'; the test of ch turns that match into -1.
    return found && ch ? static_cast<int>(found - Text()) : -1;
}

int String::FindText(const char* text) const {
    // An empty or null search text matches at index 0, even in an empty text.
    const char* found = std::strstr(Text(), text ? text : "");
    return found ? static_cast<int>(found - Text()) : -1;
}

int String::ToInt() const {
    return ScanInt(Text());
}
float String::ToFloat() const {
    return ScanFloat(Text());
}

int String::Format(const char* format, ...) {
    char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    // The result is complete in the local buffer before this text changes, so an argument may
    // point into the text itself, as in s.Format("%s!", s.Text()).
    const int count = FormatBoundedV(buffer, kFormatBufferSize, format, args);
    va_end(args);
    *this = buffer;
    return count;
}

int String::AppendFormat(const char* format, ...) {
    char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    const int count = FormatBoundedV(buffer, kFormatBufferSize, format, args);
    va_end(args);
    String(buffer).AppendTo(*this);
    // The count covers the appended part only, not the whole text.
    return count;
}

// For "data\map.xml" the extension is "xml", the folder "data" and the name "map"; the separators
// themselves are dropped. The local pointers refer to path's buffer and are still used after the
// first assignments, so path must not double as the extension or folder output while a later
// output is wanted.
void String::SplitPath(const String& path, String* extension, String* folder, String* name) {
    const char* text = path.Text();
    const char* dot = std::strrchr(text, '.');
    const char* separator = std::strrchr(text, '\\');
    if (!separator) separator = std::strrchr(text, '/');
    const char* end = text + path.Length();
    if (extension) *extension = dot ? String(dot + 1, static_cast<int>(end - dot - 1)) : String();
    if (folder) *folder = separator ? String(text, static_cast<int>(separator - text)) : String();
    if (name) {
        const char* start = separator ? separator + 1 : text;
        const char* stop = dot ? dot : end;
        *name = stop > start ? String(start, static_cast<int>(stop - start)) : String();
    }
}

int String::Equals(const String& other) const {
    return std::strcmp(Text(), other.Text()) == 0;
}
int String::EqualsText(const char* text) const {
    return std::strcmp(Text(), text ? text : "") == 0;
}

// strcmp promises only a sign, so the result is reduced to -1, 0 or 1. Bytes compare as unsigned,
// which puts characters from 0x80 up after all ASCII ones.
int String::CompareOrder(const String& a, const String& b) {
    const int order = std::strcmp(a.Text(), b.Text());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int String::WriteToStream(OutputStream& stream) const {
    // A text that no reader takes back would make the whole stream unreadable.
    if (Length() >= kStreamLengthLimit || !WriteInt32(stream, Length())) return 0;
    return stream.Write(Text(), Length());
}

int String::ReadFromStream(InputStream& stream) {
    int32_t length;
    if (!ReadInt32(stream, length)) return 0;
    // Checked before Reserve, so a damaged length can neither request a huge block nor change the
    // text.
    if (length < 0 || length >= kStreamLengthLimit) return 0;
    // From here the old text is gone: if reading the characters fails, the text keeps the new
    // length and its content must not be used.
    char* characters = Reserve(length);
    return length == 0 ? 1 : stream.Read(characters, length);
}

String FloatToString(float value, int precision) {
    String text;
    text.Format("%.*f", precision, static_cast<double>(value));
    if (precision > 0) {
        int consumed = 0;
        // The decision rests on the rounded print, not on value: 2.001 with two decimals prints
        // "2.00", reads back as 2 and becomes "2", while 1.5 stays "1.50". A tiny negative that
        // prints "-0.00" becomes "0".
        const float printed = ScanFloat(text.Text(), &consumed);
        // Only values in int range can be whole numbers printed with "%d".
        if (consumed > 0 && printed > static_cast<float>(INT_MIN) && printed < static_cast<float>(INT_MAX) &&
            printed == static_cast<float>(static_cast<int>(printed))) {
            text.Format("%d", static_cast<int>(printed));
        }
    }
    return text;
}
