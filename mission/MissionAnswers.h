#pragma once
// The mission library's answers, on top of the crew's: the current quest's name for the scripts' quest list,
// and the quest whose music plays while the game is in a location. InstallMissionAnswers puts them in place
// at start-up, after the crew's; the game derives its media answers from MissionMediaAnswers and says where
// it is.
//
// Main thread only.
#include "crew/CrewAnswers.h"

class MissionMediaAnswers : public CrewMediaAnswers {
public:
    // 1 and the current quest's name while the game is in a location; otherwise 0 and the level's name.
    int32_t GetMusicContext(String& name) override;

protected:
    // The game's to say: whether it is in a location, and the name of its current level.
    virtual int32_t IsInLocation() const { return 0; }
    virtual String GetLevelName() const { return String(); }
};

// The crew's answers with the media's and the quest list's questions answered as above; and back to the
// defaults.
void InstallMissionAnswers();
void RemoveMissionAnswers();
