/*
 * Checks the numbers of a parsed record against a reader's table of ranges. One recursive walk
 * visits the members in order, looks up each number's range by name and hands what lies outside to
 * a callback, whose answer decides whether the walk goes on. The two public searches differ only
 * in that callback: one stops at the first find, the other collects them all.
 */
#include "core/NumberRange.h"

#include <cmath>

#include "core/CodePage1251.h"
#include "core/StoredVariable.h"

double NumberRange::Clamp(double value) const {
    // Both comparisons are false for nan, so without its own test it would come back unchanged.
    if (std::isnan(value) || value < low) return low;
    return value > high ? high : value;
}

const NumberRange& NumberRanges::Find(const char* name) const {
    // The first entry with the name wins when the table holds it twice.
    for (size_t i = 0; i < count; ++i)
        if (CP1251::CompareNoCase(table[i].name, name) == 0) return table[i];
    return other;
}

namespace {

// The type tag selects the cast, so it must match the member's real class. Other types answer
// false and leave value alone.
bool NumberOf(const StoredVariable& member, double& value) {
    switch (member.GetType()) {
        case StoredVariable::kInt:
            value = static_cast<const StoredInt&>(member).Get();
            return true;
        case StoredVariable::kInt12:
            value = static_cast<const StoredInt12&>(member).Get();
            return true;
        case StoredVariable::kFloat:
            value = static_cast<const StoredFloat&>(member).Get();
            return true;
        default:
            return false;
    }
}

// Hands each numeric member outside its range to found, its path below the record complete, until found
// answers false; false when it was stopped.
template <class Found>
bool WalkNumbersOutOfRange(const VarStruct& record, const NumberRanges& ranges, const String& prefix,
                           Found& found) {
    for (int i = 0; i < record.GetMemberCount(); ++i) {
        const StoredVariable* member = record.GetMember(i);
        // Members without an element are the record's own state, not read from the database.
        if (member->GetName().IsEmpty()) continue;
        const String path = String::Concat(prefix, member->GetName());
        if (member->GetType() == StoredVariable::kStruct) {
            // Inside member "BulletParams" the prefix becomes "BulletParams/", so its "speed" is
            // reported as "BulletParams/speed". A stop in the nested record has to end the outer
            // walk too.
            if (!WalkNumbersOutOfRange(static_cast<const VarStruct&>(*member), ranges,
                                       String::Concat(path, String("/")), found))
                return false;
            continue;
        }
        double value = 0.0;
        if (!NumberOf(*member, value)) continue;
        // The lookup takes the bare name, not the path, so members of the same name share one
        // range at every depth.
        const NumberRange& range = ranges.Find(member->GetName().Text());
        if (range.Holds(value)) continue;
        NumberOutOfRange outside;
        outside.path = path;
        outside.value = value;
        // The copied range still points at the table's name text, which must outlive the result.
        outside.range = range;
        if (!found(outside)) return false;
    }
    return true;
}

}  // namespace

bool NumberOutOfRange::IsFinite() const {
    return std::isfinite(value);
}

bool FindNumberOutOfRange(const VarStruct& record, const NumberRanges& ranges, NumberOutOfRange& found) {
    auto first = [&found](const NumberOutOfRange& outside) {
        found = outside;
        return false;
    };
    // The walk answers false when it was stopped, which here means a number was found; otherwise
    // found stays untouched.
    return !WalkNumbersOutOfRange(record, ranges, String(), first);
}

std::vector<NumberOutOfRange> FindNumbersOutOfRange(const VarStruct& record, const NumberRanges& ranges) {
    std::vector<NumberOutOfRange> all;
    auto every = [&all](const NumberOutOfRange& outside) {
        all.push_back(outside);
        return true;
    };
    WalkNumbersOutOfRange(record, ranges, String(), every);
    return all;
}

String DescribeOutOfRange(double value, const NumberRange& range) {
    String text;
    text.Format("%g is outside %g..%g", value, range.low, range.high);
    return text;
}
