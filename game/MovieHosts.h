#pragma once
// The game's answers to what camera movies ask (MovieHost): installed with the other game hosts. Main
// thread only.

class BaseCarcass;
class GameObject;

void InstallMovieHosts();
void RemoveMovieHosts();

// What the other hosts hand the game's movie manager (nothing while no game runs): the end of the movie that
// plays at a mission's exit or the game's end, its abort at a teleport, and a rocket a ship launched
// (followed when the movie wants rockets of that ship).
void EndGameMovie();
void AbortGameMovie();
void OnGameRocketLaunched(BaseCarcass& ship, GameObject& rocket);
