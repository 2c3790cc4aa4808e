// Saved-game files: names, headers, quick saves, the listing, atomic writes and loading through the load
// state.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "SaveFixture.h"
#include "core/FileStream.h"
#include "core/VFS.h"
#include "crew/CrewHooks.h"
#include "crew/teams/TeamStorage.h"
#include "game/states/StateInterMission.h"
#include "game/states/StateLoadGame.h"
#include "gameui/hud/CameraSwitch.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/InterfaceStates.h"
#include "gui/GUIApplication.h"
#include "gui/GUIHost.h"
#include "media/MouseControl.h"
#include "modules/ModuleManager.h"
#include "render/CameraManager.h"
#include "render/SceneNode.h"
#include "support/LogCapture.h"
#include "world/Inventory.h"

namespace {

using Bytes = std::string;

using testsupport::Int32;
using testsupport::Text;

// A header as the game writes it, with the fields given.
Bytes Header(const Bytes& signature, int32_t version, int32_t state, int32_t number,
             const Bytes& name = "slot") {
    Bytes bytes =
        signature + Int32(version) + Text(name) + Text("01/02/03 04:05:06") + Text("place") + Int32(state);
    if (version >= 4) bytes += Int32(number);
    return bytes;
}

class SaveManagerTest : public testsupport::SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        MakeWorld();
        game->SwitchState(STATE_LOCATION);
    }

    static constexpr const char* kFolder = "Profiles/Pia/Save/";

    std::string File(const std::string& name) { return files.Read(kFolder + name); }
    bool Has(const std::string& name) { return files.Exists(kFolder + name); }
    void Put(const std::string& name, const Bytes& bytes) {
        VFS::MakeDir(kFolder);
        FileOutputStream out;
        ASSERT_EQ(1, out.Open((kFolder + name).c_str()));
        out.Write(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_EQ(1, out.Close());
    }
    void SetTime(const std::string& name, int seconds) {
        std::string real;
        ASSERT_TRUE(VFS::GetRealWritePath((kFolder + name).c_str(), real));
        std::filesystem::last_write_time(
            real, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(seconds));
    }
    // The file's time: whole seconds since the epoch and the nanoseconds past them.
    void SetTime(const std::string& name, time_t seconds, long nanoseconds) {
        std::string real;
        ASSERT_TRUE(VFS::GetRealWritePath((kFolder + name).c_str(), real));
        const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
        ASSERT_EQ(0, utimensat(AT_FDCWD, real.c_str(), times, 0));
    }
    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        SaveManager& list = saves->GetSaveFileHeaders();
        for (int32_t i = 0; i < list.GetHeaderCount(); ++i)
            names.emplace_back(list.GetHeader(i)->saveName.Text());
        return names;
    }
};

TEST_F(SaveManagerTest, ASaveLoadsBackIntoTheStateItWasMadeInWithTheSameWorld) {
    const auto before = Dump();
    ASSERT_EQ(1, saves->SaveGame(String("First flight"), 0));
    EXPECT_EQ(0, File("First flight.sav").find(Text("SAV") + Int32(7) + Text("First flight")));
    Root::GetConsole()->Execute(String("g_delete all"), 0, 0);

    ASSERT_EQ(1, saves->StartLoadGame(String("First flight")));
    game->loadRequested = 1;
    game->SwitchState(STATE_RETURNTOMENU);
    // The states' steps alone: the flight entered runs at normal speed, and no frame moves a ship on.
    game->GetCurrentState()->OnProcessState(0.0f);  // the reset state cleans up and hands over to the load
    EXPECT_EQ(STATE_LOADGAME, game->GetCurrentStateId());
    game->GetCurrentState()->OnProcessState(0.0f);
    EXPECT_EQ(STATE_LOCATION, game->GetCurrentStateId());
    EXPECT_EQ(1, game->loadedFromSave);
    EXPECT_EQ(0, game->loadRequested);
    EXPECT_EQ(nullptr, saves->GetLoadHeader());
    EXPECT_EQ(before, Dump());
}

