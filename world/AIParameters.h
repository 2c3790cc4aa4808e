#pragma once
// The AI parameters of "DATA\AI\AI.ini", read once when Root creates them. The hulls, weapons, hangars,
// crews and the interface read them through Current(); before Root has them (tools, tests) Current() gives
// the defaults below, so each value has one default. Until the pilot AI is built only the keys that the
// helper pointers, the diplomacy, the flights, the pilots and the weapons use are read; a missing key is
// logged and its default kept.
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

    float m_timeHide = 2.0f;            // "DrawPointer" / TimeHide, seconds
    float m_minFadeDistHelper = 10.0f;  // "Global parameters" / MinFadeDistHelper
    // "Global parameters" / distanceToReportAggressiveBehaviour: how far from an attack its news spreads
    float m_distanceToReportAggressiveBehaviour = 0.0f;
    // "Global parameters" / splashDamageMaxRadius: the largest radius of a blast's splash damage
    float m_splashDamageMaxRadius = 100.0f;
    // "Module extraction" / PercentToExclude, stored divided by 100: the share of a destroyed ship's modules
    // that stays with the wreck
    float m_percentToExclude = 1.0f;
    // "Module extraction" / PercentToExcludeInventory, stored divided by 100: the share of a destroyed big
    // hull's cargo that is lost
    float m_percentToExcludeInventory = 1.0f;
    // "Global parameters": seconds between markings of a group's sight as stale, and between its purges
    float m_groupVisibleUpdatePeriod = 0.0f;
    float m_groupVisibleListCheckTime = 0.0f;
    // "AvoidCollision": the radius kept around a flight, and a lone ship's extra radius in percent
    float m_assumedFlightSize = 0.0f;
    float m_assumedAdditionalRadius = 0.0f;
    // "PilotManager": the pilots' skills from script functions (not 0) rather than the built-in perk tables,
    // and the chance in percent that a pilot's speech plays
    int32_t m_useLUAPerkProcessor = 0;
    int32_t m_pilotSoundPercentToPlay = 30;
    // "Global parameters" / kinematicGunsRangeIncrement: percent added to a bullet gun's range
    float m_kinematicGunsRangeIncrement = 0.0f;
    // "LaserParam" / LaserGunneryParam and LaserDispersion: the laser guns' gunnery and dispersion factors
    float m_laserGunneryParam = 1.0f;
    float m_laserDispersion = 1.0f;
    // "RocketDetonator" / inactiveTime: seconds before a fresh rocket is armed and collidable
    float m_rocketInactiveTime = 0.0f;
    // "Jammer": the homing seekers' first wait before a jam check, the distance within which they check and
    // the seconds between checks
    float m_firstTimeNoJammer = 0.0f;
    float m_jammerDistance = 0.0f;
    float m_timeCheckJammer = 1.0f;
    // "LongRangeAttack" / targetNotificationDistance: how near a long-range rocket warns its target
    float m_targetNotificationDistance = 0.0f;
    // "TurretModule" / turretTargetSwitchPeriod: seconds between a turret's free choices of target
    float m_turretTargetSwitchPeriod = 5.0f;
    // "EPR": a ship faster than vMin shows nEPR times its signature, one inside a cloud a nCloud-th of it
    // (each rule only while its values are above 0)
    float m_eprVMin = 0.0f;
    float m_eprN = 0.0f;
    float m_eprCloud = 0.0f;
    // "EngineSound": the engine sound's shortest and longest distance, as factors of the hull's size
    float m_engineSoundMinDistanceRatio = 1.0f;
    float m_engineSoundMaxDistance = 20.0f;
    // "TakeOff": seconds between two launches from a hangar, and the launch speed
    float m_takeOffTime = 1.0f;
    float m_takeOffSpeed = 0.0f;
    // "Module extraction": the sign over a pilotless fighter or a floating container, its screen offset and
    // colour
    String m_sign = "selection_mark.dds";
    float m_signOffsetX = 0.0f;
    float m_signOffsetY = 30.0f;
    ColorValue m_signColor{0.5f, 0.5f, 0.5f, 0.5f};
    // The sections for actions that summon ships: "DislocationRadius", the room a summoned ship needs
    // and the step between search rings, and "DislocationDistance", the first ring around the summoner
    struct SummonPlacement {
        const char* section;
        float radius = 0.0f;
        float distance = 0.0f;
    };
    SummonPlacement m_summonPlacements[4] = {
        {"SummonNAVYSpecial"}, {"SummonBerserkSpecial"}, {"SummonPrecSpecial"}, {"SummonKFNISpecial"}};
};
