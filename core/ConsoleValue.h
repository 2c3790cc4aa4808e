#pragma once
// The typed values of the console: argument descriptors (type, display name, required flag), values built
// from them, and the declared argument list of a command or variable. Main thread only.
#include <cstdint>

#include "core/Arrays.h"
#include "core/String.h"

// Value type codes; messages and usage lines print them with ConsoleTypeName.
enum ConsoleValueType : int32_t {
    CONSOLE_UNASSIGNED = 0,
    CONSOLE_INT = 1,
    CONSOLE_FLOAT = 2,
    CONSOLE_BOOL = 3,
    CONSOLE_STRING = 4,
};

// "UNASSIGNED", "INT", "FLOAT", "BOOL" or "String"; null for any other code.
const char* ConsoleTypeName(int32_t type);

// A declared argument or value: its type, the name shown in usage lines (may be empty) and whether it must be
// given. The default descriptor is UNASSIGNED, unnamed and required.
class ConsoleArg {
public:
    ConsoleArg() = default;
    ConsoleArg(int32_t type, const char* name, int32_t required);
    ConsoleArg(const ConsoleArg& other) = default;
    virtual ~ConsoleArg() = default;
    // Copies type, name and required flag.
    virtual ConsoleArg& AssignArg(const ConsoleArg& other);
    ConsoleArg& operator=(const ConsoleArg& other) { return AssignArg(other); }

    int32_t type = CONSOLE_UNASSIGNED;
    String name;
    int32_t required = 1;
};

// A typed value. Setters replace type and value together; readers convert from whatever the value holds
// (the conversion table of the console). A value built from a descriptor copies its name and required flag
// and holds nothing (UNASSIGNED).
class ConsoleValue : public ConsoleArg {
public:
    ConsoleValue() = default;
    explicit ConsoleValue(const ConsoleArg& descriptor);
    ConsoleValue(const ConsoleValue& other);
    ConsoleValue& operator=(const ConsoleValue& other) { return Assign(other); }
    // Copies descriptor and value; an UNASSIGNED source gives an UNASSIGNED value.
    virtual ConsoleValue& Assign(const ConsoleValue& other);

    void SetInt(int32_t value);
    void SetFloat(float value);
    void SetBool(int32_t value);  // stored as 0 or 1
    void SetString(const String& value);

    // INT as is, FLOAT truncated toward zero, BOOL 0/1, String read as "%i" (0 when no number starts it).
    int32_t GetInt() const;
    // INT, FLOAT, BOOL 0/1, String read as "%f".
    float AsFloat() const;
    // Numbers: non-zero; String: exactly "1", "TRUE", "true", "T" or "t".
    bool AsBool() const;
    // "%d", "%.4f", "TRUE"/"FALSE", the text; empty when UNASSIGNED.
    String AsString() const;
    // Whether the value reads sensibly as the type: BOOL and String always; INT and FLOAT when the number is
    // non-zero or the text begins with '0' or '.', and fits the type (32 bits, finite). 0 for codes outside
    // 1..4 and for an UNASSIGNED value.
    int CanConvert(int32_t toType) const;
    // Whether a word reads as a number of the type (INT or FLOAT) by the rule above.
    static bool TextReadsAs(const char* text, int32_t numberType);
    // The type's default: INT 0, FLOAT 0.0, BOOL false, String empty; any other code leaves it UNASSIGNED.
    void Reset(int32_t toType);

private:
    void Clear();

    int32_t m_int = 0;  // INT and BOOL
    float m_float = 0.0f;
    String m_text;
};

// The declared arguments of a command or variable, in order. The leading run of required arguments is the
// required count. Storage grows in steps of 16 and never shrinks.
class ConsoleArgList {
public:
    ConsoleArgList();
    ConsoleArgList(const ConsoleArgList& other) = default;
    ConsoleArgList& operator=(const ConsoleArgList& other) = default;

    // Appends a descriptor; returns the list so registrations can chain additions.
    ConsoleArgList& Add(int32_t type, const char* name, int32_t required);

    int Count() const { return m_args.Count(); }
    int Capacity() const { return m_args.Capacity(); }
    int RequiredCount() const { return m_requiredCount; }
    const ConsoleArg& operator[](int i) const { return m_args[i]; }

private:
    EngineArray<ConsoleArg> m_args;
    int32_t m_requiredCount = 0;
};
