#pragma once
// The AI parameters of "DATA\AI\AI.ini", read once when Root creates them and never written or reloaded. The
// pilot AI, hulls, weapons, hangars, crews and the interface read them through Current(); before Root has
// them (tools, tests) Current() gives the defaults below, so each value has one default. A missing section or
// key is logged and keeps its default.
//
// Main thread only.
#include <cstdint>

#include "core/ColorValue.h"
#include "core/String.h"

class AIParameters {
public:
    // Opens the log as "LOGFILE.TXT" when no log is open yet, so that missing keys can be reported.
    AIParameters();
    // The defaults, without reading the file.
    struct Defaults {};
    explicit AIParameters(Defaults);
    ~AIParameters();
    AIParameters(const AIParameters&) = delete;
    AIParameters& operator=(const AIParameters&) = delete;

    // Root's parameters, or the defaults while Root has none.
    static const AIParameters& Current();

    // "EPR": a ship faster than vMin shows nEPR times its signature, one inside a cloud a nCloud-th of it
    // (each rule only while its values are above 0); the least signature, the engage distance of a flight
    // lying in ambush and the radius within which a cloaked ship is found
    float m_eprVMin = 0.0f;
    float m_eprN = 0.0f;
    float m_eprCloud = 0.0f;
    float m_eprMin = 0.0f;
    float m_distanceAmbush = 0.0f;
    float m_radiusCloak = 0.0f;

    // "Module extraction" / PercentToExclude, stored divided by 100: the share of a destroyed ship's modules
    // that stays with the wreck
    float m_percentToExclude = 0.0f;
    // "Module extraction" / PercentToExcludeInventory, stored divided by 100: the share of a destroyed big
    // hull's cargo that is lost
    float m_percentToExcludeInventory = 0.0f;
    // "Module extraction": the sign over a pilotless fighter or a floating container, its screen offset and
    // colour
    String m_sign = "selection_mark.dds";
    float m_signOffsetX = 0.0f;
    float m_signOffsetY = 30.0f;
    ColorValue m_signColor{0.5f, 0.5f, 0.5f, 0.5f};

    // "Jammer": seconds between a homing seeker's jam checks, the distance within which it checks and its
    // first wait
    float m_timeCheckJammer = 0.0f;
    float m_jammerDistance = 0.0f;
    float m_firstTimeNoJammer = 0.0f;
    // "LaserParam": the laser guns' dispersion and gunnery factors
    float m_laserDispersion = 0.0f;
    float m_laserGunneryParam = 0.0f;

    // "Global parameters": seconds between markings of a group's sight as stale, and between its purges
    float m_groupVisibleUpdatePeriod = 0.5f;
    float m_groupVisibleListCheckTime = 1.0f;
    float m_minFadeDistHelper = 10.0f;
    // The distance at which a pilot takes on enemies by default, and the distance of close combat
    float m_chaseDistance = 0.0f;
    float m_closeCombatDistance = 0.0f;
    // How far from an attack its news spreads
    float m_distanceToReportAggressiveBehaviour = 0.0f;
    // The largest radius of a blast's splash damage
    float m_splashDamageMaxRadius = 0.0f;
    // The interface's expansion distance, smallest frame width and hold lag in seconds
    float m_expandDistance = 0.0f;
    float m_frameWidthMin = 0.0f;
    float m_holdTimeLag = 1.0f;
    // Seconds between checks of the way ahead, and the distance within which obstacles count
    float m_wayCheckPeriod = 0.0f;
    float m_collisionAvoidanceDistance = 0.0f;
    // Percent added to a bullet gun's range
    float m_kinematicGunsRangeIncrement = 0.0f;

    // "PilotManager": the chance in percent that a pilot's speech plays, and the pilots' skills (and the
    // escort places) from script functions (1) rather than the built-in tables
    int32_t m_pilotSoundPercentToPlay = 30;
    int32_t m_useLUAPerkProcessor = 0;

    // "RocketDetonator" / inactiveTime: seconds before a fresh rocket is armed and collidable
    float m_rocketInactiveTime = 0.5f;

    // "DestroyAnythingWithBigShip": the distance a big ship without weapons keeps, and whether it may turn
    // away from the player's base to another target
    float m_keepNoWeaponDistance = 0.0f;
    int32_t m_changeTargetFromPlayerBase = 0;

    // "AvoidCollision": checks a second, the radius kept around a flight, a flight's and a lone ship's extra
    // radius in percent, and the arc and least angle of the way round in degrees
    float m_wayCheckFrequency = 0.0f;
    float m_assumedFlightSize = 0.0f;
    float m_assumedAdditionalFlightRadius = 0.0f;
    float m_assumedAdditionalRadius = 0.0f;
    int32_t m_avoidArc = 0;
    int32_t m_minAngle = 0;

    // "LeadToHangar": how far a flight may trail its leader, how near the gate counts as reached, and the
    // docking distance
    float m_leadToHangarFlightMaxDist = 0.0f;
    float m_leadToHangarPositioningAccuracy = 0.0f;
    float m_leadToHangarDockingDistance = 0.0f;

