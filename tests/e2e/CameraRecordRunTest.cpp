// The camera key recorder in the running program: with "main.ini" CameraRecord set, each release of the C
// key writes the camera's keys to "CameraRecord.log"; keys recorded along the demo's fly-by, pasted into a
// movie of their own with their times, take the camera along the same path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using e2e::ExpectNoErrors;
using e2e::RunAutomated;

// A new game in the demo location at a twentieth of a second a frame, the hero created, a movie started at
// frame 80 and the C key pressed and released at frames 81, 110 and 139 (each later by the creation's
// frames): 0.05 s, 1.5 s and 2.95 s into it. Runs after the first find the in-flight screen's hint seen.
std::string Recording(const std::string& movie, e2e::ScreenHint hint = e2e::ScreenHint::kNew) {
    std::string script =
        "1 !fixedstep 0.0333333\n1 !seed 7\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "70 !fixedstep 0.05\n80 runscript \"" +
        movie + "\"\n";
    for (int frame : {81, 110, 139})
        script += std::to_string(frame - 1) + " !keydown C\n" + std::to_string(frame) + " !keyup C\n";
    return e2e::WithNewHero(script, e2e::kFirstLocationFrame, hint);
}

// The program again in the folder the first run filled, with other automation lines.
int RunAgain(const testsupport::TempDir& folder, const std::string& script) {
    folder.Write("automation.txt", script);
    return testsupport::RunProgramIn(folder, ORVANE_PROGRAM, {}, {});
}

// The log's lines, each without its CR LF.
std::vector<std::string> Lines(const std::string& log) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(log.substr(at, end - at));
    return lines;
}

struct Key {
    float x = 0, y = 0, z = 0;
    std::string pos;
    std::string orient;
};

// The "Free Camera:" entries (the movie's fixed motion): each a position and an orientation line.
std::vector<Key> Keys(const std::vector<std::string>& lines) {
    std::vector<Key> keys;
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i] != "Free Camera:") continue;
        Key key;
        key.pos = lines[i + 1];
        key.orient = lines[i + 2];
        EXPECT_EQ(3,
                  std::sscanf(key.pos.c_str(), " AddPosKey(Vector3(%f, %f, %f), )", &key.x, &key.y, &key.z))
            << key.pos;
        keys.push_back(key);
    }
    return keys;
}

// " AddPosKey(Vector3(...), )" with the time: "m:AddPosKey(Vector3(...), 1.45) ".
std::string Call(const std::string& line, const char* time) {
    std::string call = "m:" + line.substr(1);
    call.insert(call.size() - 1, time);
    return call + " ";
}

TEST(CameraRecordRunTest, RecordedKeysPlayedAsAMovieFollowTheRecordedPath) {
    testsupport::TempDir folder;
    ASSERT_EQ(0, RunAutomated(folder, Recording("DemoFlyby()")));
    ExpectNoErrors(testsupport::UnstampedLines(folder.Read("LOGfile.txt")));
    // Without the flag there is no recorder.
    EXPECT_FALSE(folder.Exists("CameraRecord.log"));

    std::string ini = folder.Read("main.ini");
    const size_t flag = ini.find("CameraRecord=0");
    ASSERT_NE(std::string::npos, flag);
    ini[flag + 13] = '1';
    folder.Write("main.ini", ini);
    ASSERT_EQ(0, RunAgain(folder, Recording("DemoFlyby()", e2e::ScreenHint::kSeen)));
    const std::string recorded = folder.Read("CameraRecord.log");
    std::vector<std::string> lines = Lines(recorded);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(0u, lines.front().find("CameraRecord started: ")) << lines.front();
    // The stop line begins with an LF of its own.
    EXPECT_EQ(1u, lines.back().find("CameraRecord stopped: ")) << lines.back();
    const std::vector<Key> path = Keys(lines);
    ASSERT_EQ(3u, path.size()) << recorded;
    EXPECT_GT(path[2].z - path[0].z, 40.0f) << "the fly-by moved the camera on";

    // The recorded keys at the times they were taken, as a free camera movie of their own.
    const char* times[] = {"0.05", "1.5", "2.95"};
    std::string movie = "m = CreateMovie(_FREECAM) m:InitMovie(1, 0) m:SetLength(3) ";
    for (size_t i = 0; i < path.size(); ++i)
        movie += Call(path[i].pos, times[i]) + Call(path[i].orient, times[i]);
    movie += "m:Play()";
    ASSERT_EQ(0, RunAgain(folder, Recording(movie, e2e::ScreenHint::kSeen)));
    ExpectNoErrors(testsupport::UnstampedLines(folder.Read("LOGfile.txt")));
    const std::string replay = folder.Read("CameraRecord.log");
    lines = Lines(replay);
    EXPECT_EQ(replay.rfind("CameraRecord started: "), replay.find("CameraRecord started: "))
        << "each run starts the log anew";
    const std::vector<Key> replayed = Keys(lines);
    ASSERT_EQ(3u, replayed.size());
    for (size_t i = 0; i < path.size(); ++i) {
        SCOPED_TRACE(i);
        const float distance =
            std::hypot(replayed[i].x - path[i].x, replayed[i].y - path[i].y, replayed[i].z - path[i].z);
        EXPECT_LT(distance, 1.0f) << path[i].pos << " / " << replayed[i].pos;
    }
}

}  // namespace
