#pragma once
// The game's side of the hooks and hosts through which the libraries below it reach up: the world's start-up
// and frame (sounds, GUI, dust, debug keys), sound, music and video (language folder, music context, the
// video's interface state, window and pilots), the interface state stack's editor states and video player,
// the overlay map, the camera's map mode, the ships' pilot flights, the world objects' texts, pause, groups
// and relations, the crew's level, texts and AI parameters, and the quest lists' current quest. Each reaches
// its managers through Root when it is called. The program installs them first thing at start-up and removes
// them last at shutdown; tests that run the game's wiring install them too. Main thread only.

// Installs every hook and host of the game.
void InstallGameHosts();
// Removes them all.
void RemoveGameHosts();