// A camera that no motion moves still has its place: the game saves and loads back.
TEST_F(SaveManagerTest, AGameSavesWithTheCameraAtRest) {
    CameraManager cameras;
    SceneNode eye;
    eye.SetPosition({0.0f, 40.0f, -90.0f});
    cameras.SetCameraNode(&eye);
    root.Set(&Root::g_CameraManager, &cameras);
    CameraSwitch& camera = gameInterface->GetCameraSwitch();
    camera.Switch(CameraSwitch::kNone, 0.0f, 0, Quaternion::Identity);
    ASSERT_EQ(nullptr, cameras.GetMotion());
    EXPECT_EQ(1, saves->SaveGame(String("At rest"), 0));

    ASSERT_EQ(1, saves->StartLoadGame(String("At rest")));
    game->loadRequested = 1;
    game->SwitchState(STATE_RETURNTOMENU);
    game->GetCurrentState()->OnProcessState(0.0f);
    game->GetCurrentState()->OnProcessState(0.0f);
    EXPECT_EQ(STATE_LOCATION, game->GetCurrentStateId());
    EXPECT_NE(nullptr, cameras.GetMotion()) << "the flight sets the camera going again";
    root.Set(&Root::g_CameraManager, nullptr);
}

TEST_F(SaveManagerTest, QuickSavesCycleThroughTheirSuffixesAndOnlyTheTwoNewestStay) {
    ASSERT_EQ(1, saves->SaveGame(String("keep"), 0));
    for (int i = 0; i < 3; ++i) ASSERT_EQ(1, saves->SaveGame(String("quick"), 1));
    EXPECT_TRUE(Has("keep.sav"));
    EXPECT_FALSE(Has("quick-1.sav"));
    EXPECT_TRUE(Has("quick-2.sav"));
    EXPECT_TRUE(Has("quick-3.sav"));
    EXPECT_STREQ("quick-3", saves->GetLatestNumberedSaveName().Text());

    // The stored number keeps growing while the suffix wraps at 100.
    const struct {
        int32_t highest;
        const char* file;
    } cases[] = {{99, "q-100.sav"}, {100, "q-1.sav"}};
    for (const auto& item : cases) {
        Put("old.sav", Header(Text("SAV"), 7, STATE_LOCATION, item.highest));
        ASSERT_EQ(1, saves->SaveGame(String("q"), 1));
        EXPECT_TRUE(Has(item.file)) << item.file;
        ASSERT_EQ(1, saves->StartLoadGame(String(item.file)));
        EXPECT_EQ(item.highest + 1, saves->GetLoadHeader()->saveNumber);
        saves->CloseLoadGame();
        saves->DeleteSaveFile(String("old"));
    }
}

