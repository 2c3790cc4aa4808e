#pragma once
// The demo campaign's steps as a player takes them, with clicks and keys alone, written as automation lines:
// the first program from the new game to the quick save after the trade station, and a fresh program that
// continues it to the ending and the menu. The frames of the steps checked afterwards are kept in marks.
#include <initializer_list>
#include <string>

namespace e2e {

// The lines of the campaign's script, each group of lines a step of the player's some frames after the
// previous one (the GUI takes clicks closer together for a double click).
class Script {
public:
    explicit Script(long frame) : m_frame(frame) {}
    Script& At(long frame) {
        m_frame = frame;
        return *this;
    }
    // Lines run in one frame, then the next step a few frames later.
    Script& Step(std::initializer_list<const char*> lines, long gap = 7) {
        for (const char* line : lines) m_text += std::to_string(m_frame) + " " + line + "\n";
        m_frame += gap;
        return *this;
    }
    Script& Key(const char* key) {
        m_text += std::to_string(m_frame) + " !keydown " + key + "\n" + std::to_string(m_frame + 1) +
                  " !keyup " + key + "\n";
        m_frame += 4;
        return *this;
    }
    // The pointer onto the control, then a click there.
    Script& Click(const std::string& control, const char* click = "!click here") {
        m_text += std::to_string(m_frame) + " !pointcontrol " + control + "\n" + std::to_string(m_frame + 1) +
                  " " + click + "\n";
        m_frame += 7;
        return *this;
    }
    // The pointer onto the icon of the cargo plate that shows the module, then a click there, as a player
    // picks a piece of the cargo out by its look wherever it lies in the list.
    Script& ClickCargo(const std::string& module) {
        m_text += std::to_string(m_frame) + " !pointcargo " + module + "\n" + std::to_string(m_frame + 1) +
                  " !click here\n";
        m_frame += 7;
        return *this;
    }
    // The pointer held on the nav point's symbol of the open map for some frames, as a player's hand rests.
    Script& PointMap(const char* name, int frames) {
        for (int i = 0; i < frames; ++i) m_text += std::to_string(m_frame++) + " !pointmap " + name + "\n";
        return *this;
    }
    long Frame() const { return m_frame; }
    const std::string& Text() const { return m_text; }

private:
    long m_frame;
    std::string m_text;
};

// Whether the profile still has the later steps' hints to show (a program that plays the steps again has
// shown them already).
enum class Hints { kNew, kSeen };

// The frames of the steps checked afterwards: the first program's, then the fresh program's.
struct Marks {
    long screen = 0, wingChosen = 0, orders = 0, brokenOff = 0, station = 0, sold = 0, bought = 0, fitted = 0,
         levelUp = 0;
    long undocked = 0, loaded = 0;
};
struct LaterMarks {
    long continued = 0, called = 0, relieved = 0, mailRead = 0, portal = 0, frontier = 0, found = 0;
    long portalHome = 0, back = 0, report = 0, home = 0, welcome = 0, ending = 0, menu = 0, rising = 0;
    long continuedAtHome = 0, welcomeAgain = 0, endingAgain = 0;
};

// A new game: the intro skipped, the difficulty's OK, the movie skipped; the hero is created after it. The
// game runs on a fixed step and a seed, so it plays the same every time; the ambush drops in near frame 235.
// How the fight goes is the dogfight's chance, which any other draw of the game turns: the steps hold
// whichever way the mission ends the ambush and whatever the fight leaves in the carrier's cargo.
inline Script NewGame() {
    Script script(1);
    script.Step({"!fixedstep 0.0333333", "!seed 1"}, 1)
        .Key("ESCAPE")
        .At(30)
        .Step({"!click 150 210"})
        .At(45)
        .Step({"!click 340 364"})
        .At(60)
        .Key("ESCAPE");
    return script;
}

// The ambush: as soon as its card shows on the in-flight screen, before a shot can have decided anything, the
// hero's wing, formed as the pirates came, chosen by its number key and sent against them by a right click on
// the card; the rest of the fight at a tenth of a second a frame, until their leader is shot down or, held
// off for the ambush's time, they flee: either way they stand down and throw out their loot beside the
// carrier, and the station pays its bounty.
inline void FightTheAmbush(Script& script, Marks& marks) {
    marks.screen = 265;
    script.At(marks.screen).Step({"!screen"}, 10);
    marks.wingChosen = script.Frame() + 4;
    script.Key("1").Step({"!selection", "!screen"}, 0).Click("pFlightBar", "!rightclick here");
    marks.orders = script.Frame();
    script.Step({"!pilots"}).Step({"!fixedstep 0.1"});
    // A few seconds on, the fighters are called home by the carrier's panel.
    script.At(600).Click("btDockAll");
    marks.brokenOff = 1050;
    script.At(marks.brokenOff).Step({"!containers", "!player", "!pilots"});
}

// The carrier chosen by its panel and sent to the trade station by a right click on its mark on the overlay
// map (Tab opens and closes it); the station screen opens as the carrier reaches the station's docking space.
inline void SailToTheTradeStation(Script& script, Marks& marks) {
    script.At(1100).Click("pPilotBasePanel").Key("TAB");
    script.At(script.Frame() + 16).PointMap("#M_MapDepot", 10);
    script.Step({"!rightclick here"}, 3).Step({"!pilots"}).Key("TAB");
    marks.station = 1650;
    script.At(marks.station).Step({"!station", "!player", "!pilots"});
}

// At the trade station: the screen's hint closed; on the trade post's tab the pirates' loot in the cargo is
// sold, then a fighter's hull and a gun are bought, each through the trade window; on the ship tab the hull
// goes into the carrier's empty bay and the gun onto it (each picked out of the cargo, which may hold more
// salvage of the fight); a right click on the hero's portrait opens his level-up, where a perk is bought; the
// work page hires the first recruit offer; Escape and OK undock.
inline void VisitTheTradeStation(Script& script, Marks& marks) {
    script.Click("pButtonOk").Click("btTabShop").Step({"!station"});
    script.ClickCargo("demo_weapon_booster").Click("btSell").Step({"!station"}).Click("btSell");
    marks.sold = script.Frame();
    script.Step({"!station"});
    for (const char* goods : {"pInventoryItemImageShop 1", "pInventoryItemImageShop 3"})
        script.Click(goods).Click("btBuy").Step({"!station"}).Click("btBuy");
    marks.bought = script.Frame();
    script.Step({"!station"});
    script.Click("btTabShip")
        .ClickCargo("demo_fighter_hull")
        .Click("pHangarItemImage 4")
        .Click("pHangarItemImage 4");
    script.ClickCargo("demo_small_gun").Click("pInventoryItemImageEq 1");
    marks.fitted = script.Frame();
    script.Step({"!station"});
    // The level-up, its first-run hint closed: Piloting III, Next, OK to the question.
    script.Click("pHangarItemPilotImage 1", "!rightclick here").Step({"!state"}).Click("bt1");
    script.Step({"!click 316 271"}).Step({"!click 734 565"}).Step({"!click 359 345"});
    marks.levelUp = script.Frame();
    script.Step({"!pilots"});
    // The work page, its hint, the first recruit offer taken, its hint, back to the station screen.
    script.Click("pWinButWork").Click("pButtonOk").Click("pPanelElementRecruits_0").Click("pButtonOk 2");
    script.Click("pButtonOk").Click("pWinButBase").Step({"!station"});
    script.Key("ESCAPE").Click("bt1");
    marks.undocked = script.Frame();
    script.Step({"!state", "!player", "!pilots"});
}

// The game saved with F5 and loaded again with F8 a few seconds later.
inline void SaveAndLoad(Script& script, Marks& marks) {
    script.Key("F5").At(script.Frame() + 30).Key("F8");
    marks.loaded = script.Frame() + 60;
    script.At(marks.loaded).Step({"!state", "!quests", "!player", "!pilots", "!screen"});
}

// A fresh program: the intro skipped, the main menu's Continue loads the newest save, the quick save.
inline Script ContinueTheQuickSave(LaterMarks& marks) {
    Script script(1);
    script.Step({"!fixedstep 0.0333333", "!seed 7"}, 1).Key("ESCAPE").At(30).Step({"!click 150 174"});
    marks.continued = 80;
    script.At(marks.continued).Step({"!fixedstep 0.1", "!state", "!quests", "!player", "!pilots"});
    return script;
}

// The carrier's panel launches the fighters; the hero's, chosen by its number key, is sent to the station by
// a right click on its symbol on the map. The station calls once he is there (the game waits with the
// dialog); the key 1 takes the duty and a click ends the call; twenty seconds on the relief has come, the key
// 1 answers the station's patrol and the mail's hint is closed.
inline void KeepWatchByTheStation(Script& script, LaterMarks& marks, Hints hints = Hints::kNew) {
    script.Click("btLaunchAll").At(script.Frame() + 60).Key("1").Key("TAB");
    script.At(script.Frame() + 16).PointMap("#M_MapStation", 10);
    script.Step({"!rightclick here"}, 3).Step({"!pilots"}).Key("TAB");
    marks.called = script.Frame() + 130;
    script.At(marks.called).Step({"!state", "!quests"}).Key("1").Step({"!click 100 438"}).Step({"!quests"});
    marks.relieved = script.Frame() + 220;
    script.At(marks.relieved).Step({"!quests", "!player"}).Key("1");
    if (hints == Hints::kNew) script.Click("pButtonOk");
    script.Step({"!quests"});
}

// N opens the mail and log book (its hint first); the station's mail opens in the reader (its hint first),
// whose OK and the book's Return bring the flight back.
inline void ReadTheMail(Script& script, LaterMarks& marks, Hints hints = Hints::kNew) {
    script.Key("N");
    if (hints == Hints::kNew) script.Click("pButtonOk");
    script.Click("pPanelElementMail_0");
    if (hints == Hints::kNew) script.Click("pButtonOk 2");
    marks.mailRead = script.Frame();
    script.Step({"!state", "!quests"}).Click("pButtonOk").Click("btReturn");
}

// The carrier, chosen by its panel, sent by a right click on the overlay map (Tab opens and closes it) to the
// nav point of that name.
inline void SendTheCarrier(Script& script, const char* navPoint) {
    script.Click("pPilotBasePanel").Key("TAB").At(script.Frame() + 16).PointMap(navPoint, 6);
    script.Step({"!rightclick here"}, 3).Step({"!pilots"}).Key("TAB");
}

// The fighters called home and the carrier sent to the portal; it sails once they are on board, and the
// portal's question waits for the player: Enter jumps to the frontier, where the fighters are called home
// again and the carrier is sent to the wreck the frontier's map marks. The patrol found, the carrier is sent
// back to the frontier's portal, whose question Enter answers.
inline void SailToTheFrontierAndBack(Script& script, LaterMarks& marks) {
    script.Click("btDockAll");
    SendTheCarrier(script, "#M_MapPortal");
    marks.portal = 1900;
    script.At(marks.portal).Step({"!state"}).Key("RETURN");
    marks.frontier = script.Frame() + 60;
    script.At(marks.frontier).Step({"!location", "!quests"});
    SendTheCarrier(script, "#M_MapWreck");
    marks.found = 2500;
    script.At(marks.found).Step({"!quests", "!player"}).Click("btDockAll");
    SendTheCarrier(script, "#M_MapFrontierPortal");
    marks.portalHome = 3700;
    script.At(marks.portalHome).Step({"!state"}).Key("RETURN");
    marks.back = script.Frame() + 60;
    script.At(marks.back).Step({"!location", "!quests"});
}

// In the way home the carrier sent to its home station's mark: the station's welcome comes up as it arrives
// (the frame kept in welcome), and Enter ends the campaign (the ending's video under way at the frame kept in
// ending).
inline void MeetTheHomeWelcome(Script& script, long& welcome, long& ending) {
    SendTheCarrier(script, "#M_MapStation");
    welcome = script.Frame() + 220;
    script.At(welcome).Step({"!state"}).Key("RETURN");
    ending = script.Frame() + 30;
    script.At(ending).Step({"!state"});
}

// The carrier sent to the station: its welcome, answered with Enter, ends the mission; the fleet comes home
// in a level of its own, out by its home station, where the carrier is sent to the station's mark: the
// welcome there, answered with Enter, ends the campaign; the ending's video plays until Escape, and the main
// menu opens with the credits over it, whose text the pointer is put on twice (the pointer's place follows
// it).
inline void ReportAndGoHome(Script& script, LaterMarks& marks) {
    SendTheCarrier(script, "#M_MapStation");
    marks.report = script.Frame() + 300;
    script.At(marks.report).Step({"!state", "!quests"}).Key("RETURN");
    marks.home = script.Frame() + 60;
    script.At(marks.home).Step({"!state", "!player", "!map"});
    MeetTheHomeWelcome(script, marks.welcome, marks.ending);
    script.Key("ESCAPE");
    marks.menu = script.Frame() + 10;
    script.At(marks.menu).Step({"!state", "!pointcontrol txtHelpText"});
    marks.rising = script.Frame();
    script.Step({"!pointcontrol txtHelpText"});
}

// After the ending: the credits closed by their OK, the main menu's Continue loads the newest save, the way
// home's automatic save: the fleet out by its home station again, free to fly on. The carrier sent to the
// station's mark meets its welcome again, and Enter ends the campaign once more.
inline void ContinueAfterTheEnd(Script& script, LaterMarks& marks) {
    script.At(marks.menu + 10).Click("pButtonOk").Step({"!click 150 174"});
    marks.continuedAtHome = script.Frame() + 50;
    script.At(marks.continuedAtHome).Step({"!state", "!screen", "!player"});
    MeetTheHomeWelcome(script, marks.welcomeAgain, marks.endingAgain);
}

}  // namespace e2e
