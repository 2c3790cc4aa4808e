#pragma once
// One call from the game into the mission scripts: a global script function found by its name (a lookup in
// the globals, never a chunk of text put together from data), the arguments pushed one by one, and its
// results read back as numbers or texts. The script library installs the backend that does the call; without
// one (no script state, or tests) every function counts as missing.
//
// A missing function is reported when the call runs, while there is a script state ("[ScriptSystem]
// ScriptParam' function %s not exist in scriptspace!!!"); a function that fails while running is reported
// every time. Either way its results read as 0, and reading a number or a text then writes its own line.
// These lines are written raw, without time stamp.
//
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/String.h"
#include "core/Vec3.h"

class ScriptParam {
public:
    // The script classes of objects passed to scripts: a table of the class whose field "id" holds the
    // object's UniqID.
    static constexpr int32_t kPilotClass = 22;
    static constexpr int32_t kCarcassClass = 23;

    // An argument or a result.
    struct Value {
        enum Kind : int32_t { kNil, kNumber, kText, kObject, kVector, kArray };
        // One entry of a table's array part, read as a vector when it is a table.
        struct Entry {
            int32_t isTable = 0;
            Vec3 vector;
        };
        Kind kind = kNil;
        double number = 0.0;
        Vec3 vector;  // a Vector3 object's x, y and z
        std::string text;
        int32_t scriptClass = 0;
        uint32_t id = 0;
        std::vector<Entry> entries;  // a table's entries 1, 2, ... up to the first nil

        // Back to nil, keeping the text's storage.
        void Clear() {
            kind = kNil;
            number = 0.0;
            vector = Vec3::Zero;
            text.clear();
            scriptClass = 0;
            id = 0;
            entries.clear();
        }
    };

    // The arguments or results of one call: the first few are kept inside the call object, so a call in the
    // game's loop allocates nothing. Numbers, objects and nils own no memory: a list that only ever held
    // those (pushed or set as such) has nothing to release when it goes.
    class ValueList {
    public:
        ValueList() = default;
        ~ValueList() {
            if (m_mayOwnMemory) DestroyInline();
        }
        ValueList(const ValueList&) = delete;
        ValueList& operator=(const ValueList&) = delete;

        int32_t Size() const { return m_size; }
        const Value* begin() const { return Data(); }
        const Value* end() const { return Data() + m_size; }
        Value* begin() { return Writable(); }
        Value* end() { return Writable() + m_size; }
        const Value& operator[](int32_t index) const { return Data()[index]; }
        Value& operator[](int32_t index) { return Writable()[index]; }
        // A new value (nil) at the end.
        Value& Add() {
            m_mayOwnMemory = true;
            return AddPlain();
        }
        // count values, all nil.
        void Reset(int32_t count) {
            if (count > kInline) {
                ResetBeyondInline(count);
                return;
            }
            m_size = 0;
            for (int32_t i = 0; i < count; ++i) AddPlain();
        }
        // Value index becomes the number (a result read back).
        void SetNumber(int32_t index, double number) {
            Value& value = Data()[index];
            value.kind = Value::kNumber;
            value.number = number;
        }

    private:
        friend class ScriptParam;
        static constexpr int32_t kInline = 4;
        // A new value (nil) at the end, which its caller fills with no text or entries.
        Value& AddPlain() {
            if (m_size >= kInline) return AddBeyondInline();
            Value* value = Inline() + m_size++;
            if (m_size > m_built) {
                // Each member has its initial value: no zero-filling of the whole value first.
                new (value) Value;
                m_built = m_size;
            } else {
                value->Clear();
            }
            return *value;
        }
        Value& AddBeyondInline();
        void ResetBeyondInline(int32_t count);
        void DestroyInline();
        Value* Inline() const { return std::launder(reinterpret_cast<Value*>(m_storage)); }
        const Value* Data() const { return m_size <= kInline ? Inline() : m_more.data(); }
        Value* Data() { return m_size <= kInline ? Inline() : m_more.data(); }
        Value* Writable() {
            m_mayOwnMemory = true;
            return Data();
        }

