#include "core/ScriptQuestList.h"

#include "core/Seams.h"
#include "core/Stream.h"

namespace {

ScriptQuestList::QuestNameSource g_questNameSource = nullptr;
[[maybe_unused]] const bool kScriptQuestListSeamDeclared =
    Seams::Declare("ScriptQuestList::SetCurrentQuestNameSource", [] { return g_questNameSource != nullptr; });

// The name of the first running quest; empty when there is none.
String CurrentQuestName() {
    return g_questNameSource ? g_questNameSource() : String();
}

int SaveList(OutputStream& stream, EngineListOf<ScriptQuestEntry>& list) {
    int result = WriteInt32(stream, list.Count());
    for (int i = 0; i < list.Count(); ++i) result &= list.GetAt(i)->SaveState(stream);
    return result;
}

// Every entry read is appended, a broken one too, and the reads go on past it; the AND of the reads. An entry
// that could read nothing found the stream spent: the rest of a damaged count is not made.
int LoadEntries(InputStream& stream, EngineListOf<ScriptQuestEntry>& list, int32_t count) {
    int ok = 1;
    for (int32_t i = 0; i < count; ++i) {
        const int before = stream.GetPosition();
        auto* entry = new ScriptQuestEntry;
        const int read = entry->LoadState(stream);
        ok = read && ok;
        if (!read && stream.GetPosition() == before) {
            delete entry;
            break;
        }
        list.Append(entry);
    }
    return ok;
}

}  // namespace

void ScriptQuestList::SetCurrentQuestNameSource(QuestNameSource source) {
    g_questNameSource = source;
}

int ScriptQuestEntry::SaveState(OutputStream& stream) {
    int result = WriteInt32(stream, state);
    result &= title.WriteToStream(stream);
    result &= name.WriteToStream(stream);
    result &= description.WriteToStream(stream);
    result &= owner.WriteToStream(stream);
    return result;
}

int ScriptQuestEntry::LoadState(InputStream& stream) {
    return ReadInt32(stream, state) && title.ReadFromStream(stream) && name.ReadFromStream(stream) &&
           description.ReadFromStream(stream) && owner.ReadFromStream(stream);
}

ScriptQuestList::~ScriptQuestList() {
    m_open.DeleteAll();
    m_second.DeleteAll();
}

ScriptQuestEntry* ScriptQuestList::Find(const char* name) {
    const char* wanted = name ? name : "";
    for (int i = 0; i < m_open.Count(); ++i) {
        ScriptQuestEntry* entry = m_open.GetAt(i);
        if (entry->name.EqualsText(wanted)) return entry;
    }
    return nullptr;
}

int ScriptQuestList::Add(const char* name, const char* title, const char* description, int32_t state) {
    if (Find(name)) return 0;
    ScriptQuestEntry* entry = new ScriptQuestEntry;
    entry->state = state;
    entry->title = title;
    entry->name = name;
    entry->description = description;
    entry->owner = CurrentQuestName();
    m_open.Append(entry);
    return 1;
}

void ScriptQuestList::RemoveForeign() {
    const String current = CurrentQuestName();
    for (int i = m_open.Count() - 1; i >= 0; --i) {
        ScriptQuestEntry* entry = m_open.GetAt(i);
        if (entry->state != ScriptQuestEntry::kNew && !entry->owner.Equals(current)) {
            m_open.RemoveAt(i);
            delete entry;
        }
    }
}

int ScriptQuestList::SaveState(OutputStream& stream) {
    int result = SaveList(stream, m_open);
    result &= SaveList(stream, m_second);
    return result;
}

void ScriptQuestList::ClearOpen() {
    m_open.DeleteAll();
}

int ScriptQuestList::LoadState(InputStream& stream) {
    int32_t count = 0;
    if (!ReadInt32(stream, count)) return 0;
    // The reset before a load has emptied the open list; entries still there would be lost, so they go.
    m_open.DeleteAll();
    int ok = LoadEntries(stream, m_open, count);
    int32_t second = 0;
    ok = ReadInt32(stream, second) && ok;
    return LoadEntries(stream, m_second, second) && ok;
}
