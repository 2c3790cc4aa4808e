#pragma once
// The team manager. Until teams are built it holds no teams; its second set-up step, which Root runs right
// after construction, is where the console command __team_dump is registered once the console exists.
class TeamManager {
public:
    TeamManager();
    ~TeamManager();
    TeamManager(const TeamManager&) = delete;
    TeamManager& operator=(const TeamManager&) = delete;

    // The second set-up step.
    void Init();
};
