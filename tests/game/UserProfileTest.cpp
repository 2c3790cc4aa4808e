/*
 * Checks how player profiles are created, saved, loaded, found, made current and deleted, against
 * a test file tree and a Root that holds a console and the main settings. A test usually writes
 * files under Profiles/, then either loads one UserProfile directly or lets a UserProfileManager
 * read the folders with Init. It then compares fields, return values, saved text and captured log
 * lines. The folder name identifies a profile, while the user name is a value inside its
 * profile.info. Root must hold the console and settings before a profile loads, so the fixture
 * sets them first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/Console.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/ScreenLog.h"
#include "game/persist/ProfileFrameRate.h"
#include "game/persist/UserProfile.h"
#include "game/persist/UserProfileManager.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"

namespace {

class ProfileTest : public ::testing::Test {
protected:
    // The WriteFiles hook runs before Mount, so a fixture that overrides it has its files in place
    // when the tree is mounted.
    void SetUp() override {
        WriteFiles();
        ASSERT_EQ(1, files.Mount());
        // Root is given the addresses of fixture members, so TearDown ends it while they still
        // exist.
        root.Set(&Root::g_Console, &console);
        root.Set(&Root::g_MainINI, &settings);
    }
    void TearDown() override {
        // The sources are set on the class and not on an object, so without this reset the lambdas
        // of one test would still be installed in the next.
        ProfileFrameRate::SetSources(nullptr, nullptr);
        root.End();
    }
    virtual void WriteFiles() {}

    testsupport::TestFileSystem files;
    testsupport::TestRoot root;
    Console console;
    MainINI settings;
};

TEST_F(ProfileTest, ANewProfileRoundTripsThroughProfileInfo) {
    UserProfileManager profiles;
    UserProfile* created = profiles.CreateProfile("Ann");
    ASSERT_NE(nullptr, created);
    // These are the defaults of a new profile. A profile read from a file takes its flags from
    // there instead, where a missing key reads as 0.
    EXPECT_EQ(1, created->startAllShips);
    EXPECT_EQ(0, created->enableAllRockets);
    EXPECT_EQ(1, created->enemy_detected_pause);
    EXPECT_EQ(0, created->enemy_destroyed_pause);
    created->userName = "Ann the Pilot";
    created->enableAllRockets = 1;
    created->AddShownHint("#HINT_B");
    // Added second but expected as HINT0 below: hints are written in sorted order, not in the
    // order they were added.
    created->AddShownHint("#HINT_A");
    EXPECT_EQ(1, created->WasHintShown("#HINT_A"));
    EXPECT_EQ(0, created->WasHintShown("#HINT_C"));
    ASSERT_EQ(1, created->SaveInfo());
    // The whole file is compared byte for byte, so a change of key order, section order or CRLF
    // line ends fails here.
    EXPECT_EQ(
        "[PROFILE]\r\nUSER_NAME=Ann the Pilot\r\nNO_HINTS=0\r\nSTARTALLSHIPS=1\r\nENABLEALLROCKETS=1\r\n"
        "SHOWHEALTHBARS=1\r\nAUTOSAVEON=1\r\nSAVESELECTIONCAMERATYPE=0\r\nSETICONSQZSTYLE=0\r\nCONFIRMUNDOCK="
        "1\r\n"
        "[SHOWED_HINTS]\r\nHINT0=#HINT_A\r\nHINT1=#HINT_B\r\n"
        "[PAUSE_SETTINGS]\r\nENEMY_DETECTED_PAUSE=1\r\nENEMY_DESTROYED_PAUSE=0\r\nSHIP_ARMOR_50_PROCENT_"
        "PAUSE=1\r\n"
        "MOTHERSHIP_ARMOR_20_PROCENT_PAUSE=1\r\nPLAYER_SHIP_DESTROYED_PAUSE=1\r\n",
        files.Read("Profiles/Ann/profile.info"));

    // A second manager has to read the profile from disk, so the checks below cannot pass on the
    // object still in memory.
    UserProfileManager again;
    ASSERT_EQ(1, again.Init());
    // The lookup goes by folder name without regard to case. The user name is now "Ann the Pilot"
    // and would not match "ann".
    UserProfile* loaded = again.FindProfile("ann");
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ("Ann the Pilot", std::string(loaded->userName.Text()));
    EXPECT_EQ(1, loaded->enableAllRockets);
    EXPECT_EQ(1, loaded->WasHintShown("#HINT_B"));
    // This field has no key in the saved text above, yet it is set after loading.
    EXPECT_EQ(1, loaded->pauseMaster);
    EXPECT_EQ("Profiles\\Ann\\Save\\", std::string(loaded->GetSaveFolder().Text()));
}

TEST_F(ProfileTest, FlagsReadAsTheINIFlagsDo) {
    // Section and key names are written here in another case than SaveInfo uses, and must still be
    // found. Of the values, T, 10 and true read as 1, while yes reads as 0.
    files.Write("Profiles/Bo/profile.info",
                "[profile]\nautosaveOn=T\nshowHealthBars=yes\nconfirmUnDock=10\n[pause_settings]\n"
                "enemy_detected_pause=true\n");
    UserProfile profile;
    ASSERT_EQ(1, profile.Load("Bo", 0));
    EXPECT_EQ(1, profile.autosaveOn);
    EXPECT_EQ(0, profile.showHealthBars);
    EXPECT_EQ(1, profile.confirmUnDock);
    EXPECT_EQ(1, profile.enemy_detected_pause);
    EXPECT_EQ(0, profile.startAllShips);  // missing keys read as clear
    // The file has no USER_NAME, so the folder name takes its place.
    EXPECT_EQ("Bo", std::string(profile.userName.Text()));
}

TEST_F(ProfileTest, OnlyTheFirst256HintsAreReadBack) {
    UserProfile profile;
    // With 1 as the second argument a folder that does not exist is created; with 0 the same call
    // fails, as "Nobody" shows further down.
    ASSERT_EQ(1, profile.Load("Many", 1));
    for (int i = 0; i < 300; ++i) {
        char hint[16];
        // The three digits make sorted order equal to numeric order, so HINT299 is #H299 and the
        // first 256 hints are #H000 to #H255.
        snprintf(hint, sizeof hint, "#H%03d", i);
        profile.AddShownHint(hint);
    }
    ASSERT_EQ(1, profile.SaveInfo());
    // Saving is not cut at 256: the last of the 300 hints is in the file, and the limit applies
    // when it is read.
    EXPECT_NE(std::string::npos, files.Read("Profiles/Many/profile.info").find("HINT299=#H299"));
    UserProfile loaded;
    ASSERT_EQ(1, loaded.Load("Many", 0));
    EXPECT_EQ(256, loaded.GetShownHintCount());
    EXPECT_EQ(1, loaded.WasHintShown("#H255"));
    EXPECT_EQ(0, loaded.WasHintShown("#H256"));
}

TEST_F(ProfileTest, AFolderWithoutProfileInfoIsRepaired) {
    files.Write("Profiles/Cy/readme.txt", "no info here");
    UserProfile profile;
    ASSERT_EQ(1, profile.Load("Cy", 0));
    // A repaired folder does not get the defaults of a new profile: startAllShips is 0 here but 1
    // after CreateProfile.
    EXPECT_EQ(0, profile.startAllShips);
    // Load itself wrote the missing file, with the folder name as the user name.
    EXPECT_NE(std::string::npos, files.Read("Profiles/Cy/profile.info").find("USER_NAME=Cy\r\n"));
    UserProfile missing;
    EXPECT_EQ(0, missing.Load("Nobody", 0));
    // An empty name fails even when creating is allowed.
    EXPECT_EQ(0, missing.Load("", 1));
}

TEST_F(ProfileTest, AnUnreadableProfileInfoIsLoggedByName) {
    files.Write("Profiles/Cy/profile.info", "\x1f\x8b\x08 garbage\n");
    testsupport::LogCapture log;
    UserProfile profile;
    // Unreadable content does not make the load fail. The profile falls back to its folder name,
    // and the log gives the path of the file.
    ASSERT_EQ(1, profile.Load("Cy", 0));
    EXPECT_STREQ("Cy", profile.userName.Text());
    EXPECT_NE(std::string::npos,
              log.Text().find("UserProfile: Profiles\\Cy\\profile.info has no [PROFILE] section"))
        << log.Text();
}

TEST_F(ProfileTest, ProfileNamesMustBePlainFileNames) {
    UserProfileManager profiles;
    // Too long for the profile's files: "<name>.cfg.~tmp" must fit a file name.
    const std::string tooLong(kMaxProfileNameLength + 1, 'n');
    testsupport::LogCapture log;
    for (const char* name :
         {".", "..", "a\\b", "a/b", "c:", "x\"y", "semi;colon", "tab\there", "../up", tooLong.c_str()}) {
        EXPECT_EQ(nullptr, profiles.CreateProfile(name)) << name;
        EXPECT_FALSE(IsValidProfileName(name)) << name;
        // At most the first 100 characters of a name are looked for, which can only shorten the
        // overlong one.
        EXPECT_NE(std::string::npos,
                  log.Text().find("UserProfileManager::CreateProfile(): refused profile name '" +
                                  std::string(name).substr(0, 100)))
            << name;
    }
    EXPECT_EQ(0, profiles.GetProfileCount());
    // "../up" would have led out of Profiles to a folder beside it, so that folder must not exist.
    EXPECT_FALSE(files.Exists("up"));
    EXPECT_TRUE(IsValidProfileName("Pilot 1"));
    // Exactly kMaxProfileNameLength characters are accepted and one more is refused, which pins
    // the limit from both sides.
    const std::string longest(kMaxProfileNameLength, 'n');
    ASSERT_NE(nullptr, profiles.CreateProfile(longest.c_str()));
    EXPECT_TRUE(files.Exists("Profiles/" + longest + "/profile.info"));
}

TEST_F(ProfileTest, AnUnfinishedSaveIsRemovedWhenTheProfilesLoad) {
    files.Write("Profiles/Gil/profile.info", "[PROFILE]\r\n");
    files.Write("Profiles/Gil/Save/done.sav", "finished");
    files.Write("Profiles/Gil/Save/killed.sav.~tmp", "half");
    // The mark counts only at the end of a file name; here it stands in the middle, so the file
    // stays.
    files.Write("Profiles/Gil/Save/notes.~tmp.txt", "not a leftover");
    testsupport::LogCapture log;
    UserProfileManager profiles;
    ASSERT_EQ(1, profiles.Init());
    EXPECT_FALSE(files.Exists("Profiles/Gil/Save/killed.sav.~tmp"));
    EXPECT_TRUE(files.Exists("Profiles/Gil/Save/done.sav"));
    EXPECT_TRUE(files.Exists("Profiles/Gil/Save/notes.~tmp.txt"));
    // The whole log is compared without its time stamps, so the removal must be reported once and
    // nothing else logged.
    EXPECT_EQ(
        (std::vector<std::string>{
            "(INFO) UserProfileManager: removed the unfinished save Profiles\\Gil\\Save\\killed.sav.~tmp"}),
        testsupport::UnstampedLines(log.Text()));
}

TEST_F(ProfileTest, FindIgnoresCaseAlsoForCyrillicNames) {
    UserProfileManager profiles;
    // Two Cyrillic letters, upper and lower case, in code page 1251.
    ASSERT_NE(nullptr, profiles.CreateProfile("\xC0\xC1"));
    // In this code page the lower case letters lie 0x20 above the upper case ones: C0 C1 becomes
    // E0 E1.
    EXPECT_NE(nullptr, profiles.FindProfile("\xE0\xE1"));
    // Creating a name that differs only in case returns the existing profile, so the count below
    // stays at 1.
    EXPECT_EQ(profiles.CreateProfile("\xE0\xC1"), profiles.FindProfile("\xC0\xC1"));
    EXPECT_EQ(1, profiles.GetProfileCount());
    EXPECT_EQ(nullptr, profiles.FindProfile(""));
    EXPECT_EQ(nullptr, profiles.FindProfile(nullptr));
}

TEST_F(ProfileTest, CreatingAnExistingFolderLoadsIt) {
    files.Write("Profiles/Dee/profile.info", "[PROFILE]\r\nUSER_NAME=Dee Old\r\nSTARTALLSHIPS=0\r\n");
    UserProfileManager profiles;
    UserProfile* profile = profiles.CreateProfile("Dee");
    ASSERT_NE(nullptr, profile);
    EXPECT_EQ("Dee Old", std::string(profile->userName.Text()));
    // A new profile would have 1 here, so the 0 shows that the file was read and not replaced by
    // defaults.
    EXPECT_EQ(0, profile->startAllShips);
}

TEST_F(ProfileTest, SettingTheCurrentProfileRunsItsScript) {
    files.Write("Profiles/Eve/profile.info", "[PROFILE]\r\n");
    // The script bears the name of its folder. The console variable it sets is the proof that it
    // ran.
    files.Write("Profiles/Eve/Eve.cfg", "profile_value \"7\"\r\n");
    UserProfileManager profiles;
    ASSERT_EQ(1, profiles.Init());
    EXPECT_NE(nullptr, profiles.SetCurrentProfile("EVE"));
    EXPECT_EQ(7, console.GetVariable("profile_value").values.GetAt(0)->GetInt());
    // The name comes back as the folder spells it, not as the caller typed it.
    EXPECT_STREQ("Eve", profiles.CurrentProfileName());
    root.Make(&Root::g_ScreenLog);  // where the player hears of it
    testsupport::LogCapture log;
    EXPECT_EQ(nullptr, profiles.SetCurrentProfile("nobody"));
    // A failed change does not keep the former profile: Eve is no longer current after the unknown
    // name.
    EXPECT_EQ(nullptr, profiles.GetCurrentProfile());
    EXPECT_EQ(nullptr, profiles.CurrentProfileName());
    // Nothing can be saved without a profile: the player hears why.
    EXPECT_EQ(nullptr, profiles.SetCurrentProfile("a/b"));
    EXPECT_EQ((std::vector<std::string>{
                  "(ERROR) UserProfileManager::SetCurrentProfile(): no profile 'nobody'",
                  "(ERROR) UserProfileManager::SetCurrentProfile(): refused profile name 'a/b'"}),
              testsupport::UnstampedLines(log.Text()));
}

TEST_F(ProfileTest, DeletingRemovesOnlyThatFolderAndNeverFollowsLinks) {
    files.Write("Profiles/Fay/profile.info", "[PROFILE]\r\n");
    files.Write("Profiles/Fay/Save/one.sav", "save");
    files.Write("Outside/keep.txt", "keep");
    UserProfileManager profiles;
    ASSERT_EQ(1, profiles.Init());
    // The link lies inside the profile folder and leads to a folder outside it. Deleting has to
    // remove the link itself and leave keep.txt alone.
    ASSERT_EQ(
        0, symlink(files.Folder().File("Outside").c_str(), files.Folder().File("Profiles/Fay/link").c_str()));
    profiles.SetCurrentProfile("Fay");
    EXPECT_EQ(1, profiles.DeleteProfile("fay"));
    // Deleting the current profile also leaves the manager without a current one.
    EXPECT_EQ(nullptr, profiles.GetCurrentProfile());
    EXPECT_FALSE(files.Exists("Profiles/Fay"));
    EXPECT_EQ("keep", files.Read("Outside/keep.txt"));
    EXPECT_EQ(0, profiles.DeleteProfile("fay"));
}

TEST_F(ProfileTest, BadFoldersAreLoggedAndSkipped) {
    files.Write("Profiles/Good/profile.info", "[PROFILE]\r\nUSER_NAME=Good\r\n");
    files.Write("Profiles/semi;colon/profile.info", "[PROFILE]\r\n");
    files.Write("Outside/profile.info", "[PROFILE]\r\n");
    // The link leads to a folder with a valid profile.info, so following it would raise the count
    // below to 2.
    ASSERT_EQ(
        0, symlink(files.Folder().File("Outside").c_str(), files.Folder().File("Profiles/Linked").c_str()));
    testsupport::LogCapture log;
    UserProfileManager profiles;
    // Init still reports success when some folders cannot be loaded.
    EXPECT_EQ(1, profiles.Init());
    ASSERT_EQ(1, profiles.GetProfileCount());
    EXPECT_STREQ("Good", profiles.GetProfile(0)->GetName().Text());
    EXPECT_NE(std::string::npos, log.Text().find("cannot load profile: 'semi;colon'")) << log.Text();
}

TEST_F(ProfileTest, AFastMachineGetsAntiAliasingOnItsFirstProfile) {
    struct Case {
        float fps;
        int expected;  // 0: nothing ran
    } cases[] = {{301.0f, 4}, {300.0f, 2}, {201.0f, 2}, {200.0f, 0}};
    for (const Case& c : cases) {
        // The lambdas below capture nothing, so what they read and count has to be static, and is
        // set anew for each case.
        static float s_fps;
        static int s_resets;
        s_fps = c.fps;
        s_resets = 0;
        ProfileFrameRate::SetSources([] { return s_fps; }, [] { ++s_resets; });
        // A new console for each case, so a value set by an earlier case cannot pass for this
        // one's.
        Console fresh;
        root.Set(&Root::g_Console, &fresh);
        UserProfile profile;
        // Two cases expect 2, so the rate is added to keep the folders apart: Fast2300 and
        // Fast2201. Each load thus creates a new profile.
        const std::string name =
            "Fast" + std::to_string(c.expected) + std::to_string(static_cast<int>(c.fps));
        ASSERT_EQ(1, profile.Load(name.c_str(), 1));
        if (c.expected) {
            EXPECT_EQ(c.expected, fresh.GetVariable("fsaa").values.GetAt(0)->GetInt()) << c.fps;
            EXPECT_EQ(c.expected, fresh.GetVariable("texture_anisotropy").values.GetAt(0)->GetInt()) << c.fps;
            EXPECT_EQ(1, s_resets);
        } else {
            EXPECT_EQ(nullptr, fresh.GetVariable("fsaa").values.GetAt(0)) << c.fps;
            EXPECT_EQ(0, s_resets);
        }
        // The console of this case ends with the loop body, so Root gets the fixture's one back
        // first.
        root.Set(&Root::g_Console, &console);
    }
    // Anti-aliasing set in the main settings: no probe.
    settings.FSAA = 2;
    static int s_calls;
    s_calls = 0;
    // The comma operator counts the call and then yields 1000. That rate would be enough for 4, so
    // only the main setting can hold the probe back.
    ProfileFrameRate::SetSources([] { return ++s_calls, 1000.0f; }, nullptr);
    UserProfile profile;
    ASSERT_EQ(1, profile.Load("Set", 1));
    EXPECT_EQ(0, s_calls);
}

}  // namespace
