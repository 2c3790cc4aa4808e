// The console's command-line processor: statements, words, conversions, output routing, script files and the
// built-in commands.
#include <cstdarg>
#include <cstdint>

#include "core/CodePage1251.h"
#include "core/Console.h"
#include "core/File.h"
#include "core/FileName.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/MarkupText.h"
#include "core/TextFile.h"
#include "core/VFS.h"
#include "core/VFSStream.h"

namespace {

constexpr int kLineBufferSize = 1024;  // printed and formatted lines hold at most 1023 characters

constexpr char kNotRegistered[] = "@tab@</color:1 .2 .2/>command not found: </color:1 1 .1/>'%s'";
constexpr char kArgumentCount[] =
    "@tab@</color:1 1 .1/>'%s'</color:1 .2 .2/>: illegal number of arguments: required </color:1 1 .1/>%d"
    "</color:1 .2 .2/>, but passed </color:1 1 .1/>%d</color:1 .2 .2/>";
constexpr char kCannotConvert[] =
    "@tab@cmd </color:1 1 .1/>'%s' arg </color:1 1 .1/>#%d</color:1 .2 .2/>; cannot convert from </color:1 1 "
    ".1/>"
    "'%s'</color:1 .2 .2/> to type </color:1 1 .1/><%s></color:1 .2 .2/>";
constexpr char kUsageHeading[] = "</color:1 1 .1/>usage:";
constexpr char kVariableShown[] = "@tab@</color:1 1 .1/>%s: ";
constexpr char kFileNotFound[] = "@tab@</color:1 .2 .2/>file not found: </color:1 1 .1/>'%s'";
constexpr char kCommandList[] = "</color:1 1 .1/>Command list:";
constexpr char kRefusedRedirect[] =
    "@tab@</color:1 .2 .2/>cannot write output to </color:1 1 .1/>'%s'</color:1 .2 .2/>: not a plain file "
    "name";
constexpr char kNestedTooDeep[] = "@tab@</color:1 .2 .2/>scripts nested too deep: </color:1 1 .1/>'%s'";

// A quote is a separator too, so ab"cd" gives the two words ab and cd. The ';' is left out because
// ExecuteStatement must tell it apart as the end of a statement.
bool IsSeparator(char c) {
    return c == ' ' || c == '"' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// ConsoleTypeName gives null for a type it does not know, and null must not reach a %s.
const char* TypeNameOrEmpty(int32_t type) {
    const char* name = ConsoleTypeName(type);
    return name ? name : "";
}

}  // namespace

// What has been read of one statement so far. HandleWord moves state from the name to the
// arguments (or to kUnregistered when the name has no entry) and, after a redirection sign, to the
// file name. The values belong to the statement and are freed with it, so whoever wants to keep
// them must copy them.
struct Console::Statement {
    enum State { kName, kArguments, kUnregistered, kRedirectTarget };

    ~Statement() { values.DeleteAll(); }

