/*
 * Keeps the latest messages in a fixed ring and ages them by draws, not by clock time. m_head
 * marks the newest record: AddLine advances it before writing, and Draw starts just after it, at
 * the oldest. One re-entrant lock guards the records and the head.
 */
#include "core/ScreenLog.h"

#include <cstdarg>
#include <cstring>

#include "core/Format.h"
#include "core/Log.h"
#include "core/Root.h"

namespace {

constexpr uint32_t kShadowColor = 0xFF000000u;
constexpr int kFirstLineY = 5;
constexpr int kLineHeight = 17;
constexpr uint32_t kErrorColor = 0xFFFF4040u;

}  // namespace

ScreenLog::ScreenLog() : m_lock(new CriticalSection) {
    ScopedLock lock(m_lock);
    m_lifetime = kLineLifetime;
    AllocateLines();
}

ScreenLog::~ScreenLog() {
    {
        ScopedLock lock(m_lock);
        delete[] m_lines;
        // This scope releases the lock before the mutex is deleted; destroying a held mutex is
        // undefined behaviour.
        m_lines = nullptr;
    }
    DestroyCriticalSection(m_lock);
}

void ScreenLog::AllocateLines() {
    m_lines = new Line[kLineCount];
    m_capacity = kLineCount;
    m_head = 0;
    // Zero bytes make every record empty, since remaining is 0.
    std::memset(m_lines, 0, sizeof(Line) * kLineCount);
}

void ScreenLog::Reset() {
    ScopedLock lock(m_lock);
    delete[] m_lines;
    AllocateLines();
}

void ScreenLog::Clear() {
    ScopedLock lock(m_lock);
    for (int i = 0; i < m_capacity; ++i) m_lines[i].remaining = 0;
}

void ScreenLog::AddLine(const char* text, uint32_t color) {
    ScopedLock lock(m_lock);
    m_head = (m_head + 1) % m_capacity;
    Line& line = m_lines[m_head];
    FormatBounded(line.text, kTextSize, "%s", text ? text : "");
    line.color = color;
    line.remaining = m_lifetime;
}

void ScreenLog::Draw(ScreenTextDrawer& drawer) {
    ScopedLock lock(m_lock);
    // Every line starts with the same lifetime, so when the newest has run out, the older ones
    // have too.
    if (m_lines[m_head].remaining <= 0) return;
    int y = kFirstLineY;
    for (int step = 1; step <= m_capacity; ++step) {
        // With head 3 of 10 this visits 4 to 9, then 0 to 3.
        Line& line = m_lines[(m_head + step) % m_capacity];
        if (line.remaining <= 0) continue;
        drawer.DrawScreenText(line.text, kShadowColor, 6, y + 1);
        drawer.DrawScreenText(line.text, line.color, 5, y);
        --line.remaining;
        y += kLineHeight;
    }
}

void LogErrorOnScreen(const char* format, ...) {
    char text[ScreenLog::kTextSize];
    va_list args;
    va_start(args, format);
    FormatBoundedV(text, sizeof text, format, args);
    va_end(args);
    // The text is already formatted, so it goes through "%s" to keep any percent sign in it
    // literal.
    LogError("%s", text);
    ScreenLog* screen = Root::GetScreenLog();
    if (!screen) return;
    // The screen shows one line: the log's line break goes.
    const size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '\n') text[length - 1] = '\0';
    screen->AddLine(text, kErrorColor);
}
