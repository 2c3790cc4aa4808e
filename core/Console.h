#pragma once
// The console: a registry of named commands and typed variables that every subsystem fills at start-up, the
// store of variable values that outlives registration and is written back to the configuration files, and the
// processor that runs command lines against the registry (typed in the console window, read from
// configuration scripts, or formatted by program code).
//
// Names are case-insensitive (lower-cased and interned). Failures are printed console messages and a result
// of 0; nothing is logged or thrown. Console output goes to the console window and, for one statement, to an
// echo file; never to the log. Main thread only.
//
// Command-line grammar: statements separated by ';' (a line whose first character is ';' is a comment), words
// separated by blanks, arguments in double quotes (no escape for '"'), ">>" or ">>>" and a file name to copy
// the statement's output into that file (">>>" also keeps it out of the window), "/?" for the usage line.
#include <cstdint>

#include "core/ConsoleHistory.h"
#include "core/ConsoleValue.h"
#include "core/EngineList.h"
#include "core/InternedString.h"
#include "core/String.h"

class Console;
class ConsoleVariable;

using ConsoleValueList = EngineListOf<ConsoleValue>;
// A command receives the parsed arguments in declaration order; its result is the statement's result.
using ConsoleCommandHandler = int32_t (*)(Console& console, ConsoleValueList& args);
// A variable's change handler receives the changed variable; its result is ignored.
using ConsoleChangeHandler = int32_t (*)(Console& console, ConsoleVariable& variable);

// One registered name.
struct ConsoleEntry {
    InternedString name;                      // lower-cased
    ConsoleCommandHandler command = nullptr;  // commands
    ConsoleChangeHandler change = nullptr;    // variables; may be null
    ConsoleArgList args;
    ConsoleVariable* variable =
        nullptr;          // the bound record of a variable (owned by the console); null for a command
    int32_t profile = 1;  // non-zero: a variable's line also goes to the player profile's file
};

// The stored values of one name. A configuration line may create it before anyone registers the name; the
// values stay through registration (Bind), unregistration and a later registration.
class ConsoleVariable {
public:
    explicit ConsoleVariable(Console& console) : m_console(&console) {}
    ~ConsoleVariable();
    ConsoleVariable(const ConsoleVariable&) = delete;
    ConsoleVariable& operator=(const ConsoleVariable&) = delete;

    // Assigns the list's first n values (all when n is 0) over the stored ones, appending where there are
    // none; further stored values stay. Then calls the change handler of a bound entry.
    void SetValues(ConsoleValueList& list, int n);
    // Replaces the values by one UNASSIGNED value per declared argument, then calls a bound entry's handler.
    void InitFromArgs(const ConsoleArgList& args);
    // Takes the name; when an entry of that name exists and is not yet bound to this record, fits the values
    // to its declaration (surplus dropped, missing ones and those that do not convert reset to the declared
    // type's default; a text that does not read as the declared type is logged), binds, sets the store flag
    // and calls the change handler.
    void Bind(const char* name);
    // The configuration line: name, then the text of every value, each in double quotes (an unassigned one
    // as ""). Empty when not stored or unnamed, and when a value holds '"' or a line break, which would read
    // back as other statements.
    String ToConfigLine();
    // The number of values before the first unassigned one.
    int AssignedCount();

    ConsoleValueList values;  // owned, in declaration order
    InternedString name;
    int32_t store = 0;  // non-zero: written to the configuration files
    // Whether a registration ever bound this record, and the per-profile flag of the last one: a setting
    // whose owner unregistered it before the files are written still goes where its registration said.
    int32_t registered = 0;
    int32_t profile = 0;

private:
    void Notify();

    Console* m_console;
};

// The console window's side of the output: the GUI attaches it while its console window exists.
class ConsoleWindow {
public:
    virtual ~ConsoleWindow() = default;
    // Appends a text in the GUI mark-up (never read as a format).
    virtual void Print(const char* text) = 0;
    // Clears the window's text.
    virtual void Clear() = 0;
};

// The player profiles' side of SaveConfig: the current profile's name, null when no profile is current.
class CurrentProfileSource {
public:
    virtual ~CurrentProfileSource() = default;
    virtual const char* CurrentProfileName() = 0;
};

class Console {
public:
    // Nested execution of script files stops at this depth (a script that runs itself).
    static constexpr int kMaxExecDepth = 32;

