/*
 * Rewrites Lua 4.0 source as text that Lua 5.1 can run with the same meaning, keeping every token
 * on its original line. The lexer runs first, over the complete source, because the parser looks
 * ahead in the finished token list. The parser then walks the tokens by recursive descent, tracks
 * scopes, and decides what each construct needs in 5.1. Neither pass touches the text: both only
 * add edits, with offsets into the original source, to one shared list, which is sorted and
 * spliced in at the very end. A syntax error in either pass is thrown as a Failure, which ends the
 * work and becomes the line and message of the result.
 */
#include "lua/Lua40Prepass.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// The translation is a list of edits on the source: insertions and token replacements, none of which adds or
// removes a line break. A wrap around an expression is one opening and one closing insertion; when several
// land on one offset, the wider expression opens first and closes last.
namespace {

// A one-character token uses its own byte value, 0 to 255, as its type, so the named types start
// at 256 and cannot collide with it. This is why the parser can compare a type with '(' and with
// kEnd alike.
enum TokenType : int {
    kEos = 256,
    kName,
    kNumber,
    kString,
    kLongString,
    kAnd,
    kBreak,
    kDo,
    kElse,
    kElseif,
    kEnd,
    kFor,
    kFunction,
    kIf,
    kLocal,
    kNil,
    kNot,
    kOr,
    kRepeat,
    kReturn,
    kThen,
    kUntil,
    kWhile,
    kEq,
    kNe,
    kLe,
    kGe,
    kConcat,
    kDots,
};

struct Keyword {
    const char* text;
    int type;
};
// Lua 4.0's reserved words; "true", "false" and "in" are plain names there.
const Keyword kKeywords[] = {{"and", kAnd},     {"break", kBreak},       {"do", kDo},
                             {"else", kElse},   {"elseif", kElseif},     {"end", kEnd},
                             {"for", kFor},     {"function", kFunction}, {"if", kIf},
                             {"local", kLocal}, {"nil", kNil},           {"not", kNot},
                             {"or", kOr},       {"repeat", kRepeat},     {"return", kReturn},
                             {"then", kThen},   {"until", kUntil},       {"while", kWhile}};

// Gives null for names, numbers, strings and one-character tokens, which have no fixed spelling.
// Describe and TokenName test for that and build the text themselves.
const char* FixedTokenText(int type) {
    switch (type) {
        case kEos:
            return "<eof>";
        case kEq:
            return "==";
        case kNe:
            return "~=";
        case kLe:
            return "<=";
        case kGe:
            return ">=";
        case kConcat:
            return "..";
        case kDots:
            return "...";
        default:
            break;
    }
    for (const Keyword& k : kKeywords) {
        if (k.type == type) return k.text;
    }
    return nullptr;
}

// The text is the half-open byte range [start, end) of the source. The offsets stay valid
// throughout, because edits are kept apart from the source.
struct Token {
    int type;
    uint32_t start;
    uint32_t end;
    int line;     // line where the token starts
    int endLine;  // line where it ends (long strings span lines)
};

// The offset refers to the original source, not to the output. The span, rank and sequence produce
// no text; they only settle the order of edits that share an offset.
struct Edit {
    uint32_t offset;
    uint32_t length;  // source bytes replaced; 0 for an insertion
    // The numbers are the sort order at one offset. Text that closes the expression ending there
    // comes before text that opens the one starting there, and both come before the replacement of
    // the token itself.
    int phase;        // -1 chunk prefix, 0 closing text, 1 opening text, 2 replacement
    uint32_t spanStart;
    uint32_t spanEnd;
    int rank;  // among wraps of one span, the higher one is outer
    // The size of the list when the edit was added, so edits that tie in everything else keep the
    // order in which they were made.
    uint32_t sequence;
    std::string text;
};

// Thrown by the lexer and the translator and caught in Translate. It does not derive from
// std::exception, so a handler for that type would miss it.
struct Failure {
    int line;
    std::string message;
};

// Plain ASCII ranges, independent of the locale. A byte above 127 is therefore not part of a name
// and becomes a token of its own, which the parser then refuses.
bool IsNameStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool IsNameChar(unsigned char c) {
    return IsNameStart(c) || IsDigit(c);
}
bool IsNewline(char c) {
    return c == '\n' || c == '\r';
}

// Names that Lua 5.1 reserves and Lua 4.0 does not.
bool IsKeywordName(std::string_view name) {
    return name == "true" || name == "false" || name == "in";
}

// The lexer refuses script names that begin with this, so generated names cannot clash with a
// script's own: a local called in becomes __c40k_in, and an upvalue x becomes __c40u_x.
constexpr std::string_view kReservedPrefix = "__c40";

// Edits may be added in any order, since Apply sorts them. One source token may be replaced once
// at most: a second replacement would start before the end of the first and make Apply fail.
class EditList {
public:
    void Insert(uint32_t offset, int phase, uint32_t spanStart, uint32_t spanEnd, int rank,
                std::string text) {
        m_edits.push_back({offset, 0, phase, spanStart, spanEnd, rank, Next(), std::move(text)});
    }
    void Replace(uint32_t offset, uint32_t length, std::string text) {
        m_edits.push_back({offset, length, 2, offset, offset + length, 0, Next(), std::move(text)});
    }
    // An opening and a closing text around the bytes [start, end).
    void Wrap(uint32_t start, uint32_t end, int rank, std::string open, std::string close) {
        Insert(start, 1, start, end, rank, std::move(open));
        Insert(end, 0, start, end, rank, std::move(close));
    }
    // Sorts the edits, then copies the source between them. The position is the first source byte
    // not yet copied or replaced, so an insertion exactly at the end of a replaced token is
    // accepted, while one inside it returns false. In that case the output may hold a partial
    // text.
    bool Apply(std::string_view source, std::string& out) {
        std::stable_sort(m_edits.begin(), m_edits.end(), Before);
        out.clear();
        // A guess at the growth, an eighth of the source plus 64 bytes. It saves reallocations; a
        // longer result still fits, as the string grows.
        out.reserve(source.size() + source.size() / 8 + 64);
        uint32_t position = 0;
        for (const Edit& e : m_edits) {
            if (e.offset < position) return false;  // overlapping replacements: a fault of the translator
            out.append(source.substr(position, e.offset - position));
            // A name put right after a name or keyword ("in{...}", "return%x") must not join it.
            if (!e.text.empty() && !out.empty() && IsNameChar(static_cast<unsigned char>(e.text[0])) &&
                IsNameChar(static_cast<unsigned char>(out.back()))) {
                // In "return%x" the edit for "%" is empty and the next one begins with "_" while
                // the output ends with "n", so the result is "return __c40u_x" and not one long
                // name.
                out += ' ';
            }
            out += e.text;
            position = e.offset + e.length;
        }
        out.append(source.substr(position));
        return true;
    }

private:
    uint32_t Next() { return static_cast<uint32_t>(m_edits.size()); }
    // For openings at offset 4 with spans ending at 20 and 12, the one ending at 20 comes first.
    // For closings at offset 20 with spans starting at 4 and 9, the one starting at 9 comes first.
    // Both rules together keep the wraps properly nested. Equal spans fall back to rank: 1 for
    // upvalue wraps, 2 for conversions and regrouping, 3 for the outermost ones.
    static bool Before(const Edit& a, const Edit& b) {
        if (a.offset != b.offset) return a.offset < b.offset;
        if (a.phase != b.phase) return a.phase < b.phase;
        if (a.phase == 1) {
            if (a.spanEnd != b.spanEnd) return a.spanEnd > b.spanEnd;
            if (a.rank != b.rank) return a.rank > b.rank;
        } else if (a.phase == 0) {
            if (a.spanStart != b.spanStart) return a.spanStart > b.spanStart;
            if (a.rank != b.rank) return a.rank < b.rank;
        }
        return a.sequence < b.sequence;
    }
    std::vector<Edit> m_edits;
};

// Lua 4.0's lexer, with Lua 5.1's line breaks ('\n', '\r' and their pairs), so that the lines it counts are
// the ones Lua 5.1 reports.
class Lexer {
public:
    // Both vectors are filled in step, one entry for each token, so a token's index is valid in
    // either. The source is only viewed and must outlive the lexer and its tokens.
    Lexer(std::string_view source, std::vector<Token>& tokens, std::vector<bool>& parenthesised,
          EditList& edits)
        : m_src(source), m_tokens(tokens), m_parenthesised(parenthesised), m_edits(edits) {}

