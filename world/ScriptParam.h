#pragma once
// One call from the game into the mission scripts: a global script function found by its name (a lookup in
// the globals, never a chunk of text put together from data), the arguments pushed one by one, and its
// results read back as numbers or texts. The script library installs the backend that does the call; without
// one (no script state, or tests) every function counts as missing.
//
// A missing function is reported once per name for the run ("[ScriptSystem] ScriptParam' function %s not
// exist in scriptspace!!!"), and its results read as 0 (the reading reported once with it). A function that
// fails while running is reported every time and its results read as 0.
//
// Main thread only.
#include <cstdint>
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
        enum Kind : int32_t { kNil, kNumber, kText, kObject, kVector };
        Kind kind = kNil;
        double number = 0.0;
        Vec3 vector;  // a table with the numbers x, y and z
        String text;
        int32_t scriptClass = 0;
        uint32_t id = 0;
    };

    // What the script library does for a call.
    class Backend {
    public:
        virtual ~Backend() = default;
        // 1 when a global function of the name exists.
        virtual int32_t HasFunction(const char* name) = 0;
        // Calls the global function with the arguments; 1 with exactly resultCount results (nil for those it
        // did not give), or 0 with the error's text.
        virtual int32_t Call(const char* name, const std::vector<Value>& arguments, int32_t resultCount,
                             std::vector<Value>& results, String& error) = 0;
    };

    // null: no backend. The caller keeps ownership.
    static void SetBackend(Backend* backend);
    // 1 while a backend (a script state) is installed.
    static int32_t HasBackend();
    // 1 when a global script function of the name exists (0 without a backend); nothing is logged.
    static int32_t IsScriptFunction(const char* name);
    // The names already reported missing are forgotten (a new script state).
    static void ForgetReportedFunctions();

    // Prepares the call; a missing function is reported (once per name) and the call does nothing.
    ScriptParam(int32_t resultCount, const char* function, int32_t argumentCount);

    void PushObject(int32_t scriptClass, uint32_t id);
    void PushNumber(float value);
    void PushString(const char* text);
    // Runs the function with the arguments pushed; 1 on success. A failure is logged as
    // "[void ScriptParam::Execute()] <error> executing function "<name>"".
    int32_t Execute();
    int32_t IsExecuted() const { return m_executed; }
    // Result index (from 1) as a number: a number, a text that reads as one, or true as 1; 0 otherwise.
    // Before a successful run: 0, with "[ScriptSystem] Error! ScriptParam can't get number before executes
    // script function!" logged (once per name for a missing function).
    float GetNumber(int32_t index);
    // Result index (from 1) as a text; empty before a successful run or for a result that is none.
    String GetString(int32_t index);
    // Result index (from 1) as a vector, a table with the numbers x, y and z: 1 when it is one. Otherwise the
    // zero vector, with "[ScriptSystem]Error - ScriptParam:GetVector3(<index> arg) isn't a Vector3" logged
    // after a successful run (a missing or failed function was reported already).
    int32_t GetVector3(int32_t index, Vec3& out);

private:
    const Value* Result(int32_t index) const;

    String m_function;
    int32_t m_resultCount = 0;
    int32_t m_exists = 0;
    int32_t m_quiet = 0;  // a missing function already reported: nothing more is logged
    int32_t m_executed = 0;
    std::vector<Value> m_arguments;
    std::vector<Value> m_results;
};