    State state = kName;
    String name;
    ConsoleEntry* entry = nullptr;
    ConsoleValueList values;
    bool help = false;
    int passed = -1;  // set by the first surplus word
    bool aborted = false;
};

// Runs the statements of a line from left to right and returns the result of the last one run.
// Results of earlier statements are dropped.
int32_t Console::Execute(const String& line, int programFlag, int internalFlag) {
    // Each statement after a ';' runs as a line of its own; a loop, so a long chain cannot exhaust the stack.
    String current(line);
    for (;;) {
        String rest;
        bool hasRest = false;
        const int32_t result = ExecuteStatement(current, programFlag, internalFlag, rest, hasRest);
        if (!hasRest) return result;
        current = rest;
    }
}

// Splits off and runs the first statement of the line. Words go to HandleWord as they end, then
// the collected statement is shown as usage, invoked, stored for a later registration or refused.
// When more text follows the ';', it comes back in rest with hasRest set, and Execute passes it in
// again.
int32_t Console::ExecuteStatement(const String& lineIn, int programFlag, int internalFlag, String& rest,
                                  bool& hasRest) {
    // A command can run other statements (a script it loads, a file it executes): their output goes where
    // their own line says, and the outer statement's redirection comes back when they are done.
    struct Redirection {
        Console& console;
        String echoFile;
        int32_t silent;
        // As a destructor this runs on each return below, the early ones included, so no path can
        // leave the outer statement with the wrong output target.
        ~Redirection() {
            console.m_echoFile = echoFile;
            console.m_silent = silent;
        }
    } outer{*this, m_echoFile, m_silent};
    m_echoFile = "";
    m_silent = 0;
    // Only lines run with both flags zero are recorded. That includes the lines of a script
    // started by the exec command, as ExecFile then passes zero for both.
    if (!programFlag && !internalFlag && !lineIn.IsEmpty()) m_history.Add(lineIn);

    String trimmed(lineIn);
    trimmed.Trim(' ');
    // One closing blank, so the last word always ends at a separator.
    String line(trimmed);
    String(" ").AppendTo(line);

    Statement statement;
    // Must be cleared for each statement: LogRefusedValue sets it, and a leftover value would keep
    // sayIgnored quiet about a later line.
    m_lineSaid = false;
    const char* text = line.Text();
    const int length = line.Length();
    bool quote = false;
    int wordStart = 0;
    int statementEnd = -1;
    // For echo "a b" the blank at 4 ends the word echo, the quote at 5 ends an empty word that
    // HandleWord skips and opens the quoted part, and the quote at 9 ends the word a b, blank
    // included.
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        // Within quotes a ';' is plain text, as are blanks and tabs; only the closing quote ends
        // the word there.
        const bool endsStatement = !quote && c == ';';
        const bool endsWord = quote ? c == '"' : (endsStatement || IsSeparator(c));
        if (!endsWord) continue;
        const bool stop = HandleWord(statement, String(text + wordStart, i - wordStart), quote);
        wordStart = i + 1;
        quote = c == '"' ? !quote : false;
        if (stop) break;
        if (endsStatement) {
            statementEnd = i;
            break;
        }
    }

    // A line of a script file that is not taken is said with the file: the player never sees the console, and
    // a settings file the game writes back at quit goes without the line.
    const char* ignored = nullptr;
    // Speaks only for lines of a script file, and only if LogRefusedValue has not already logged
    // the reason, so one bad line gives one log entry.
    auto sayIgnored = [&]() {
        if (!ignored || m_scriptFile.IsEmpty() || m_lineSaid) return;
        LogError("Console: %s: '%s' %s; the line is ignored and not kept\n", m_scriptFile.Text(),
                 Excerpt(trimmed.Text()).Text(), ignored);
    };
    // HandleWord has already printed the reason and the usage. Returning here leaves hasRest
    // false, so nothing after this statement is run.
    if (statement.aborted) {
        ignored = "does not fit what its command or setting takes";
        sayIgnored();
        return 0;
    }
    // A line that starts with ';' ends its statement before any name was read. Returning without
    // setting rest is what keeps the text after the ';' from running as a command.
    if (statement.name.IsEmpty() && statementEnd >= 0) return 0;  // a comment line

    int32_t result = 0;
    if (ConsoleEntry* entry = FindEntry(statement.name.Text())) {
        // The file receives only this statement's output.
        if (!m_echoFile.IsEmpty()) VFS::Delete(m_echoFile.Text());
        // A /? anywhere among the arguments wins over running the command, even when the arguments
        // before it were complete.
        if (statement.help) {
            PrintUsage(*entry);
        } else if (CheckArgs(statement.values, *entry) && statement.passed < 0) {
            result = Invoke(*entry, statement.values);
        } else {
            PrintArgumentCount(*entry, statement.passed >= 0 ? statement.passed : statement.values.Count());
            PrintUsage(*entry);
            ignored = "does not fit what its command or setting takes";
        }
    } else if (!statement.values.IsEmpty() && programFlag == 1) {
        // A configuration line for a name registered later keeps its values for that registration; a line
        // that no registration could ever read (a broken file) is not kept, so it is never written back.
        if (IsStorableStatement(statement)) {
            ConsoleVariable& variable = GetVariable(statement.name.Text());
            variable.SetValues(statement.values, 0);
            variable.store = 1;
        } else {
            ignored = "names no setting";
        }
    } else if (programFlag == 1 && !statement.name.IsEmpty()) {
        ignored = "names no setting";
    }
    sayIgnored();