    // "UnderAttack": evading fire
    float m_maxUnderAttackTime = 0.0f;
    float m_dirChangeTimeSpan = 0.0f;
    float m_dirChangeTimeSpanDispersion = 0.0f;
    float m_allowedAngle = 0.0f;
    float m_minAllowedAngle = 0.0f;
    float m_afterburnTimeSpan = 0.0f;
    float m_slowMultiply = 0.0f;
    float m_afterburnMultiply = 0.0f;
    float m_afterburnOffTimeSpan = 0.0f;

    // "Attack": an attack run
    float m_targetingMinTargetSpeed = 0.0f;
    float m_targetingAreaMinDistance = 0.0f;
    float m_targetingAreaMaxDistance = 0.0f;
    float m_targetingAngle = 0.0f;
    float m_attackTimeLimit = 0.0f;
    float m_attackAfterburnTimeSpan = 0.0f;
    float m_attackAfterburnMultiply = 0.0f;

    // "FalseAttack": a feint run
    float m_falseTargetingMinTargetSpeed = 0.0f;
    float m_falseTargetingAreaMinDistance = 0.0f;
    float m_falseTargetingAreaMaxDistance = 0.0f;
    float m_falseTargetingAngle = 0.0f;
    float m_falseAttackTimeLimit = 0.0f;

    // "TakeOff": seconds between two launches from a hangar, and the launch speed
    float m_takeOffTime = 0.0f;
    float m_takeOffSpeed = 0.0f;

    // "ComeTo": how near a small and a big ship count as arrived, and seconds between searches for enemies
    float m_smallShipPositioningAccuracy = 0.0f;
    float m_bigShipPositioningAccuracy = 0.0f;
    float m_enemySearchFrequency = 0.0f;

    // "Escort": the distance kept and the wait between searches for enemies
    float m_escortKeepDistance = 0.0f;
    float m_escortEnemySearchDelay = 0.0f;
    // "Patrol": how near a small and a big ship count as at a patrol point
    float m_patrolSmallShipMotionAccuracy = 0.0f;
    float m_patrolBigShipMotionAccuracy = 0.0f;

    // The pointer-line types the strategies draw from a flight to its goal
    int32_t m_moveHelperType = 0;                // "Move"
    int32_t m_destructionHelperType = 0;         // "Destruction"
    int32_t m_escortHelperType = 0;              // "Escort"
    int32_t m_comeToHangarHelperType = 0;        // "ComeToHangar"
    int32_t m_longRangeAttackHelperType = 0;     // "LongRangeAttack"
    int32_t m_comeToPortalHelperType = 0;        // "ComeToPortal"
    int32_t m_comeToTradeStationHelperType = 0;  // "ComeToTradeStation"

    // "DestroyBigShipWithFighter": the strike-run distances and the sector of the next attack point
    float m_destroyBigShipWithFighterMinDistance = 0.0f;
    float m_destroyBigShipWithFighterMaxDistance = 0.0f;
    float m_destroyBigShipWithFighterNextAttackPointSector = 0.0f;

    // "KeepLevel": the radius within which loose cargo is drawn in, and its speed
    float m_moduleAdsorbtionRadius = 0.0f;
    float m_moduleAdsorbtionSpeed = 0.0f;

    // "TurretModule" / turretTargetSwitchPeriod: seconds between a turret's free choices of target
    float m_turretTargetSwitchPeriod = 0.0f;

    // "Repair": the longest repair and the distance to the ship repaired
    float m_repairTimeLimit = 0.0f;
    float m_repairDistance = 0.0f;

    // "LongRangeAttack": how near a long-range rocket warns its target, and the distances of the answer to
    // a bombardment
    float m_targetNotificationDistance = 0.0f;
    float m_possibleDistanceToEnemy = 0.0f;
    float m_enemyDistortionRadius = 0.0f;

    // The sections for actions that summon ships: "DislocationRadius", the room a summoned ship needs
    // and the step between search rings, and "DislocationDistance", the first ring around the summoner
    struct SummonPlacement {
        const char* section;
        float radius = 0.0f;
        float distance = 0.0f;
    };
    SummonPlacement m_summonPlacements[4] = {
        {"SummonNAVYSpecial"}, {"SummonBerserkSpecial"}, {"SummonPrecSpecial"}, {"SummonKFNISpecial"}};

    // "LeadToPortal", "LeadToTradeStation": how near the entry counts as reached
    float m_leadToPortalPositioningAccuracy = 0.0f;
    float m_leadToTradeStationPositioningAccuracy = 0.0f;

    // "EngineSound": the engine sound's volume and frequency ramps, and its longest and shortest distance as
    // factors of the hull's size
    float m_volumeRiseTime = 0.0f;
    float m_volumeFallTime = 0.0f;
    int32_t m_startFrequency = 0;
    int32_t m_endFrequency = 0;
    float m_frequencyRiseTime = 0.0f;
    float m_frequencyFallTime = 0.0f;
    float m_engineSoundMaxDistance = 0.0f;
    float m_engineSoundMinDistanceRatio = 0.0f;

    // "DrawPointer" / TimeHide, seconds
    float m_timeHide = 2.0f;
};