TEST_F(SaveManagerTest, NamesBecomePlainFileNames) {
    const struct {
        const char* name;
        int32_t numbered;
        int result;
        const char* file;
    } cases[] = {
        {"Base.2", 0, 1, "Base.sav"},  // the file name ends before the last '.'
        {"slot.SAV", 0, 1, "slot.sav"},
        {"a.b.c", 0, 1, "a.b.sav"},
        {"a/b\\c:d", 0, 1, "abcd.sav"},  // separators and the other forbidden characters go
        {"<>?|*\"", 0, 0, nullptr},      // nothing left
        {"<>?|*\"", 1, 1, "-1.sav"},     // a numbered save is its suffix alone
        {"Before the fight...", 0, 1, "Before the fight...sav"},  // dots are the player's
        {"Wait...", 0, 1, "Wait...sav"},
        {".plan.b", 0, 1, ".plan.sav"},
        {"a;b", 0, 1, "a;b.sav"},
        {"..\\..\\main.ini", 0, 1, "....main.sav"},  // no separator is left to leave by
        {"..", 0, 1, "..sav"},  // no separator is left, so any stem is a plain file of the folder
        {"...", 0, 1, "...sav"},
        {"../up", 0, 1, "..sav"},
        {".plan", 0, 1, ".sav"},  // nothing before the last '.'
        {".sav", 0, 1, ".sav"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(item.result, saves->SaveGame(String(item.name), item.numbered));
        if (item.file) {
            EXPECT_TRUE(Has(item.file));
        }
        if (!item.file || item.numbered) continue;
        // The name given and the file's own name find the file the save wrote.
        EXPECT_EQ(1, saves->SaveFileExists(String(item.name)));
        EXPECT_EQ(1, saves->SaveFileExists(String(item.file)));
        EXPECT_EQ(1, saves->DeleteSaveFile(String(item.name)));
        EXPECT_FALSE(Has(item.file));
    }
}

// The save window asks whether the file that the save will write exists and deletes that file: a name is
// asked about, found and deleted by the one rule that the save writes it by, and a name the save accepts logs
// no error.
TEST_F(SaveManagerTest, ANameIsAskedAboutAndDeletedByTheFileItsSaveWrites) {
    for (const char* name : {"ab", "y", "deep"}) ASSERT_EQ(1, saves->SaveGame(String(name), 0));
    const struct {
        const char* name;
        int exists;
        const char* file;  // the file its save writes; null for none
    } cases[] = {
        {"a:b", 1, "ab.sav"},  // not a drive
        {"x/y", 0, "xy.sav"},  // not y.sav after the separator
        {"elsewhere\\deep.2", 0, "elsewheredeep.sav"},
        {"deep\\", 1, "deep.sav"},
        {"<deep>", 1, "deep.sav"},
        {"other/deep.sav", 0, "otherdeep.sav"},
        {"<>?|*\"", 0, nullptr},
        {"", 0, nullptr},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        testsupport::LogCapture log;
        EXPECT_EQ(item.exists, saves->SaveFileExists(String(item.name)));
        if (!item.file) {
            EXPECT_EQ(0, saves->DeleteSaveFile(String(item.name)));
            continue;
        }
        const std::string before = item.exists ? File(item.file) : std::string();
        ASSERT_EQ(1, saves->SaveGame(String(item.name), 0));
        EXPECT_EQ(1, saves->SaveFileExists(String(item.name)));
        EXPECT_EQ(1, saves->DeleteSaveFile(String(item.name)));
        EXPECT_FALSE(Has(item.file));
        for (const char* error : {"Path refused", "(ERROR) SaveManager"}) {
            EXPECT_EQ(std::string::npos, log.Text().find(error)) << log.Text();
        }
        // What the name did not name stays.
        for (const char* other : {"ab.sav", "y.sav", "deep.sav"})
            if (std::string(other) != item.file) {
                EXPECT_TRUE(Has(other)) << other;
            }
        if (item.exists) {
            Put(item.file, before);
        }
    }
}

// A listed file is deleted by its own name, even one holding characters that a save's name loses (a file put
// there by hand), and never the file the save of that name would write.
TEST_F(SaveManagerTest, AListedFileIsDeletedByItsOwnName) {
    ASSERT_EQ(1, saves->SaveGame(String("ab"), 0));
    Put("a?b.sav", Header(Text("SAV"), 7, STATE_LOCATION, 0, "a?b"));
    saves->GetSaveFileHeaders();
    ASSERT_EQ(2, saves->GetHeaderCount());
    std::vector<std::string> files;
    for (int32_t i = 0; i < saves->GetHeaderCount(); ++i)
        files.emplace_back(saves->GetHeader(i)->fileName.Text());
    ASSERT_NE(files.end(), std::find(files.begin(), files.end(), "a?b.sav"));
    EXPECT_EQ(1, saves->DeleteListedSave(String("a?b.sav")));
    EXPECT_FALSE(Has("a?b.sav"));
    EXPECT_TRUE(Has("ab.sav"));
    EXPECT_EQ(0, saves->DeleteListedSave(String("a?b.sav")));
}

TEST_F(SaveManagerTest, AFailedSaveKeepsTheFileThatWasThere) {
    ASSERT_EQ(1, saves->SaveGame(String("slot"), 0));
    const std::string saved = File("slot.sav");
    // Outside a flight or the station nothing is written.
    game->SwitchState(STATE_INTRO);
    EXPECT_EQ(0, saves->SaveGame(String("slot"), 0));
    EXPECT_EQ(0, saves->SaveGame(String("other"), 0));
    EXPECT_FALSE(Has("other.sav"));
    // A file that cannot take the save's place (a read-only or full disk, here a folder in its way): the
    // player's error box has its line in the log. Leaving the flight cleaned its location up; entering one
    // starts the game's objects again.
    game->SwitchState(STATE_LOCATION);
    ASSERT_EQ(1, game->InitGame());
    files.Write(std::string(kFolder) + "blocked.sav/inside", "x");
    {
        testsupport::LogCapture log;
        EXPECT_EQ(0, saves->SaveGame(String("blocked"), 0));
        EXPECT_NE(
            std::string::npos,
            log.Text().find("(ERROR) SaveManager::SaveGame: cannot write Profiles\\Pia\\Save\\blocked.sav "
                            "(not a file)\n"))
            << log.Text();
        EXPECT_FALSE(Has("blocked.sav.~tmp"));
    }
    // A world that cannot be written (no overlay map) fails in the middle of the file.
    game->DeleteInterfaceMap();
    EXPECT_EQ(0, saves->SaveGame(String("slot"), 0));
    EXPECT_EQ(saved, File("slot.sav"));
    EXPECT_EQ(0, saves->SaveGame(String("fresh"), 0));
    EXPECT_FALSE(Has("fresh.sav"));
}

// A ship whose saving throws, as running out of memory in the middle of a save would.
class ThrowingCorvette final : public Corvette {
public:
    int SaveState(OutputStream&) override { throw std::runtime_error("out of memory"); }
};

// What was written before the exception never takes a save's place: the quick saves in rotation stay as they
// were, however often the player presses the key, and the newest of them still loads.
TEST_F(SaveManagerTest, ASaveBrokenOffByAnExceptionLeavesTheSavesAsTheyWere) {
    ASSERT_EQ(1, saves->SaveGame(String("slot"), 0));
    for (int i = 0; i < 2; ++i) ASSERT_EQ(1, saves->SaveGame(String("quick"), 1));
    const std::string slot = File("slot.sav");
    const std::string first = File("quick-1.sav");
    const std::string second = File("quick-2.sav");
    auto* broken = new ThrowingCorvette();
    broken->SetName("Broken");
    broken->SetMeshName("corvette");
    ASSERT_EQ(1, broken->InitInstance());
    testsupport::LogCapture log;
    EXPECT_EQ(0, saves->SaveGame(String("slot"), 0));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(0, saves->SaveGame(String("quick"), 1));
    EXPECT_NE(std::string::npos,
              log.Text().find("(ERROR) SaveManager::SaveGame: CRITICAL_ERROR, GameCrash\n"));
    EXPECT_EQ(slot, File("slot.sav"));
    EXPECT_EQ(first, File("quick-1.sav"));
    EXPECT_EQ(second, File("quick-2.sav"));
    EXPECT_FALSE(Has("quick-3.sav"));
    EXPECT_FALSE(Has("slot.sav.~tmp"));
    EXPECT_STREQ("quick-2", saves->GetLatestNumberedSaveName().Text());
    broken->DeleteThis();
}

// The player's line of a failed save, as the game's texts give it.
std::string SaveErrorLine() {
    return CrewHooks::Get().Localize("#UI_SaveError").Text();
}

// A disk that fills up while the save is written keeps the old save, and the log says the file could not be
// written, with the system's reason, rather than that all went well.
TEST_F(SaveManagerTest, AFullDiskKeepsTheOldSaveAndSaysSo) {
    ASSERT_EQ(1, saves->SaveGame(String("slot"), 0));
    const std::string saved = File("slot.sav");
    // Past this size every write fails as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &before));
    rlimit small = before;
    small.rlim_cur = 200;
    testsupport::LogCapture log;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    const int result = saves->SaveGame(String("slot"), 0);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &before));
    EXPECT_EQ(0, result);
    EXPECT_NE(
        std::string::npos,
        log.Text().find(
            "(ERROR) SaveManager::SaveGame: cannot write Profiles\\Pia\\Save\\slot.sav (File too large)\n"))
        << log.Text();
    EXPECT_EQ(std::string::npos, log.Text().find("All OK")) << log.Text();
    EXPECT_EQ(saved, File("slot.sav"));
    // The player reads the reason too.
    EXPECT_STREQ("File too large", saves->GetLastWriteError().Text());
    EXPECT_EQ(SaveErrorLine() + " (File too large)", SaveErrorText(GameUIHost::Get()).Text());
    ASSERT_EQ(1, saves->SaveGame(String("slot"), 0));
    EXPECT_STREQ("", saves->GetLastWriteError().Text());
}

