/*
 * Holds one console value of a changeable type, the description of an argument, and the list of
 * arguments a command or variable declares. A Set call clears the old content and fixes the type;
 * the getters then convert from that type to the one asked for without changing the value.
 * TextReadsAs and CanConvert tell beforehand whether a conversion makes sense, because the getters
 * themselves report no failure and give 0, false or an empty text.
 */
#include "core/ConsoleValue.h"

#include <cmath>

#include "core/Format.h"

const char* ConsoleTypeName(int32_t type) {
    switch (type) {
        case CONSOLE_UNASSIGNED:
            return "UNASSIGNED";
        case CONSOLE_INT:
            return "INT";
        case CONSOLE_FLOAT:
            return "FLOAT";
        case CONSOLE_BOOL:
            return "BOOL";
        case CONSOLE_STRING:
            return "String";
        default:
            return nullptr;
    }
}

ConsoleArg::ConsoleArg(int32_t type, const char* name, int32_t required)
    : type(type), name(name), required(required) {}

ConsoleArg& ConsoleArg::AssignArg(const ConsoleArg& other) {
    type = other.type;
    name = other.name;
    required = other.required;
    return *this;
}

// The declared type is not taken over; it is set by the Set call that stores the content.
ConsoleValue::ConsoleValue(const ConsoleArg& descriptor) {
    name = descriptor.name;
    required = descriptor.required;
}

ConsoleValue::ConsoleValue(const ConsoleValue& other) : ConsoleArg() {
    Assign(other);
}

ConsoleValue& ConsoleValue::Assign(const ConsoleValue& other) {
    // Without this test, assigning a value to itself would clear it before it is copied.
    if (this == &other) return *this;
    Clear();
    AssignArg(other);
    m_int = other.m_int;
    m_float = other.m_float;
    m_text = other.m_text;
    return *this;
}

// Name and required are left alone, so a value made from a declared argument keeps them through
// later Set calls.
void ConsoleValue::Clear() {
    type = CONSOLE_UNASSIGNED;
    m_int = 0;
    m_float = 0.0f;
    m_text = "";
}

void ConsoleValue::SetInt(int32_t value) {
    Clear();
    type = CONSOLE_INT;
    m_int = value;
}

void ConsoleValue::SetFloat(float value) {
    Clear();
    type = CONSOLE_FLOAT;
    m_float = value;
}

void ConsoleValue::SetBool(int32_t value) {
    Clear();
    type = CONSOLE_BOOL;
    m_int = value ? 1 : 0;
}

void ConsoleValue::SetString(const String& value) {
    const String copy(value);  // the value may be this one's own text
    Clear();
    type = CONSOLE_STRING;
    m_text = copy;
}

namespace {

// The comparison is exact, case included: TRUE and true count, True does not.
bool IsTrueWord(const char* text) {
    static const char* const kTrueWords[] = {"1", "TRUE", "true", "T", "t"};
    for (const char* word : kTrueWords)
        if (String(text).EqualsText(word)) return true;
    return false;
}

}  // namespace

int32_t ConsoleValue::GetInt() const {
    switch (type) {
        case CONSOLE_INT:
        case CONSOLE_BOOL:
            return m_int;
        case CONSOLE_FLOAT:
            // The fraction is cut off, so 2.9 gives 2. Going through 64 bits keeps a number beyond
            // the 32-bit range defined, though wrapped: 3000000000 becomes -1294967296. CanConvert
            // refuses such numbers.
            return static_cast<int32_t>(static_cast<int64_t>(m_float));
        case CONSOLE_STRING:
            return ScanInt(m_text.Text());
        default:
            return 0;
    }
}

float ConsoleValue::AsFloat() const {
    switch (type) {
        case CONSOLE_INT:
        case CONSOLE_BOOL:
            return static_cast<float>(m_int);
        case CONSOLE_FLOAT:
            return m_float;
        case CONSOLE_STRING:
            return ScanFloat(m_text.Text());
        default:
            return 0.0f;
    }
}

