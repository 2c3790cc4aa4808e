/*
 * Keeps a console variable's stored values in line with the arguments its console entry declares.
 * Values can be set before the variable is bound; Bind then trims, checks and fills them against
 * the declaration and links the entry to this object. Later changes through SetValues or
 * InitFromArgs reach the entry's change handler by way of Notify, which stays silent until that
 * link exists.
 */
#include "core/Console.h"

ConsoleVariable::~ConsoleVariable() {
    values.DeleteAll();
}

void ConsoleVariable::Notify() {
    ConsoleEntry* entry = m_console->FindEntry(name.Text());
    if (entry && entry->change && entry->variable) entry->change(*m_console, *entry->variable);
}

void ConsoleVariable::SetValues(ConsoleValueList& list, int n) {
    // A count of zero, or one larger than the list, means the whole list. Stored values past the
    // copied ones stay: two new values over three stored ones leave the third as it was.
    const int k = n == 0 || n > list.Count() ? list.Count() : n;
    for (int i = 0; i < k; ++i) {
        if (ConsoleValue* stored = values.GetAt(i)) {
            stored->Assign(*list.GetAt(i));
        } else {
            values.Append(new ConsoleValue(*list.GetAt(i)));
        }
    }
    Notify();
}

void ConsoleVariable::InitFromArgs(const ConsoleArgList& args) {
    values.DeleteAll();
    for (int i = 0; i < args.Count(); ++i) values.Append(new ConsoleValue(args[i]));
    Notify();
}

void ConsoleVariable::Bind(const char* newName) {
    name = Console::NameKey(newName);
    ConsoleEntry* entry = m_console->FindEntry(newName);
    if (!entry || entry->variable == this) return;
    store = 1;
    const ConsoleArgList& declared = entry->args;
    while (values.Count() > declared.Count()) delete values.RemoveAt(values.Count() - 1);
    for (int i = 0; i < values.Count(); ++i) {
        ConsoleValue* value = values.GetAt(i);
        // A convertible value keeps its own type: the text "12" under a declared INT remains a
        // String, and the readers convert it on demand.
        if (value->CanConvert(declared[i].type)) continue;
        const String text = value->AsString();
        if (value->type != CONSOLE_UNASSIGNED && !text.IsEmpty())
            m_console->LogRefusedValue(newName, text.Text(), declared[i].type);
        value->Reset(declared[i].type);
    }
    // A stored line may give fewer values than declared (an older or edited file); handlers read every
    // declared value, so the missing ones take their type's default.
    for (int i = values.Count(); i < declared.Count(); ++i) {
        auto* value = new ConsoleValue(declared[i]);
        value->Reset(declared[i].type);
        values.Append(value);
    }
    // The link is made before the handler runs, so a handler that looks the variable up through
    // its entry finds this object.
    entry->variable = this;
    registered = 1;
    profile = entry->profile;
    if (entry->change) entry->change(*m_console, *this);
}

int ConsoleVariable::AssignedCount() {
    // Only the leading run counts: INT, UNASSIGNED, INT gives 1.
    int count = 0;
    while (count < values.Count() && values.GetAt(count)->type != CONSOLE_UNASSIGNED) ++count;
    return count;
}

String ConsoleVariable::ToConfigLine() {
    String line;
    if (!store || name.IsNull()) return line;
    line = name.ToString();
    for (int i = 0; i < values.Count(); ++i) {
        String quoted;
        // One value that cannot be quoted empties the whole result, so a line with missing
        // arguments is never returned.
        if (!Console::QuoteArgument(values.GetAt(i)->AsString().Text(), quoted)) return String();
        String(" ").AppendTo(line);
        quoted.AppendTo(line);
    }
    return line;
}