        // The first values, built only when used: most calls pass and return one or two.
        alignas(Value) mutable unsigned char m_storage[kInline * sizeof(Value)];
        std::vector<Value> m_more;  // every value once there are more than kInline
        int32_t m_size = 0;
        int32_t m_built = 0;          // inline values constructed so far
        bool m_mayOwnMemory = false;  // a value was handed out for writing anything
    };

    // What the script library does for a call.
    class Backend {
    public:
        virtual ~Backend() = default;
        // 1 when a global function of the name exists.
        virtual int32_t HasFunction(const char* name) = 0;
        // Calls the global function with the arguments: 1 with the results (resultCount values, all nil, when
        // it is called; nil stays for those the function did not give), kNoFunction when no global function
        // of the name exists, or 0 with the error's text.
        static constexpr int32_t kNoFunction = -1;
        virtual int32_t Call(const char* name, const ValueList& arguments, ValueList& results,
                             std::string& error) = 0;
    };

    // null: no backend. The caller keeps ownership.
    static void SetBackend(Backend* backend);
    // 1 while a backend (a script state) is installed.
    static int32_t HasBackend();
    // 1 when a global script function of the name exists (0 without a backend); nothing is logged.
    static int32_t IsScriptFunction(const char* name);

    // Prepares the call and looks the function up: a missing one is reported here (while there is a script
    // state), and the call then does nothing.
    ScriptParam(int32_t resultCount, const char* function, int32_t argumentCount);
    ScriptParam(const ScriptParam&) = delete;
    ScriptParam& operator=(const ScriptParam&) = delete;

    void PushObject(int32_t scriptClass, uint32_t id);
    void PushNumber(float value) {
        Value& added = m_arguments.AddPlain();
        added.kind = Value::kNumber;
        added.number = value;
    }
    void PushString(const char* text);
    // Runs the function with the arguments pushed; 1 on success. A failure is logged as
    // "[void ScriptParam::Execute()] <error> executing function "<name>"".
    int32_t Execute();
    int32_t IsExecuted() const { return m_executed; }
    // Result index (from 1) as a number: a number, a text that reads as one, or true as 1; 0 otherwise.
    // Before a successful run (also without a script state): 0, with "[ScriptSystem] Error! ScriptParam can't
    // get number before executes script function!" written to the log.
    float GetNumber(int32_t index);
    // The same as a whole number for the game: truncated toward zero; a number past the 32-bit range gives
    // its nearest end, said with the function's name.
    int32_t GetInteger(int32_t index);
    // Result index (from 1) as a text; empty for a result that is none. Before a successful run: empty, with
    // "[ScriptSystem] Error! ScriptParam can't get string before executes script function!" written.
    String GetString(int32_t index);
    // Result index (from 1) as a vector, a Vector3 object of the scripts: 1 when it is one. Otherwise (a
    // plain table among them, and any result of a call that did not run) the zero vector, with
    // "[ScriptSystem]Error - ScriptParam:GetVector3(<index> arg) isn't a Vector3" logged; without a script
    // state the zero vector, silently.
    int32_t GetVector3(int32_t index, Vec3& out);
    // Entry entry (from 1) of result index (from 1), a table of vectors: 1 with the entry's x, y and z when
    // the result is a table and the entry a table; otherwise (1, 1, 1) and 0. Nothing is logged.
    int32_t GetVector3FromArray(int32_t index, int32_t entry, Vec3& out);

private:
    const Value* Result(int32_t index) const;
    void ReportMissing();

    // The function's name, copied (the caller's text may go while the function runs); a short one is kept
    // inside the call object.
    static constexpr size_t kShortName = 48;
    const char* m_function = nullptr;
    char m_shortName[kShortName];
    std::unique_ptr<char[]> m_longName;
    int32_t m_resultCount = 0;
    int32_t m_found = 0;  // the function existed when the call was made
    int32_t m_executed = 0;
    ValueList m_arguments;
    ValueList m_results;
};