    // Ends by pushing a single kEos token. The parser relies on it: there is a token after any
    // other one, so looking one ahead stays in range.
    void Run() {
        if (!m_src.empty() && m_src[0] == '#') {
            // Lua 4.0 skips a first line that begins with '#'.
            m_edits.Insert(0, 2, 0, 0, 0, "--");
            while (m_pos < m_src.size() && !IsNewline(m_src[m_pos])) ++m_pos;
        }
        for (;;) {
            if (m_pos >= m_src.size()) {
                Push(kEos, m_pos, m_line);
                return;
            }
            const char c = m_src[m_pos];
            const uint32_t start = m_pos;
            const int line = m_line;
            if (IsNewline(c)) {
                SkipNewline();
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
                ++m_pos;
                continue;
            }
            switch (c) {
                case '-':
                    if (Peek(1) == '-') {
                        m_pos += 2;
                        // "--[" would open a block comment in 5.1; in 4.0 it is an ordinary comment.
                        if (Peek(0) == '[') m_edits.Insert(m_pos, 2, m_pos, m_pos, 0, " ");
                        while (m_pos < m_src.size() && !IsNewline(m_src[m_pos])) ++m_pos;
                        continue;
                    }
                    Single(c);
                    continue;
                case '[':
                    // Two brackets start a string wherever they meet, so an index that is itself a
                    // long string needs a space: "t[ [[k]] ]".
                    if (Peek(1) == '[') {
                        LongString();
                        continue;
                    }
                    Single(c);
                    continue;
                case '"':
                case '\'':
                    ShortString(c);
                    continue;
                case '.':
                    if (Peek(1) == '.') {
                        // The longest form is tried first, otherwise "..." would be read as a
                        // concatenation followed by a dot.
                        if (Peek(2) == '.') {
                            m_pos += 3;
                            Push(kDots, start, line);
                        } else {
                            m_pos += 2;
                            Push(kConcat, start, line);
                        }
                        continue;
                    }
                    if (IsDigit(static_cast<unsigned char>(Peek(1)))) {
                        Number();
                        continue;
                    }
                    Single(c);
                    continue;
                case '=':
                    Pair('=', kEq, c);
                    continue;
                case '<':
                    Pair('=', kLe, c);
                    continue;
                case '>':
                    Pair('=', kGe, c);
                    continue;
                case '~':
                    Pair('=', kNe, c);
                    continue;
                default:
                    break;
            }
            if (IsDigit(static_cast<unsigned char>(c))) {
                Number();
            } else if (IsNameStart(static_cast<unsigned char>(c))) {
                Name();
            } else {
                // An unknown character is not an error here. It becomes a token that no grammar
                // rule accepts, so the parser reports it with its line. Operators that exist only
                // in 5.1, such as "#", are refused this way.
                Single(c);
            }
        }
    }

private:
    // Gives a zero byte past the end, which matches none of the characters tested for. A zero byte
    // in the source looks the same, so loops that must tell the two apart ask AtEnd.
    char Peek(size_t ahead) const { return m_pos + ahead < m_src.size() ? m_src[m_pos + ahead] : '\0'; }
    bool AtEnd() const { return m_pos >= m_src.size(); }

    // Must be called on a line break. Two different break characters in a row count as one, so
    // "\r\n" is one line and "\n\n" is two.
    void SkipNewline() {
        const char first = m_src[m_pos++];
        if (!AtEnd() && IsNewline(m_src[m_pos]) && m_src[m_pos] != first) ++m_pos;
        ++m_line;
    }
    // The end is taken from the current position, so the caller must already have moved past the
    // token.
    void Push(int type, uint32_t start, int line) {
        m_tokens.push_back({type, start, m_pos, line, m_line});
        m_parenthesised.push_back(false);
    }
    void Single(char c) {
        const uint32_t start = m_pos++;
        Push(static_cast<unsigned char>(c), start, m_line);
    }
    void Pair(char second, int type, char c) {
        if (Peek(1) == second) {
            const uint32_t start = m_pos;
            m_pos += 2;
            Push(type, start, m_line);
        } else {
            Single(c);
        }
    }
    [[noreturn]] void Fail(const std::string& message, std::string_view near) const {
        std::string text = message;
        text += " near '";
        text += near.substr(0, 40);
        text += "'";
        throw Failure{m_line, text};
    }