// A file where the Save folder should be: nothing is saved or loaded, and the log and the player get the
// system's reason.
TEST_F(SaveManagerTest, ASaveFolderThatIsAFileSaysWhyNothingIsSaved) {
    files.Write("Profiles/Pia/Save", "not a folder");
    testsupport::LogCapture log;
    EXPECT_EQ(0, saves->SaveGame(String("slot"), 0));
    EXPECT_NE(
        std::string::npos,
        log.Text().find("(ERROR) SaveManager::SaveGame: cannot create Profiles\\Pia\\Save\\slot.sav (Not a "
                        "directory)\n"))
        << log.Text();
    EXPECT_EQ(SaveErrorLine() + " (Not a directory)", SaveErrorText(GameUIHost::Get()).Text());
    EXPECT_EQ(0, saves->StartLoadGame(String("slot")));
    EXPECT_EQ("not a folder", files.Read("Profiles/Pia/Save"));
    EXPECT_TRUE(Listed().empty());
    EXPECT_NE(
        std::string::npos,
        log.Text().find("(ERROR) SaveManager::GetSaveFileHeaders: Profiles\\Pia\\Save\\ is no folder; no "
                        "saved game is listed\n"))
        << log.Text();
}

// A name whose every character is one a file name cannot hold saves nothing; the log names it and the
// player's box says why. A name of dots alone is a file of the Save folder like any other: listed and loaded.
TEST_F(SaveManagerTest, ANameLeavingNoFileNameSaysWhyAndDotsAloneMakeAFile) {
    testsupport::LogCapture log;
    EXPECT_EQ(0, saves->SaveGame(String("<>?|*\""), 0));
    EXPECT_NE(std::string::npos,
              log.Text().find("(ERROR) SaveManager::SaveGame: the save name '<>?|*\"' holds "
                              "no character a file name may hold\n"))
        << log.Text();
    EXPECT_EQ(SaveErrorLine() + " (" + CrewHooks::Get().Localize("#UI_SaveNameNoFile").Text() + ")",
              SaveErrorText(GameUIHost::Get()).Text());
    EXPECT_TRUE(Listed().empty());

    ASSERT_EQ(1, saves->SaveGame(String(".."), 0));
    ASSERT_EQ(1, saves->SaveGame(String(".plan"), 0));
    std::vector<std::string> listed = Listed();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ((std::vector<std::string>{"..", ".plan"}), listed);
    for (const char* file : {"..sav", ".sav"}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(1, saves->StartLoadGame(String(file)));
        EXPECT_EQ(1, saves->FinishLoadGame());
        saves->CloseLoadGame();
    }
}

