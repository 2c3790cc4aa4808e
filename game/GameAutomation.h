#pragma once
// A test facility, not a player feature: when the environment variable ORVANE_AUTOMATION names a text file,
// the game runs its lines at given updated frames, then "quit" one frame after the last line, so
// whole-program tests can drive the real program. Each line is "<frame> <console line>" (frames are the
// game's updates, counted from 1; '#' starts a comment line); "<frame> !keydown <key>" and "<frame> !keyup
// <key>" press and release a key (names as in "ui_bind") as the keyboard would; "<frame> !type <text>" types
// the text, one character a frame (each key pressed and released a frame later); "<frame> !click <x> <y>"
// puts the pointer there and clicks the left button (released the next frame); "<frame> !messagebox
// <buttons> <title>|<message>" opens a GUI message box (its button's result is logged); "<frame> !screenshot
// <file>" writes the frame drawn then as a ".png", ".bmp" or ".dds" image to the write folder (a plain file
// name; only a device that really draws can read its frame back); "<frame> !fixedstep <seconds>" makes each
// later pass one update of exactly that game time, whatever the real time (0: the clock again), and "<frame>
// !seed <number>" seeds the random generator, so that a run repeats itself. For the world's objects: "<frame>
// !spawnhull <mesh> <x> <y> <z> <vx> <vy> <vz>" makes a space object of the mesh at the position moving at
// the velocity, "<frame> !hulls" logs where each of them is (or that it was deleted or purged), "<frame>
// !ships" logs every ship of the world with its hit points and energy, "<frame> !damage <amount>" damages the
// newest and "<frame> !engines <power>" sets its engines' power (0 to 1). A file that cannot be read is
// logged and the game quits at once. Without the variable nothing happens.
namespace GameAutomation {

// At the start of each updated frame, before the input is read: runs the lines due in this frame.
void OnUpdate();
// At the end of each pass of the main loop: logs when the first frame was presented (seconds since the
// start).
void AfterFrame();

}  // namespace GameAutomation
