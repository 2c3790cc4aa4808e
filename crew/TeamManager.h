#pragma once
// The team manager. Until teams are built it holds no teams; its second set-up step, which Root runs right
// after construction, registers the console command __team_dump (which lists the teams: none yet), and the
// destructor unregisters it.
class GamePlayer;

class TeamManager {
public:
    TeamManager();
    ~TeamManager();  // unregisters __team_dump
    TeamManager(const TeamManager&) = delete;
    TeamManager& operator=(const TeamManager&) = delete;

    // The second set-up step: registers __team_dump.
    void Init();
    // The player; null while there is none (always, until teams are built).
    GamePlayer* GetPlayer() const { return nullptr; }
};
