#pragma once
// Option texts: name/value options such as "MinRiseAngle=10 MaxRiseAngle=80" or "-loadlevel:map1", read into
// a list whose entries are found by name regardless of case. The command line, turret parameters and AI
// reference point texts use it.
//
// Grammar: words are separated by blanks, '=' and ':'; a value follows its name when '=' or ':' stands
// between them; double quotes hold a word with blanks ("" is an empty value); ';' outside quotes ends the
// text. A name followed by a word with blanks only between them keeps the empty value.
#include "core/EngineList.h"
#include "core/InternedString.h"
#include "core/String.h"

class OptionList {
public:
    struct Option {
        InternedString name;  // lower case; first, so EngineList::IndexOf finds records by name
        String value;
    };

    OptionList() = default;
    ~OptionList() { Clear(); }
    OptionList(const OptionList&) = delete;
    OptionList& operator=(const OptionList&) = delete;

    // Empties the list, then reads text.
    void Parse(const char* text) { ParseText(text, 0); }
    // Reads text into the list, after emptying it unless keep is set. Returns 1.
    int ParseText(const String& text, int keep);
    // Sets the value of the named option, adding it at the end when new. 0 for an empty name, else 1.
    int Set(const char* name, const char* value);
    int Has(const char* name) const;
    // The option's value; the empty text when there is no such option.
    const String& GetValue(const char* name) const;
    // Deletes every option.
    void Clear() { m_options.DeleteAll(); }

    int Count() const { return m_options.Count(); }
    const Option* GetAt(int i) const { return m_options.GetAt(i); }

private:
    const Option* Find(const char* name) const;

    mutable EngineListOf<Option> m_options;
};
