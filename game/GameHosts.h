#pragma once
// The game's side of the hooks and hosts through which the libraries below it reach up, on top of what those
// libraries answer themselves: the command line's start mesh for the world; the language, state and level
// for sound, music and video; the editor states and the video player for the interface states; the overlay
// map; the location manager's game; the world objects' texts, pause and the player's lost ship; the crew's
// level, texts, movies and state switches; the carriers' hangar doors; the movies' manager and time;
// the screens' pause, states, profiles and saves; whether shots are drawn between updates. Each reaches its
// managers through Root when it is called. The program installs them after every library's own answers and
// removes them first at shutdown; tests that run the game's wiring install them too. Main thread only.

// Installs every hook and host of the game.
void InstallGameHosts();
// Removes them all.
void RemoveGameHosts();

// Every library's own answers in layer order, then the game's hooks and hosts: what the program installs at
// start-up and the tests that run the game's wiring install around their tests. Removed in reverse.
void InstallEveryAnswer();
void RemoveEveryAnswer();
