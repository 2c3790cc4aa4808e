// The string library's pattern functions (find, match, gmatch, gsub), matched here rather than by the Lua
// library's own matcher, with the same patterns and results: its matcher recurses once per pattern item and
// takes no step while it backtracks, so a script's pattern could overflow the stack or freeze the game in one
// call. This one counts its work as steps of the run (the run's budgets and the program's end stop it) and
// refuses a pattern that nests deeper than any real pattern does.
#include <cctype>
#include <cstddef>
#include <cstring>

#include "lua/Lua40Internal.h"

namespace {

// Matches by backtracking over bytes. Find, MatchFunction, GMatchNext and GSub each fill a
// MatchState with StartState, clear its level before every start position and call Match. Match
// guards the nesting around MatchItems, which walks the pattern and hands repeats and captures to
// helpers that call Match again for the rest of the pattern; a null from there means "try another
// way". The captures of a successful match stay in the MatchState until the next attempt, so
// PushCapture and PushCaptures have to read them first. Pattern errors leave through ScriptError,
// and the code after those calls counts on it not returning.
constexpr char kEscape = '%';
constexpr const char* kSpecials = "^$*+?.([%-";
// Both markers are negative, so they cannot be mistaken for the length of a closed capture, which
// is zero or more.
constexpr ptrdiff_t kCaptureUnfinished = -1;
constexpr ptrdiff_t kCapturePosition = -2;
constexpr int kMaxCaptures = LUA_MAXCAPTURES;
// Pattern items nested in one match at most: far more than any pattern a script needs.
constexpr int kMaxMatchDepth = 200;
// Match steps counted as one look at the run's budgets.
constexpr int kStepsBetweenLooks = 10000;

// State of one search. The pointers borrow the Lua string's bytes, so that string must stay on the
// stack or in an upvalue meanwhile. Only the capture slots below level hold meaningful values.
struct MatchState {
    const char* sourceStart;
    const char* sourceEnd;
    lua_State* L;
    int level;  // captures open or closed so far
    int depth;  // match calls nested now
    int steps;  // match calls since the last look at the budgets
    struct {
        const char* start;
        ptrdiff_t length;
    } capture[kMaxCaptures];
};

// Where char is signed, bytes from 0x80 up would be negative, which the cctype functions do not
// accept and which would put bracket ranges in the wrong order.
int Byte(char c) {
    return static_cast<unsigned char>(c);
}

// Declared ahead because the repeat and capture helpers call it while it reaches them through
// MatchItems.
const char* Match(MatchState& ms, const char* s, const char* p);

// Turns the digit of a back reference into a slot: '1' gives 0, while '0' gives -1 and is refused.
// A capture still open is refused too, as it has no length yet.
int CheckCapture(MatchState& ms, int l) {
    l -= '1';
    if (l < 0 || l >= ms.level || ms.capture[l].length == kCaptureUnfinished)
        return Lua40Internal::ScriptError(ms.L, "invalid capture index");
    return l;
}

// Searches from the newest capture down, so brackets close innermost first: in "((a)b)" the first
// ')' takes slot 1, and the second finds that closed and takes slot 0.
int CaptureToClose(MatchState& ms) {
    for (int level = ms.level - 1; level >= 0; --level)
        if (ms.capture[level].length == kCaptureUnfinished) return level;
    return Lua40Internal::ScriptError(ms.L, "invalid pattern capture");
}

// Returns the position just past one single item (a character, an escape pair or a bracket set),
// which is where a repeat sign would stand. It also rejects items cut off by the end of the
// pattern, so the matching functions can read an item without checking again.
const char* ClassEnd(MatchState& ms, const char* p) {
    switch (*p++) {
        case kEscape:
            if (*p == '\0') Lua40Internal::ScriptError(ms.L, "malformed pattern (ends with '%%')");
            return p + 1;
        case '[':
            if (*p == '^') ++p;
            // The body runs before the first test for ']', so a ']' right after "[" or "[^" is a
            // member of the set: "[]]" is a complete set holding only ']'.
            do {
                if (*p == '\0') Lua40Internal::ScriptError(ms.L, "malformed pattern (missing ']')");
                if (*(p++) == kEscape && *p != '\0') ++p;
            } while (*p != ']');
            return p + 1;
        default:
            return p;
    }
}

// The C library's classes in the C locale, as the Lua library's matcher reads them.
bool MatchClass(int c, int classLetter) {
    bool result;
    switch (std::tolower(classLetter)) {
        case 'a':
            result = std::isalpha(c);
            break;
        case 'c':
            result = std::iscntrl(c);
            break;
        case 'd':
            result = std::isdigit(c);
            break;
        case 'l':
            result = std::islower(c);
            break;
        case 'p':
            result = std::ispunct(c);
            break;
        case 's':
            result = std::isspace(c);
            break;
        case 'u':
            result = std::isupper(c);
            break;
        case 'w':
            result = std::isalnum(c);
            break;
        case 'x':
            result = std::isxdigit(c);
            break;
        case 'z':
            result = c == 0;
            break;
        default:
            // A letter that names no class, or a punctuation mark, stands for itself, so "%."
            // matches only a dot.
            return classLetter == c;
    }
    // An upper case letter asks for the complement: "%D" takes whatever "%d" does not.
    return std::islower(classLetter) ? result : !result;
}

// Expects p at the '[' and end at the closing ']'. A leading '^' swaps the two answers, so the
// loop below is the same for both kinds of set.
bool MatchBracketClass(int c, const char* p, const char* end) {
    bool found = true;
    if (*(p + 1) == '^') {
        found = false;
        ++p;
    }
    while (++p < end) {
        if (*p == kEscape) {
            // A '-' makes a range only if a member follows it before the closing bracket. In
            // "[a-]" the position p + 2 is already end, so 'a' and '-' are two plain members.
            ++p;
            if (MatchClass(c, Byte(*p))) return found;
        } else if (*(p + 1) == '-' && p + 2 < end) {
            p += 2;
            if (Byte(*(p - 2)) <= c && c <= Byte(*p)) return found;
        } else if (Byte(*p) == c) {
            return found;
        }
    }
    return !found;
}

bool SingleMatch(int c, const char* p, const char* end) {
    switch (*p) {
        case '.':
            return true;
        case kEscape:
            return MatchClass(c, Byte(*(p + 1)));
        case '[':
            return MatchBracketClass(c, p, end - 1);
        default:
            return Byte(*p) == c;
    }
}

// Here p points at the two delimiters after "%b". For "()" on "(a(b)c)d" the depth goes 1, 2, 1, 0
// and the result points at 'd'.
const char* MatchBalance(MatchState& ms, const char* s, const char* p) {
    if (*p == '\0' || *(p + 1) == '\0') Lua40Internal::ScriptError(ms.L, "unbalanced pattern");
    if (s >= ms.sourceEnd || *s != *p) return nullptr;
    const char open = *p;
    const char close = *(p + 1);
    int depth = 1;
    while (++s < ms.sourceEnd) {
        // The closing character is tested first, so with two equal delimiters the second one ends
        // the match instead of nesting deeper.
        if (*s == close) {
            if (--depth == 0) return s + 1;
        } else if (*s == open) {
            ++depth;
        }
    }
    return nullptr;
}

// Takes as many repeats as fit, then gives them back one at a time until the rest of the pattern
// matches. For ".*b" on "abab" i reaches 4; the rest fails there and succeeds at 3, so the whole
// text matches. Here end is the repeat sign and end + 1 the rest.
const char* MaxExpand(MatchState& ms, const char* s, const char* p, const char* end) {
    ptrdiff_t i = 0;
    while (s + i < ms.sourceEnd && SingleMatch(Byte(*(s + i)), p, end)) ++i;
    for (; i >= 0; --i)
        if (const char* result = Match(ms, s + i, end + 1)) return result;
    return nullptr;
}

// The reverse of MaxExpand: the rest of the pattern is tried first, and one more repeat is taken
// only after it fails, which gives the shortest match.
const char* MinExpand(MatchState& ms, const char* s, const char* p, const char* end) {
    for (;;) {
        if (const char* result = Match(ms, s, end + 1)) return result;
        if (s < ms.sourceEnd && SingleMatch(Byte(*s), p, end))
            ++s;
        else
            return nullptr;
    }
}

// Opens a slot and matches the rest of the pattern inside the call, so that a failure can give the
// slot back before the caller tries another way.
const char* StartCapture(MatchState& ms, const char* s, const char* p, ptrdiff_t what) {
    const int level = ms.level;
    if (level >= kMaxCaptures) Lua40Internal::ScriptError(ms.L, "too many captures");
    ms.capture[level].start = s;
    ms.capture[level].length = what;
    ms.level = level + 1;
    const char* result = Match(ms, s, p);
    if (!result) --ms.level;
    return result;
}

const char* EndCapture(MatchState& ms, const char* s, const char* p) {
    const int l = CaptureToClose(ms);
    ms.capture[l].length = s - ms.capture[l].start;
    const char* result = Match(ms, s, p);
    // Reopens the capture, so that an earlier repeat that backtracks can close it at another
    // place.
    if (!result) ms.capture[l].length = kCaptureUnfinished;
    return result;
}

const char* MatchCapture(MatchState& ms, const char* s, int l) {
    l = CheckCapture(ms, l);
    // A position capture's length of -2 becomes a huge unsigned value here, so the size test fails
    // and a back reference to it never matches.
    const auto length = static_cast<size_t>(ms.capture[l].length);
    if (static_cast<size_t>(ms.sourceEnd - s) >= length && std::memcmp(ms.capture[l].start, s, length) == 0)
        return s + length;
    return nullptr;
}

// One pattern item and the rest of the pattern at s; the end of the match or null. Counted as work of the run
// and bounded in how deep it nests.
const char* MatchItems(MatchState& ms, const char* s, const char* p) {
    for (;;) {
        // Each pass of this loop counts, not just each call, because plain items are handled by
        // looping. SpendSteps is called on every 10000th pass.
        if (++ms.steps >= kStepsBetweenLooks) {
            ms.steps = 0;
            Lua40Internal::SpendSteps(ms.L);
        }
        switch (*p) {
            case '(':
                if (*(p + 1) == ')') return StartCapture(ms, s, p + 2, kCapturePosition);
                return StartCapture(ms, s, p + 1, kCaptureUnfinished);
            case ')':
                return EndCapture(ms, s, p + 1);
            case '\0':
                return s;
            case '$':
                // Only a '$' at the very end of the pattern is an anchor; elsewhere it drops to
                // the single item code and matches itself.
                if (*(p + 1) == '\0') return s == ms.sourceEnd ? s : nullptr;
                break;
            case kEscape:
                if (*(p + 1) == 'b') {
                    s = MatchBalance(ms, s, p + 2);
                    if (!s) return nullptr;
                    // Skips "%b" and its two delimiters.
                    p += 4;
                    continue;
                }
                if (*(p + 1) == 'f') {
                    p += 2;
                    if (*p != '[') Lua40Internal::ScriptError(ms.L, "missing '[' after '%%f' in pattern");
                    const char* end = ClassEnd(ms, p);
                    // The frontier takes no text: the byte before s must be outside the set and
                    // the byte at s inside it. Both ends of the text count as a zero byte, so
                    // "%f[%a]" matches in "the cat" at offsets 0 and 4, but not at 1, where 't'
                    // comes before 'h'.
                    const char previous = s == ms.sourceStart ? '\0' : *(s - 1);
                    const char current = s < ms.sourceEnd ? *s : '\0';
                    if (MatchBracketClass(Byte(previous), p, end - 1) ||
                        !MatchBracketClass(Byte(current), p, end - 1))
                        return nullptr;
                    p = end;
                    continue;
                }
                if (std::isdigit(Byte(*(p + 1)))) {
                    s = MatchCapture(ms, s, Byte(*(p + 1)));
                    if (!s) return nullptr;
                    p += 2;
                    continue;
                }
                break;
            default:
                break;
        }
        // A single item, perhaps repeated.
        const char* end = ClassEnd(ms, p);
        const bool matched = s < ms.sourceEnd && SingleMatch(Byte(*s), p, end);
        switch (*end) {
            case '?':
                // Tries with the item first; if the rest then fails, the loop goes on at the same
                // s as though the item were absent.
                if (matched)
                    if (const char* result = Match(ms, s + 1, end + 1)) return result;
                p = end + 1;
                continue;
            case '*':
                return MaxExpand(ms, s, p, end);
            case '+':
                // The one required item is taken here, and MaxExpand treats the others as '*'.
                return matched ? MaxExpand(ms, s + 1, p, end) : nullptr;
            case '-':
                return MinExpand(ms, s, p, end);
            default:
                if (!matched) return nullptr;
                // An item without a repeat advances in the loop instead of recursing, so a long
                // literal pattern uses no extra depth.
                ++s;
                p = end;
                continue;
        }
    }
}

// Every recursive step passes through here, which makes depth the true nesting. It is not restored
// when an error is raised, as the MatchState is abandoned then.
const char* Match(MatchState& ms, const char* s, const char* p) {
    if (++ms.depth > kMaxMatchDepth) Lua40Internal::ScriptError(ms.L, "pattern too complex");
    const char* result = MatchItems(ms, s, p);
    --ms.depth;
    return result;
}

void StartState(MatchState& ms, lua_State* L, const char* source, size_t length) {
    ms.L = L;
    ms.sourceStart = source;
    ms.sourceEnd = source + length;
    ms.level = 0;
    ms.depth = 0;
    ms.steps = 0;
}

// Slot 0 stands for the whole match, s to e, when the pattern has no captures. That lets "%1" in a
// replacement and the table lookup of gsub work without brackets in the pattern.
void PushCapture(MatchState& ms, int i, const char* s, const char* e) {
    if (i >= ms.level) {
        if (i != 0) Lua40Internal::ScriptError(ms.L, "invalid capture index");
        lua_pushlstring(ms.L, s, static_cast<size_t>(e - s));
        return;
    }
    const ptrdiff_t length = ms.capture[i].length;
    if (length == kCaptureUnfinished) Lua40Internal::ScriptError(ms.L, "unfinished capture");
    if (length == kCapturePosition)
        lua_pushinteger(ms.L, ms.capture[i].start - ms.sourceStart + 1);
    else
        lua_pushlstring(ms.L, ms.capture[i].start, static_cast<size_t>(length));
}

// A null s means that the whole match must not stand in for missing captures; FindOrMatch passes
// it because find has already pushed the positions.
int PushCaptures(MatchState& ms, const char* s, const char* e) {
    const int count = ms.level == 0 && s ? 1 : ms.level;
    luaL_checkstack(ms.L, count, "too many captures");
    for (int i = 0; i < count; ++i) PushCapture(ms, i, s, e);
    return count;
}

// Counts a negative position from the end: with length 5, -1 becomes 5, while -7 becomes -1 and is
// raised to 0.
ptrdiff_t RelativePosition(ptrdiff_t position, size_t length) {
    if (position < 0) position += static_cast<ptrdiff_t>(length) + 1;
    return position >= 0 ? position : 0;
}

// Jumps to each occurrence of the first byte with memchr and compares the remaining bytes there.
// Lengths are explicit, so zero bytes are ordinary text. last is the final place where the pattern
// still fits: offset 3 for a length of 5 and a pattern of 2.
const char* FindPlain(const char* s, size_t length, const char* p, size_t patternLength) {
    if (patternLength == 0) return s;
    if (patternLength > length) return nullptr;
    const char* last = s + (length - patternLength);
    for (; s <= last; ++s) {
        s = static_cast<const char*>(std::memchr(s, *p, static_cast<size_t>(last - s) + 1));
        if (!s) return nullptr;
        if (std::memcmp(s + 1, p + 1, patternLength - 1) == 0) return s;
    }
    return nullptr;
}

int FindOrMatch(lua_State* L, bool find) {
    size_t length = 0, patternLength = 0;
    const char* s = luaL_checklstring(L, 1, &length);
    const char* p = luaL_checklstring(L, 2, &patternLength);
    ptrdiff_t start = RelativePosition(luaL_optinteger(L, 3, 1), length) - 1;
    // Positions 0 and before the text start at its beginning. Those past the end start at the end,
    // where an empty pattern can still match.
    if (start < 0)
        start = 0;
    else if (static_cast<size_t>(start) > length)
        start = static_cast<ptrdiff_t>(length);
    // Without special characters, or when the fourth argument is true, plain comparison gives the
    // answer and no matcher is needed.
    if (find && (lua_toboolean(L, 4) || std::strpbrk(p, kSpecials) == nullptr)) {
        if (const char* found = FindPlain(s + start, length - static_cast<size_t>(start), p, patternLength)) {
            lua_pushinteger(L, found - s + 1);
            lua_pushinteger(L, found - s + static_cast<ptrdiff_t>(patternLength));
            return 2;
        }
    } else {
        MatchState ms;
        const bool anchored = *p == '^';
        if (anchored) ++p;
        const char* from = s + start;
        StartState(ms, L, s, length);
        do {
            ms.level = 0;
            if (const char* end = Match(ms, from, p)) {
                if (!find) return PushCaptures(ms, from, end);
                // Lua positions start at 1 and include the last character, so the exclusive end
                // needs no adjustment: "l+" in "hello" runs from offset 2 to 4 and gives 3, 4.
                lua_pushinteger(L, from - s + 1);
                lua_pushinteger(L, end - s);
                return PushCaptures(ms, nullptr, nullptr) + 2;
            }
        } while (from++ < ms.sourceEnd && !anchored);
    }
    lua_pushnil(L);
    return 1;
}

int Find(lua_State* L) {
    return FindOrMatch(L, true);
}

int MatchFunction(lua_State* L) {
    return FindOrMatch(L, false);
}

// The iterator of GMatch. Upvalues 1 and 2 are the text and the pattern, and 3 is the offset to
// resume at, the only thing kept between calls. A leading '^' is not stripped here, so it matches
// a literal '^'. Returning no values ends the script's loop.
int GMatchNext(lua_State* L) {
    size_t length = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &length);
    const char* p = lua_tostring(L, lua_upvalueindex(2));
    MatchState ms;
    StartState(ms, L, s, length);
    for (const char* from = s + static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3)));
         from <= ms.sourceEnd; ++from) {
        ms.level = 0;
        if (const char* end = Match(ms, from, p)) {
            // Without the extra step an empty match would be found again forever. After one at the
            // end of "abc" the offset is 4, beyond the end, and the next call finishes.
            lua_Integer next = end - s;
            if (end == from) ++next;  // an empty match moves on by one
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(ms, from, end);
        }
    }
    return 0;
}

