#pragma once
// Every kind of action a pilot can use, and what each does.
//
// Used without a target, lasting a while: each use puts an effect with the action's values on the user
// (Finesse, Boost, SnakeAttack, Burst, MissleSalvo, WeakSpot, CoupDeGrace) or on the user's group (Lucky,
// Inspire) for the recharge time; SnipeOut arms the guns of the user's ship for one stronger shot each. Used
// on a target ship: Depolarization and Polarization empty or fill the target's energy inside an ellipsoid;
// Jinxed and HackShip put an effect on the target's pilot that stops its AI from steering (HackShip also
// holds the target's energy at 0 and gives its pilot the perk "Disabled"); HackBerserk turns a flight led by
// a pilot with the perk "AI" into an ally of the player's group. Calls for help (no target): a free point
// near the user's ship goes to the script function the element names.
//
// Saved forms after the common ones: a lasting kind writes its duration (SnipeOut has none) and its values; a
// kind used on a target its aura duration, then its duration (Jinxed, HackShip) and its effect name; a summon
// its duration and its function name. Effects add their values (HackShip: the target ship's UniqID).
//
// Main thread only.
#include <array>
#include <cstdint>

#include "core/Vec3.h"
#include "crew/actions/Action.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"

template <int32_t ClassID, int32_t Type, int N>
class BonusImplementation : public BaseSpecialImplementation {
public:
    static constexpr int32_t kClassID = ClassID;
    using Values = std::array<float, N>;

    BonusImplementation() = default;
    BonusImplementation(float duration, const Values& values)
        : BaseSpecialImplementation(duration), m_values(values) {}

    const int32_t* GetClassID() const override { return &ClassIdStorage<ClassID>::value; }
    int32_t GetType() const override { return Type; }
    float GetValue(int32_t i) const override {
        return i >= 0 && i < N ? m_values[static_cast<size_t>(i)] : 0.0f;
    }
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

protected:
    Values m_values{};
};

// Gunnery and gun damage of the user, in percent.
class FinesseImplementation : public BonusImplementation<190, 2, 2> {
public:
    using BonusImplementation::BonusImplementation;
    // Damage x (1 + damageIncrease x 0.01) while it lasts.
    float Modify(float damage) override;
};

// A hit on a ship of the group is cancelled with the probability effectiveness.
class LuckyImplementation : public BonusImplementation<192, 1, 1> {
public:
    using BonusImplementation::BonusImplementation;
    // 0 when effectiveness > rand() / 32767 while it lasts; else the damage.
    float Modify(float damage) override;
};

using InspireImplementation = BonusImplementation<191, 3, 0>;
using BoostImplementation = BonusImplementation<187, 4, 1>;
using SnakeAttackImplementation = BonusImplementation<194, 6, 3>;
using BurstImplementation = BonusImplementation<188, 7, 1>;
using MissleSalvoImplementation = BonusImplementation<193, 8, 2>;
using WeakSpotImplementation = BonusImplementation<195, 9, 2>;
using CoupDeGraceImplementation = BonusImplementation<189, 10, 1>;
using JinxedImplementation = BonusImplementation<196, 13, 0>;

// Holds its target's energy at 0 while it lasts; its pilot carries "Disabled" and the ship shows the
// effect's engine glow until the effect is destroyed.
class HackShipImplementation : public BaseSpecialImplementation {
public:
    static constexpr int32_t kClassID = 197;

    HackShipImplementation() = default;
    HackShipImplementation(ShipCarcass* target, float duration, const String& engineFX);
    // Takes "Disabled" from the target's pilot and gives the ship its own engine effects back.
    ~HackShipImplementation() override;

    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int32_t GetType() const override { return 15; }
    void Update(float dt) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    ShipCarcass* GetTarget() const;

private:
    GamePointer m_target;
};

// Where a kind's use goes.
enum class BonusHolder { kUser, kGroup, kGroupWithAura, kGuns };

