#include "world/AIParameters.h"

#include "core/INIFile.h"
#include "core/Log.h"
#include "core/Root.h"

namespace {

// 1 when the file has the key; otherwise the key is logged and 0 returned.
int ReportMissing(INIFile& file, const char* section, const char* key) {
    if (file.KeyExists(section, key)) return 1;
    // "The file Ai.ini has no parameter [%s] %s", in the log's code page.
    LogError(
        "\xC2 \xF4\xE0\xE9\xEB\xE5 Ai.ini \xEE\xF2\xF1\xF3\xF2\xF1\xF2\xE2\xF3\xE5\xF2 "
        "\xEF\xE0\xF0\xE0\xEC\xE5\xF2\xF0 [%s] %s\n",
        section, key);
    return 0;
}

// The key's value, or, logged, the default when the file lacks it.
float ReadFloat(INIFile& file, const char* section, const char* key, float defaultValue) {
    if (!ReportMissing(file, section, key)) return defaultValue;
    return file.GetFloat(section, key, defaultValue);
}

}  // namespace

AIParameters::AIParameters() {
    LogStart("LOGFILE.TXT");
    INIFile file("DATA\\AI\\AI.ini");
    m_timeHide = ReadFloat(file, "DrawPointer", "TimeHide", m_timeHide);
    m_minFadeDistHelper = ReadFloat(file, "Global parameters", "MinFadeDistHelper", m_minFadeDistHelper);
    m_distanceToReportAggressiveBehaviour =
        ReadFloat(file, "Global parameters", "distanceToReportAggressiveBehaviour",
                  m_distanceToReportAggressiveBehaviour);
    m_splashDamageMaxRadius =
        ReadFloat(file, "Global parameters", "splashDamageMaxRadius", m_splashDamageMaxRadius);
    m_percentToExclude =
        ReadFloat(file, "Module extraction", "PercentToExclude", m_percentToExclude * 100.0f) / 100.0f;
    m_percentToExcludeInventory = ReadFloat(file, "Module extraction", "PercentToExcludeInventory",
                                            m_percentToExcludeInventory * 100.0f) /
                                  100.0f;
    m_groupVisibleUpdatePeriod =
        ReadFloat(file, "Global parameters", "GroupVisibleUpdatePeriod", m_groupVisibleUpdatePeriod);
    m_groupVisibleListCheckTime =
        ReadFloat(file, "Global parameters", "GroupVisibleListCheckTime", m_groupVisibleListCheckTime);
    m_assumedFlightSize = ReadFloat(file, "AvoidCollision", "assumedFlightSize", m_assumedFlightSize);
    m_assumedAdditionalRadius =
        ReadFloat(file, "AvoidCollision", "assumedAdditionalRadius", m_assumedAdditionalRadius);
    m_useLUAPerkProcessor = ReadFloat(file, "PilotManager", "useLUAPerkProcessor", 0.0f) != 0.0f ? 1 : 0;
    m_pilotSoundPercentToPlay = static_cast<int32_t>(ReadFloat(
        file, "PilotManager", "pilotSoundPercentToPlay", static_cast<float>(m_pilotSoundPercentToPlay)));
    m_kinematicGunsRangeIncrement =
        ReadFloat(file, "Global parameters", "kinematicGunsRangeIncrement", m_kinematicGunsRangeIncrement);
    m_laserGunneryParam = ReadFloat(file, "LaserParam", "LaserGunneryParam", m_laserGunneryParam);
    m_laserDispersion = ReadFloat(file, "LaserParam", "LaserDispersion", m_laserDispersion);
    m_rocketInactiveTime = ReadFloat(file, "RocketDetonator", "inactiveTime", m_rocketInactiveTime);
    m_firstTimeNoJammer = ReadFloat(file, "Jammer", "firstTimeNoJammer", m_firstTimeNoJammer);
    m_jammerDistance = ReadFloat(file, "Jammer", "jammerDistance", m_jammerDistance);
    m_timeCheckJammer = ReadFloat(file, "Jammer", "timeCheckJammer", m_timeCheckJammer);
    m_targetNotificationDistance =
        ReadFloat(file, "LongRangeAttack", "targetNotificationDistance", m_targetNotificationDistance);
    m_turretTargetSwitchPeriod =
        ReadFloat(file, "TurretModule", "turretTargetSwitchPeriod", m_turretTargetSwitchPeriod);
    m_eprVMin = ReadFloat(file, "EPR", "vMin", m_eprVMin);
    m_eprN = ReadFloat(file, "EPR", "nEPR", m_eprN);
    m_eprCloud = ReadFloat(file, "EPR", "nCloud", m_eprCloud);
    m_engineSoundMinDistanceRatio =
        ReadFloat(file, "EngineSound", "MinDistanceRatio", m_engineSoundMinDistanceRatio);
    m_engineSoundMaxDistance = ReadFloat(file, "EngineSound", "MaxDistance", m_engineSoundMaxDistance);
    m_takeOffTime = ReadFloat(file, "TakeOff", "takeOff_time", m_takeOffTime);
    m_takeOffSpeed = ReadFloat(file, "TakeOff", "takeOff_speed", m_takeOffSpeed);
    if (ReportMissing(file, "Module extraction", "sign"))
        m_sign = *file.GetString("Module extraction", "sign", &m_sign);
    m_signOffsetX = ReadFloat(file, "Module extraction", "signOffsetX", m_signOffsetX);
    m_signOffsetY = ReadFloat(file, "Module extraction", "signOffsetY", m_signOffsetY);
    if (ReportMissing(file, "Module extraction", "signColor"))
        m_signColor = *file.GetColor("Module extraction", "signColor", &m_signColor);
    for (SummonPlacement& summon : m_summonPlacements) {
        summon.radius = ReadFloat(file, summon.section, "DislocationRadius", summon.radius);
        summon.distance = ReadFloat(file, summon.section, "DislocationDistance", summon.distance);
    }
}

AIParameters::AIParameters(Defaults) {}

AIParameters::~AIParameters() = default;

const AIParameters& AIParameters::Current() {
    if (const AIParameters* parameters = Root::GetAIParameters()) return *parameters;
    static const AIParameters defaults{Defaults{}};
    return defaults;
}
