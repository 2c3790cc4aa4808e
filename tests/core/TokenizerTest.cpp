/*
 * Checks how Tokenizer cuts text at registered separators, quotes and stop texts. Each test
 * registers its texts, calls Split on a TokenArray and compares the result through Describe, which
 * flattens a token and its recorded separators and quote into one string. The array is reused
 * between calls, so the comparisons also show that Split replaces the old contents.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Tokenizer.h"

namespace {

// Each token as "token|before|after|quote".
std::vector<std::string> Describe(const TokenArray& tokens) {
    std::vector<std::string> out;
    for (int i = 0; i < tokens.Count(); ++i) {
        const Token& t = tokens[i];
        out.push_back(std::string(t.token.Text()) + "|" + t.separatorBefore.Text() + "|" +
                      t.separatorAfter.Text() + "|" + t.quote.Text());
    }
    return out;
}

using Tokens = std::vector<std::string>;

}  // namespace

// The third argument of Split drops empty tokens when it is 1. With 0, separators always yield one
// token more than their number: "a,b;;c" has three and gives four tokens, "a," has one and gives
// two.
TEST(Tokenizer, SplitsAtSeparatorsAndRecordsThem) {
    Tokenizer tokenizer;
    tokenizer.AddSeparator(",").AddSeparator(";");
    TokenArray out;
    EXPECT_EQ(tokenizer.Split("a,b;;c", out, 1, 0), 1);
    EXPECT_EQ(Describe(out), (Tokens{"a||,|", "b|,|;|", "c|;||"}));
    tokenizer.Split("a,b;;c", out, 0, 0);
    EXPECT_EQ(Describe(out), (Tokens{"a||,|", "b|,|;|", "|;|;|", "c|;||"}));
    tokenizer.Split("a,", out, 0, 0);
    EXPECT_EQ(Describe(out), (Tokens{"a||,|", "|,||"}));
    tokenizer.Split("a,", out, 1, 0);
    EXPECT_EQ(Describe(out), (Tokens{"a||,|"}));
}

// Separators are tried in the order they were added, so a longer one must be added before its own
// prefix, or it is never reached.
TEST(Tokenizer, FirstMatchWinsNotTheLongest) {
    TokenArray out;
    Tokenizer shortFirst;
    shortFirst.AddSeparator(",").AddSeparator(",,");
    shortFirst.Split("a,,b", out, 0, 0);
    EXPECT_EQ(Describe(out), (Tokens{"a||,|", "|,|,|", "b|,||"}));
    Tokenizer longFirst;
    longFirst.AddSeparator(",,").AddSeparator(",");
    longFirst.Split("a,,b", out, 0, 0);
    EXPECT_EQ(Describe(out), (Tokens{"a||,,|", "b|,,||"}));
}

// The quote marks are removed and recorded in the token, and text after the closing mark joins on:
// "a b" and c become one token.
TEST(Tokenizer, QuotesHoldSeparatorsAndContinueTheToken) {
    Tokenizer tokenizer;
    tokenizer.AddSeparator(" ").AddQuote("\"");
    TokenArray out;
    tokenizer.Split("say \"a b\"c", out, 1, Tokenizer::kHonourQuotes);
    EXPECT_EQ(Describe(out), (Tokens{"say|| |", "a bc| ||\""}));
    // Without the option a quote is an ordinary character.
    tokenizer.Split("say \"a b\"c", out, 1, 0);
    EXPECT_EQ(Describe(out), (Tokens{"say|| |", "\"a| | |", "b\"c| ||"}));
    // An unclosed quote runs to the end.
    tokenizer.Split("x \"y z", out, 1, Tokenizer::kHonourQuotes);
    EXPECT_EQ(Describe(out), (Tokens{"x|| |", "y z| ||\""}));
}

TEST(Tokenizer, QuotesOnlySplitAtTheEnd) {
    Tokenizer tokenizer;
    tokenizer.AddQuote("'");
    TokenArray out;
    EXPECT_EQ(tokenizer.Split("a b,c", out, 0, Tokenizer::kHonourQuotes), 1);
    EXPECT_EQ(Describe(out), (Tokens{"a b,c|||"}));
}

// The mode set here decides what Add registers. In "x y// z" the token y ends at the stop text, so
// it has no separator after it.
TEST(Tokenizer, StopTextEndsTheScan) {
    Tokenizer tokenizer;
    tokenizer.AddSeparator(" ");
    tokenizer.SetMode(Tokenizer::kStopTexts);
    tokenizer.Add("//");
    TokenArray out;
    tokenizer.Split("x y // z", out, 1, Tokenizer::kHonourStopTexts);
    EXPECT_EQ(Describe(out), (Tokens{"x|| |", "y| | |"}));
    tokenizer.Split("x y// z", out, 1, Tokenizer::kHonourStopTexts);
    EXPECT_EQ(Describe(out), (Tokens{"x|| |", "y| ||"}));
    tokenizer.Split("x y // z", out, 1, 0);  // not honoured: '//' is text
    EXPECT_EQ(Describe(out), (Tokens{"x|| |", "y| | |", "//| | |", "z| ||"}));
}

TEST(Tokenizer, EmptyTextOrTokenizerGivesNothing) {
    TokenArray out;
    Tokenizer empty;
    // Filled beforehand, so a count of 0 shows that even a refused Split empties the array.
    out.Resize(3);
    EXPECT_EQ(empty.Split("abc", out, 0, 3), 0);
    EXPECT_EQ(out.Count(), 0);
    Tokenizer tokenizer;
    // The duplicate, empty and null separators must not change the result: ",," still gives
    // exactly three tokens.
    tokenizer.AddSeparator(",").AddSeparator(",").AddSeparator("").AddSeparator(nullptr);
    out.Resize(2);
    EXPECT_EQ(tokenizer.Split("", out, 0, 0), 0);
    EXPECT_EQ(out.Count(), 0);
    // Two separators in a row, empty tokens kept.
    tokenizer.Split(",,", out, 0, 0);
    EXPECT_EQ(Describe(out), (Tokens{"||,|", "|,|,|", "|,||"}));
}
