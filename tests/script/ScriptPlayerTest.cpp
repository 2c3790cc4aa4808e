// The player's globals from Lua against the real team, quests and hulls: pilots found and taken into the
// player's team, the owners of groups, the difficulty, hulls counted in a sphere, modules placed in space,
// the quest labels, the time mode and the game's flow, and texts combined from the text tables.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ScriptWorldFixture.h"
#include "core/Console.h"
#include "crew/teams/ShipGroup.h"
#include "gameui/RecordingGameHost.h"
#include "gameui/hud/GameWindow2.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/windows/GlobalMapWindow.h"
#include "gui/GUIApplication.h"
#include "gui/GUIFixture.h"
#include "gui/controls/GUIText.h"
#include "mission/ManagerDialog.h"
#include "mission/MovieHost.h"
#include "mission/MovieManager.h"
#include "support/SourceTree.h"
#include "world/NullCarcass.h"

namespace {

// Lives outside the fixture because the console command that raises it is a plain function without
// access to the test object. Nothing sets it back to 0.
int g_exits = 0;

// Takes the place of the command that leaves the game, so a test can count the exits and carry on.
int32_t CountExit(Console&, ConsoleValueList&) {
    ++g_exits;
    return 1;
}

// The game host with the names the game was saved under.
class SavingHost : public RecordingGameHost {
public:
    // Writes nothing to disk: it keeps the name and reports 1 to the caller.
    int32_t SaveGame(const String& name) override {
        saves.emplace_back(name.Text());
        return 1;
    }
    std::vector<std::string> saves;
};

// Runs the player's script globals with a recording host in place of the game's, so tests can set
// what the host reports (state, profile) and read what the scripts did to it (time mode, saves).
class ScriptPlayerTest : public ScriptWorldFixture {
protected:
    void SetUp() override {
        ScriptWorldFixture::SetUp();
        GameUIHost::Install(&host);
    }
    void TearDown() override {
        // The installed pointer refers to a member of this fixture, so it is withdrawn before the
        // base tears the world down and before the member is destroyed.
        GameUIHost::Install(nullptr);
        ScriptWorldFixture::TearDown();
    }
    SavingHost host;
};

TEST_F(ScriptPlayerTest, PilotsGroupsAndTheDifficulty) {
    GamePilot* ace = MakePilot("Ace");
    SetObject("ace", kScriptClassPilot, ace);
    ShipGroup* reds = teams->CreateTeam("Red")->CreateGroup("Reds");
    SetObject("reds", kScriptClassGroup, reds);
    // An object of the right class with nothing behind it. It takes a different error path from
    // `ace`, which exists but is of the wrong class.
    SetObject("gone", kScriptClassGroup, nullptr);
    EXPECT_EQ(ace->GetObjectUniqID(), static_cast<uint32_t>(Number("GetPilot('Ace').id")));
    GamePlayer::s_difficulty = 2;
    // The difficulty is a number, which Text would show as "<nil>", so its row joins it to an
    // empty string in Lua first: 2 becomes "2".
    struct Case {
        const char* expression;
        const char* text;  // the text it gives; "<nil>" for anything else
        const char* message;
    } cases[] = {
        {"GetPilot('Nobody')", "<nil>", nullptr},
        {"GetPilot()", "<nil>", nullptr},
        {"GetOwnerTeamOfGroup('Reds')", "Red", nullptr},
        {"GetOwnerTeamOfGroup(reds)", "Red", nullptr},
        {"GetOwnerTeamOfGroup('Nothing')", "<nil>", nullptr},
        {"GetOwnerTeamOfGroup(gone)", "<nil>",
         "[ScriptSystem] GetOwnerTeamOfGroup() - first argument: ShipGroup class is not found!"},
        {"GetOwnerTeamOfGroup(ace)", "<nil>",
         "[ScriptSystem] GetOwnerTeamOfGroup() - first argument is not a string or a ShipGroup class!"},
        {"'' .. GetLevelDifficult()", "2", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, Text(c.expression)) << c.expression;
        if (c.message) {
            EXPECT_TRUE(Logged(c.message)) << c.expression;
        }
    }

    // Only a Pilot object joins the player's team.
    ASSERT_EQ(0, Run("AddPilotToPlayer(reds) AddPilotToPlayer(ace)"));
    EXPECT_TRUE(Logged("[ScriptSystem] Error! First arg in AddPilotToPlayer() isn't a 'pilot' class"));
    ASSERT_NE(nullptr, ace->GetFlight());
    EXPECT_EQ(player->GetGroup(), ace->GetFlight()->GetGroup());
    // This one passes the class check that stopped `reds` and fails only when the pilot is to be
    // added, hence the other message.
    SetObject("nobody", kScriptClassPilot, nullptr);
    ASSERT_EQ(0, Run("AddPilotToPlayer(nobody)"));
    EXPECT_TRUE(Logged("ScriptDispatcherServices::AddPilotToPlayer - pilot not added!"));
}

TEST_F(ScriptPlayerTest, HullsInASphereAndModulesPlacedInSpace) {
    // The second call names an unknown module; it must not stop the script, only leave `none`
    // without an object.
    ASSERT_EQ(0, Run("box = PlaceModule('radar', {x = 0, y = 0, z = 600}, {x = 1, y = 0, z = 0}) "
                     "none = PlaceModule('gold')"));
    auto* box = RTTI_cast<NullCarcass>(FindGameObjectByUID(IdOf("box")));
    ASSERT_NE(nullptr, box);
    EXPECT_NEAR(600.0f, box->GetPosition().z, 1e-3f);
    // The script hands over a direction vector but the hull keeps a quaternion, so the facing is
    // turned back into a vector before its x is compared with 1.
    EXPECT_NEAR(1.0f, Quaternion::GetDirection(box->GetOrientation()).x, 1e-4f);
    EXPECT_EQ(0u, IdOf("none"));
    EXPECT_TRUE(Logged("ScriptDispatcherServices::PlaceModule: module not created - 'gold'"));
    box->SetEnabled(1, 0);

    // The first sphere is centred on the box; the second has its centre 1200 away from it with a
    // radius of 50, so it must come out empty.
    struct Case {
        const char* call;
        double count;
    } cases[] = {
        {"GetCarcassCountInSphere({x = 0, y = 0, z = 600}, 50)", 1},
        {"GetCarcassCountInSphere({x = 0, y = 0, z = -600}, 50)", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.count, Number(c.call)) << c.call;
    // Without a radius the answer is nil and not 0, so a script can tell a wrong call from an
    // empty sphere.
    EXPECT_EQ(1, Run("return GetCarcassCountInSphere({x = 0, y = 0, z = 0}) == nil"));
    EXPECT_TRUE(Logged("ScriptDispatcherServices::GetCarcassCountInSphere: invalid params!"));
}

TEST_F(ScriptPlayerTest, QuestLabelsTakeExactlyTheirArguments) {
    // Each row starts from the label the row before left. The calls with an extra argument must
    // therefore show the old value: 'shut' never replaces "open", and the first clear does
    // nothing.
    struct Case {
        const char* call;
        const char* label;  // the label "door" afterwards
    } cases[] = {
        {"SetQuestLabel('door', 'open')", "open"}, {"SetQuestLabel('door', 'shut', 1)", "open"},
        {"ClearQuestLabel('door', 1)", "open"},    {"ClearQuestLabel('door')", ""},
        {"SetQuestLabel('door', 'ajar')", "ajar"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(0, Run(c.call)) << c.call;
        EXPECT_STREQ(c.label, quests->GetQuestLabel("door").Text()) << c.call;
    }
    EXPECT_EQ("ajar", Text("GetQuestLabel('door')"));
    // A label that was never set reads as an empty text, while a wrong number of arguments gives
    // no text at all.
    EXPECT_EQ("", Text("GetQuestLabel('window')"));
    EXPECT_EQ("<nil>", Text("GetQuestLabel('door', 1)"));
}

TEST_F(ScriptPlayerTest, TimeModeGameFlowAndTheRecruitsPlace) {
    // The argument is cut to a whole number and anything but 0 pauses: 0.5 becomes 0 and the game
    // runs, -3 pauses. SetNormalTimeMode comes after a pausing row so that its 1 is a real change.
    struct Mode {
        const char* call;
        int32_t mode;
    } modes[] = {
        {"Pause(1)", 0},   {"Pause(0)", 1},  {"Pause(2)", 0},
        {"Pause(0.5)", 1}, {"Pause(-3)", 0}, {"SetNormalTimeMode()", 1},
    };
    for (const Mode& m : modes) {
        ASSERT_EQ(0, Run(m.call)) << m.call;
        EXPECT_EQ(m.mode, host.timeMode) << m.call;
    }

    GamePlayer::s_lastExitCode = 93;
    EXPECT_EQ(93, Number("GetPrevMissionExitCode()"));
    // Terminate works through this console command, so the counter has to be registered before the
    // script calls it.
    Root::GetConsole()->RegisterCommand("exit_to_menu", &CountExit, ConsoleArgList());
    ASSERT_EQ(0, Run("Terminate()"));
    EXPECT_EQ(1, g_exits);

    // Recruits are dealt with only while a location is played with the in-flight screen on top.
    struct Place {
        int32_t state;
        bool screen;
        double can;
    } places[] = {{19, true, 1}, {19, false, 0}, {3, true, 0}};
    for (const Place& p : places) {
        host.stateId = p.state;
        // A negative index means no such window is open. Each row brings the stack into the state
        // it needs, since the second row closes what the first opened and the third needs it
        // again.
        if (p.screen && gui->GetWindowStack().FindKind(22) < 0) {
            ASSERT_NE(nullptr, gui->GetWindowStack().Open(22, 0));
        }
        if (!p.screen) gui->GetWindowStack().CloseAll();
        EXPECT_EQ(p.can, Number("RecruitsCanProcessLocation()")) << p.state << " " << p.screen;
    }
    EXPECT_EQ(1, Run("return RecruitsCanProcessLocation(1) == nil"));
    EXPECT_TRUE(Logged("RecruitsCanProcessLocation(): invalid number of arguments!"));
}

TEST_F(ScriptPlayerTest, TheScreenLogShowsAKeyForItsLifeTimeOnlyWithTheInFlightScreen) {
    // Without the in-flight screen nothing is shown, and nothing goes into the player's history.
    const int32_t history = player->GetMessageLog().GetLineCount();
    ASSERT_EQ(0, Run("OutputToScreenLog('#UI_Key', 3)"));
    EXPECT_EQ(history, player->GetMessageLog().GetLineCount());
    for (const char* call : {"OutputToScreenLog('#UI_Key')", "OutputToScreenLog('#UI_Key', 1, 2)"})
        ASSERT_EQ(0, Run(call)) << call;
    // Counted line by line because Logged would already be satisfied by one message, and both the
    // call with too few arguments and the one with too many must be refused.
    int32_t refused = 0;
    for (const std::string& line : log.Lines())
        refused += line.find("OutputToScreenLog: invalid number of arguments!") != std::string::npos;
    EXPECT_EQ(2, refused);

    // From here on a real window is needed. The application must be reachable through the root,
    // have its host and be initialised with its prototypes before the in-flight screen is opened.
    GUIApplication application;
    root.Set(&Root::g_GUIApplication, &application);
    guitest::RecordingHost guiHost;
    application.SetHost(&guiHost);
    ASSERT_EQ(1, application.Init());
    application.RegisterStandardPrototypes();
    for (const char* def : {"DATA/GUI/common.def", "DATA/GUI/GameWindow2.def", "DATA/GUI/InGameMenu.def"})
        WriteFile(def, "[FileHeader]\nFileDesc=TextureFile\n");
    for (const char* scr : {"DATA/GUI/GameWindow2.scr", "DATA/GUI/Dynamic/GWFlights.scr"}) {
        // The layouts are the game's own, copied byte for byte, because the log's default life
        // time is read from them; the .def files above are only bare headers.
        std::ifstream layout(SourceTreePath(std::string("data/") + scr), std::ios::binary);
        WriteFile(scr, std::string(std::istreambuf_iterator<char>(layout), {}));
    }
    auto* screen = dynamic_cast<GameWindow2*>(gui->GetWindowStack().Open(GAMEWINDOW_INFLIGHT, 0));
    ASSERT_NE(nullptr, screen);
    GUIScreenLog* shown = screen->GetInformationLog();
    ASSERT_NE(nullptr, shown);
    // A life time above 0 is the message's; 0 or less leaves it the log's own (the layout's).
    const float own = shown->lifeTime;
    // The first case expects its message gone after 2.5 seconds. That proves the script's life
    // time was used only if the log's own is clearly longer.
    ASSERT_GT(own, 3.0f);
    struct Case {
        const char* call;
        float staysAfter;  // still shown after these seconds
        float goneAfter;
    } cases[] = {{"OutputToScreenLog('#UI_Key', 2)", 1.5f, 2.5f},
                 {"OutputToScreenLog('#UI_Key', 0)", own - 0.5f, own + 0.5f},
                 {"OutputToScreenLog('#UI_Key', -1)", own - 0.5f, own + 0.5f}};
    for (const Case& c : cases) {
        ASSERT_EQ(0, Run(c.call)) << c.call;
        // Exactly one message also shows that the previous case left none behind.
        ASSERT_EQ(1, shown->GetMessageCount()) << c.call;
        EXPECT_STREQ("#UI_Key", shown->GetMessageText(0).Text()) << c.call;
        shown->Update(c.staysAfter);
        EXPECT_EQ(1, shown->GetMessageCount()) << c.call;
        // Update takes the time passed since the last call, so only the difference is added: 1.5
        // and then 1.0 make the 2.5 seconds of the first case.
        shown->Update(c.goneAfter - c.staysAfter);
        EXPECT_EQ(0, shown->GetMessageCount()) << c.call;
    }
    // The windows are closed while the application still exists, and the root's pointer is cleared
    // before the local application goes out of scope.
    gui->GetWindowStack().CloseAll();
    root->g_GUIApplication = nullptr;
}

TEST_F(ScriptPlayerTest, AutoSaveWritesOnlyWithAutosaveOnInTheProfile) {
    // Without a profile, and with autosave off, nothing is written or logged whatever the arguments.
    const size_t quiet = log.Lines().size();
    ASSERT_EQ(0, Run("AutoSave('#Chapter') AutoSave()"));
    // A profile alone changes nothing, as its autosave flag is still off; even the call without
    // arguments stays silent because the flag is looked at first.
    host.hasProfile = 1;
    ASSERT_EQ(0, Run("AutoSave('#Chapter') AutoSave()"));
    EXPECT_TRUE(host.saves.empty());
    EXPECT_EQ(quiet, log.Lines().size());

    host.profile.autosaveOn = 1;
    ASSERT_EQ(0, Run("AutoSave('#Chapter') AutoSave()"));
    // Two calls but one save: the call without a chapter only logs. The name is the autosave text
    // and the chapter joined by " - ".
    EXPECT_EQ(std::vector<std::string>{"#UI_AutoSave - #Chapter"}, host.saves);
    EXPECT_TRUE(Logged("ScriptDispatcherServices::AutoSave(): invalid params!"));
}

TEST_F(ScriptPlayerTest, CombinedTextsFormatOnlyWhatTheirArgumentsFit) {
    // The tests' localisation gives each key back as its text.
    struct Case {
        const char* call;
        const char* text;  // "<nil>": nothing pushed
        bool refused;      // the text did not fit its arguments and came back as it stands, logged
    } cases[] = {
        {"CombineStr('plain')", "plain", false},
        {"CombineStr('%d of %d', 3.7, 10)", "3 of 10", false},
        {"CombineStr('%s: %d', 'Alpha', 5)", "Alpha: 5", false},
        {"CombineStr('%d%%', '12')", "12%", false},
        {"CombineStr('%s: %d', 'Alpha', nil)", "<nil>", false},
        {"CombineStr('%s', {})", "<nil>", false},
        {"CombineStr('%d', 1, 2, 3)", "<nil>", false},
        {"CombineStr()", "<nil>", false},
        {"CombineStr('%s', 5)", "%s", true},
        {"CombineStr('%s %s %s', 'a', 'b')", "%s %s %s", true},
        {"CombineStr('%n', 1)", "%n", true},
    };
    for (const Case& c : cases) {
        // The log grows over all rows, so only lines added after this point count; otherwise one
        // refusal would mark every later row as refused.
        const size_t before = log.Lines().size();
        EXPECT_EQ(c.text, Text(c.call)) << c.call;
        bool refused = false;
        for (size_t i = before; i < log.Lines().size(); ++i)
            refused = refused || log.Lines()[i].find("Format: refused text") != std::string::npos;
        EXPECT_EQ(c.refused, refused) << c.call;
    }
    EXPECT_EQ("<nil>", Text("CombineStr()"));
    EXPECT_TRUE(Logged("ScriptDispatcherServices::CombineStr - no arguments provided!"));
}

// The dialog window as the dialogs see it: it opens on any message.
class OpeningPresenter final : public DialogPresenter {
public:
    int32_t OpenDialogWindow(Dialog*, DialogMessage*) override { return 1; }
};

// A movie manager that plays nothing, so dialogs start at once.
class IdleMovies final : public MovieHost {
public:
    // The manager stays owned by this object; callers get a plain pointer that is valid as long as
    // the host lives.
    MovieManager* GetMovieManager() const override { return manager.get(); }
    std::unique_ptr<MovieManager> manager = std::make_unique<MovieManager>();
};

// A trade dialog comes from the trade folder; its init function runs before it starts and may hide and show
// answers, which act on the running dialog, else on the one loaded last. Nothing of it without the player's
// mothership.
TEST_F(ScriptPlayerTest, ATradeDialogStartsFromItsFolderWithItsAnswersShownOrHidden) {
    ManagerDialog& dialogs = root.Make(&Root::g_ManagerDialog);
    OpeningPresenter presenter;
    DialogPresenter::Install(&presenter);
    IdleMovies movies;
    MovieHost::Install(&movies);
    // Builds one answer of the dialog. `shown` goes into multi_pass, the field the test later
    // reads as the answer's visibility.
    const auto answer = [](const char* name, const char* shown) {
        return std::string("<DialogAnswer name='") + name + "'><go_message_name/><answer>" + name +
               "</answer><lua_function/><multi_pass>" + shown + "</multi_pass><sound_name/></DialogAnswer>";
    };
    WriteFile("data/scripts/trade/shop.xml",
              "<Dialog><start_message_name>hello</start_message_name><DialogMessage name='hello'>"
              "<pilot_name>Vega</pilot_name><message>Hello</message><sound_name/>" +
                  answer("buy", "1") + answer("sell", "0") + "</DialogMessage></Dialog>");
    const char* path = "DATA\\Scripts\\Trade\\shop.xml";
    // The file starts with 'buy' shown and 'sell' hidden. Init swaps the two, so the result shows
    // that it acted on this dialog, and `inits` counts how often it ran.
    Run("inits = 0 function Init() inits = inits + 1 HideAnswer('buy') ShowAnswer('sell') end");

    Run("StartTradeDialog('shop', 'Init')");
    EXPECT_EQ(nullptr, dialogs.FindDialog(path)) << "no mothership";
    EXPECT_EQ(0, Number("inits"));
    Run("HideAnswer('buy') ShowAnswer('buy')");
    EXPECT_FALSE(Logged("Answer 'buy' not found")) << "no mothership: nothing, not even a message";

    AddPlayerPilot("Mothership", "Ace", "flagship");
    // With the mothership there but no dialog loaded yet, the calls get as far as looking for the
    // answer and report it.
    Run("HideAnswer('buy') ShowAnswer('buy')");
    EXPECT_TRUE(Logged("HideAnswer:: Answer 'buy' not found in dialog"));
    EXPECT_TRUE(Logged("ShowAnswer:: Answer 'buy' not found in dialog"));

    Run("StartTradeDialog('shop', 'Init')");
    Dialog* dialog = dialogs.FindDialog(path);
    ASSERT_NE(nullptr, dialog);
    // One run in all: the earlier start without a mothership must not have called Init.
    EXPECT_EQ(1, Number("inits"));
    EXPECT_EQ(dialog, dialogs.GetCurrentDialog());
    DialogMessage* hello = dialog->FindMessage("hello");
    ASSERT_NE(nullptr, hello);
    // The answer found is used without a null check, so only names that exist in the message may
    // be passed.
    const auto shown = [&](const char* name) { return hello->FindAnswer(name)->multi_pass.Get() ? 1 : 0; };
    EXPECT_EQ(0, shown("buy"));
    EXPECT_EQ(1, shown("sell"));
    // No init function is running any more, so this pair acts on the dialog that has been started
    // and turns both answers back.
    Run("ShowAnswer('buy') HideAnswer('sell')");
    EXPECT_EQ(1, shown("buy"));
    EXPECT_EQ(0, shown("sell"));
    Run("HideAnswer('nobody') ShowAnswer('nobody')");
    EXPECT_TRUE(Logged("HideAnswer:: Answer 'nobody' not found in dialog"));
    EXPECT_TRUE(Logged("ShowAnswer:: Answer 'nobody' not found in dialog"));
    // A name that would leave the trade folder finds no file.
    Run("StartTradeDialog('..\\\\quests\\\\shop')");
    // The backslashes are escaped twice in the call, for C++ and for Lua, so the name that arrives
    // has single ones, as in this message.
    EXPECT_TRUE(Logged("StartDialog: '..\\quests\\shop' is no dialog name"));
    // Both installed objects are locals of this test, so the global pointers are reset before they
    // go out of scope.
    MovieHost::Install(nullptr);
    DialogPresenter::Install(nullptr);
}

TEST_F(ScriptPlayerTest, SoundLengthOfATrackThatCannotBeOpened) {
    // A track that cannot be opened gives the number -1; a call without a name gives nil and a log
    // line.
    EXPECT_EQ(-1, Number("SoundLength('no_such_track')"));
    EXPECT_EQ(1, Run("return SoundLength() == nil"));
    EXPECT_TRUE(Logged("ScriptDispatcherServices::SoundLength(): invalid params number!"));
}

TEST_F(ScriptPlayerTest, TheRouteTakesTheTextArgumentsLowerCasedAndIsCleared) {
    // The route is static and outlives a single test, so it is emptied before the entries are
    // counted.
    GlobalMapWindow::ClearLocations();
    // The second call adds to the route instead of replacing it, and nil takes no place in it: two
    // names and then the number 7 as text make three entries.
    ASSERT_EQ(0, Run("CreateRoute('Alpha', nil, 'Beta') CreateRoute(7)"));
    const std::vector<String>& route = GlobalMapWindow::GetRoute();
    ASSERT_EQ(3u, route.size());
    EXPECT_EQ("alpha", std::string(route[0].Text()));
    EXPECT_EQ("beta", std::string(route[1].Text()));
    EXPECT_EQ("7", std::string(route[2].Text()));
    ASSERT_EQ(0, Run("ClearRoute()"));
    EXPECT_TRUE(GlobalMapWindow::GetRoute().empty());
}

}  // namespace
