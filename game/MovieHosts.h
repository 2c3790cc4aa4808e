#pragma once
// The game's answers to what camera movies ask (MovieHost): installed with the other game hosts. Main
// thread only.

void InstallMovieHosts();
void RemoveMovieHosts();