TEST_F(SaveManagerTest, TheListingIsNewestFirstAndSkipsBrokenFiles) {
    for (const char* name : {"a", "b", "c"}) ASSERT_EQ(1, saves->SaveGame(String(name), 0));
    Put("broken.sav", "SAV");
    Put("notes.txt", Header(Text("SAV"), 7, STATE_LOCATION, 0));
    SetTime("a.sav", 20);
    SetTime("b.sav", -20);
    SetTime("c.sav", 0);
    EXPECT_EQ((std::vector<std::string>{"a", "c", "b"}), Listed());
}

// Continue takes the first of the listing: saves made within one second are still told apart, the last
// written first, whatever their names, and the date shown stays the whole second.
TEST_F(SaveManagerTest, SavesWithinOneSecondAreListedInTheOrderTheyWereWritten) {
    for (const char* name : {"a", "b", "c"}) ASSERT_EQ(1, saves->SaveGame(String(name), 0));
    const struct {
        long a, b, c;
        std::vector<std::string> listed;
    } cases[] = {
        {200000000, 700000000, 500000000, {"b", "c", "a"}},
        {900000000, 100000000, 899999999, {"a", "c", "b"}},
    };
    for (const auto& item : cases) {
        SetTime("a.sav", 1700000000, item.a);
        SetTime("b.sav", 1700000000, item.b);
        SetTime("c.sav", 1700000000, item.c);
        EXPECT_EQ(item.listed, Listed());
        EXPECT_EQ(1700000000, saves->GetHeader(0)->fileTime);
    }
}

// A file in the Save folder that holds no header is left out of the listing with a line naming it.
TEST_F(SaveManagerTest, FilesLeftOutOfTheListingAreNamedInTheLog) {
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"empty", ""},
        {"fifty bytes", Bytes(50, 'x')},
        {"name length 0x7ffffff0", Text("SAV") + Int32(7) + Int32(0x7ffffff0) + Bytes(40, 'x')},
        {"cut in the header", Header(Text("SAV"), 7, STATE_LOCATION, 0).substr(0, 30)},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        Put("bad.sav", item.file);
        testsupport::LogCapture log;
        EXPECT_TRUE(Listed().empty());
        EXPECT_NE(std::string::npos,
                  log.Text().find("(ERROR) SaveManager::GetSaveFileHeaders: Profiles/Pia/Save/bad.sav "
                                  "holds no saved game's header and is not listed\n"))
            << log.Text();
    }
}

