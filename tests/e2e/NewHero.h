#pragma once
// A new game waits in its first location until the player has created the hero: the character selection,
// then the hero's first level-up. The runs that start a new game write their lines as the game goes on
// afterwards and let WithNewHero put the player's clicks in.
#include <cstdlib>
#include <sstream>
#include <string>

namespace e2e {

// The frames the hero's creation takes.
inline constexpr long kHeroFrames = 23;
// The frame the first location is entered when the new game's movie is skipped at frame 60.
inline constexpr long kFirstLocationFrame = 71;

// The clicks that create the hero when the location was entered at that frame: OK to the character
// selection's hint and to its note, Next, OK to the question, OK to the level-up's hint, Next.
inline std::string CreateHero(long entered) {
    static const char* const kClicks[] = {"400 277", "375 346", "735 565", "359 345", "400 277", "734 565"};
    std::string lines;
    long frame = entered + 6;
    for (const char* click : kClicks) {
        lines += std::to_string(frame) + " !click " + click + "\n";
        frame += 3;
    }
    return lines;
}

// The script with the hero's creation put in: every line after the frame the location was entered runs
// kHeroFrames later, the creation's clicks in between.
inline std::string WithNewHero(const std::string& script, long entered = kFirstLocationFrame) {
    std::istringstream in(script);
    std::string shifted;
    for (std::string line; std::getline(in, line);) {
        char* end = nullptr;
        const long frame = std::strtol(line.c_str(), &end, 10);
        if (end != line.c_str() && frame > entered)
            line = std::to_string(frame + kHeroFrames) + std::string(end);
        shifted += line + "\n";
    }
    return shifted + CreateHero(entered);
}

}  // namespace e2e
