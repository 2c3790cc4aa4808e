#pragma once
// Termination requests from outside: SIGINT (Ctrl+C in a terminal) and SIGTERM (the desktop's or a service
// manager's request to end). The handlers only note the request; the game ends itself cleanly from its own
// loop (the window turns the request into a Close message, the script system stops a running script), so
// the settings are written as on any quit. A second request before the program has ended ends it at once,
// as the signal does without a handler.
//
// Install and Uninstall on the main thread; TerminationRequested from any thread.
namespace platform {

// Installs the handlers (once; later calls do nothing).
void InstallTerminationHandlers();
// Gives the signals their previous handlers back and forgets any request.
void UninstallTerminationHandlers();
// True once a request arrived.
bool TerminationRequested();
// Notes a request as the handlers do (tests).
void RequestTermination();

}  // namespace platform
