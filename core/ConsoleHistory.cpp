/*
 * Stores typed console lines for browsing and finds registered names for a typed prefix. Both
 * classes own heap copies of their strings and free them on removal. Older and Newer move one
 * shared index that Add and DeleteAll set back to -1. Complete and ListMatches share one match
 * list, which Refill rebuilds only while stale is set, so a changed prefix has no effect until
 * then.
 */
#include "core/ConsoleHistory.h"

#include "core/Console.h"

ConsoleHistory::~ConsoleHistory() {
    DeleteAll();
}

void ConsoleHistory::DeleteAll() {
    m_lines.DeleteAll();
    browseIndex = -1;
}

void ConsoleHistory::Add(const String& line) {
    if (line.IsEmpty()) return;
    // The newest line sits at index 0, so the loop below frees from the tail: a 257th line makes
    // the count 257 and the entry at index 256, the oldest, goes.
    m_lines.Prepend(new String(line));
    while (m_lines.Count() > kMaxLines) delete m_lines.RemoveAt(m_lines.Count() - 1);
    browseIndex = -1;
}

String ConsoleHistory::Older() {
    if (m_lines.IsEmpty()) return String();
    if (browseIndex + 1 < m_lines.Count()) ++browseIndex;
    if (browseIndex < 0) browseIndex = 0;
    return *m_lines.GetAt(browseIndex);
}

String ConsoleHistory::Newer() {
    if (m_lines.IsEmpty()) return String();
    if (browseIndex > 0) --browseIndex;
    if (browseIndex < 0) browseIndex = 0;
    if (browseIndex >= m_lines.Count()) browseIndex = m_lines.Count() - 1;
    return *m_lines.GetAt(browseIndex);
}

ConsoleCompletion::~ConsoleCompletion() {
    m_matches.DeleteAll();
}

void ConsoleCompletion::Refill(const String& prefix) {
    m_matches.DeleteAll();
    m_cycleIndex = -1;
    String key(prefix);
    key.Trim(' ');
    key.MakeLower();
    for (int i = 0; i < m_console->EntryCount(); ++i) {
        const String& name = m_console->GetEntry(i)->name.ToString();
        if (name.Left(key.Length()).Equals(key)) m_matches.Append(new String(name));
    }
    stale = 0;
}

void ConsoleCompletion::ListMatches(const String& prefix, Console* printTo) {
    if (stale) Refill(prefix);
    if (!printTo) return;
    printTo->Print("</color:1 1 .1/>Command list:");
    for (int i = 0; i < m_matches.Count(); ++i) printTo->Print("@tab@%s", m_matches.GetAt(i)->Text());
    printTo->Print("%d command(s)||", m_matches.Count());
}

String& ConsoleCompletion::Complete(const String& text, String& result, Console* printTo, int listFlag) {
    if (stale) Refill(text);
    const String blank(" ");
    if (m_matches.Count() == 1) {
        result = String::Concat(*m_matches.GetAt(0), blank);
    } else if (listFlag) {
        ListMatches(text, printTo);
        result = text;
    } else if (m_matches.IsEmpty()) {
        result = text;
    } else {
        // Starting from -1, three matches are offered as 0, 1, 2 and then 0 again.
        m_cycleIndex = m_cycleIndex + 1 >= m_matches.Count() ? 0 : m_cycleIndex + 1;
        result = String::Concat(*m_matches.GetAt(m_cycleIndex), blank);
    }
    return result;
}