    // Entered on a digit, or on a dot with a digit after it, so ".5" passes the first loop without
    // reading anything. "3.", "3.1" and "3e-2" are each one token. There is no hexadecimal form:
    // "0x10" yields the number 0 and the name x10.
    void Number() {
        const uint32_t start = m_pos;
        while (IsDigit(static_cast<unsigned char>(Peek(0)))) ++m_pos;
        if (Peek(0) == '.') {
            ++m_pos;
            if (Peek(0) == '.') {
                ++m_pos;
                // "1..x" ends here, while "1 ..x" and "1.5..x" are read as concatenations.
                Fail("ambiguous syntax (decimal point x string concatenation)",
                     m_src.substr(start, m_pos - start));
            }
        }
        while (IsDigit(static_cast<unsigned char>(Peek(0)))) ++m_pos;
        if (Peek(0) == 'e' || Peek(0) == 'E') {
            ++m_pos;
            if (Peek(0) == '+' || Peek(0) == '-') ++m_pos;
            if (!IsDigit(static_cast<unsigned char>(Peek(0)))) {
                Fail("malformed number", m_src.substr(start, m_pos - start));
            }
            while (IsDigit(static_cast<unsigned char>(Peek(0)))) ++m_pos;
        }
        Push(kNumber, start, m_line);
        // 5.1 reads letters, digits and dots that follow a number as part of it ("1..x", "3then").
        const unsigned char next = static_cast<unsigned char>(Peek(0));
        // "3then" becomes "3 then" and "1.5..x" becomes "1.5 ..x". The span is empty and starts at
        // this offset, later than that of any wrap closing here, so the space sorts in front of
        // the closing text and stays next to the number.
        if (!AtEnd() && (IsNameChar(next) || next == '.')) m_edits.Insert(m_pos, 0, m_pos, m_pos, -1, " ");
    }

    void Name() {
        const uint32_t start = m_pos;
        while (IsNameChar(static_cast<unsigned char>(Peek(0)))) ++m_pos;
        const std::string_view text = m_src.substr(start, m_pos - start);
        // Tested before the token is stored, so no later step has to consider that a script's name
        // equals a generated one.
        if (text.substr(0, kReservedPrefix.size()) == kReservedPrefix) {
            Fail("name reserved for the script loader", text);
        }
        for (const Keyword& k : kKeywords) {
            if (text == k.text) {
                Push(k.type, start, m_line);
                return;
            }
        }
        Push(kName, start, m_line);
    }

    // Only finds the end and checks the escapes; the text itself is left unedited. The starting
    // line is saved because an escaped line break moves the current line forward.
    void ShortString(char delimiter) {
        const uint32_t start = m_pos++;
        const int line = m_line;
        for (;;) {
            if (AtEnd()) Fail("unfinished string", "<eof>");
            const char c = m_src[m_pos];
            if (IsNewline(c)) Fail("unfinished string", m_src.substr(start, m_pos - start));
            if (c == delimiter) {
                ++m_pos;
                break;
            }
            if (c != '\\') {
                ++m_pos;
                continue;
            }
            ++m_pos;
            if (AtEnd()) Fail("unfinished string", "<eof>");
            const char e = m_src[m_pos];
            if (IsNewline(e)) {
                SkipNewline();
            } else if (IsDigit(static_cast<unsigned char>(e))) {
                // Reads at most three digits: "\1234" is the byte 123 followed by the character 4,
                // and "\300" fails as it exceeds 255.
                int value = 0;
                for (int i = 0; i < 3 && IsDigit(static_cast<unsigned char>(Peek(0))); ++i) {
                    value = value * 10 + (m_src[m_pos++] - '0');
                }
                if (value > 255) Fail("escape sequence too large", m_src.substr(start, m_pos - start));
            } else {
                ++m_pos;
            }
        }
        m_tokens.push_back({kString, start, m_pos, line, m_line});
        m_parenthesised.push_back(false);
    }

    // Lua 4.0's long string: "[[" and "]]" nest, and a line break right after the opening stays in the text.
    void LongString() {
        // The depth counts inner pairs still open, so in "[[a[[b]]c]]" the first "]]" lowers it
        // from 1 to 0 and the second one ends the string.
        const uint32_t start = m_pos;
        const int line = m_line;
        m_pos += 2;
        int depth = 0;
        for (;;) {
            if (AtEnd()) Fail("unfinished long string", "<eof>");
            const char c = m_src[m_pos];
            if (c == '[' && Peek(1) == '[') {
                ++depth;
                m_pos += 2;
            } else if (c == ']' && Peek(1) == ']') {
                m_pos += 2;
                if (depth == 0) break;
                --depth;
            } else if (IsNewline(c)) {
                SkipNewline();
            } else {
                ++m_pos;
            }
        }
        m_tokens.push_back({kLongString, start, m_pos, line, m_line});
        // Leaves out the two brackets at each end, four bytes in total.
        const std::string_view content = m_src.substr(start + 2, m_pos - start - 4);
        const bool leadingNewline = !content.empty() && IsNewline(content[0]);
        // Without an inner "[[" the content cannot contain "]]" either, since that would have
        // ended the string. 5.1 then reads the token the same way, and no edit is needed.
        if (content.find("[[") == std::string_view::npos && !leadingNewline) {
            m_parenthesised.push_back(false);
            return;
        }
        // Re-delimit with a level whose brackets the text does not contain.
        std::string open;
        std::string close;
        // The closing bracket is searched for in the content with that bracket appended, to catch
        // one formed across the seam. Content ending in "]=" followed by "]=]" would already close
        // at its own "]", so level 1 is rejected and level 2 is tried. The loop ends because a
        // finite text cannot contain the brackets of every level.
        for (size_t level = 1;; ++level) {
            open = "[" + std::string(level, '=') + "[";
            close = "]" + std::string(level, '=') + "]";
            std::string tail(content);
            tail += close;
            if (content.find(open) == std::string_view::npos && tail.find(close) == content.size()) break;
        }
        std::string text;
        // The literal becomes ("\n"..[=[...]=]), with the original break still inside the brackets
        // so that line numbers do not move. The parentheses keep it a single operand, and also let
        // it stand as the argument of a call such as f[[...]].
        if (leadingNewline) {
            // 5.1 drops the line break that follows the opening bracket; put it back in front.
            text = "(\"";
            text += content[0] == '\n' ? "\\n" : "\\r";
            if (content.size() > 1 && IsNewline(content[1]) && content[1] != content[0]) {
                text += content[1] == '\n' ? "\\n" : "\\r";
            }
            text += "\"..";
        }
        text += open;
        text += content;
        text += close;
        if (leadingNewline) text += ")";
        m_edits.Replace(start, m_pos - start, std::move(text));
        // Tells Arguments that this token now begins with "(", which 5.1 treats differently at the
        // start of a line.
        m_parenthesised.push_back(leadingNewline);
    }

