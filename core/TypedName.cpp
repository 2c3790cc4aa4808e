/*
 * Splits a text at its first ':', so "A:b:c" has the type "A" and the name "b:c"; null is treated
 * as a text without a ':'.
 */
#include "core/TypedName.h"

#include <cstring>

#include "core/InternedString.h"
#include "core/String.h"

namespace TypedName {

void ParseType(const char* text, InternedString& type) {
    static const InternedString unknown("UNKNOWN");
    const char* colon = text ? std::strchr(text, ':') : nullptr;
    if (!colon) {
        type = unknown;
        return;
    }
    // A text that starts with ':' gives an empty type, not UNKNOWN.
    String prefix(text, static_cast<int>(colon - text));
    type = InternedString::FromString(prefix.MakeUpper());
}

void ParseName(const char* text, String& name) {
    const char* colon = text ? std::strchr(text, ':') : nullptr;
    name = colon ? colon + 1 : "";
}

}  // namespace TypedName
