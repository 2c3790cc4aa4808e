#pragma once
// The text of a pilot database ("DATA\GAME\pilots.xml") with plain pilots of the names: every value present,
// skills 10, no perks.
#include <initializer_list>
#include <string>

namespace testsupport {

inline std::string PilotDatabase(std::initializer_list<const char*> names) {
    std::string text = "<Pilots>";
    for (const char* name : names)
        text +=
            std::string("<GamePilot name='") + name + "'><callsign>" + name +
            "</callsign><full_name/><upkeep>0</upkeep><background/><face_texture/>"
            "<sign_texture/><piloting>10</piloting><guns>10</guns><rockets>10</rockets>"
            "<electronic_warfare>10</electronic_warfare><kills>0</kills><points>0</points><morale>0</morale>"
            "<PerkDefines/><mapping_name/></GamePilot>";
    return text + "</Pilots>";
}

}  // namespace testsupport
