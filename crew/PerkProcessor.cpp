/*
 * Turns a pilot's stored skill values into the skills in effect. The native way multiplies
 * piloting and gunnery by a factor summed from the active perks; the script way sends the pilot's
 * id and the raw value to a function and takes its answer as the final skill, with no factor on
 * top. No result is kept between calls, so a native skill follows the perks and the flight of the
 * moment.
 */
#include "crew/PerkProcessor.h"

#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"
#include "world/ScriptParam.h"

namespace {

// The factor of a skill line: its five perks in order, then the bonuses every line shares.
float LineFactor(GamePilot& pilot, const char* const (&line)[5]) {
    static const float kSteps[5] = {0.0f, 0.2f, 0.2f, 0.25f, 0.3f};
    // The first perk sets the base and the others add to it independently, so the loop starts at
    // 1. Perks 1, 2 and 3 with "Elite" give 1.0 + 0.2 + 0.2 + 0.35 = 1.75, which turns a value of
    // 60 into 105; perk 5 alone gives 0.8 + 0.3 = 1.1.
    float factor = pilot.HasActivePerk(line[0]) ? 1.0f : 0.8f;
    for (int i = 1; i < 5; ++i)
        if (pilot.HasActivePerk(line[i])) factor += kSteps[i];
    if (pilot.HasActivePerk("Elite")) factor += 0.35f;
    if (pilot.HasActivePerk("Lone_Wolf")) {
        if (ShipFlight* flight = pilot.GetFlight()) {
            // Dead members have to go first, or they would count as company and hold the bonus
            // back. Asking for a skill can therefore change the flight.
            flight->PurgeDeadMembers();
            if (flight->GetMemberCount() == 1) factor += 0.2f;
        }
    }
    return factor;
}

// The script function's answer for the pilot and its value; 0 when it is missing or fails.
float CallSkillFunction(const char* function, GamePilot& pilot, int32_t value) {
    ScriptParam call(1, function, 2);
    call.PushObject(ScriptParam::kPilotClass, pilot.GetObjectUniqID());
    call.PushNumber(static_cast<float>(value));
    call.Execute();
    return call.GetNumber(1);
}

}  // namespace

float NativePerkProcessor::GetPiloting(GamePilot& pilot) {
    static const char* const kLine[5] = {"Piloting_1", "Piloting_2", "Piloting_3", "Piloting_4",
                                         "Piloting_5"};
    return LineFactor(pilot, kLine) * static_cast<float>(pilot.piloting.Get());
}

float NativePerkProcessor::GetGunnery(GamePilot& pilot) {
    static const char* const kLine[5] = {"Gunnery_1", "Gunnery_2", "Gunnery_3", "Gunnery_4", "Gunnery_5"};
    return LineFactor(pilot, kLine) * static_cast<float>(pilot.guns.Get());
}

float NativePerkProcessor::GetRockets(GamePilot& pilot) {
    return static_cast<float>(pilot.rockets.Get());
}

float NativePerkProcessor::GetElectronicWarfare(GamePilot& pilot) {
    return static_cast<float>(pilot.electronic_warfare.Get());
}

float LUAPerkProcessor::GetPiloting(GamePilot& pilot) {
    return CallSkillFunction("CalculatePiloting", pilot, pilot.piloting.Get());
}

float LUAPerkProcessor::GetGunnery(GamePilot& pilot) {
    return CallSkillFunction("CalculateGunsSkill", pilot, pilot.guns.Get());
}

float LUAPerkProcessor::GetRockets(GamePilot& pilot) {
    return CallSkillFunction("CalculateRocketsSkill", pilot, pilot.rockets.Get());
}

float LUAPerkProcessor::GetElectronicWarfare(GamePilot& pilot) {
    return CallSkillFunction("CalculateElectronicWarfareSkill", pilot, pilot.electronic_warfare.Get());
}
