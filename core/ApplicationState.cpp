/*
 * Holds the flag's single definition, constant-initialised before any thread starts.
 */
#include "core/ApplicationState.h"

std::atomic<int> g_ApplicationActive{0};