    Console();
    ~Console();  // deletes entries, variables and history; saves nothing
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Registry. Registration results are the entry's index, or -1 (null handler, name taken, no value
    // declared).
    int RegisterCommand(const char* name, ConsoleCommandHandler handler, const ConsoleArgList& args);
    // Binds the stored values of the name at once (the change handler normally runs once here).
    int RegisterVariable(const char* name, ConsoleChangeHandler handler, const ConsoleArgList& args,
                         int32_t profile);
    // 1 when an entry was removed; its variable's values stay.
    int Unregister(const char* name);
    int Exists(const char* name);
    ConsoleEntry* FindEntry(const char* name);
    // The values of the name, created when missing; never null.
    ConsoleVariable& GetVariable(const char* name);
    // Call before registering a variable whose setting already has a value: when no value is stored for the
    // name (no configuration line set it), the variable starts from the setting's values, so registration
    // keeps the setting and the saved line shows it. One number per declared argument, stored as the
    // declared type (INT truncated, BOOL non-zero); String arguments stay unassigned. A stored value that
    // does not read as its declared type is refused first (logged), so the setting's value takes its place.
    void SeedVariable(const char* name, const ConsoleArgList& args, const float* initial, int count);
    // The built-in commands exec, cmdlist, echo and cls.
    void RegisterBuiltins();

    int EntryCount() const { return m_entries.Count(); }
    ConsoleEntry* GetEntry(int i) { return m_entries.GetAt(i); }
    int VariableCount() const { return m_variables.Count(); }
    ConsoleVariable* GetVariableAt(int i) { return m_variables.GetAt(i); }

    // Runs a line. programFlag 1: program code and the program's own scripts (not recorded in the history;
    // values for unregistered names are stored). internalFlag 1: the processor's own usage re-entry. Returns
    // the last statement's result: a command's result, 1 after a variable was shown or set, else 0.
    int32_t Execute(const String& line, int programFlag, int internalFlag);
    // Formats (at most 1023 characters) and executes with programFlag 1. Outside text formatted into the line
    // must go through QuoteArgument.
    int32_t ExecuteF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Runs every line of a script file of the virtual file system; interactive 0 runs them as program lines,
    // 1 as typed lines. 0 when the file cannot be opened (nothing printed) or the nesting is too deep.
    int ExecFile(const char* name, int interactive);
    // Formats (at most 1023 characters) and routes the text to the echo file and the console window.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Writes "default.cfg" and, when a profile is current, the profile's ".cfg"; 1 when "default.cfg" was
    // written.
    int SaveConfig();

    // The registered name after / before the one given (see the console window's name stepping).
    String NextName(const char* text);
    String PrevName(const char* text);
    ConsoleHistory& History() { return m_history; }
    ConsoleCompletion& Completion() { return m_completion; }

    void SetWindow(ConsoleWindow* window) { m_window = window; }
    ConsoleWindow* GetWindow() const { return m_window; }
    void SetProfileSource(CurrentProfileSource* source) { m_profileSource = source; }

    // Outside text as one quoted argument word; false (out untouched) when it holds '"' or a line break,
    // which no quoted word can carry.
    static bool QuoteArgument(const char* text, String& out);

private:
    friend class ConsoleVariable;
    struct Statement;

    int32_t ExecuteStatement(const String& line, int programFlag, int internalFlag, String& rest,
                             bool& hasRest);
    bool HandleWord(Statement& statement, const String& word, bool quoted);
    int ParseArg(const String& word, ConsoleEntry& entry, ConsoleValueList& values);
    int CheckArgs(ConsoleValueList& values, const ConsoleEntry& entry);
    int32_t Invoke(ConsoleEntry& entry, ConsoleValueList& values);
    void PrintUsage(const ConsoleEntry& entry);
    void PrintArgumentCount(const ConsoleEntry& entry, int passed);
    void Route(const char* text);
    void WriteEchoRecord(const char* text);
    // Whether an unregistered statement's values may be kept for a later registration: a console name and
    // values without control characters.
    static bool IsStorableStatement(Statement& statement);
    // The error line of a value that does not read as its declared type (naming the script file being run).
    void LogRefusedValue(const char* name, const char* text, int32_t type);
    int FindEntryIndex(const InternedString& key);
    ConsoleVariable* FindVariable(const InternedString& key);
    static InternedString NameKey(const char* name);

    EngineListOf<ConsoleEntry> m_entries;
    ConsoleCompletion m_completion;
    ConsoleHistory m_history;
    EngineListOf<ConsoleVariable> m_variables;
    int32_t m_silent = 0;
    String m_echoFile;

    int m_execDepth = 0;
    String m_scriptFile;      // the script file being run, for log lines
    bool m_lineSaid = false;  // the statement of a script file being run has had its error line
    ConsoleWindow* m_window = nullptr;
    CurrentProfileSource* m_profileSource = nullptr;
};
