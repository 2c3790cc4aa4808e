/*
 * Fills the pilots' tuning values from an INI file once, at construction, and serves them through
 * Current. The members start with their defaults; the constructor walks them through a Reader,
 * which overwrites a member when its key exists and logs the trouble otherwise, so no missing or
 * malformed key stops the construction. One value, the script perk switch, is also pushed to
 * PilotSkills, and the destructor clears it there. Current hands out Root's object, or a built-in
 * set of defaults while Root has none.
 */
#include "world/AIParameters.h"

#include <cmath>

#include "core/Format.h"
#include "core/INIFile.h"
#include "core/Log.h"
#include "core/Root.h"
#include "world/PilotSkills.h"

namespace {

// Reads the keys in the file's reading order; a key the file lacks is logged and keeps its default, a number
// key whose value starts with no number is logged and reads as 0.
class Reader {
public:
    Reader() : m_file("DATA\\AI\\AI.ini") {}

    void Float(const char* section, const char* key, float& value) { Number(section, key, value, 1.0f); }
    void Int(const char* section, const char* key, int32_t& value) {
        // A missing key leaves value alone, so the member's default survives; Has has already
        // logged it.
        const char* text = Value(section, key);
        if (!text) return;
        // Tells a real 0 from text that holds no number: both end up as 0 in the member, but only
        // the second leaves this count at 0 and is logged.
        int consumed = 0;
        const int32_t read = ScanInt(text, &consumed);
        value = consumed == 0 ? Malformed(section, key, text) : read;
    }
    void Flag(const char* section, const char* key, int32_t& value) {
        // Asks Has first so that a missing key is logged; GetBool's own fallback would pass over
        // it in silence.
        if (Has(section, key)) value = m_file.GetBool(section, key, value);
    }
    void Text(const char* section, const char* key, String& value) {
        if (Has(section, key)) value = *m_file.GetString(section, key, &value);
    }
    void Colour(const char* section, const char* key, ColorValue& value) {
        if (Has(section, key)) value = *m_file.GetColor(section, key, &value);
    }
    // Stored divided by 100.
    void Percent(const char* section, const char* key, float& value) { Number(section, key, value, 100.0f); }

private:
    // The key's text; null (logged) when the file lacks it.
    const char* Value(const char* section, const char* key) {
        // There is no fallback string here, so the Has test must stay ahead of the dereference.
        return Has(section, key) ? m_file.GetString(section, key, nullptr)->Text() : nullptr;
    }
    // Float and Percent both end here and differ in the divisor alone. The division comes before
    // the finite test, so the test sees the value the member really keeps.
    void Number(const char* section, const char* key, float& value, float divisor) {
        const char* text = Value(section, key);
        if (!text) return;
        int consumed = 0;
        const float read = ScanFloat(text, &consumed);
        value = consumed == 0 ? Malformed(section, key, text) : read / divisor;
        // Taken as read; every distance, time and share that comes of it is then no number either.
        if (consumed != 0 && !std::isfinite(value))
            LogError("AIParameters: [%s] %s = '%s' is no finite number\n", section, key,
                     Excerpt(text).Text());
    }
    // 0, the value of a number that does not start with one.
    static int32_t Malformed(const char* section, const char* key, const char* text) {
        LogError("AIParameters: [%s] %s = '%s' is no number; it reads as 0\n", section, key,
                 Excerpt(text).Text());
        return 0;
    }
    // The one place that reports a missing key; every reader asks it once before it touches the
    // value, so a key is logged once per read.
    int Has(const char* section, const char* key) {
        if (m_file.KeyExists(section, key)) return 1;
        // "The file Ai.ini has no parameter [%s] %s", in the log's code page.
        LogError(
            "\xC2 \xF4\xE0\xE9\xEB\xE5 Ai.ini \xEE\xF2\xF1\xF3\xF2\xF1\xF2\xE2\xF3\xE5\xF2 "
            "\xEF\xE0\xF0\xE0\xEC\xE5\xF2\xF0 [%s] %s\n",
            section, key);
        return 0;
    }

