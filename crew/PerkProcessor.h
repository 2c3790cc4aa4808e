#pragma once
// The computation of a pilot's four skills from its skill values and perks. The pilot database owns one,
// chosen once when it is made: NativePerkProcessor applies the built-in perk bonuses, LUAPerkProcessor hands
// each skill to a script function ("CalculatePiloting", "CalculateGunsSkill", "CalculateRocketsSkill",
// "CalculateElectronicWarfareSkill", called with the pilot and its value; a missing or failing one gives 0).
// Main thread only.
class GamePilot;

class PerkProcessor {
public:
    virtual ~PerkProcessor() = default;
    virtual float GetPiloting(GamePilot& pilot) = 0;
    virtual float GetGunnery(GamePilot& pilot) = 0;
    virtual float GetRockets(GamePilot& pilot) = 0;
    virtual float GetElectronicWarfare(GamePilot& pilot) = 0;
};

// Piloting and gunnery: 0.8 times the value, 1.0 with the first perk of the line ("Piloting_1",
// "Gunnery_1"), plus 0.2, 0.2, 0.25 and 0.3 for the perks 2 to 5 of the line, 0.35 for "Elite" and 0.2 for
// "Lone_Wolf" when the pilot's flight has one member left; only active perks count. Rockets and electronic
// warfare are the values as they are.
class NativePerkProcessor final : public PerkProcessor {
public:
    float GetPiloting(GamePilot& pilot) override;
    float GetGunnery(GamePilot& pilot) override;
    float GetRockets(GamePilot& pilot) override;
    float GetElectronicWarfare(GamePilot& pilot) override;
};

class LUAPerkProcessor final : public PerkProcessor {
public:
    float GetPiloting(GamePilot& pilot) override;
    float GetGunnery(GamePilot& pilot) override;
    float GetRockets(GamePilot& pilot) override;
    float GetElectronicWarfare(GamePilot& pilot) override;
};
