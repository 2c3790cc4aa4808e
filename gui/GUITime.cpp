/*
 * Adds up thread time in g_seconds; the scope that finds g_depth at 0 reads the clock at both
 * ends.
 */
#include "gui/GUITime.h"

#include "core/HiResTimer.h"

namespace {

double g_seconds = 0.0;
int g_depth = 0;

}  // namespace

double GUITime::Seconds() {
    return g_seconds;
}

GUITime::Scope::Scope() : m_start(g_depth == 0 ? HiResTimer::ThreadSeconds() : 0.0) {
    ++g_depth;
}

GUITime::Scope::~Scope() {
    if (--g_depth == 0) g_seconds += HiResTimer::ThreadSeconds() - m_start;
}
