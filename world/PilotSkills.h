#pragma once
// What ships, guns, turrets and rockets ask of the pilot who flies them: the four skills, the modifiers that
// the pilot's perks and special effects apply to ship and weapon values, whether a perk of the pilot counts,
// the two yes/no tests the AI asks, and the flight the pilot flies in. The pilots (crew) implement it; the
// objects of this and the module library reach a ship's pilot with PilotSkills::Of(ship.GetPilot()).
//
// Main thread only.
#include <cstdint>

class FlightLink;
class GameObject;

class PilotSkills {
public:
    // The object as a pilot; null for null or an object that is not one.
    static PilotSkills* Of(GameObject* pilot);
    // Whether the skills and perk effects are worked out by script functions rather than the built-in perk
    // tables ("useLUAPerkProcessor" of the AI parameters, as the pilot database read it); 0 until set.
    static int32_t UsesScriptPerks();
    static void SetUsesScriptPerks(int32_t on);
    // Calls the global script function with the pilot (a Pilot script object) and the numbers, and reads
    // outCount numbers into out; 1 when the call ran. A missing or failing function leaves out as it was
    // (callers put the unchanged values there), so a script without it changes nothing.
    static int32_t CallScript(const char* function, GameObject& pilot, const float* in, int32_t inCount,
                              float* out, int32_t outCount);
    // 1 when the object is a pilot holding the perk of the name, active.
    static int32_t HasPerk(GameObject* pilot, const char* name);

    // The skills: the pilot database's perk processor, then the special effects.
    virtual float GetPiloting() = 0;
    virtual float GetGunnery() = 0;
    virtual float GetRockets() = 0;
    virtual float GetElectronicWarfare() = 0;

    // The value modified by the pilot's active special effects (unchanged without them).
    virtual float ModifyGunnery(float x) = 0;
    virtual float ModifyDamage(float x) = 0;
    virtual float ModifySpeed(float x) = 0;
    virtual float ModifySteeringPower(float x) = 0;
    virtual float ModifyReloadTime(float x) = 0;
    virtual float ModifyFireRate(float x) = 0;
    virtual float ModifyAntiJammer(float x) = 0;
    virtual float ModifyRocketDamage(float x) = 0;

    // 1 when the pilot holds the perk of the name and it is active.
    virtual int32_t HasActivePerk(const char* name) = 0;
    virtual int32_t IsJinxedOrHacked() const = 0;
    virtual int32_t IsFearless() = 0;
    // The pilot's live flight; null when it has none.
    virtual FlightLink* GetFlightLink() { return nullptr; }

protected:
    ~PilotSkills() = default;
};
