// Any command line must run without a crash against a registry of every value type. Text that QuoteArgument
// accepts must reach a command as exactly one argument, unchanged, and a variable's configuration line must
// set the same value again when it is executed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Console.h"

namespace {

String g_received;
int g_calls = 0;

int32_t Receive(Console&, ConsoleValueList& args) {
    ++g_calls;
    g_received = args.IsEmpty() ? String() : args.GetAt(0)->AsString();
    return 1;
}

int32_t Changed(Console&, ConsoleVariable&) {
    return 1;
}

void Register(Console& console) {
    console.RegisterBuiltins();
    console.RegisterCommand("take", Receive, ConsoleArgList().Add(CONSOLE_STRING, "text", 1));
    console.RegisterCommand(
        "numbers", Receive,
        ConsoleArgList().Add(CONSOLE_INT, "i", 1).Add(CONSOLE_FLOAT, "f", 0).Add(CONSOLE_BOOL, "b", 0));
    console.RegisterVariable("var", Changed,
                             ConsoleArgList().Add(CONSOLE_INT, "i", 1).Add(CONSOLE_STRING, "s", 0), 1);
    console.RegisterVariable("text", Changed, ConsoleArgList().Add(CONSOLE_STRING, "s", 1), 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 1 << 16) return 0;
    const int programFlag = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    Console console;
    Register(console);
    console.Execute(String(text.c_str()), programFlag, 0);
    for (int i = 0; i < console.VariableCount(); ++i) console.GetVariableAt(i)->ToConfigLine();

    String quoted;
    if (!Console::QuoteArgument(text.c_str(), quoted)) return 0;
    g_calls = 0;
    String line("take ");
    quoted.AppendTo(line);
    console.Execute(line, 1, 0);
    if (g_calls != 1 || !g_received.EqualsText(text.c_str())) std::abort();

    ConsoleVariable& variable = console.GetVariable("text");
    variable.values.GetAt(0)->SetString(String(text.c_str()));
    const String saved = variable.ToConfigLine();
    Console reread;
    Register(reread);
    reread.Execute(saved, 1, 0);
    if (!reread.GetVariable("text").values.GetAt(0)->AsString().EqualsText(text.c_str())) std::abort();
    return 0;
}
