#pragma once
// The game's answers to what carriers' hangars and their fighters ask (CarrierHooks): installed with the
// other game hosts. Main thread only.

void InstallCarrierHosts();
void RemoveCarrierHosts();