    // Positions in line and trimmed agree, because line only adds a blank at the end. In echo
    // a;echo b the ';' is at 6, so the rest starts at 7; a ';' that closes the line leaves no
    // rest.
    if (statementEnd >= 0 && statementEnd + 1 < trimmed.Length()) {
        rest = trimmed.Mid(statementEnd + 1, trimmed.Length());
        hasRest = true;
    }
    return result;
}

// Takes one finished word and advances the statement's state. True tells ExecuteStatement to stop
// reading: either the statement was aborted or the redirection target, the last word that counts,
// has been read.
bool Console::HandleWord(Statement& statement, const String& word, bool quoted) {
    switch (statement.state) {
        case Statement::kName:
            if (word.IsEmpty()) return false;
            statement.entry = FindEntry(word.Text());
            if (!statement.entry) Print(kNotRegistered, word.Text());
            // An unknown name does not stop the reading. Its words are still collected, since a
            // configuration line may be stored for a name that is registered later.
            statement.state = statement.entry ? Statement::kArguments : Statement::kUnregistered;
            statement.name = word;
            return false;

        case Statement::kArguments:
        case Statement::kUnregistered:
            // Two separators in a row give an empty word, which is no argument. An empty pair of
            // quotes is one, and this is how an empty string is passed.
            if (word.IsEmpty() && !quoted) return false;
            if (!quoted) {
                if (word.EqualsText(">>") || word.EqualsText(">>>")) {
                    // Both signs send the output to a file; the three-character one also silences
                    // the window. Quoted, either is an ordinary argument.
                    if (word.Length() == 3) m_silent = 1;
                    statement.state = Statement::kRedirectTarget;
                    return false;
                }
                if (word.EqualsText("/?")) {
                    statement.help = true;
                    return false;
                }
            }
            // Once help is asked for, further arguments are dropped unchecked. The test stands
            // after the redirection signs so that the usage text can still be sent to a file.
            if (statement.help) return false;
            if (statement.state == Statement::kUnregistered) {
                // Without an entry there are no declared types to convert to, so each word is kept
                // as a string.
                auto* value = new ConsoleValue();
                value->SetString(word);
                statement.values.Append(value);
                return false;
            }
            if (ParseArg(word, *statement.entry, statement.values)) return false;
            // ParseArg returns 0 both for a word it cannot convert and for one too many; the count
            // tells them apart. With one declared INT, the word abc leaves 0 values of 1 and
            // aborts here, while a second word after 5 finds 1 of 1 and is surplus.
            if (statement.entry->args.Count() > statement.values.Count()) {
                // The word could not be converted.
                PrintArgumentCount(*statement.entry, statement.values.Count());
                PrintUsage(*statement.entry);
                statement.aborted = true;
                return true;
            }
            // The first surplus word is only noted, as a /? or a redirection may still follow. For
            // echo a b passed becomes 2, and ExecuteStatement reports it once the words are read;
            // a second surplus word aborts at once.
            if (statement.passed < 0) {
                statement.passed = statement.values.Count() + 1;
                return false;
            }
            PrintArgumentCount(*statement.entry, statement.passed);
            PrintUsage(*statement.entry);
            statement.aborted = true;
            return true;

        case Statement::kRedirectTarget:
            if (word.IsEmpty()) return false;
            // Output files stay plain files directly in the write folder: no path leaves it or reaches into
            // its folders (profiles, saved games).
            if (!IsPlainFileName(word.Text())) {
                LogError("Console: refused output file name '%s'\n", word.Text());
                // The sign >>> has already silenced the window, and with no output file set the
                // refusal below would be shown nowhere.
                m_silent = 0;
                Print(kRefusedRedirect, word.Text());
                statement.aborted = true;
                return true;
            }
            m_echoFile = word;
            return true;
    }
    return false;
}

