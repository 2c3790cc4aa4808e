#include "core/NumberRange.h"

#include <cmath>

#include "core/CodePage1251.h"
#include "core/StoredVariable.h"

double NumberRange::Clamp(double value) const {
    if (std::isnan(value) || value < low) return low;
    return value > high ? high : value;
}

const NumberRange& NumberRanges::Find(const char* name) const {
    for (size_t i = 0; i < count; ++i)
        if (CP1251::CompareNoCase(table[i].name, name) == 0) return table[i];
    return other;
}

namespace {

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

}  // namespace

bool FindNumberOutOfRange(const VarStruct& record, const NumberRanges& ranges, NumberOutOfRange& found) {
    for (int i = 0; i < record.GetMemberCount(); ++i) {
        const StoredVariable* member = record.GetMember(i);
        // Members without an element are the record's own state, not read from the database.
        if (member->GetName().IsEmpty()) continue;
        if (member->GetType() == StoredVariable::kStruct) {
            if (!FindNumberOutOfRange(static_cast<const VarStruct&>(*member), ranges, found)) continue;
            found.path = String::Concat(String::Concat(member->GetName(), String("/")), found.path);
            return true;
        }
        double value = 0.0;
        if (!NumberOf(*member, value)) continue;
        const NumberRange& range = ranges.Find(member->GetName().Text());
        if (range.Holds(value)) continue;
        found.path = member->GetName();
        found.value = value;
        found.range = range;
        return true;
    }
    return false;
}

String DescribeOutOfRange(double value, const NumberRange& range) {
    String text;
    text.Format("%g is outside %g..%g", value, range.low, range.high);
    return text;
}