    std::string_view m_src;
    std::vector<Token>& m_tokens;
    std::vector<bool>& m_parenthesised;
    EditList& m_edits;
    uint32_t m_pos = 0;
    int m_line = 1;
};

// Whether the result of an expression is kept or only tested. A test cannot tell 5.1's true and
// false from 4.0's 1 and nil, so comparisons need a conversion only in a value context.
enum Context { kValueContext, kConditionContext };

// The operands are indexes into the node list, with -1 for none, and both token positions are
// inclusive. A leaf is a constant, function, constructor, variable or call; expressions inside it
// have already been finished on their own. A call in parentheses is a kParen node with isCall
// false, because it already yields a single value.
struct ExprNode {
    enum Kind { kLeaf, kParen, kNot, kMinus, kBinary } kind;
    int op;
    int left;
    int right;
    uint32_t firstToken;
    uint32_t lastToken;
    bool isCall;
};

struct Upvalue {
    std::string name;
    std::string outerText;  // the value's expression in the enclosing function
};

// One for each function being parsed, held on the C++ stack and linked outward through prev. It
// must not be used after its function has been parsed.
struct FuncState {
    FuncState* prev = nullptr;
    std::vector<std::string> actives;      // active locals, innermost last (4.0 names)
    std::vector<std::string> untilShadow;  // locals 5.1 would still see in an "until" condition
    std::vector<Upvalue> upvalues;
    // Counted per function, so a "break" in a function defined inside a loop does not count as
    // being in that loop.
    int loops = 0;
};

// An operator is taken when its left value exceeds the current limit, and its right value becomes
// the limit for the right operand. With {4, 3}, "a..b..c" groups as a..(b..c), because the second
// ".." has 4 against a limit of 3. Equal values group to the left.
struct Priority {
    int left;
    int right;
};

// Lua 4.0's binary priorities: "and" and "or" share the lowest.
bool BinaryPriority(int op, Priority& p) {
    switch (op) {
        case '+':
        case '-':
            p = {5, 5};
            return true;
        case '*':
        case '/':
            p = {6, 6};
            return true;
        case '^':
            p = {9, 8};
            return true;
        case kConcat:
            p = {4, 3};
            return true;
        case kEq:
        case kNe:
        case '<':
        case kLe:
        case '>':
        case kGe:
            p = {2, 2};
            return true;
        case kAnd:
        case kOr:
            p = {1, 1};
            return true;
        default:
            return false;
    }
}
// Lies between "*" at 6 and "^" at 9, so "-x^2" negates the power while "-x*2" multiplies the
// negated x. 5.1 orders its operators the same way except for "and" over "or", so those are the
// only ones that need added parentheses.
constexpr int kUnaryPriority = 7;
// StatementList and SubExpression each count one level, and all nesting passes through them, so
// this bounds the recursion and the C++ stack it uses.
constexpr int kMaxLevels = 200;

bool IsComparison(int op) {
    return op == kEq || op == kNe || op == '<' || op == kLe || op == '>' || op == kGe;
}

class Translator {
public:
    Translator(std::string_view source, const std::vector<Token>& tokens,
               const std::vector<bool>& parenthesised, EditList& edits)
        : m_src(source), m_tokens(tokens), m_parenthesised(parenthesised), m_edits(edits) {}

    // The prefix is decided after parsing, when it is known whether any construct needed the
    // helper. It takes the helper from the chunk's first argument, so the caller has to pass it
    // when running the code. It adds no line break and so leaves line numbers alone.
    void Chunk() {
        FuncState main;
        m_fs = &main;
        m_main = &main;
        StatementList();
        if (Type() != kEos) Fail("'<eof>' expected");
        if (m_needsHelper)
            m_edits.Insert(0, -1, 0, 0, 0, std::string("local ") + Lua40Prepass::kHelperName + "=...;");
    }

private:
    const Token& Cur() const { return m_tokens[m_p]; }
    int Type() const { return m_tokens[m_p].type; }
    std::string_view TextOf(size_t i) const {
        return m_src.substr(m_tokens[i].start, m_tokens[i].end - m_tokens[i].start);
    }
    // Stays on the final kEos token, so the current token can be read at any time, even while an
    // error is being reported.
    void Next() {
        if (Type() != kEos) ++m_p;
    }
    std::string Describe(size_t i) const {
        const int type = m_tokens[i].type;
        if (type == kName || type == kNumber || type == kString || type == kLongString) {
            return std::string(TextOf(i).substr(0, 40));
        }
        if (const char* fixed = FixedTokenText(type)) return fixed;
        if (type < 32 || type >= 127) return "char(" + std::to_string(type) + ")";
        return std::string(1, static_cast<char>(type));
    }
    static std::string TokenName(int type) {
        if (const char* fixed = FixedTokenText(type)) return fixed;
        if (type == kName) return "<name>";
        return std::string(1, static_cast<char>(type));
    }
    // Reports the line on which the token ends, which for a long string can be later than the one
    // where it starts.
    [[noreturn]] void FailAt(size_t token, const std::string& message) const {
        throw Failure{m_tokens[token].endLine, message + " near '" + Describe(token) + "'"};
    }
    [[noreturn]] void Fail(const std::string& message) const { FailAt(m_p, message); }
    void Check(int type) const {
        if (Type() != type) Fail("'" + TokenName(type) + "' expected");
    }
    void CheckNext(int type) {
        Check(type);
        Next();
    }
    void CheckMatch(int what, int who, int line) {
        if (Type() != what) {
            if (line == Cur().line) Fail("'" + TokenName(what) + "' expected");
            Fail("'" + TokenName(what) + "' expected (to close '" + TokenName(who) + "' at line " +
                 std::to_string(line) + ")");
        }
        Next();
    }
    // Returns the index of the name's token and not its text, so that callers can rewrite it
    // later.
    size_t CheckName() {
        Check(kName);
        return m_p++;
    }
    bool BlockFollow() const {
        const int t = Type();
        return t == kElse || t == kElseif || t == kEnd || t == kUntil || t == kEos;
    }
    void Enter() {
        if (++m_levels > kMaxLevels) Fail("chunk has too many syntax levels");
    }
    void Leave() { --m_levels; }

