#pragma once
// A configurable splitter: cuts a text into tokens at separator texts, honours quote texts and can stop at
// stop texts. Each token records the separators around it and the quote that enclosed it. Texts are matched
// in the order they were added; the first match wins. Build one and reuse it for many splits.
#include "core/Arrays.h"

struct Token {
    String token;
    String separatorBefore;  // the separator that ended the previous token; empty for the first
    String separatorAfter;   // the separator that ended this token; empty for the last
    String quote;            // the quote last matched while reading the token; empty when not quoted
};
using TokenArray = EngineArray<Token>;

class Tokenizer {
public:
    enum Mode { kSeparators = 0, kQuotes = 1, kStopTexts = 2 };
    enum Options { kHonourQuotes = 1, kHonourStopTexts = 2 };

    Tokenizer();
    ~Tokenizer();

    // Each adds the text unless it is null, empty or already there; returns the tokenizer for chaining.
    Tokenizer& AddSeparator(const char* text);
    Tokenizer& AddQuote(const char* text);
    Tokenizer& AddStopText(const char* text);
    // Adds to the array chosen by the mode (separators at first).
    Tokenizer& Add(const char* text);
    void SetMode(int mode) { m_mode = mode; }

    // Splits text into out (always emptied first). skipEmpty drops empty tokens; options are Options bits.
    // Returns 1, or 0 when the text is empty or the tokenizer has no texts at all.
    int Split(String text, TokenArray& out, int skipEmpty, int options) const;

private:
    InternedStringArray m_separators;
    InternedStringArray m_quotes;
    InternedStringArray m_stopTexts;
    int m_mode = kSeparators;
};