int GMatch(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    // Drops surplus arguments, so that the closure captures exactly the text, the pattern and the
    // offset pushed next.
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, GMatchNext, 3);
    return 1;
}

// Expands the replacement string: "%0" is the whole match, "%1" to "%9" are captures, and an
// escape before any other character yields that character, so "%%" gives one '%'.
void AddText(MatchState& ms, luaL_Buffer& buffer, const char* s, const char* e) {
    size_t length = 0;
    const char* replacement = lua_tolstring(ms.L, 3, &length);
    for (size_t i = 0; i < length; ++i) {
        if (replacement[i] != kEscape) {
            luaL_addchar(&buffer, replacement[i]);
            continue;
        }
        ++i;  // the escape; a last one stands before the text's terminating zero
        if (!std::isdigit(Byte(replacement[i]))) {
            luaL_addchar(&buffer, replacement[i]);
        } else if (replacement[i] == '0') {
            luaL_addlstring(&buffer, s, static_cast<size_t>(e - s));
        } else {
            PushCapture(ms, replacement[i] - '1', s, e);
            luaL_addvalue(&buffer);
        }
    }
}

// Adds the replacement for one match. The argument is addressed as index 3 from the bottom, since
// the buffer may keep pieces of its own on top of the stack.
void AddValue(MatchState& ms, luaL_Buffer& buffer, const char* s, const char* e) {
    lua_State* L = ms.L;
    switch (lua_type(L, 3)) {
        case LUA_TNUMBER:
        case LUA_TSTRING:
            AddText(ms, buffer, s, e);
            return;
        case LUA_TFUNCTION: {
            lua_pushvalue(L, 3);
            const int count = PushCaptures(ms, s, e);
            lua_call(L, count, 1);
            break;
        }
        case LUA_TTABLE:
            // The key is the first capture, or the whole match if there is none.
            PushCapture(ms, 0, s, e);
            lua_gettable(L, 3);
            break;
        default:
            break;
    }
    // A nil or false result keeps the matched text. It is swapped for that text, so one value is
    // on top for luaL_addvalue to consume.
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        Lua40Internal::ScriptError(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(&buffer);
}

int GSub(lua_State* L) {
    size_t length = 0;
    const char* s = luaL_checklstring(L, 1, &length);
    const char* p = luaL_checkstring(L, 2);
    const int kind = lua_type(L, 3);
    // By default the limit is the most matches possible, one at each character and one at the end:
    // replacing "" by "-" in "abc" gives "-a-b-c-" with a count of 4.
    const int most = luaL_optint(L, 4, static_cast<int>(length + 1));
    const bool anchored = *p == '^';
    if (anchored) ++p;
    luaL_argcheck(L,
                  kind == LUA_TNUMBER || kind == LUA_TSTRING || kind == LUA_TFUNCTION || kind == LUA_TTABLE,
                  3, "string/function/table expected");
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    MatchState ms;
    StartState(ms, L, s, length);
    int count = 0;
    while (count < most) {
        ms.level = 0;
        const char* end = Match(ms, s, p);
        if (end) {
            ++count;
            AddValue(ms, buffer, s, end);
        }
        // After an empty match or a failure one character is copied and passed over, so the loop
        // always advances or stops.
        if (end && end > s)
            s = end;
        else if (s < ms.sourceEnd)
            luaL_addchar(&buffer, *s++);
        else
            break;
        if (anchored) break;
    }
    // Copies what remains when the limit or the anchor ended the loop early.
    luaL_addlstring(&buffer, s, static_cast<size_t>(ms.sourceEnd - s));
    luaL_pushresult(&buffer);
    lua_pushinteger(L, count);
    return 2;
}

}  // namespace

namespace Lua40Internal {

// Replaces entries in the existing string table, so the string library has to be opened first;
// without that table nothing happens. The stack is left as it was found.
void RegisterPatternFunctions(lua_State* L) {
    lua_getfield(L, LUA_GLOBALSINDEX, "string");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const luaL_Reg functions[] = {
        {"find", Find}, {"match", MatchFunction}, {"gmatch", GMatch}, {"gfind", GMatch}, {"gsub", GSub}};
    for (const luaL_Reg& function : functions) {
        // Only what the library has is taken over (gfind is the older name of gmatch, kept by some builds).
        lua_getfield(L, -1, function.name);
        const bool present = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (!present) continue;
        lua_pushcfunction(L, function.func);
        lua_setfield(L, -2, function.name);
    }
    lua_pop(L, 1);
}

}  // namespace Lua40Internal