// Converts the word to the type declared at the next free position. On 1 the new value is appended
// and belongs to values; on 0 values is unchanged, and HandleWord works out the reason from the
// count.
int Console::ParseArg(const String& word, ConsoleEntry& entry, ConsoleValueList& values) {
    const int index = values.Count();
    if (index >= entry.args.Count()) return 0;
    const ConsoleArg& declared = entry.args[index];
    auto* value = new ConsoleValue(declared);
    bool accepted = true;
    switch (declared.type) {
        case CONSOLE_INT:
            // The text is tested before it is scanned, because a scan result of 0 alone does not
            // show whether the word was a number.
            accepted = ConsoleValue::TextReadsAs(word.Text(), CONSOLE_INT);
            if (accepted) value->SetInt(ScanInt(word.Text()));
            break;
        case CONSOLE_FLOAT:
            accepted = ConsoleValue::TextReadsAs(word.Text(), CONSOLE_FLOAT);
            if (accepted) value->SetFloat(ScanFloat(word.Text()));
            break;
        // Any word is accepted here: those that AsBool does not know as true, such as yes, give
        // FALSE and no error.
        case CONSOLE_BOOL: {
            ConsoleValue text;
            text.SetString(word);
            value->SetBool(text.AsBool());
            break;
        }
        case CONSOLE_STRING:
            value->SetString(word);
            break;
        default:
            delete value;
            return 0;
    }
    if (!accepted) {
        Print(kCannotConvert, entry.name.Text(), index + 1, word.Text(), TypeNameOrEmpty(declared.type));
        // A setting that keeps its value because a file or a line gave something else is worth a log line;
        // an empty word is how an unset value is saved, no error.
        if (entry.variable && !word.IsEmpty()) LogRefusedValue(entry.name.Text(), word.Text(), declared.type);
        delete value;
        return 0;
    }
    values.Append(value);
    return 1;
}

// Tests the number of values and their exact types before Invoke; nothing is converted here.
int Console::CheckArgs(ConsoleValueList& values, const ConsoleEntry& entry) {
    const int count = values.Count();
    // A variable passes with fewer values than it requires: none at all means its value is only to
    // be shown, and Invoke refuses a count that is above zero but too small.
    if (entry.variable) {
        if (count > entry.args.Count()) return 0;
    } else if (count < entry.args.RequiredCount() || count > entry.args.Count()) {
        return 0;
    }
    for (int i = 0; i < count; ++i)
        if (values.GetAt(i)->type != entry.args[i].type) return 0;
    return 1;
}

// Runs a command's function and returns its result. For a variable it sets the values, if there
// are any, and then prints the current ones, so the bare name works as a query. The variable
// branch returns 1 even when the count is refused.
int32_t Console::Invoke(ConsoleEntry& entry, ConsoleValueList& values) {
    ConsoleVariable* variable = entry.variable;
    if (!variable) return entry.command ? entry.command(*this, values) : 0;

    // The change handler may change the registry; keep what the shown line needs.
    const ConsoleArgList declared = entry.args;
    const InternedString name = entry.name;
    const int count = values.Count();
    if (count > 0 && (count > declared.Count() || count < declared.RequiredCount())) {
        PrintArgumentCount(entry, count);
        PrintUsage(entry);
        return 1;
    }
    if (count > 0) variable->SetValues(values, declared.Count());

    String shown;
    shown.Format(kVariableShown, name.Text());
    // Stops at the shorter of the two lists, since the variable may hold fewer or more values than
    // are declared.
    for (int i = 0; i < variable->values.Count() && i < declared.Count(); ++i) {
        const ConsoleValue* value = variable->values.GetAt(i);
        switch (declared[i].type) {
            case CONSOLE_INT:
                shown.AppendFormat("%d ", value->GetInt());
                break;
            case CONSOLE_FLOAT:
                shown.AppendFormat("%.4f ", static_cast<double>(value->AsFloat()));
                break;
            case CONSOLE_BOOL:
                shown.AppendFormat("%s ", value->AsBool() ? "TRUE" : "FALSE");
                break;
            case CONSOLE_STRING:
                shown.AppendFormat("'%s' ", value->AsString().Text());
                break;
            default:
                break;
        }
    }
    // The text goes through %s because a string value may contain a per cent sign, which would
    // otherwise be read as a format.
    Print("%s", shown.Text());
    return 1;
}

