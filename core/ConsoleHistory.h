#pragma once
// The console window's helpers kept by the console: the history of typed lines and the completion of command
// names. Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "core/String.h"

class Console;

// Typed lines, newest first, at most 256.
class ConsoleHistory {
public:
    static constexpr int kMaxLines = 256;

    ConsoleHistory() = default;
    ~ConsoleHistory();
    ConsoleHistory(const ConsoleHistory&) = delete;
    ConsoleHistory& operator=(const ConsoleHistory&) = delete;

    // Records a copy at the front (an empty line is not recorded) and stops browsing.
    void Add(const String& line);
    // One step to the older / newer side and that line; empty when the history is empty.
    // The first Older after a reset gives the newest line.
    String Older();
    String Newer();
    void DeleteAll();

    int Count() const { return m_lines.Count(); }
    int32_t browseIndex = -1;  // -1 when not browsing; the console window resets it

private:
    EngineListOf<String> m_lines;
};

// The registered names that begin with a typed prefix, and cycling through them.
class ConsoleCompletion {
public:
    explicit ConsoleCompletion(Console& console) : m_console(&console) {}
    ~ConsoleCompletion();
    ConsoleCompletion(const ConsoleCompletion&) = delete;
    ConsoleCompletion& operator=(const ConsoleCompletion&) = delete;

    // The completed text in result (also returned): the one match, or the next match in turn, followed by a
    // blank; the text unchanged when nothing matches or (with listFlag) after listing the matches to printTo.
    // The matches are rebuilt from the text only while the state is stale.
    String& Complete(const String& text, String& result, Console* printTo, int listFlag);
    // The matches of the prefix (blanks trimmed, lower-cased; empty matches every name), in registration
    // order.
    void Refill(const String& prefix);
    // Prints the heading, the matches and their count (rebuilding them when stale) when printTo is given.
    void ListMatches(const String& prefix, Console* printTo);

    int MatchCount() const { return m_matches.Count(); }
    int32_t stale = 1;  // the console window sets it after every executed line

private:
    Console* m_console;
    EngineListOf<String> m_matches;
    int32_t m_cycleIndex = -1;
};