    INIFile m_file;
};

}  // namespace

AIParameters::AIParameters() {
    // Ahead of the first read, because missing and malformed keys go to the log.
    LogStart("LOGFILE.TXT");
    // The file object lives only as long as this constructor runs; nothing may keep a pointer into
    // it.
    Reader in;
    // Holds for the calls below until it is assigned again, so a new key has to go under its own
    // section's assignment.
    const char* section = "EPR";
    in.Float(section, "vMin", m_eprVMin);
    in.Float(section, "nEPR", m_eprN);
    in.Float(section, "nCloud", m_eprCloud);
    in.Float(section, "eprMin", m_eprMin);
    in.Float(section, "distanceAmbush", m_distanceAmbush);
    in.Float(section, "radiusCloak", m_radiusCloak);

    section = "Module extraction";
    // Percentages in the file, shares in the members: 40 is stored as 0.4. Reading one of them
    // with Float would make it a hundred times too large.
    in.Percent(section, "PercentToExclude", m_percentToExclude);
    in.Percent(section, "PercentToExcludeInventory", m_percentToExcludeInventory);
    in.Text(section, "sign", m_sign);
    in.Float(section, "signOffsetX", m_signOffsetX);
    in.Float(section, "signOffsetY", m_signOffsetY);
    in.Colour(section, "signColor", m_signColor);

    // Sections with few keys are named in the call. The variable still holds "Module extraction"
    // here, so a line that used it would look in the wrong place.
    in.Float("Jammer", "timeCheckJammer", m_timeCheckJammer);
    in.Float("Jammer", "jammerDistance", m_jammerDistance);
    in.Float("Jammer", "firstTimeNoJammer", m_firstTimeNoJammer);
    in.Float("LaserParam", "LaserDispersion", m_laserDispersion);
    in.Float("LaserParam", "LaserGunneryParam", m_laserGunneryParam);

    section = "Global parameters";
    in.Float(section, "GroupVisibleUpdatePeriod", m_groupVisibleUpdatePeriod);
    in.Float(section, "GroupVisibleListCheckTime", m_groupVisibleListCheckTime);
    in.Float(section, "MinFadeDistHelper", m_minFadeDistHelper);
    in.Float(section, "ChaseDistance", m_chaseDistance);
    in.Float(section, "CloseCombatDistance", m_closeCombatDistance);
    in.Float(section, "distanceToReportAggressiveBehaviour", m_distanceToReportAggressiveBehaviour);
    in.Float(section, "splashDamageMaxRadius", m_splashDamageMaxRadius);
    in.Float(section, "ExpandDistance", m_expandDistance);
    in.Float(section, "frameWidthMin", m_frameWidthMin);
    in.Float(section, "HoldTimeLag", m_holdTimeLag);
    in.Float(section, "wayCheckPeriod", m_wayCheckPeriod);
    in.Float(section, "collisionAvoidanceDistance", m_collisionAvoidanceDistance);
    in.Float(section, "kinematicGunsRangeIncrement", m_kinematicGunsRangeIncrement);

    // Read with Int, not Percent, so despite its name it keeps the file's scale: 30 stays 30.
    in.Int("PilotManager", "pilotSoundPercentToPlay", m_pilotSoundPercentToPlay);
    in.Flag("PilotManager", "useLUAPerkProcessor", m_useLUAPerkProcessor);
    // The ships, weapons and escorts below ask the pilots' side whether the scripts work the perks out.
    PilotSkills::SetUsesScriptPerks(m_useLUAPerkProcessor);

    in.Float("RocketDetonator", "inactiveTime", m_rocketInactiveTime);
    in.Float("DestroyAnythingWithBigShip", "keepNoWeaponDistance", m_keepNoWeaponDistance);
    in.Flag("DestroyAnythingWithBigShip", "changeTargetFromPlayerBase", m_changeTargetFromPlayerBase);

    section = "AvoidCollision";
    in.Float(section, "wayCheckFrequency", m_wayCheckFrequency);
    in.Float(section, "assumedFlightSize", m_assumedFlightSize);
    in.Float(section, "assumedAdditionalFlightRadius", m_assumedAdditionalFlightRadius);
    in.Float(section, "assumedAdditionalRadius", m_assumedAdditionalRadius);
    in.Int(section, "avoidArc", m_avoidArc);
    in.Int(section, "minAngle", m_minAngle);

    section = "LeadToHangar";
    in.Float(section, "leadToHangarFlightMaxDist", m_leadToHangarFlightMaxDist);
    in.Float(section, "leadToHangarPositioningAccuracy", m_leadToHangarPositioningAccuracy);
    in.Float(section, "leadToHangarDockingDistance", m_leadToHangarDockingDistance);

    section = "UnderAttack";
    in.Float(section, "maxUnderAttackTime", m_maxUnderAttackTime);
    in.Float(section, "dirChangeTimeSpan", m_dirChangeTimeSpan);
    in.Float(section, "dirChangeTimeSpanDispersion", m_dirChangeTimeSpanDispersion);
    in.Float(section, "allowedAngle", m_allowedAngle);
    in.Float(section, "minAllowedAngle", m_minAllowedAngle);
    in.Float(section, "afterburnTimeSpan", m_afterburnTimeSpan);
    in.Float(section, "slowMultiply", m_slowMultiply);
    in.Float(section, "afterburnMultiply", m_afterburnMultiply);
    in.Float(section, "afterburnOffTimeSpan", m_afterburnOffTimeSpan);

    section = "Attack";
    in.Float(section, "targetingMinTargetSpeed", m_targetingMinTargetSpeed);
    in.Float(section, "targetingAreaMinDistance", m_targetingAreaMinDistance);
    in.Float(section, "targetingAreaMaxDistance", m_targetingAreaMaxDistance);
    in.Float(section, "targetingAngle", m_targetingAngle);
    in.Float(section, "attackTimeLimit", m_attackTimeLimit);
    in.Float(section, "attackAfterburnTimeSpan", m_attackAfterburnTimeSpan);
    in.Float(section, "attackAfterburnMultiply", m_attackAfterburnMultiply);

    section = "FalseAttack";
    in.Float(section, "falseTargetingMinTargetSpeed", m_falseTargetingMinTargetSpeed);
    in.Float(section, "falseTargetingAreaMinDistance", m_falseTargetingAreaMinDistance);
    in.Float(section, "falseTargetingAreaMaxDistance", m_falseTargetingAreaMaxDistance);
    in.Float(section, "falseTargetingAngle", m_falseTargetingAngle);
    in.Float(section, "falseAttackTimeLimit", m_falseAttackTimeLimit);

    in.Float("TakeOff", "takeOff_time", m_takeOffTime);
    in.Float("TakeOff", "takeOff_speed", m_takeOffSpeed);

    section = "ComeTo";
    in.Float(section, "smallShipPositioningAccuracy", m_smallShipPositioningAccuracy);
    in.Float(section, "bigShipPositioningAccuracy", m_bigShipPositioningAccuracy);
    in.Float(section, "enemySearchFrequency", m_enemySearchFrequency);

    in.Float("Escort", "escortKeepDistance", m_escortKeepDistance);
    in.Float("Escort", "escortEnemySearchDelay", m_escortEnemySearchDelay);
    in.Float("Patrol", "patrolSmallShipMotionAccuracy", m_patrolSmallShipMotionAccuracy);
    in.Float("Patrol", "patrolBigShipMotionAccuracy", m_patrolBigShipMotionAccuracy);
    in.Int("Move", "moveHelperType", m_moveHelperType);
    in.Int("Destruction", "destructionHelperType", m_destructionHelperType);
    in.Int("Escort", "escortHelperType", m_escortHelperType);

    section = "DestroyBigShipWithFighter";
    in.Float(section, "destroyBigShipWithFighterMinDistance", m_destroyBigShipWithFighterMinDistance);
    in.Float(section, "destroyBigShipWithFighterMaxDistance", m_destroyBigShipWithFighterMaxDistance);
    in.Float(section, "destroyBigShipWithFighterNextAttackPointSector",
             m_destroyBigShipWithFighterNextAttackPointSector);

    in.Int("ComeToHangar", "comeToHangarHelperType", m_comeToHangarHelperType);
    // The spelling here has to be the file's. A string corrected on one side alone makes the key
    // count as missing, and the default stays with only a log line to show it.
    in.Float("KeepLevel", "moduleAdsorbtionRadius", m_moduleAdsorbtionRadius);
    in.Float("KeepLevel", "moduleAdsorbtionSpeed", m_moduleAdsorbtionSpeed);
    in.Float("TurretModule", "turretTargetSwitchPeriod", m_turretTargetSwitchPeriod);
    in.Float("Repair", "repairTimeLimit", m_repairTimeLimit);
    in.Float("Repair", "repairDistance", m_repairDistance);

    section = "LongRangeAttack";
    in.Float(section, "targetNotificationDistance", m_targetNotificationDistance);
    in.Int(section, "longRangeAttackHelperType", m_longRangeAttackHelperType);
    in.Float(section, "possibleDistanceToEnemy", m_possibleDistanceToEnemy);
    in.Float(section, "enemyDistortionRadius", m_enemyDistortionRadius);

    // The section names come from the table itself, so a further entry is read without a change
    // here. The loop takes each entry by reference; a copy would lose the numbers read into it.
    for (SummonPlacement& summon : m_summonPlacements) {
        in.Float(summon.section, "DislocationRadius", summon.radius);
        in.Float(summon.section, "DislocationDistance", summon.distance);
    }

    in.Float("LeadToPortal", "LeadToPortalPositioningAccuracy", m_leadToPortalPositioningAccuracy);
    in.Float("LeadToTradeStation", "LeadToTradeStationPositioningAccuracy",
             m_leadToTradeStationPositioningAccuracy);
    in.Int("ComeToPortal", "ComeToPortalHelperType", m_comeToPortalHelperType);
    in.Int("ComeToTradeStation", "ComeToTradeStationHelperType", m_comeToTradeStationHelperType);

    section = "EngineSound";
    in.Float(section, "VolumeRiseTime", m_volumeRiseTime);
    in.Float(section, "VolumeFallTime", m_volumeFallTime);
    in.Int(section, "StartFrequency", m_startFrequency);
    in.Int(section, "EndFrequency", m_endFrequency);
    in.Float(section, "FrequencyRiseTime", m_frequencyRiseTime);
    in.Float(section, "FrequencyFallTime", m_frequencyFallTime);
    in.Float(section, "MaxDistance", m_engineSoundMaxDistance);
    in.Float(section, "MinDistanceRatio", m_engineSoundMinDistanceRatio);

    in.Float("DrawPointer", "TimeHide", m_timeHide);
}

// The tag argument picks this constructor: no file, no log and no call to PilotSkills, just the
// members' initial values.
AIParameters::AIParameters(Defaults) {}

AIParameters::~AIParameters() {
    // The switch is kept outside this object and would otherwise outlast it. It goes to 0, not
    // back to an earlier value, so a successor has to be created after this one is destroyed, or
    // its setting is lost.
    PilotSkills::SetUsesScriptPerks(0);
}

// Looks Root up on each call. Ask again rather than keep the reference, which is good only while
// the object behind it lives.
const AIParameters& AIParameters::Current() {
    if (const AIParameters* parameters = Root::GetAIParameters()) return *parameters;
    // Built on the first call that finds no object in Root, then shared by later ones; the
    // language lets just one thread build it. Its destructor also runs, at program exit, and sets
    // the perk switch to 0.
    static const AIParameters defaults{Defaults{}};
    return defaults;
}
