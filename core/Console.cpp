/*
 * Keeps registered entries and stored variables in two lists, searched linearly by the same
 * lower-cased key, and writes the variables out as configuration lines. Registering a variable
 * appends its entry first and then calls GetVariable, which finds or creates the value record and
 * binds it to that entry. SeedVariable works on the same record, so it has to run before the
 * registration to have its numbers picked up. SaveConfig turns each record into a line once, then
 * writes a selection to the profile's file and the full set to default.cfg.
 */
#include "core/Console.h"

#include <vector>

#include "core/File.h"
#include "core/FileName.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/ScreenLog.h"
#include "core/TextFile.h"
#include "core/VFS.h"

// The completion gets this console while the members declared after it, such as the history and
// the variables, are not yet constructed, so its constructor must not use them.
Console::Console() : m_completion(*this) {}

Console::~Console() {
    m_entries.DeleteAll();
    m_variables.DeleteAll();
    m_history.DeleteAll();
}

// Both lists are searched with keys made here, so "G_Cheats" and "g_cheats" reach the same record.
InternedString Console::NameKey(const char* name) {
    String key(name);
    key.MakeLower();
    return InternedString::FromString(key);
}

int Console::FindEntryIndex(const InternedString& key) {
    // A null key matches nothing, so an unnamed record is never returned by a lookup.
    if (key.IsNull()) return -1;
    for (int i = 0; i < m_entries.Count(); ++i)
        if (m_entries.GetAt(i)->name == key) return i;
    return -1;
}

ConsoleVariable* Console::FindVariable(const InternedString& key) {
    if (key.IsNull()) return nullptr;
    for (int i = 0; i < m_variables.Count(); ++i)
        if (m_variables.GetAt(i)->name == key) return m_variables.GetAt(i);
    return nullptr;
}

ConsoleEntry* Console::FindEntry(const char* name) {
    const int index = FindEntryIndex(NameKey(name));
    return index < 0 ? nullptr : m_entries.GetAt(index);
}

int Console::Exists(const char* name) {
    return FindEntry(name) != nullptr;
}

int Console::RegisterCommand(const char* name, ConsoleCommandHandler handler, const ConsoleArgList& args) {
    const InternedString key = NameKey(name);
    // All refusals come before the allocation, so a failed registration leaves the list unchanged.
    if (!handler || key.IsNull() || FindEntryIndex(key) >= 0) return -1;
    auto* entry = new ConsoleEntry;
    entry->name = key;
    entry->command = handler;
    entry->args = args;
    entry->profile = 1;
    m_entries.Append(entry);
    return m_entries.Count() - 1;
}

int Console::RegisterVariable(const char* name, ConsoleChangeHandler handler, const ConsoleArgList& args,
                              int32_t profile) {
    const InternedString key = NameKey(name);
    if (key.IsNull() || FindEntryIndex(key) >= 0 || args.Count() == 0) return -1;
    auto* entry = new ConsoleEntry;
    entry->name = key;
    entry->change = handler;
    entry->args = args;
    entry->profile = profile;
    m_entries.Append(entry);
    // Taken before GetVariable, because binding can run the change handler, and the result must be
    // the position of this entry.
    const int index = m_entries.Count() - 1;
    // Called for its effect: it binds the value record to the entry, which must already be in the
    // list to be found.
    GetVariable(name);
    return index;
}

int Console::Unregister(const char* name) {
    const int index = FindEntryIndex(NameKey(name));
    if (index < 0) return 0;
    // The list gives up the pointer and the entry is deleted here. Indexes returned by earlier
    // registrations may no longer fit afterwards.
    delete m_entries.RemoveAt(index);
    return 1;
}

ConsoleVariable& Console::GetVariable(const char* name) {
    ConsoleVariable* variable = FindVariable(NameKey(name));
    if (!variable) {
        variable = new ConsoleVariable(*this);
        if (ConsoleEntry* entry = FindEntry(name)) {
            // The new record is not bound yet, so filling it calls no change handler; that waits
            // for Bind below.
            variable->InitFromArgs(entry->args);
        } else {
            ConsoleValueList none;
            variable->SetValues(none, 0);
        }
        m_variables.Append(variable);
    }
    // Runs for existing records too, so values stored before the registration join their entry on
    // the next call.
    variable->Bind(name);
    return *variable;
}

void Console::SeedVariable(const char* name, const ConsoleArgList& args, const float* initial, int count) {
    ConsoleVariable& stored = GetVariable(name);
    // A stored text that does not read as the declared type is refused first: the setting keeps its value.
    for (int i = 0; i < stored.values.Count() && i < args.Count(); ++i) {
        ConsoleValue* value = stored.values.GetAt(i);
        // Unassigned values and those that convert to the declared type are left alone; only the
        // rest are reset.
        if (value->type == CONSOLE_UNASSIGNED || value->CanConvert(args[i].type)) continue;
        const String text = value->AsString();
        if (!text.IsEmpty()) LogRefusedValue(name, text.Text(), args[i].type);
        value->Assign(ConsoleValue(args[i]));
    }
    // The count stops at the first unassigned value, so a usable first value is enough to keep the
    // stored list. The initial numbers are used only when the count is 0.
    if (stored.AssignedCount() > 0) return;
    stored.values.DeleteAll();
    // Stops at the shorter of the two lengths: three numbers for two declared arguments give two
    // values.
    for (int i = 0; i < count && i < args.Count(); ++i) {
        auto* value = new ConsoleValue(args[i]);
        switch (args[i].type) {
            case CONSOLE_INT:
                // The cast drops the fraction, so 2.9 becomes 2.
                value->SetInt(static_cast<int32_t>(initial[i]));
                break;
            case CONSOLE_FLOAT:
                value->SetFloat(initial[i]);
                break;
            case CONSOLE_BOOL:
                value->SetBool(initial[i] != 0.0f);
                break;
            default:
                break;
        }
        // Appended even when no number was set, so each value keeps the position of its argument.
        stored.values.Append(value);
    }
}