TEST_F(SaveManagerTest, DamagedHeadersAreRefused) {
    const Bytes sav = Text("SAV");
    const struct {
        const char* what;
        Bytes header;
        int result;
    } cases[] = {
        {"good", Header(sav, 7, STATE_LOCATION, 0), 1},
        {"version 3 has no number", Header(sav, 3, STATE_LEVEL, 0), 1},
        {"signature", Header(Text("SAX"), 7, STATE_LOCATION, 0), 0},
        {"lower-case signature", Header(Text("sav"), 7, STATE_LOCATION, 0), 0},
        {"version 8", Header(sav, 8, STATE_LOCATION, 0), 0},
        {"version -1", Header(sav, -1, STATE_LOCATION, 0), 0},
        {"string count 32767", sav + Int32(7) + Int32(32767) + Bytes(40, 'x'), 0},
        {"string count negative", sav + Int32(7) + Int32(-2) + Bytes(40, 'x'), 0},
        {"cut short", Header(sav, 7, STATE_LOCATION, 0).substr(0, 30), 0},
        {"state 0", Header(sav, 7, 0, 0), 0},
        {"state 2", Header(sav, 7, STATE_QUIT, 0), 0},
        {"state 17", Header(sav, 7, 17, 0), 0},
        {"state 99", Header(sav, 7, 99, 0), 0},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        Put("h.sav", item.header);
        EXPECT_EQ(item.result, saves->StartLoadGame(String("h")));
        if (item.result) {
            EXPECT_EQ(0, saves->GetLoadHeader()->saveNumber);
        }
        saves->CloseLoadGame();
    }
}

TEST_F(SaveManagerTest, ADamagedBodyIsRefusedAndTheWorldStays) {
    const auto before = Dump();
    const Bytes station = Header(Text("SAV"), 7, STATE_INTERMISSION, 0);
    const struct {
        const char* what;
        Bytes file;
        int result;
    } cases[] = {
        {"station block that holds no team", station + Int32(3) + "abc", 0},
        {"station block without the aftermath", station + Int32(0), 0},
        {"station block negative", station + Int32(-1), 0},
        {"station block beyond the file", station + Int32(1 << 30) + "abc", 0},
        {"flight without its tag", Header(Text("SAV"), 7, STATE_LOCATION, 0) + Text("FullStorag"), 0},
        {"flight cut after the tag", Header(Text("SAV"), 7, STATE_LOCATION, 0) + Text("FullStorage"), 0},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        Put("b.sav", item.file);
        ASSERT_EQ(1, saves->StartLoadGame(String("b")));
        EXPECT_EQ(item.result, saves->FinishLoadGame());
        saves->CloseLoadGame();
        EXPECT_EQ(before, Dump());
    }
}

// A save between missions holds the player's team and the aftermath record, and brings both back.
TEST_F(SaveManagerTest, ASaveBetweenMissionsKeepsTheTeamAndTheAftermathRecord) {
    // The station is reached from a load, which starts the game's objects and the player first.
    game->SwitchState(STATE_INTERMISSION);
    ASSERT_EQ(1, game->InitGame());
    game->aftermath.block[AftermathInfo::kHighestMissionValue] = 4;
    game->aftermath.endPoints = {{"Hero", 3.0f}};
    testsupport::LogCapture log;
    ASSERT_EQ(1, saves->SaveGame(String("Station"), 0)) << log.Text();
    const Bytes file = File("Station.sav");
    const size_t team = file.find(Int32(TeamStorage::kStartSignature));
    ASSERT_NE(Bytes::npos, team);
    int32_t count = 0;
    std::memcpy(&count, file.data() + team - 4, 4);
    const size_t record = team + static_cast<size_t>(count);
    EXPECT_EQ(Int32(TeamStorage::kEndSignature), file.substr(record - 4, 4));
    EXPECT_EQ(Int32(4), file.substr(record + 4 * AftermathInfo::kHighestMissionValue, 4));
    EXPECT_EQ(Int32(1) + Text("Hero"), file.substr(record + 72, 12));

    // The load starts a new game's objects (a player without a team) before it reads the block.
    game->aftermath = AftermathInfo();
    teams->Clear();
    teams->CreatePlayer();
    ASSERT_EQ(1, saves->StartLoadGame(String("Station")));
    ASSERT_EQ(1, saves->FinishLoadGame()) << log.Text();
    EXPECT_EQ(4, game->aftermath.block[AftermathInfo::kHighestMissionValue]);
    EXPECT_EQ(1u, game->aftermath.endPoints.count("Hero"));
    EXPECT_NE(nullptr, teams->GetPlayer());
}

