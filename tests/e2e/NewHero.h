#pragma once
// A new game waits in its first location until the player has created the hero: the character selection,
// then the hero's first level-up; then the in-flight screen offers its hint, once for the profile. The runs
// that start a new game write their lines as the game goes on afterwards and let WithNewHero put the player's
// clicks in.
#include <cstdlib>
#include <sstream>
#include <string>

namespace e2e {

// The frames the hero's creation takes, the in-flight screen's hint closed after it (or the same frames
// running on when the profile has shown that hint before).
inline constexpr long kHeroFrames = 32;
// The frame the first location is entered when the new game's movie is skipped at frame 60.
inline constexpr long kFirstLocationFrame = 71;

// Whether the in-flight screen's hint still waits to be shown to the run's profile.
enum class ScreenHint { kNew, kSeen };

// The clicks that create the hero when the location was entered at that frame: OK to the character
// selection's note, which stands over its hint, and to the hint, Next, OK to the question, OK to the
// level-up's hint, Next; then OK to the in-flight screen's hint, whose button stands where the hint's text
// ends, late enough that the two clicks are no double click (which would focus the camera on whatever lies
// under the button). On a screen larger than 800 x 600 the windows stand in its middle: (dx, dy) from where
// they stand on 800 x 600.
inline std::string CreateHero(long entered, ScreenHint hint = ScreenHint::kNew, int dx = 0, int dy = 0) {
    static const int kClicks[][2] = {{375, 346}, {400, 277}, {735, 565}, {359, 345}, {400, 277}, {734, 565}};
    std::string lines;
    long frame = entered + 6;
    for (const auto& click : kClicks) {
        lines += std::to_string(frame) + " !click " + std::to_string(click[0] + dx) + " " +
                 std::to_string(click[1] + dy) + "\n";
        frame += 3;
    }
    if (hint == ScreenHint::kSeen) return lines;
    const std::string ok = std::to_string(entered + kHeroFrames - 2);
    return lines + ok + " !pointcontrol pButtonOk\n" + ok + " !click here\n";
}

// The script with the hero's creation put in: every line after the frame the location was entered runs
// kHeroFrames later, the creation's clicks in between.
inline std::string WithNewHero(const std::string& script, long entered = kFirstLocationFrame,
                               ScreenHint hint = ScreenHint::kNew, int dx = 0, int dy = 0) {
    std::istringstream in(script);
    std::string shifted;
    for (std::string line; std::getline(in, line);) {
        char* end = nullptr;
        const long frame = std::strtol(line.c_str(), &end, 10);
        if (end != line.c_str() && frame > entered)
            line = std::to_string(frame + kHeroFrames) + std::string(end);
        shifted += line + "\n";
    }
    return shifted + CreateHero(entered, hint, dx, dy);
}

}  // namespace e2e
