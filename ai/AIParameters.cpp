/*
 * Opens the log as soon as the AI parameters are made.
 */
#include "ai/AIParameters.h"

#include "core/Log.h"

AIParameters::AIParameters() {
    LogStart("LOGFILE.TXT");
}

AIParameters::~AIParameters() = default;
