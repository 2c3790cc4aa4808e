#pragma once
// The world library's answers to the libraries below it: the hulls that shots meet and damage, and the
// location manager's table through which stored ids are translated while a stored location is read back.
// The program installs them at start-up after the effects' answers; tests that need them install them the
// same way. Main thread only.

void InstallWorldAnswers();
// Back to the defaults: shots hit nothing, stored ids are read as they stand.
void RemoveWorldAnswers();
