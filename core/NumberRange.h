#pragma once
// The values a number read from a database may take. Each reader keeps a table of the ranges its elements'
// meanings allow (no negative hit points or masses, angles within a turn, ...) and a range for the names it
// does not list; nan is outside every range and so is every infinity, so a reader that checks its numbers
// never takes one. The reader logs what is outside (its file, the element and the value) and then keeps the
// element, refuses it or clamps the value, as its records need.
#include <cstddef>
#include <vector>

#include "core/String.h"

class VarStruct;

struct NumberRange {
    const char* name;  // the element's name (case ignored)
    double low;
    double high;

    bool Holds(double value) const { return value >= low && value <= high; }
    // The value moved into the range; nan gives low.
    double Clamp(double value) const;
};

// The ranges of one reader: its table and the range of every name the table does not hold.
struct NumberRanges {
    const NumberRange* table;
    size_t count;
    NumberRange other;

    const NumberRange& Find(const char* name) const;
};

// A number found outside its range.
struct NumberOutOfRange {
    String path;  // the element's path below the record ("BulletParams/speed")
    double value = 0.0;
    NumberRange range{};

    // False for nan and the infinities.
    bool IsFinite() const;
};

// The first numeric member (integers and floats, nested records included) of a parsed record whose value is
// outside its range; false when every one is inside.
bool FindNumberOutOfRange(const VarStruct& record, const NumberRanges& ranges, NumberOutOfRange& found);
// Every such member, in member order.
std::vector<NumberOutOfRange> FindNumbersOutOfRange(const VarStruct& record, const NumberRanges& ranges);

// "<value> is outside <low>..<high>" for a log line, numbers as "%g" ("nan", "inf", "1e+30").
String DescribeOutOfRange(double value, const NumberRange& range);
