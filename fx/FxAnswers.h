#pragma once
// The visual effects' answers to the renderer below them: the effects that meshes drive (engine trails and
// glows, bound ellipses), and the effects' sounds played as 3D sounds through the sound manager, none while a
// station's or base's window holds the game's sounds back. The program installs them at start-up, before the
// libraries above; tests that need them install them the same way. Main thread only.

void InstallFxAnswers();
// Back to the defaults: meshes make no engine effects, effects are silent.
void RemoveFxAnswers();
