/*
 * Cuts a text into tokens in one walk from left to right. The Add methods fill three lists, and
 * Split tests the text at each position against them through MatchAt, gathering unmatched
 * characters in a buffer that becomes a token at a separator, a stop text or the end. Split
 * changes nothing in the tokenizer, so the lists are set up first and then serve many calls.
 */
#include "core/Tokenizer.h"

#include <cstring>
#include <string>

namespace {

constexpr int kInitialEntries = 10;

void AddUnique(InternedStringArray& array, const char* text) {
    // An empty text must stay out: it would match everywhere with length 0, and Split, which moves
    // on by the length of the match, would never advance.
    if (!text || !*text) return;
    const InternedString name(text);
    for (int i = 0; i < array.Count(); ++i) {
        if (array[i] == name) return;
    }
    array.Append(name);
}

// Index of the first entry that the text at position begins with, or -1.
int MatchAt(const InternedStringArray& array, const String& text, int position) {
    const int remaining = text.Length() - position;
    for (int i = 0; i < array.Count(); ++i) {
        // The length is compared first so that memcmp never reads past the end of the text. Order
        // matters for texts that share a beginning: with "=" added before "==", the input "=="
        // matches "=" twice.
        const int length = array[i].Length();
        if (length <= remaining && std::memcmp(text.Text() + position, array[i].Text(), length) == 0)
            return i;
    }
    return -1;
}

const String& EntryText(const InternedStringArray& array, int index) {
    return index < 0 ? String::Empty() : array[index].ToString();
}

}  // namespace

Tokenizer::Tokenizer() {
    // Room for a few texts each; the count starts at 0.
    for (InternedStringArray* array : {&m_separators, &m_quotes, &m_stopTexts}) {
        array->Resize(kInitialEntries);
        array->Resize(0);
    }
}

Tokenizer::~Tokenizer() = default;

Tokenizer& Tokenizer::AddSeparator(const char* text) {
    AddUnique(m_separators, text);
    return *this;
}

Tokenizer& Tokenizer::AddQuote(const char* text) {
    AddUnique(m_quotes, text);
    return *this;
}

Tokenizer& Tokenizer::AddStopText(const char* text) {
    AddUnique(m_stopTexts, text);
    return *this;
}

Tokenizer& Tokenizer::Add(const char* text) {
    switch (m_mode) {
        case kSeparators:
            return AddSeparator(text);
        case kQuotes:
            return AddQuote(text);
        case kStopTexts:
            return AddStopText(text);
        default:
            return *this;
    }
}

int Tokenizer::Split(String text, TokenArray& out, int skipEmpty, int options) const {
    out.Resize(0);
    if (text.IsEmpty() || (m_separators.Count() == 0 && m_quotes.Count() == 0 && m_stopTexts.Count() == 0)) {
        return 0;
    }
    enum class State { kNormal, kInQuote, kStopped };
    State state = State::kNormal;
    std::string buffer;
    int before = -1, after = -1, quote = -1;
    const int length = text.Length();
    // The walk includes n == length, one past the last character, to give out the last token. With
    // the separator "," the text "a," therefore yields "a" and an empty token, unless skipEmpty is
    // set.
    for (int n = 0; n <= length; ++n) {
        bool emit = false;
        if (n == length) {
            emit = true;
            before = after;
            after = -1;
        } else if (state == State::kNormal) {
            int match;
            if ((options & kHonourStopTexts) && MatchAt(m_stopTexts, text, n) >= 0) {
                state = State::kStopped;
                // Nothing is given out for an empty buffer here, even without skipEmpty: "a,#b"
                // with the stop text "#" yields just "a".
                if (!buffer.empty()) {
                    before = after;
                    after = -1;
                    emit = true;
                }
            } else if ((options & kHonourQuotes) && (match = MatchAt(m_quotes, text, n)) >= 0) {
                state = State::kInQuote;
                quote = match;
                // The loop's own ++n adds the last step past the match. Quote texts never reach
                // the buffer and do not end a token, so a"b,c"d becomes the single token ab,cd.
                n += m_quotes[match].Length() - 1;
            } else if ((match = MatchAt(m_separators, text, n)) >= 0) {
                before = after;
                after = match;
                emit = true;
                n += m_separators[match].Length() - 1;
            } else {
                buffer += text[n];
            }
        } else if (state == State::kInQuote) {
            int match;
            // Any of the quote texts closes the quote, not just the one that opened it. Until then
            // separators and stop texts are plain characters, and an unclosed quote runs to the
            // end of the text.
            if ((options & kHonourQuotes) && (match = MatchAt(m_quotes, text, n)) >= 0) {
                state = State::kNormal;
                quote = match;
                n += m_quotes[match].Length() - 1;
            } else {
                buffer += text[n];
            }
        }
        if (emit) {
            // The separators have already moved on when an empty token is dropped, so in "a,,b"
            // the token b still gets the second comma as its separatorBefore.
            if (!(buffer.empty() && skipEmpty)) {
                out.Resize(out.Count() + 1);
                Token& record = out[out.Count() - 1];
                record.token = String(buffer.data(), static_cast<int>(buffer.size()));
                record.separatorBefore = EntryText(m_separators, before);
                record.separatorAfter = EntryText(m_separators, after);
                record.quote = EntryText(m_quotes, quote);
            }
            buffer.clear();
            quote = -1;
        }
        if (state == State::kStopped) break;
    }
    return 1;
}