// What every kind answers alike from its constants: its class id, a copy of itself, its type, its name
// (Self::kName) and its specialization.
template <class Self, int32_t ClassID, int32_t Type, int32_t Specialization, class Base>
class KindIdentity : public Base {
public:
    static constexpr int32_t kClassID = ClassID;

    const int32_t* GetClassID() const override { return &ClassIdStorage<ClassID>::value; }
    BaseSpecialAction* Clone() const override { return new Self(static_cast<const Self&>(*this)); }
    int32_t GetType() const override { return Type; }
    String GetTypeName() const override { return String(Self::kName); }
    int32_t GetSpecialization() const override { return Specialization; }
};

template <class Kind>
class BonusAction : public KindIdentity<BonusAction<Kind>, Kind::kClassID, Kind::kType, Kind::kSpecialization,
                                        SimpleSpecialAction> {
public:
    static constexpr const char* kName = Kind::kName;
    static constexpr size_t kValueCount = Kind::kValues.size();

    int32_t InitParams(XML::XMLElement* element) override;
    int32_t Use() override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    float GetDuration() const { return m_duration; }
    float GetValue(size_t i) const { return m_values[i]; }

private:
    static constexpr bool kTimed = Kind::kHolder != BonusHolder::kGuns;

    float m_duration = 0.0f;
    std::array<float, kValueCount> m_values{};
};

#define ORVANE_BONUS_KIND(KIND, CLASS, TYPE, SPECIALIZATION, HOLDER, EFFECT, ...)                  \
    struct KIND##Kind {                                                                            \
        static constexpr int32_t kClassID = CLASS, kType = TYPE, kSpecialization = SPECIALIZATION; \
        static constexpr const char* kName = #KIND;                                                \
        static constexpr BonusHolder kHolder = BonusHolder::HOLDER;                                \
        static constexpr auto kValues = std::to_array<const char*>({__VA_ARGS__});                 \
        using Effect = EFFECT;                                                                     \
    };                                                                                             \
    using KIND = BonusAction<KIND##Kind>;

ORVANE_BONUS_KIND(Lucky, 170, 1, 1, kGroupWithAura, LuckyImplementation, "effectiveness")
ORVANE_BONUS_KIND(Finesse, 168, 2, 2, kUser, FinesseImplementation, "gunneryIncrease", "damageIncrease")
ORVANE_BONUS_KIND(Boost, 166, 4, 4, kUser, BoostImplementation, "increaseSpeed")
ORVANE_BONUS_KIND(SnakeAttack, 172, 6, 4, kUser, SnakeAttackImplementation, "increaseSpeed",
                  "increaseSteeringPower", "increasePiloting")
ORVANE_BONUS_KIND(Burst, 167, 7, 5, kUser, BurstImplementation, "increaseFireRate")
ORVANE_BONUS_KIND(MissleSalvo, 171, 8, 6, kUser, MissleSalvoImplementation, "increaseLaunchingSpeed",
                  "increaseAntiJammer")
ORVANE_BONUS_KIND(WeakSpot, 173, 9, 6, kUser, WeakSpotImplementation, "increaseDamage", "increaseAntiJammer")
ORVANE_BONUS_KIND(CoupDeGrace, 163, 10, 5, kUser, CoupDeGraceImplementation, "increaseDamage")
ORVANE_BONUS_KIND(SnipeOut, 177, 14, 2, kGuns, void, "damageIncrease")

struct InspireKind {
    static constexpr int32_t kClassID = 169, kType = 3, kSpecialization = 3;
    static constexpr const char* kName = "Inspire";
    static constexpr BonusHolder kHolder = BonusHolder::kGroup;
    static constexpr std::array<const char*, 0> kValues{};
    using Effect = InspireImplementation;
};
using Inspire = BonusAction<InspireKind>;
#undef ORVANE_BONUS_KIND