void Console::PrintArgumentCount(const ConsoleEntry& entry, int passed) {
    Print(kArgumentCount, entry.name.Text(), entry.args.Count(), passed);
}

// Angle brackets mark a required argument and square ones an optional one; echo is shown as echo
// [String 'message'].
void Console::PrintUsage(const ConsoleEntry& entry) {
    Print(kUsageHeading);
    String line;
    line.Format("@tab@%s", entry.name.Text());
    for (int i = 0; i < entry.args.Count(); ++i) {
        const ConsoleArg& arg = entry.args[i];
        line.AppendFormat(" %c%s", arg.required ? '<' : '[', TypeNameOrEmpty(arg.type));
        if (!arg.name.IsEmpty()) line.AppendFormat(" '%s'", arg.name.Text());
        line.AppendFormat("%c", arg.required ? '>' : ']');
    }
    Print("%s", line.Text());
}

// Runs the formatted text as a program line: it is not added to the history, and values for an
// unregistered name can be stored. Text beyond the buffer is cut before it is run.
int32_t Console::ExecuteF(const char* format, ...) {
    char buffer[kLineBufferSize];
    va_list args;
    va_start(args, format);
    FormatBoundedV(buffer, kLineBufferSize, format, args);
    va_end(args);
    return Execute(String(buffer), 1, 0);
}

void Console::Print(const char* format, ...) {
    char buffer[kLineBufferSize];
    va_list args;
    va_start(args, format);
    FormatBoundedV(buffer, kLineBufferSize, format, args);
    va_end(args);
    Route(buffer);
}

// File and window are independent: after >> the text goes to both, after >>> only to the file.
void Console::Route(const char* text) {
    if (!m_echoFile.IsEmpty()) WriteEchoRecord(text);
    if (!m_silent && m_window) m_window->Print(text);
}