bool ConsoleValue::AsBool() const {
    switch (type) {
        case CONSOLE_INT:
        case CONSOLE_BOOL:
            return m_int != 0;
        case CONSOLE_FLOAT:
            return m_float != 0.0f;
        case CONSOLE_STRING:
            return IsTrueWord(m_text.Text());
        default:
            return false;
    }
}

String ConsoleValue::AsString() const {
    String text;
    switch (type) {
        case CONSOLE_INT:
            text.Format("%d", m_int);
            break;
        case CONSOLE_FLOAT:
            // Four decimals are kept, so smaller parts are lost in the text: 0.00001 becomes
            // 0.0000.
            text.Format("%.4f", static_cast<double>(m_float));
            break;
        case CONSOLE_BOOL:
            text = m_int ? "TRUE" : "FALSE";
            break;
        case CONSOLE_STRING:
            text = m_text;
            break;
        default:
            break;
    }
    return text;
}

bool ConsoleValue::TextReadsAs(const char* text, int32_t numberType) {
    if (!text) return false;
    bool nonZero = false;
    if (numberType == CONSOLE_INT) {
        bool overflow = false;
        nonZero = ScanInt(text, nullptr, &overflow) != 0;
        if (overflow) return false;  // beyond 32 bits: never wrapped into some other number
    } else if (numberType == CONSOLE_FLOAT) {
        const float number = ScanFloat(text);
        if (!std::isfinite(number)) return false;
        nonZero = number != 0.0f;
    } else {
        return false;
    }
    // A scan also gives 0 for text that is no number, so a zero counts only if the text starts
    // like one: 0 and .0 pass, abc and an empty text do not.
    return nonZero || text[0] == '0' || text[0] == '.';
}

int ConsoleValue::CanConvert(int32_t toType) const {
    if (toType == CONSOLE_BOOL || toType == CONSOLE_STRING) return 1;
    if (toType != CONSOLE_INT && toType != CONSOLE_FLOAT) return 0;
    switch (type) {
        case CONSOLE_STRING:
            return TextReadsAs(m_text.Text(), toType) ? 1 : 0;
        case CONSOLE_FLOAT:
            if (!std::isfinite(m_float)) return 0;
            // 2147483648 is 2 to the power of 31, the first whole number too large for the target
            // type.
            if (toType == CONSOLE_INT && !(std::fabs(m_float) < 2147483648.0f)) return 0;
            break;
        default:
            break;
    }
    // A zero result needs the same look at the text as in TextReadsAs. The float 0.5 gives the
    // integer 0, but its text 0.5000 starts with 0, so it converts; an unassigned value has no
    // text and does not.
    const bool nonZero = toType == CONSOLE_INT ? GetInt() != 0 : AsFloat() != 0.0f;
    if (nonZero) return 1;
    const String text = AsString();
    return text[0] == '0' || text[0] == '.';
}

// Leaves a typed zero, FALSE or empty string; for any other type the value stays unassigned.
void ConsoleValue::Reset(int32_t toType) {
    Clear();
    switch (toType) {
        case CONSOLE_INT:
            SetInt(0);
            break;
        case CONSOLE_FLOAT:
            SetFloat(0.0f);
            break;
        case CONSOLE_BOOL:
            SetBool(0);
            break;
        case CONSOLE_STRING:
            SetString(String());
            break;
        default:
            break;
    }
}

ConsoleArgList::ConsoleArgList() {
    // Room for the usual few arguments from the start.
    m_args.Resize(5);
    m_args.Resize(0);
}

ConsoleArgList& ConsoleArgList::Add(int32_t type, const char* name, int32_t required) {
    const int count = m_args.Count();
    m_args.Resize(count + 1);
    m_args[count] = ConsoleArg(type, name, required);
    // Counts only the required arguments at the front, since values are matched by position.
    // Required, optional, required gives 1: at the third the count is 2 but m_requiredCount is
    // still 1.
    if (required && m_requiredCount == count) ++m_requiredCount;
    return *this;
}
