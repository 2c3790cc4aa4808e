#pragma once
// The engine's value string: an owned, growable, zero-terminated text of single bytes (code page 1251).
// Copies never share storage. The size counts the terminator, so an empty text has size 1; its block grows
// in steps of 32 bytes and shrinks only when 128 bytes or more are spare (CharBuffer).
// Stream form: the length as a signed 32-bit little-endian number, then the characters without terminator.
// Main thread only.
#include "core/GrowableBuffer.h"

class InputStream;
class OutputStream;

class String {
public:
    String();                              // the empty text
    String(const char* text);              // a copy; null is the empty text
    String(const char* text, int length);  // a copy of length bytes
    explicit String(char c);               // a text of that one character ('\0' gives the empty text)
    String(const String& other);
    ~String();

    String& operator=(const char* text);  // null is the empty text
    String& operator=(const String& other) { return Assign(other); }
    String& Assign(const String& other);
    // Makes the text n characters long (terminator written at n) and returns them for the caller to fill.
    char* Reserve(int n);
    // One shared empty text.
    static const String& Empty();

    const char* Text() const { return m_buffer.Data(); }
    int Length() const { return m_buffer.Size() - 1; }
    int Size() const { return m_buffer.Size(); }
    int Capacity() const { return m_buffer.Capacity(); }
    bool IsEmpty() const { return Length() == 0; }
    char operator[](int index) const { return m_buffer.Data()[index]; }

    // Appends this text to destination and returns destination.
    String& AppendTo(String& destination) const;
    static String Concat(const String& a, const String& b);
    String Left(int n) const;  // whole text when n > length, empty when n <= 0
    String Right(int n) const;
    // count characters from start; a negative start counts from the end; cut at the end of the text.
    // Empty for count <= 0 or a start outside the text.
    String Mid(int start, int count) const;
    void Trim(char ch);   // in place: the runs of ch at both ends go
    void TrimBlanks();    // the same for spaces and tabs
    String& MakeUpper();  // code page 1251 case folding
    String& MakeLower();
    int Find(char ch) const;               // index of the first ch, or -1
    int FindText(const char* text) const;  // index of the first occurrence, or -1
    int ToInt() const;                     // read as "%i"; 0 when no number starts the text
    float ToFloat() const;                 // read as "%f"; 0 when no number starts the text

    // printf-style, through an 8192-byte buffer: a result longer than 8191 characters is cut there and
    // the count is 8190. Returns the character count.
    int Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Splits a path into extension (after the last '.'), folder (before the last '\', or the last '/' when
    // there is no '\') and name (between them). Any output may be null.
    static void SplitPath(const String& path, String* extension, String* folder, String* name);

    // Byte-wise, case-sensitive comparisons; 1 or 0. Null texts count as empty.
    int Equals(const String& other) const;
    int EqualsText(const char* text) const;
    int Differs(const char* text) const { return !EqualsText(text); }
    int Differs(const String& other) const { return !Equals(other); }
    static int Less(const String& a, const String& b) { return CompareOrder(a, b) < 0; }
    static int CompareOrder(const String& a, const String& b);  // -1, 0 or 1
    static int CompareDescending(const String& a, const String& b) { return CompareOrder(b, a); }

    // The stream form. Write: 0 when the length could not be written or is one Read refuses, else the result.
    int WriteToStream(OutputStream& stream) const;
    // Read: 0 when the length cannot be read or is negative or 0x7fff or more (the text is then unchanged),
    // else the result of reading the characters.
    int ReadFromStream(InputStream& stream);

private:
    void SetText(const char* text, int length);

    CharBuffer m_buffer;
};

inline bool operator<(const String& a, const String& b) {
    return String::Less(a, b) != 0;
}

// A float as decimal text with precision decimals; a value that prints as a whole number loses its decimals
// ("2.00" becomes "2").
String FloatToString(float value, int precision);