// The station's shop ships between missions: a save there keeps what their holds have left, and the load
// gives it to the ships the scripts make again, in place of the scripts' own stock; a script that makes no
// big hull leaves that shop without ship and stock.
TEST_F(SaveManagerTest, TheStationsShopsKeepTheirStockThroughASaveBetweenMissions) {
    files.Write(
        "DATA/GAME/modules.xml",
        "<Modules><RadarModule name='radar'><short_name>n</short_name><hint/><short_desc/><long_desc/>"
        "<mesh_name/><flat_image/><hit_points>5</hit_points><mass>1</mass><disable_trade>0</disable_trade>"
        "<cost>100</cost><attach_type>ALL_SHIPS</attach_type><resolution>1</resolution>"
        "<max_distance>10</max_distance></RadarModule></Modules>");
    ModuleManager modules;
    root.Set(&Root::g_ModuleManager, &modules);
    // The scripts' shops: a station whose hold the scripts stock, and for the black market a corvette.
    const auto makeShops = [this](int32_t stocked) {
        auto* shop = new Station();
        shop->SetName("Shop");
        shop->SetMeshName("harbour");
        shop->cargoCapacity.Set(40.0f);
        EXPECT_EQ(1, shop->InitInstance());
        if (stocked) {
            EXPECT_EQ(1, shop->GetCargo()->AddModuleWithName("radar", stocked));
        }
        auto* corvette = new Corvette();
        corvette->SetMeshName("corvette");
        EXPECT_EQ(1, corvette->InitInstance());
        const std::string functions = "function NormalTraider(level) return " +
                                      std::to_string(shop->GetUniqID().Get()) +
                                      " end function BlackTraider(level) return " +
                                      std::to_string(corvette->GetUniqID().Get()) + " end return 1";
        EXPECT_EQ(1, scripts->ExecuteScriptString(functions.c_str()));
        return shop;
    };
    game->SwitchState(STATE_INTERMISSION);
    ASSERT_EQ(1, game->InitGame());
    auto* station = dynamic_cast<StateInterMission*>(game->GetCurrentState());
    ASSERT_NE(nullptr, station);
    Station* first = makeShops(5);
    testsupport::LogCapture log;
    station->CreateShops();
    ASSERT_EQ(first, station->GetNormalTrader());
    EXPECT_EQ(nullptr, station->GetBlackTrader());
    EXPECT_NE(std::string::npos,
              log.Text().find("StateInterMission::CreateShops(): BlackTraider not created!"));
    // The player bought two.
    GameModules::Inventory* hold = first->GetCargo();
    AbstractModule* bought = hold->TakeObjectFromItem(hold->GetItemAt(0), 2);
    ASSERT_NE(nullptr, bought);
    bought->DeleteThis();
    ASSERT_EQ(1, saves->SaveGame(String("Station"), 0)) << log.Text();

    teams->Clear();
    teams->CreatePlayer();
    ASSERT_EQ(1, saves->StartLoadGame(String("Station")));
    ASSERT_EQ(1, saves->FinishLoadGame()) << log.Text();
    Station* again = makeShops(5);
    station->CreateShops();
    ASSERT_EQ(again, station->GetNormalTrader());
    GameModules::Inventory* kept = again->GetCargo();
    ASSERT_NE(hold, kept);
    ASSERT_EQ(1, kept->GetTotalItemCount());
    EXPECT_EQ(3, kept->GetItemAt(0)->GetCount());
    EXPECT_FLOAT_EQ(40.0f, kept->GetCapacityLimit());
    // Handed over once: the ships the scripts make at the next visit have the scripts' stock.
    Station* next = makeShops(1);
    station->CreateShops();
    EXPECT_EQ(1, next->GetCargo()->GetItemAt(0)->GetCount());
}

// The program's GUI host as far as the load's box needs it: the box's input state on the interface's stack.
class StatesHost final : public GUIHost {
public:
    explicit StatesHost(InterfaceStateStack& states) : m_states(states) {}
    String GetLocalizedString(const String& text) override { return text; }
    String MakeLocalizedPath() override { return String(); }
    void BeginPause() override {}
    void EndPause() override {}
    void PushInterfaceState(int32_t kind) override { m_states.Push(kind); }
    void PopInterfaceStateThrough(int32_t kind) override { m_states.PopThrough(kind); }
    int32_t GetTopInterfaceState() const override { return m_states.GetTopKind(); }
    void PopInterfaceState() override { m_states.Pop(); }

private:
    InterfaceStateStack& m_states;
};