    static std::string LocalText(std::string_view name) {
        if (IsKeywordName(name)) return std::string(kReservedPrefix) + "k_" + std::string(name);
        return std::string(name);
    }
    // A global as seen from fs: through the helper when 5.1 would read it as something else.
    std::string GlobalText(std::string_view name, const FuncState* fs) {
        // After "repeat local x = f() until x", the x in the condition is a global in 4.0 but the
        // body's local in 5.1, so it is written as a lookup in the helper's table G. The search
        // goes outward through the enclosing functions, because one defined in the condition would
        // see the same local. The result can also be assigned to, since it is a table field.
        bool shadowed = IsKeywordName(name);
        for (const FuncState* f = fs; f && !shadowed; f = f->prev) {
            shadowed = std::find(f->untilShadow.begin(), f->untilShadow.end(), name) != f->untilShadow.end();
        }
        if (!shadowed) return std::string(name);
        m_needsHelper = true;
        return std::string(Lua40Prepass::kHelperName) + ".G[\"" + std::string(name) + "\"]";
    }
    // 0: local of the current function, n: local n functions out, -1: global.
    int Resolve(std::string_view name) const {
        // Goes from the current function outward and stops at the nearest one that declares the
        // name. The level decides whether the name may be used plainly (0 or -1) or needs "%" (1).
        int level = 0;
        for (const FuncState* f = m_fs; f; f = f->prev, ++level) {
            if (std::find(f->actives.rbegin(), f->actives.rend(), name) != f->actives.rend()) return level;
        }
        return -1;
    }
    // Call this after the expressions that must not see the name have been parsed: in "local x =
    // x" the right side means the earlier x. The scope keeps the 4.0 name even when the token is
    // renamed, so lookups use the script's spelling.
    void DeclareLocal(size_t token) {
        const std::string_view name = TextOf(token);
        if (IsKeywordName(name)) ReplaceToken(token, LocalText(name));
        m_fs->actives.emplace_back(name);
    }
    void ReplaceToken(size_t token, std::string text) {
        m_edits.Replace(m_tokens[token].start, m_tokens[token].end - m_tokens[token].start, std::move(text));
    }
    // The text a variable name stands for; the token is rewritten when it differs.
    std::string Variable(size_t token) {
        const std::string_view name = TextOf(token);
        const int level = Resolve(name);
        // 4.0 functions reach an enclosing local through "%" and not by its plain name, which 5.1
        // would accept silently.
        if (level > 0) FailAt(token, "cannot access a variable in outer scope");
        const std::string text = level == 0 ? LocalText(name) : GlobalText(name, m_fs);
        if (text != name) ReplaceToken(token, text);
        return text;
    }
    void UpvalueReference(size_t percent) {
        const size_t token = CheckName();
        const std::string_view name = TextOf(token);
        const int level = Resolve(name);
        // The main chunk has no enclosing function from which a value could be captured.
        if (level == -1 && m_fs == m_main) FailAt(token, "cannot access upvalue in main");
        if (level != -1 && level != 1)
            FailAt(token, "upvalue must be global or local to immediately outer scope");
        std::vector<::Upvalue>& list = m_fs->upvalues;
        auto found =
            std::find_if(list.begin(), list.end(), [&](const ::Upvalue& u) { return u.name == name; });
        if (found == list.end()) {
            // A repeated %x finds the existing entry, so it becomes one parameter. A global is
            // written as seen from the enclosing function, because that is where the argument is
            // evaluated.
            list.push_back({std::string(name), level == 1 ? LocalText(name) : GlobalText(name, m_fs->prev)});
        }
        ReplaceToken(percent, "");
        ReplaceToken(token, UpvalueName(name));
    }
    static std::string UpvalueName(std::string_view name) {
        return std::string(kReservedPrefix) + "u_" + std::string(name);
    }
    // Both lists follow the same order, so parameter and argument match by position. Passing the
    // values through an extra function fixes them at the moment the inner function is created, as
    // "%" requires.
    static void UpvalueLists(const std::vector<::Upvalue>& list, std::string& params, std::string& args) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (i) {
                params += ",";
                args += ",";
            }
            params += UpvalueName(list[i].name);
            args += list[i].outerText;
        }
    }
    std::string FieldText(size_t token) const {
        const std::string_view name = TextOf(token);
        if (IsKeywordName(name)) return "[\"" + std::string(name) + "\"]";
        return "." + std::string(name);
    }

    // Leaves the locals it declared in scope. Block removes them afterwards, RepeatStatement still
    // needs them for its condition, and FunctionBody discards the whole scope. After a "return" or
    // "break" the loop stops, and a further statement is refused by whichever caller expects the
    // end of the block.
    void StatementList() {
        Enter();
        bool last = false;
        while (!last && !BlockFollow()) {
            last = Statement();
            if (Type() == ';') Next();
        }
        Leave();
    }
    void Block() {
        const size_t mark = m_fs->actives.size();
        StatementList();
        m_fs->actives.resize(mark);
    }
    void LoopBlock() {
        ++m_fs->loops;
        Block();
        --m_fs->loops;
    }
    // True for the statements that must end their block.
    bool Statement() {
        const int line = Cur().line;
        switch (Type()) {
            case kIf:
                Next();
                Condition();
                CheckNext(kThen);
                Block();
                while (Type() == kElseif) {
                    Next();
                    Condition();
                    CheckNext(kThen);
                    Block();
                }
                if (Type() == kElse) {
                    Next();
                    Block();
                }
                CheckMatch(kEnd, kIf, line);
                return false;
            case kWhile:
                Next();
                Condition();
                CheckNext(kDo);
                LoopBlock();
                CheckMatch(kEnd, kWhile, line);
                return false;
            case kDo:
                Next();
                Block();
                CheckMatch(kEnd, kDo, line);
                return false;
            case kFor:
                ForStatement(line);
                return false;
            case kRepeat:
                RepeatStatement(line);
                return false;
            case kFunction:
                FunctionStatement(line);
                return false;
            case kLocal:
                LocalStatement();
                return false;
            case kReturn:
                Next();
                if (!BlockFollow() && Type() != ';') ExpressionList();
                return true;
            case kBreak:
                Next();
                // Also catches a "break" in a function whose definition lies inside a loop, as the
                // count starts at 0 for each function.
                if (m_fs->loops == 0) Fail("no loop to break");
                return true;
            default:
                ExpressionStatement();
                return false;
        }
    }
    void Condition() { Finish(Expression(), kConditionContext); }

    void ForStatement(int line) {
        Next();
        // The loop names are read first but declared just before the body, because the limits and
        // the table are evaluated outside their scope: in "for i = i, 10" the second i is the
        // outer one.
        const size_t first = CheckName();
        const size_t mark = m_fs->actives.size();
        if (Type() == '=') {
            Next();
            Value();
            CheckNext(',');
            Value();
            if (Type() == ',') {
                Next();
                Value();
            }
            CheckNext(kDo);
            DeclareLocal(first);
        } else if (Type() == ',') {
            Next();
            const size_t second = CheckName();
            // "in" is an ordinary name to this lexer, so its text is compared. The token is left
            // as it stands and 5.1 reads it as its own keyword.
            if (Type() != kName || TextOf(m_p) != "in") Fail("'in' expected");
            Next();
            const int table = Expression();
            Finish(table, kValueContext);
            // "for k, v in t do" becomes a loop over tpairs(t), because 5.1 expects an iterator
            // there. Rank 3 puts the call outside any other wrap of the same expression.
            WrapNode(table, 3, std::string(Lua40Prepass::kHelperName) + ".tpairs(", ")");
            m_needsHelper = true;
            CheckNext(kDo);
            DeclareLocal(first);
            DeclareLocal(second);
        } else {
            Fail("'=' or 'in' expected");
        }
        LoopBlock();
        m_fs->actives.resize(mark);
        CheckMatch(kEnd, kFor, line);
    }

    void RepeatStatement(int line) {
        Next();
        const size_t mark = m_fs->actives.size();
        ++m_fs->loops;
        // Used in place of Block so that the names of the body's locals are still listed when the
        // condition is prepared.
        StatementList();
        --m_fs->loops;
        CheckMatch(kUntil, kRepeat, line);
        // 4.0 closes the body's scope before the condition; 5.1 keeps its locals visible there.
        std::vector<std::string> saved = m_fs->untilShadow;
        // The names move from the active locals to the shadow list, so Resolve no longer finds
        // them but GlobalText does. The earlier list is restored after the condition, which lets
        // "repeat" loops nest.
        m_fs->untilShadow.insert(m_fs->untilShadow.end(), m_fs->actives.begin() + static_cast<long>(mark),
                                 m_fs->actives.end());
        m_fs->actives.resize(mark);
        Condition();
        m_fs->untilShadow = std::move(saved);
    }

    void LocalStatement() {
        Next();
        std::vector<size_t> names;
        names.push_back(CheckName());
        while (Type() == ',') {
            Next();
            names.push_back(CheckName());
        }
        if (Type() == '=') {
            Next();
            ExpressionList();
        }
        // Declared only now, so the values above were resolved without the new names.
        for (size_t token : names) DeclareLocal(token);
    }

    void FunctionStatement(int line) {
        const size_t functionToken = m_p;
        Next();
        std::vector<size_t> names;
        names.push_back(CheckName());
        bool method = false;
        while (Type() == '.') {
            Next();
            names.push_back(CheckName());
        }
        if (Type() == ':') {
            Next();
            names.push_back(CheckName());
            method = true;
        }
        // The body has not been read yet, so the token before the current one is the last part of
        // the function's name.
        const size_t lastName = m_p - 1;
        // The target is resolved like a variable; its token edits are dropped if the header is rewritten.
        const std::string_view firstName = TextOf(names[0]);
        const int level = Resolve(firstName);
        if (level > 0) FailAt(names[0], "cannot access a variable in outer scope");
        std::string target = level == 0 ? LocalText(firstName) : GlobalText(firstName, m_fs);
        bool rewrite = target != firstName;
        for (size_t i = 1; i < names.size(); ++i) {
            target += FieldText(names[i]);
            if (IsKeywordName(TextOf(names[i]))) rewrite = true;
        }
        size_t parenToken = 0;
        size_t endToken = 0;
        std::vector<::Upvalue> upvalues;
        // Has to come before the decision about the header, since the upvalues are known only once
        // the body has been parsed.
        FunctionBody(method, line, parenToken, endToken, upvalues);
        // "function f(x) return %y + x end" becomes "f = (function(__c40u_y) return function (x)
        // return __c40u_y + x end end)(y)". With no upvalue and no renamed part, the source header
        // stays as it is.
        if (upvalues.empty() && !rewrite) return;
        // "function a.b:c(x) ... end" becomes "a.b.c = function(self, x) ... end", wrapped for upvalues.
        std::string params;
        std::string args;
        UpvalueLists(upvalues, params, args);
        std::string head = target + " = ";
        if (!upvalues.empty()) head += "(function(" + params + ") return ";
        head += "function";
        // Token by token, so line breaks inside the header stay where they are.
        ReplaceToken(functionToken, std::move(head));
        for (size_t t = functionToken + 1; t <= lastName; ++t) ReplaceToken(t, "");
        if (method) {
            // With ":" gone from the header, 5.1 no longer adds the parameter by itself. The comma
            // depends on whether anything stands between the parentheses.
            const bool hasParams = m_tokens[parenToken + 1].type != ')';
            m_edits.Insert(m_tokens[parenToken].end, 1, m_tokens[parenToken].end, m_tokens[parenToken].end, 0,
                           hasParams ? "self, " : "self");
        }
        if (!upvalues.empty()) {
            // The matching opening text is part of the replaced "function" token, so Wrap is not
            // used here. The span still starts at that token, which makes this text close after
            // any wrap that ends at the same place.
            m_edits.Insert(m_tokens[endToken].end, 0, m_tokens[functionToken].start, m_tokens[endToken].end,
                           1, " end)(" + args + ")");
        }
    }

    // Both flags describe the last suffix that was read: "f().x = 1" is an assignment, "f() = 1"
    // is refused, and a statement with no "=" must end in a call.
    void ExpressionStatement() {
        bool assignable = false;
        bool isCall = false;
        PrimaryExpression(assignable, isCall);
        if (Type() == '=' || Type() == ',') {
            if (!assignable) Fail("syntax error");
            while (Type() == ',') {
                Next();
                PrimaryExpression(assignable, isCall);
                if (!assignable) Fail("syntax error");
            }
            CheckNext('=');
            ExpressionList();
        } else if (!isCall) {
            Fail("syntax error");
        }
    }

    void FunctionBody(bool method, int line, size_t& parenToken, size_t& endToken,
                      std::vector<::Upvalue>& upvalues) {
        FuncState fs;
        fs.prev = m_fs;
        m_fs = &fs;
        // The name comes from the ":" in the header and has no token of its own in the parameter
        // list.
        if (method) fs.actives.emplace_back("self");
        Check('(');
        parenToken = m_p;
        Next();
        if (Type() != ')') {
            for (;;) {
                if (Type() == kDots) {
                    Next();
                    // The extra arguments arrive in a local table of this name. Registering it
                    // makes a plain use resolve to this function, and an inner function has to
                    // write %arg.
                    fs.actives.emplace_back("arg");
                    break;
                }
                DeclareLocal(CheckName());
                if (Type() != ',') break;
                Next();
            }
        }
        CheckNext(')');
        // No scope mark is needed, because the parameters and locals vanish together with fs.
        StatementList();
        endToken = m_p;
        CheckMatch(kEnd, kFunction, line);
        // The list is moved out while fs still exists. The caller resolves nothing more for this
        // function and only builds the wrap from it.
        upvalues = std::move(fs.upvalues);
        m_fs = fs.prev;
    }

    // Returns an index and not a pointer, because adding nodes can move the vector's storage.
    int NewNode(ExprNode::Kind kind, int op, int left, int right, uint32_t first, uint32_t last,
                bool isCall) {
        m_nodes.push_back({kind, op, left, right, first, last, isCall});
        return static_cast<int>(m_nodes.size()) - 1;
    }
    uint32_t LastToken() const { return static_cast<uint32_t>(m_p - 1); }

    void Value() { Finish(Expression(), kValueContext); }
    void ExpressionList() {
        Value();
        while (Type() == ',') {
            Next();
            Value();
        }
    }
    int Expression() { return SubExpression(0); }

    // Climbs the priorities: each operator that binds tighter than the limit takes the expression
    // so far as its left operand. For "a or b and c" the right operand of "or" is parsed with
    // limit 1, which "and" does not exceed, so it is just b, and "and" then takes (a or b) on its
    // left. No edits for the operators are made here, since the context is not known yet.
    int SubExpression(int limit) {
        Enter();
        const uint32_t first = static_cast<uint32_t>(m_p);
        int node;
        if (Type() == kNot || Type() == '-') {
            const bool isNot = Type() == kNot;
            Next();
            const int operand = SubExpression(kUnaryPriority);
            node =
                NewNode(isNot ? ExprNode::kNot : ExprNode::kMinus, 0, operand, -1, first, LastToken(), false);
        } else {
            node = SimpleExpression();
        }
        Priority p;
        while (BinaryPriority(Type(), p) && p.left > limit) {
            const int op = Type();
            Next();
            const int right = SubExpression(p.right);
            node = NewNode(ExprNode::kBinary, op, node, right, m_nodes[node].firstToken, LastToken(), false);
        }
        Leave();
        return node;
    }

    int SimpleExpression() {
        const uint32_t first = static_cast<uint32_t>(m_p);
        const int line = Cur().line;
        switch (Type()) {
            case kNumber:
            case kString:
            case kLongString:
            case kNil:
                Next();
                break;
            case '{':
                Constructor();
                break;
            case kFunction: {
                Next();
                size_t parenToken = 0;
                size_t endToken = 0;
                std::vector<::Upvalue> upvalues;
                FunctionBody(false, line, parenToken, endToken, upvalues);
                if (!upvalues.empty()) {
                    std::string params;
                    std::string args;
                    UpvalueLists(upvalues, params, args);
                    // Rank 1 puts this inside any other wrap of the same span, so a conversion or
                    // a tpairs call receives the finished function.
                    m_edits.Wrap(m_tokens[first].start, m_tokens[endToken].end, 1,
                                 "(function(" + params + ") return ", " end)(" + args + ")");
                }
                break;
            }
            case '(': {
                Next();
                // The inner expression is left unfinished: whether its comparisons need converting
                // depends on where the whole expression is used, and Finish reaches it through the
                // kParen node.
                const int inner = Expression();
                CheckMatch(')', '(', line);
                return NewNode(ExprNode::kParen, 0, inner, -1, first, LastToken(), false);
            }
            case kName:
            case '%': {
                bool assignable = false;
                bool isCall = false;
                PrimaryExpression(assignable, isCall);
                return NewNode(ExprNode::kLeaf, 0, -1, -1, first, LastToken(), isCall);
            }
            default:
                Fail("unexpected symbol");
        }
        return NewNode(ExprNode::kLeaf, 0, -1, -1, first, LastToken(), false);
    }

    // NAME or %NAME, then fields, indexes and calls (4.0 has no other prefix expressions).
    void PrimaryExpression(bool& assignable, bool& isCall) {
        if (Type() == '%') {
            const size_t percent = m_p;
            Next();
            UpvalueReference(percent);
            // An upvalue is a fixed value and cannot be assigned, but a field of it can: in "%t.x
            // = 1" the ".x" below sets the flag again.
            assignable = false;
        } else {
            Variable(CheckName());
            assignable = true;
        }
        isCall = false;
        for (;;) {
            switch (Type()) {
                case '.': {
                    const size_t dot = m_p;
                    Next();
                    const size_t field = CheckName();
                    const std::string_view name = TextOf(field);
                    // "a.in" becomes a["in"], with the dot turning into the opening bracket and
                    // the name into the quoted key and closing bracket.
                    if (IsKeywordName(name)) {
                        ReplaceToken(dot, "[");
                        ReplaceToken(field, "\"" + std::string(name) + "\"]");
                    }
                    assignable = true;
                    isCall = false;
                    break;
                }
                case '[': {
                    Next();
                    Value();
                    CheckNext(']');
                    assignable = true;
                    isCall = false;
                    break;
                }
                case ':': {
                    Next();
                    const size_t method = CheckName();
                    // The bracket form used for fields has no counterpart after ":", so such a
                    // call cannot be rewritten in place.
                    if (IsKeywordName(TextOf(method)))
                        FailAt(method, "method name is a reserved word in Lua 5.1");
                    Arguments();
                    assignable = false;
                    isCall = true;
                    break;
                }
                case '(':
                case '{':
                case kString:
                case kLongString:
                    Arguments();
                    assignable = false;
                    isCall = true;
                    break;
                default:
                    return;
            }
        }
    }

    void Arguments() {
        const int line = Cur().line;
        // 5.1 refuses a call whose '(' starts a new line; 4.0 read it as a call.
        const bool newLine = line != m_tokens[m_p - 1].endLine;
        switch (Type()) {
            case '(':
                if (newLine) Fail("ambiguous syntax (function call x new statement)");
                Next();
                if (Type() != ')') ExpressionList();
                CheckMatch(')', '(', line);
                return;
            case '{':
                Constructor();
                return;
            case kLongString:
                // A long string that was rewritten now begins with "(", so the rule for
                // parentheses applies to it too. Other strings and constructors may start a new
                // line in 5.1.
                if (newLine && m_parenthesised[m_p]) Fail("ambiguous syntax (function call x new statement)");
                Next();
                return;
            case kString:
                Next();
                return;
            default:
                Fail("function arguments expected");
        }
    }

    // 4.0's constructor: a list part and a record part, in either order, separated by ';'.
    void Constructor() {
        const int line = Cur().line;
        CheckNext('{');
        int lastItem = -1;
        const int firstKind = ConstructorPart(lastItem);
        if (Type() == ';') {
            // 5.1 wants a field before a separator: "{; x = 1}" loses its ';'.
            if (firstKind < 0) ReplaceToken(m_p, " ");
            Next();
            int secondLast = -1;
            const int secondKind = ConstructorPart(secondLast);
            // One list and one record part are allowed, in either order, and either may be empty:
            // "{1, 2; x = 3}" passes and "{1; 2}" does not.
            if (firstKind >= 0 && firstKind == secondKind) Fail("invalid constructor syntax");
            // An empty second part, as in "{f();}", leaves f() as the last item. A record part
            // sets -1, because a call before it is not at the end and 5.1 already cuts it to one
            // value.
            if (secondKind >= 0) lastItem = secondLast;
        }
        CheckMatch('}', '{', line);
        // 5.1 spreads every result of a call that ends the constructor; 4.0 kept one.
        if (lastItem >= 0 && m_nodes[lastItem].kind == ExprNode::kLeaf && m_nodes[lastItem].isCall) {
            // Parentheses cut a call to its first result, so "{f()}" becomes "{(f())}".
            WrapNode(lastItem, 3, "(", ")");
        }
    }
    // -1 empty, 0 list, 1 record. lastItem: the final list item's node, -1 when the part is not a list.
    int ConstructorPart(int& lastItem) {
        lastItem = -1;
        if (Type() == ';' || Type() == '}') return -1;
        // The first item decides the kind of the whole part. A name counts as a key only if "="
        // follows; "==" is a token type of its own, so "{a == b}" is a list. In a list, "{1, x =
        // 2}" then fails at the "=".
        const bool record = Type() == '[' || (Type() == kName && m_tokens[m_p + 1].type == '=');
        for (;;) {
            if (record) {
                if (Type() == kName) {
                    const size_t key = CheckName();
                    const std::string_view name = TextOf(key);
                    if (IsKeywordName(name)) ReplaceToken(key, "[\"" + std::string(name) + "\"]");
                } else {
                    CheckNext('[');
                    Value();
                    CheckNext(']');
                }
                CheckNext('=');
                Value();
            } else {
                lastItem = Expression();
                Finish(lastItem, kValueContext);
            }
            if (Type() != ',') break;
            Next();
            if (Type() == ';') ReplaceToken(m_p - 1, " ");  // 5.1 refuses ",;"
            // A comma may end the part, so "{1, 2,}" stops here without expecting another item.
            if (Type() == ';' || Type() == '}') break;
        }
        return record ? 1 : 0;
    }

    void WrapNode(int node, int rank, std::string open, std::string close) {
        const ExprNode& n = m_nodes[node];
        m_edits.Wrap(m_tokens[n.firstToken].start, m_tokens[n.lastToken].end, rank, std::move(open),
                     std::move(close));
    }
    // Comparisons and "not" give 1 or nil where their value is kept; and/or regroup left to right. Walks the
    // left spine iteratively, so long chains cost no stack.
    void Finish(int node, Context context) {
        for (;;) {
            const ExprNode& n = m_nodes[node];
            switch (n.kind) {
                case ExprNode::kLeaf:
                    return;
                case ExprNode::kParen:
                    node = n.left;
                    continue;
                case ExprNode::kNot:
                    // "x = not y" becomes "x = ((not y) and 1 or nil)". The operand is merely
                    // tested, so a comparison under "not" stays as it is.
                    if (context == kValueContext) WrapNode(node, 2, "((", ") and 1 or nil)");
                    node = n.left;
                    context = kConditionContext;
                    continue;
                case ExprNode::kMinus:
                    node = n.left;
                    context = kValueContext;
                    continue;
                case ExprNode::kBinary:
                    // Either operand can become the result, so both take over the context of the
                    // whole: in "x = a and b < c" the comparison is converted, while in "if a and
                    // b < c" it is not.
                    if (n.op == kAnd || n.op == kOr) {
                        const ExprNode& left = m_nodes[n.left];
                        // "a or b and c" becomes "(a or b) and c", as 5.1 would otherwise join b
                        // and c first. The right operand needs no such test, because it was parsed
                        // with limit 1 and cannot be an unbracketed "and" or "or".
                        if (n.op == kAnd && left.kind == ExprNode::kBinary && left.op == kOr) {
                            WrapNode(n.left, 2, "(", ")");
                        }
                    } else {
                        if (IsComparison(n.op) && context == kValueContext)
                            WrapNode(node, 2, "((", ") and 1 or nil)");
                        // Arithmetic, concatenation and comparisons use the values of their
                        // operands, so in "if (a < b) == 1" the inner comparison is converted even
                        // though the whole is a condition.
                        context = kValueContext;
                    }
                    Finish(n.right, context);
                    node = n.left;
                    continue;
            }
        }
    }

    std::string_view m_src;
    const std::vector<Token>& m_tokens;
    const std::vector<bool>& m_parenthesised;
    EditList& m_edits;
    // Grows over the whole chunk and is not reset between expressions, so an index stays valid
    // until the translator is gone.
    std::vector<ExprNode> m_nodes;
    FuncState* m_fs = nullptr;
    FuncState* m_main = nullptr;
    size_t m_p = 0;
    int m_levels = 0;
    bool m_needsHelper = false;
};

}  // namespace