// Appends one printed text as a record: its length in four bytes, then the text without markup and
// with a line end. The file is opened and closed for each record. ExecuteStatement deletes it
// before the command runs, so it does not grow from one statement to the next.
void Console::WriteEchoRecord(const char* text) {
    String record = MarkupToPlainText(String(text));
    String("\r\n").AppendTo(record);
    File* file = VFS::OpenAppend(m_echoFile.Text());
    if (!file) return;  // the window still shows the text
    const uint32_t length = static_cast<uint32_t>(record.Length());
    // Lowest byte first, whatever the machine's byte order. The length counts the line end too:
    // abc is 5 bytes long and gets the prefix 5, 0, 0, 0.
    const uint8_t prefix[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    file->Write(prefix, 4, nullptr);
    file->Write(record.Text(), record.Length(), nullptr);
    file->Close();
    delete file;
}

// Runs a script line by line and returns 1 once the file could be read, whatever its lines gave.
// With interactive set the lines run as if typed; otherwise they run as program lines, which may
// store values for names not yet registered.
int Console::ExecFile(const char* name, int interactive) {
    if (!name) return 0;
    // A script can execute itself, directly or through another one. Each level is a nested call,
    // so without this limit such a loop would use up the stack.
    if (m_execDepth >= kMaxExecDepth) {
        LogError("Console::ExecFile('%s'): scripts nested more than %d deep\n", name, kMaxExecDepth);
        Print(kNestedTooDeep, name);
        return 0;
    }
    TextFile file;
    if (!file.Open(name, kFileRead)) return 0;
    // The reader treats a zero byte as the end of the text. With 100 bytes of content and the zero
    // at 90, the log tells of 10 bytes that are not run.
    if (file.GetZeroByteOffset() >= 0)
        LogError(
            "Console::ExecFile('%s'): a zero byte at offset %d ends the text; its last %d bytes are not "
            "run\n",
            name, static_cast<int>(file.GetZeroByteOffset()),
            static_cast<int>(file.GetContentBytes() - file.GetZeroByteOffset()));
    ++m_execDepth;
    // The name is kept and put back after the loop, so that messages about the outer script's
    // remaining lines name the right file. Outside any script it is empty, which LogRefusedValue
    // and sayIgnored test.
    const String outerFile = m_scriptFile;
    m_scriptFile = name;
    String line;
    while (file.NextLine(line)) Execute(line, interactive ? 0 : 1, 0);
    m_scriptFile = outerFile;
    --m_execDepth;
    file.Close();
    return 1;
}

// Tells whether an unregistered line may be kept: the name must consist of ASCII letters, digits
// and underscores, and no value may hold a control character. A name such as a-b is refused.
bool Console::IsStorableStatement(Statement& statement) {
    // Every console name is made of these characters.
    for (const char* p = statement.name.Text(); *p; ++p) {
        const char c = *p;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    for (int i = 0; i < statement.values.Count(); ++i) {
        // AsString returns a new string, so it needs this local to stay alive while p walks
        // through it.
        const String text = statement.values.GetAt(i)->AsString();
        for (const char* p = text.Text(); *p; ++p)
            if (CP1251::IsControl(*p)) return false;
    }
    return true;
}

void Console::LogRefusedValue(const char* name, const char* text, int32_t type) {
    // Tells sayIgnored that this line has been logged, or the same mistake would be reported
    // twice.
    m_lineSaid = true;
    const Excerpt excerpt(text);
    if (m_scriptFile.IsEmpty()) {
        LogError("Console: '%s' is not a value of type %s for '%s'; refused\n", excerpt.Text(),
                 TypeNameOrEmpty(type), name);
    } else {
        LogError("Console: %s: '%s' is not a value of type %s for '%s'; refused\n", m_scriptFile.Text(),
                 excerpt.Text(), TypeNameOrEmpty(type), name);
    }
}

namespace {

// The argument is declared as required, so CheckArgs has made sure that the first value exists.
int32_t CommandExec(Console& console, ConsoleValueList& args) {
    const String name = args.GetAt(0)->AsString();
    // Every path is one of the program's folder: a path from the system's root is read there, which the
    // player did not ask for and should hear of.
    if (name.Text()[0] == '/')
        LogWarning("Console: exec '%s': read from the program's folder, not from the system's root\n",
                   name.Text());
    // Tested here because ExecFile only returns 0 for a file it cannot open and prints nothing.
    if (!VFS::Exists(name.Text())) {
        LogError("Console: exec '%s': file not found\n", name.Text());
        console.Print(kFileNotFound, name.Text());
        return 0;
    }
    console.ExecFile(name.Text(), 1);
    return 1;
}

int32_t CommandList(Console& console, ConsoleValueList& args) {
    if (args.IsEmpty()) {
        console.Print(kCommandList);
        for (int i = 0; i < console.EntryCount(); ++i)
            console.Print("@tab@%s", console.GetEntry(i)->name.Text());
        console.Print("%d command(s)||", console.EntryCount());
    } else {
        console.Completion().ListMatches(args.GetAt(0)->AsString(), &console);
    }
    return 1;
}

int32_t CommandEcho(Console& console, ConsoleValueList& args) {
    // Only one argument is declared, so a message of several words must be quoted. Without one, an
    // empty line is printed.
    const String message = args.IsEmpty() ? String() : args.GetAt(0)->AsString();
    console.Print("</color:1 1 .1/>%s", message.Text());
    return 1;
}

int32_t CommandClearScreen(Console& console, ConsoleValueList& args) {
    // The console can run without a window; the command then does nothing and still returns 1.
    if (ConsoleWindow* window = console.GetWindow()) window->Clear();
    return 1;
}

}  // namespace

void Console::RegisterBuiltins() {
    // The last argument of Add marks it as required (1) or optional (0), which CheckArgs enforces:
    // exec needs its file name, while cmdlist and echo also run alone. The empty list of cls
    // refuses any word.
    RegisterCommand("exec", CommandExec, ConsoleArgList().Add(CONSOLE_STRING, "filename", 1));
    RegisterCommand("cmdlist", CommandList, ConsoleArgList().Add(CONSOLE_STRING, "command", 0));
    RegisterCommand("echo", CommandEcho, ConsoleArgList().Add(CONSOLE_STRING, "message", 0));
    RegisterCommand("cls", CommandClearScreen, ConsoleArgList());
}
