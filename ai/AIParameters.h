#pragma once
// The AI parameters of "DATA\AI\AI.ini". Code reads the Root slot directly (there is no accessor). Until the
// INI reader exists the constructor reads nothing and the fields keep their zero defaults.
class AIParameters {
public:
    // Opens the log as "LOGFILE.TXT" when no log is open yet, so that missing keys can be reported.
    AIParameters();
    ~AIParameters();
    AIParameters(const AIParameters&) = delete;
    AIParameters& operator=(const AIParameters&) = delete;

    float m_timeHide = 0.0f;           // "DrawPointer" / TimeHide, seconds
    float m_minFadeDistHelper = 0.0f;  // "Global parameters" / MinFadeDistHelper
};
