#pragma once
// The AI parameters of "DATA\AI\AI.ini", read once when Root creates them. Code reads the Root slot directly
// (there is no accessor). Until the pilot AI is built only the keys that the helper pointers and the
// diplomacy use are read; a missing key is logged and its default kept.
class AIParameters {
public:
    // Opens the log as "LOGFILE.TXT" when no log is open yet, so that missing keys can be reported.
    AIParameters();
    ~AIParameters();
    AIParameters(const AIParameters&) = delete;
    AIParameters& operator=(const AIParameters&) = delete;

    float m_timeHide = 2.0f;            // "DrawPointer" / TimeHide, seconds
    float m_minFadeDistHelper = 10.0f;  // "Global parameters" / MinFadeDistHelper
    // "Global parameters" / distanceToReportAggressiveBehaviour: how far from an attack its news spreads
    float m_distanceToReportAggressiveBehaviour = 0.0f;
    // "Global parameters" / splashDamageMaxRadius: the largest radius of a blast's splash damage
    float m_splashDamageMaxRadius = 100.0f;
    // "Module extraction" / PercentToExclude, stored divided by 100: the share of a destroyed ship's modules
    // that stays with the wreck
    float m_percentToExclude = 1.0f;
};
