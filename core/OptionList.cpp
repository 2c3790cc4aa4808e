/*
 * Stores options under lower-cased interned names, which makes the lookups ignore case. The parser
 * gathers a word in token and the separators between words in a run; when a word ends, the run
 * before it decides whether it is the value of the waiting name or a new name. Each finished pair
 * goes through Set, so a repeated name keeps its place and takes the later value.
 */
#include "core/OptionList.h"

#include <cstring>
#include <string>

namespace {

constexpr char kSeparators[] = " \"\t\r\n\f=:";

bool OptionListIsSeparator(char c) {
    // strchr also finds the terminating zero of the separator list, so a zero byte has to be ruled
    // out first.
    return c != 0 && std::strchr(kSeparators, c) != nullptr;
}

InternedString LowerName(const char* name) {
    String lower(name);
    return InternedString::FromString(lower.MakeLower());
}

}  // namespace

int OptionList::Set(const char* name, const char* value) {
    if (!name || !*name) return 0;
    const InternedString key = LowerName(name);
    const int index = m_options.IndexOf(key);
    if (index >= 0) {
        m_options.GetAt(index)->value = value;
    } else {
        m_options.Append(new Option{key, String(value)});
    }
    return 1;
}

const OptionList::Option* OptionList::Find(const char* name) const {
    if (!name || !*name) return nullptr;
    return m_options.GetAt(m_options.IndexOf(LowerName(name)));
}

int OptionList::Has(const char* name) const {
    return Find(name) != nullptr;
}

const String& OptionList::GetValue(const char* name) const {
    const Option* option = Find(name);
    return option ? option->value : String::Empty();
}

int OptionList::ParseText(const String& source, int keep) {
    if (!keep) Clear();
    // One blank more, so the last word is always followed by a separator.
    const std::string text = std::string(source.Text(), static_cast<size_t>(source.Length())) + " ";
    std::string token, pendingName, currentRun, previousRun;
    bool quoted = false;
    bool namePending = false;

    // A word has ended (at a separator, a closing quote or the ';' that ends the text).
    auto boundary = [&]() {
        if (!namePending) {
            if (!token.empty()) {
                pendingName = token;
                namePending = true;
            }
        } else {
            // An empty word counts only when a quote closes it, which is how a="" gets its empty
            // value; plain repeated separators do not count as words.
            const bool counted = !token.empty() || quoted;
            // In "a b=2" the run before b is a blank, so a is stored empty and b becomes the
            // waiting name; the run before 2 is "=", so b gets 2.
            const bool valueMode = previousRun.find_first_of("=:") != std::string::npos;
            if (counted && valueMode) {
                Set(pendingName.c_str(), token.c_str());
                namePending = false;
            } else if (counted) {
                Set(pendingName.c_str(), "");
                pendingName = token;
            } else if (valueMode) {
                Set(pendingName.c_str(), "");
                namePending = false;
            }
        }
        token.clear();
    };
    // Called once a word begins, so previousRun holds the separators directly before that word
    // while a new run collects those behind it.
    auto takeRun = [&]() {
        if (!currentRun.empty()) {
            previousRun = currentRun;
            currentRun.clear();
        }
    };

    for (char c : text) {
        if (quoted) {
            takeRun();
            if (c == '"') {
                // This must come before quoted is cleared, since the flag tells boundary that an
                // empty word was really written.
                boundary();
                quoted = false;
            } else {
                token += c;
            }
        } else if (c == ';') {
            boundary();
            break;
        } else if (OptionListIsSeparator(c)) {
            currentRun += c;
            boundary();
            quoted = c == '"';
        } else {
            token += c;
            takeRun();
        }
    }
    // A name at the very end of the text, with no word after it, keeps the empty value.
    if (namePending) Set(pendingName.c_str(), "");
    return 1;
}