// A complex kind with one effect name, and for the timed ones a duration (the recharge time).
template <class Derived, int32_t ClassID, int32_t Type, int32_t Specialization, bool Timed>
class TargetedAction : public KindIdentity<Derived, ClassID, Type, Specialization, ComplexSpecialAction> {
public:
    int32_t InitParams(XML::XMLElement* element) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    float GetDuration() const { return m_duration; }
    const String& GetEffectName() const { return m_effectName; }

protected:
    float m_duration = 0.0f;
    String m_effectName;
};

// Empties (Fill false) or fills the target's energy and wraps it in the ellipsoid effect named.
template <class Derived, int32_t ClassID, int32_t Type, bool Fill>
class EnergyFieldAction : public TargetedAction<Derived, ClassID, Type, 8, false> {
public:
    static constexpr const char* kField = "boundEllipseFX";
    int32_t Use(GameObject* target) override;
};

class Depolarization : public EnergyFieldAction<Depolarization, 174, 11, false> {
public:
    static constexpr const char* kName = "Depolarization";
};

class Polarization : public EnergyFieldAction<Polarization, 175, 12, true> {
public:
    static constexpr const char* kName = "Polarization";
};

class Jinxed : public TargetedAction<Jinxed, 176, 13, 1, true> {
public:
    static constexpr const char* kName = "Jinxed";
    static constexpr const char* kField = "engineFX";
    int32_t Use(GameObject* target) override;
};

class HackShip : public TargetedAction<HackShip, 178, 15, 7, true> {
public:
    static constexpr const char* kName = "HackShip";
    static constexpr const char* kField = "engineFX";
    int32_t Use(GameObject* target) override;
};

class HackBerserk : public TargetedAction<HackBerserk, 179, 16, 7, false> {
public:
    static constexpr const char* kName = "HackBerserk";
    static constexpr const char* kField = "auraFXForAlm";
    int32_t Use(GameObject* target) override;
};

// The first point, on rings around the centre in its horizontal plane, around which a sphere of the radius
// holds no hull: the first ring at the distance, each next one radius further out, probes about 2 x radius
// apart. A radius or distance of 0, or rings too wide for a whole-degree step, give the centre's first probe
// of the ring reached, so the search always ends.
Vec3 FindFreeSummonPoint(const Vec3& centre, float radius, float distance);

template <class Kind>
class SummonAction : public KindIdentity<SummonAction<Kind>, Kind::kClassID, Kind::kType,
                                         Kind::kSpecialization, SimpleSpecialAction> {
public:
    static constexpr const char* kName = Kind::kName;

    int32_t InitParams(XML::XMLElement* element) override;
    // Spends a charge; without a ship 0. Otherwise the global script function gets the free point's x, y, z,
    // the ship and the duration; 1 (also when no such function exists: that is logged).
    int32_t Use() override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    const String& GetFunctionName() const { return m_function; }
    float GetDuration() const { return m_duration; }

private:
    float m_duration = 0.0f;
    String m_function;
};

#define ORVANE_SUMMON_KIND(KIND, CLASS, TYPE, SPECIALIZATION, FIELD, SECTION)                      \
    struct KIND##Kind {                                                                            \
        static constexpr int32_t kClassID = CLASS, kType = TYPE, kSpecialization = SPECIALIZATION; \
        static constexpr const char* kName = #KIND;                                                \
        static constexpr const char* kField = FIELD;                                               \
        static constexpr const char* kSection = SECTION;                                           \
    };                                                                                             \
    using KIND = SummonAction<KIND##Kind>;

ORVANE_SUMMON_KIND(SummonNAVY, 180, 17, 4, "summonNavyFunction", "SummonNAVYSpecial")
ORVANE_SUMMON_KIND(SummonBerserk, 181, 18, 7, "summonBerserkFunction", "SummonBerserkSpecial")
ORVANE_SUMMON_KIND(SummonPREC, 203, 19, 5, "summonPrecFunction", "SummonPrecSpecial")
ORVANE_SUMMON_KIND(SummonKFNI, 205, 20, 4, "summonKFNIFunction", "SummonKFNISpecial")
#undef ORVANE_SUMMON_KIND

// Registers the creators of every creatable action, effect and prerequisite class.
void RegisterSpecialClasses();