bool Console::QuoteArgument(const char* text, String& out) {
    if (!text) text = "";
    for (const char* p = text; *p; ++p)
        if (*p == '"' || *p == '\r' || *p == '\n') return false;
    // Built in a local string, so out changes only on success and text may point into out itself.
    String quoted("\"");
    String(text).AppendTo(quoted);
    String("\"").AppendTo(quoted);
    out = quoted;
    return true;
}

String Console::NextName(const char* text) {
    const int position = FindEntryIndex(NameKey(text));
    // An unknown name has position -1, so stepping forward starts at entry 0. After the last entry
    // the given text comes back unchanged.
    if (position + 1 < m_entries.Count()) return m_entries.GetAt(position + 1)->name.ToString();
    return String(text);
}

String Console::PrevName(const char* text) {
    int position = FindEntryIndex(NameKey(text)) - 1;
    // Covers both the first entry (0 - 1 = -1) and an unknown name (-1 - 1 = -2): each yields
    // entry 0.
    if (position < 0) position = 0;
    if (position < m_entries.Count()) return m_entries.GetAt(position)->name.ToString();
    return String(text);
}

namespace {

const char* const kConfigHeader[] = {
    ";************************************************************",
    ";",
    "; machine-generated config file",
    ";",
    "; modify it as you own risk",
    ";",
    ";************************************************************",
};

// Writes the header and the lines as a new file in the write folder; 1 when all of it was written.
int WriteConfigFile(const char* path, const std::vector<const String*>& lines) {
    TextFile file;
    int written = file.Open(path, kFileWrite | kFileCreateNew);
    if (written) {
        // The &= remembers a failure while the remaining lines are still attempted. Passing the
        // text through "%s" keeps a '%' in it from being read as a format.
        for (const char* header : kConfigHeader) written &= file.WriteLine("%s", header);
        for (const String* line : lines) {
            // A written line holds at most this many characters; the rest of a longer value is lost.
            constexpr int kMaxLine = 1023;
            if (line->Length() > kMaxLine)
                LogError(
                    "Console::SaveConfig: %s: the line '%s' holds %d characters; only its first %d are "
                    "written\n",
                    path, Excerpt(line->Text()).Text(), line->Length(), kMaxLine);
            written &= file.WriteLine("%s", line->Text());
        }
        // A failing Close also counts as a failed write, so it reaches the message below.
        written &= file.Close();
    }
    // The file that was there stays; the settings of this run are lost, which the player must hear of.
    if (!written)
        LogErrorOnScreen("Console::SaveConfig: cannot write %s (%s); the settings are not saved\n", path,
                         VFS::LastErrorText());
    return written;
}

}  // namespace

int Console::SaveConfig() {
    // Compared directly with stored names, without NameKey, so these literals must stay in lower
    // case.
    const InternedString cheats("g_cheats");
    const InternedString localizationFolder("__localization_folder");

    std::vector<String> lines;
    // Runs parallel to lines: both grow together below, after the last continue, so index i means
    // the same setting in each.
    std::vector<bool> forProfile;
    for (int i = 0; i < m_variables.Count(); ++i) {
        ConsoleVariable* variable = m_variables.GetAt(i);
        // This setting goes into neither file.
        if (variable->name == cheats) continue;
        String line = variable->ToConfigLine();
        if (line.IsEmpty()) {
            // The grammar has no escape: a value with '"' or a line break would read back as other
            // statements.
            if (variable->store && !variable->name.IsNull())
                LogWarning("Console::SaveConfig: '%s' holds a value that cannot be written back; not saved\n",
                           variable->name.Text());
            continue;
        }
        // A value no part of the program ever registered came from a configuration file, perhaps the
        // profile's own: it is written back to both files for a later registration, and logged.
        if (!variable->registered)
            LogWarning(
                "Console::SaveConfig: '%s' names no registered setting; kept for a later registration\n",
                Excerpt(line.Text()).Text());
        lines.push_back(line);
        // An unregistered value passes whatever its profile flag says, while the localization
        // folder goes only to default.cfg.
        forProfile.push_back((!variable->registered || variable->profile) &&
                             variable->name != localizationFolder);
    }

    if (m_profileSource) {
        if (const char* profile = m_profileSource->CurrentProfileName()) {
            // The name becomes both a folder and a file name: "p1" gives Profiles\p1\p1.cfg. A
            // refused name skips only the profile's file.
            if (IsPlainFileName(profile)) {
                std::vector<const String*> profileLines;
                // Pointers into lines stay valid because nothing is added to it after the loop
                // above.
                for (size_t i = 0; i < lines.size(); ++i)
                    if (forProfile[i]) profileLines.push_back(&lines[i]);
                String path;
                path.Format("Profiles\\%s\\%s.cfg", profile, profile);
                WriteConfigFile(path.Text(), profileLines);
            } else {
                LogError("Console::SaveConfig: refused profile name '%s'\n", profile);
            }
        }
    }

    std::vector<const String*> defaultLines;
    for (const String& line : lines) defaultLines.push_back(&line);
    // Only this write decides the result; a failed profile file is reported by WriteConfigFile
    // alone.
    return WriteConfigFile("default.cfg", defaultLines);
}
