#pragma once
// Private to the platform library: the SDL video subsystem as the window, the input and the message boxes
// share it.

namespace platform::sdlvideo {

// Starts SDL's video subsystem (counted; pair each success with Release). False, logged, on failure.
bool Acquire();
void Release();

// True when there is no desktop to show anything on: SDL's dummy or offscreen driver, or no display at all.
bool IsHeadless();

}  // namespace platform::sdlvideo