// Without a loading picture the load shows a box under its no-input state. Once the load is done the box,
// its input state and the focus it would give back (to the window that asked for the load, gone by then)
// are gone: the flight's windows take the mouse and the keys as before.
TEST_F(SaveManagerTest, ALoadLeavesTheInterfaceAsItFoundIt) {
    ASSERT_EQ(1, saves->SaveGame(String("slot"), 0));
    files.Write("DATA/GUI/ingamemenu.def", "[FileHeader]\nFileDesc=TextureFile\n[Images]\ncount=0\n");
    files.Write("DATA/GUI/Info.scr", "[Info]\nClass=GUIWindow\nWidth=800\nHeight=600\n");
    InterfaceStateStack& states = gameInterface->GetStateStack();
    StatesHost host(states);
    gui->SetHost(&host);
    states.Push(ISTATE_GUI);
    const int32_t depth = states.GetCount();
    // The window that asked for the load has the focus.
    ASSERT_EQ(1, gui->LoadWindow("DATA\\GUI\\Info.scr", nullptr, "Info", "asking"));
    gui->SetFocusWindow(gui->FindWindow("asking"));
    MouseControl mouse;
    root.Set(&Root::g_MouseControl, &mouse);
    mouse.Init();
    mouse.ApplyWindowMode();
    ASSERT_NE(nullptr, mouse.GetCursor());

    ASSERT_EQ(1, saves->StartLoadGame(String("slot")));
    game->loadRequested = 1;
    game->SwitchState(STATE_LOADGAME);
    EXPECT_EQ(ISTATE_NOINPUT, states.GetTopKind());
    Frame();
    ASSERT_EQ(STATE_LOCATION, game->GetCurrentStateId());
    EXPECT_EQ(depth, states.GetCount());
    EXPECT_EQ(ISTATE_GUI, states.GetTopKind());
    EXPECT_EQ(nullptr, gui->GetFocusWindow());
    EXPECT_TRUE(mouse.GetCursor()->IsVisible()) << "the flight shows the cursor the load hid";
    gui->SetHost(nullptr);
    root.Set(&Root::g_MouseControl, nullptr);
}

TEST_F(SaveManagerTest, ThreeFailedAttemptsReturnToTheMenu) {
    ASSERT_EQ(1, saves->SaveGame(String("slot"), 0));
    std::string broken = File("slot.sav");
    broken.resize(broken.size() - 8);
    Put("slot.sav", broken);
    ASSERT_EQ(1, saves->StartLoadGame(String("slot")));
    testsupport::LogCapture log;
    game->loadRequested = 1;
    game->SwitchState(STATE_LOADGAME);
    for (int attempt = 0; attempt < 2; ++attempt) {
        Frame();
        EXPECT_EQ(STATE_LOADGAME, game->GetCurrentStateId());
        EXPECT_EQ(1, game->loadRequested);
    }
    Frame();
    EXPECT_EQ(STATE_MENU, game->GetCurrentStateId());
    EXPECT_EQ(3, g_LoadAttemptsLeft);
    EXPECT_EQ(broken, File("slot.sav"));
    // The same failure three times is said once.
    size_t said = 0;
    for (const std::string& line : log.Lines())
        said += line.find("SaveManager::FinishLoadGame: ") != std::string::npos;
    EXPECT_EQ(1u, said) << log.Text();
}

// Entering a location starts the game and hands over to the flight, where saving works; the flight leaves
// through the reset state for the menu or for a load that was asked for.
TEST_F(SaveManagerTest, EnteringALocationLeadsToAFlightThatSavesAndLeavesWhenAsked) {
    game->CleanupGameWorld();
    game->SwitchState(STATE_PRESPLASHLOCATION);
    EXPECT_EQ(0, saves->SaveGame(String("entering"), 0)) << "no save while the location loads";
    // The loading screen shows for a few frames and 0.3 seconds before the location loads.
    for (int i = 0; i < 30 && game->GetCurrentStateId() == STATE_PRESPLASHLOCATION; ++i) Frame();
    ASSERT_EQ(STATE_LOCATION, game->GetCurrentStateId());
    ASSERT_NE(nullptr, game->GetGameManager());
    EXPECT_EQ(1, saves->SaveGame(String("flying"), 0));
    Frame();
    EXPECT_EQ(STATE_LOCATION, game->GetCurrentStateId()) << "nothing asked: the flight goes on";

    ASSERT_EQ(1, saves->StartLoadGame(String("flying")));
    game->loadRequested = 1;
    Frame();
    EXPECT_EQ(STATE_RETURNTOMENU, game->GetCurrentStateId());
    Frame();
    EXPECT_EQ(STATE_LOADGAME, game->GetCurrentStateId());
    Frame();
    EXPECT_EQ(STATE_LOCATION, game->GetCurrentStateId());

    game->returnToMenu = 1;
    Frame();
    Frame();
    EXPECT_EQ(STATE_MENU, game->GetCurrentStateId());
    // The flight's world was cleaned up; the menu's game has only the player's team and its group.
    EXPECT_EQ(2u, Dump().size());
}

}  // namespace