namespace Lua40Prepass {

// On success the code holds the complete translation. On failure the message is set, and a line of
// 0 means that the fault belongs to no particular line. The code must then not be used.
bool Translate(std::string_view source, Lua40Translation& out) {
    out.code.clear();
    out.errorLine = 0;
    out.errorMessage.clear();
    // This byte begins a compiled Lua chunk, which has no source text to translate.
    if (!source.empty() && source[0] == '\x1b') {
        out.errorMessage = "precompiled chunks are refused: load the script's source";
        return false;
    }
    // Offsets and lengths are kept in 32 bits. The limit lets every position in the source fit,
    // with room to spare for the sums made from them.
    if (source.size() >= UINT32_MAX / 2) {
        out.errorMessage = "chunk too large";
        return false;
    }
    std::vector<Token> tokens;
    std::vector<bool> parenthesised;
    EditList edits;
    try {
        Lexer lexer(source, tokens, parenthesised, edits);
        // Has to finish before the parser starts, which needs the whole token list with its final
        // kEos. The parser adds its edits to those already made here.
        lexer.Run();
        Translator translator(source, tokens, parenthesised, edits);
        translator.Chunk();
    } catch (const Failure& failure) {
        out.errorLine = failure.line;
        out.errorMessage = failure.message;
        return false;
    }
    if (!edits.Apply(source, out.code)) {
        out.errorMessage = "internal error in the script translation";
        return false;
    }
    return true;
}

}  // namespace Lua40Prepass
