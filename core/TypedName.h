#pragma once
// Names of the form "TYPE:name", as mesh reference points are named ("MODULE:gun1").
class InternedString;
class String;

namespace TypedName {

// The text before the first ':' in upper case; "UNKNOWN" when the text has no ':'.
void ParseType(const char* text, InternedString& type);
// The text after the first ':'; empty when there is no ':' or nothing follows it.
void ParseName(const char* text, String& name);

}  // namespace TypedName
