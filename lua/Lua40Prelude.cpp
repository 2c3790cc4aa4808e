#include "lua/Lua40Internal.h"

// The 4.0 global library, written over 5.1's. It runs once with the table of C pieces (Lua40Library,
// Lua40Tags, Lua40Io) and keeps every function it relies on in locals, so scripts that redefine a global such
// as string, type or next cannot break it. Afterwards the globals hold 5.1's base, string, table and math
// facilities (without loading code, files, coroutines or environments) and the 4.0 names.
const char* const Lua40Internal::kPreludeSource = R"lua(
local C = ...
local G = _G
local type, next, select, unpack, tonumber = type, next, select, unpack, tonumber
local rawget, rawset = rawget, rawset
local error, tostring51, collectgarbage = error, tostring, collectgarbage
local string, table, math, debug = string, table, math, debug
local format, find, gsub, len, sub, rep, byte, char =
    string.format, string.find, string.gsub, string.len, string.sub, string.rep, string.byte, string.char
local sin, cos, tan, asin, acos, atan, atan2 = math.sin, math.cos, math.tan, math.asin, math.acos, math.atan, math.atan2
local fmod = math.fmod
local traceback = debug.traceback
local silent, helper, internal = C.silent, C.helper, C.internal
local getn, numbertext, pcall40, raise = C.getn, C.numbertext, C.pcall, C.raise

local function pack(...)
    return {n = select("#", ...), ...}
end

-- Errors of these functions name the line of the script that called them, however many of them lie between.
local function argerror(i, name, message)
    raise(format("bad argument #%d to `%s' (%s)", i, name, message))
end
local function checktable(v, i, name)
    if type(v) ~= "table" then argerror(i, name, "table expected") end
end
local function checkfunction(v, i, name)
    if type(v) ~= "function" then argerror(i, name, "function expected") end
end
local function checknumber(v, i, name)
    local n = tonumber(v)
    if n == nil then argerror(i, name, "number expected") end
    return n
end
-- An optional number: absent for nil (and false, which 4.0 did not have).
local function optnumber(v, i, name)
    if v == nil or v == false then return nil end
    return checknumber(v, i, name)
end
-- Numbers become text as 4.0 wrote them ("%.16g").
local function checkstring(v, i, name)
    local t = type(v)
    if t == "number" then return numbertext(v) end
    if t ~= "string" then argerror(i, name, "string expected") end
    return v
end
local function truncate(n)
    return n - fmod(n, 1)
end

-- What translated chunks use (see the pre-pass).
helper.G = G
function helper.tpairs(t)
    if type(t) ~= "table" then raise("`for' table must be a table") end
    return next, t, nil
end

-- Values as 4.0 showed them: it had no booleans.
local function type40(v)
    local t = type(v)
    if t == "boolean" then
        if v then return "number" end
        return "nil"
    end
    if t == "thread" then return "userdata" end
    return t
end
local function tostring40(v)
    local t = type(v)
    if t == "number" then return numbertext(v) end
    if t == "boolean" then
        if v then return "1" end
        return "nil"
    end
    return tostring51(v)
end

-- Errors: reported once, where they are raised, through _ERRORMESSAGE (see the error handler).
local function error40(message)
    if message == nil then error(silent, 0) end
    error(message, 0)
end
local function assert40(v, message)
    if v == nil or v == false then
        error(format("assertion failed!  %.90s", checkstring(message or "", 2, "assert")), 0)
    end
end
local function errormessage(message)
    local alert = rawget(G, "_ALERT")
    if type(alert) ~= "function" then return end
    -- The traceback's own heading follows the message.
    alert(traceback("error: " .. tostring40(message), 3) .. "\n")
end

local function call40(f, args, mode, ...)
    checktable(args, 2, "call")
    mode = mode and checkstring(mode, 3, "call") or ""
    local hasHandler = select("#", ...) > 0
    local old
    if hasHandler then
        old = rawget(G, "_ERRORMESSAGE")
        rawset(G, "_ERRORMESSAGE", (...))
    end
    local r = pack(pcall40(f, unpack(args, 1, getn(args))))
    if hasHandler then rawset(G, "_ERRORMESSAGE", old) end
    if r[1] ~= 0 then
        if find(mode, "x", 1, true) then return nil end
        error(silent, 0)  -- already reported
    end
    if find(mode, "p", 1, true) then
        local t = {n = r.n - 1}
        for i = 2, r.n do t[i - 1] = r[i] end
        return t
    end
    return unpack(r, 2, r.n)
end

local errornames = {"run-time error", "file error", "syntax error", "memory error", "error in error handling"}
local function results(r)
    if r[1] == 0 then
        if r.n > 1 then return unpack(r, 2, r.n) end
        return 1
    end
    return nil, errornames[r[1]]
end
local function dostring40(s, name)
    s = checkstring(s, 1, "dostring")
    if name ~= nil then name = checkstring(name, 2, "dostring") end
    return results(pack(C.dobuffer(s, name)))
end
local function dofile40(name)
    return results(pack(C.dofile(checkstring(name, 1, "dofile"))))
end

local function getglobal40(name)
    return G[name]
end
local function setglobal40(name, value)
    G[name] = value
end
local function globals40(t)
    if t ~= nil then raise("globals: the global table cannot be replaced") end
    return G
end

local function foreach40(t, f)
    checktable(t, 1, "foreach")
    checkfunction(f, 2, "foreach")
    local k, v = next(t)
    while k ~= nil do
        local r = f(k, v)
        if r ~= nil and r ~= false then return r end
        k, v = next(t, k)
    end
end
local function foreachi40(t, f)
    checktable(t, 1, "foreachi")
    checkfunction(f, 2, "foreachi")
    for i = 1, getn(t) do
        local r = f(i, rawget(t, i))
        if r ~= nil and r ~= false then return r end
    end
end

local function collectgarbage40(limit)
    limit = limit and checknumber(limit, 1, "collectgarbage") or 0
    if limit <= collectgarbage("count") then collectgarbage("collect") end
end
local function gcinfo40()
    local count = truncate(collectgarbage("count"))
    return count, 2 * count
end

-- Strings.
local function strlen40(s)
    return len(checkstring(s, 1, "strlen"))
end
local function strsub40(s, i, j)
    return sub(checkstring(s, 1, "strsub"), checknumber(i, 2, "strsub"), optnumber(j, 3, "strsub"))
end
local function strupper40(s)
    return C.strupper(checkstring(s, 1, "strupper"))
end
local function strlower40(s)
    return C.strlower(checkstring(s, 1, "strlower"))
end
local function strrep40(s, n)
    return rep(checkstring(s, 1, "strrep"), checknumber(n, 2, "strrep"))
end
local function strbyte40(s, i)
    s = checkstring(s, 1, "strbyte")
    local l = len(s)
    i = truncate(i and checknumber(i, 2, "strbyte") or 1)
    if i < 0 then i = l + i + 1 end
    if i <= 0 or i > l then argerror(2, "strbyte", "out of range") end
    return byte(s, i)
end
-- A fourth argument, even nil, makes the search plain; the start must lie within the text.
local function strfind40(s, pattern, init, ...)
    s = checkstring(s, 1, "strfind")
    pattern = checkstring(pattern, 2, "strfind")
    local l = len(s)
    local start = truncate(init and checknumber(init, 3, "strfind") or 1)
    if start < 0 then start = l + start + 1 end
    if start - 1 < 0 or start - 1 > l then argerror(3, "strfind", "out of range") end
    if select("#", ...) > 0 then return find(s, pattern, start, true) end
    return find(s, pattern, start)
end
-- The captures a pattern opens: its "(" outside sets and escapes; "%b" takes the two characters after it.
local function capturecount(pattern)
    local count, i, l = 0, 1, len(pattern)
    while i <= l do
        local c = sub(pattern, i, i)
        if c == "%" then
            i = i + 1
            if sub(pattern, i, i) == "b" then i = i + 2 end
        elseif c == "[" then
            i = i + 1
            if sub(pattern, i, i) == "^" then i = i + 1 end
            repeat
                if sub(pattern, i, i) == "%" then i = i + 1 end
                i = i + 1
            until i > l or sub(pattern, i, i) == "]"
        elseif c == "(" then
            count = count + 1
        end
        i = i + 1
    end
    return count
end
-- A replacement function gets the captures only (none when there are none); a result that is not text or a
-- number deletes the match.
local function gsub40(s, pattern, replacement, n)
    s = checkstring(s, 1, "gsub")
    pattern = checkstring(pattern, 2, "gsub")
    if type(replacement) == "function" then
        local f = replacement
        local plain = capturecount(pattern) == 0
        replacement = function(...)
            local v
            if plain then v = f() else v = f(...) end
            local t = type(v)
            if t == "string" or t == "number" then return v end
            return ""
        end
    elseif type(replacement) ~= "table" then
        replacement = checkstring(replacement, 3, "gsub")
    end
    return gsub(s, pattern, replacement, optnumber(n, 4, "gsub"))
end

-- Maths in degrees.
local toradians = math.pi / 180
local lib = {
    sin = function(x) return sin(checknumber(x, 1, "sin") * toradians) end,
    cos = function(x) return cos(checknumber(x, 1, "cos") * toradians) end,
    tan = function(x) return tan(checknumber(x, 1, "tan") * toradians) end,
    asin = function(x) return asin(checknumber(x, 1, "asin")) / toradians end,
    acos = function(x) return acos(checknumber(x, 1, "acos")) / toradians end,
    atan = function(x) return atan(checknumber(x, 1, "atan")) / toradians end,
    atan2 = function(y, x) return atan2(checknumber(y, 1, "atan2"), checknumber(x, 2, "atan2")) / toradians end,
    abs = math.abs, ceil = math.ceil, floor = math.floor, sqrt = math.sqrt, log = math.log,
    log10 = math.log10, exp = math.exp, frexp = math.frexp, ldexp = math.ldexp, min = math.min,
    max = math.max, deg = math.deg, rad = math.rad, mod = fmod, PI = math.pi,
    random = C.random, randomseed = C.randomseed,

    strlen = strlen40, strsub = strsub40, strupper = strupper40, strlower = strlower40, strrep = strrep40,
    strbyte = strbyte40, strchar = char, format = format, strfind = strfind40, gsub = gsub40,

    tinsert = C.tinsert, tremove = C.tremove, getn = getn, sort = C.sort, foreach = foreach40,
    foreachi = foreachi40,

    call = call40, dostring = dostring40, dofile = dofile40, getglobal = getglobal40,
    setglobal = setglobal40, rawgettable = rawget, rawsettable = rawset, globals = globals40,
    type = type40, tostring = tostring40, error = error40, assert = assert40,
    collectgarbage = collectgarbage40, gcinfo = gcinfo40,
    getinfo = debug.getinfo, getlocal = debug.getlocal,

    newtag = C.newtag, tag = C.tag, settag = C.settag, settagmethod = C.settagmethod,
    gettagmethod = C.gettagmethod, copytagmethods = C.copytagmethods,

    _ALERT = C.alert, _ERRORMESSAGE = errormessage, _VERSION = "Lua 4.0",
}

-- Nothing that loads code, reaches files or processes, or swaps environments stays visible.
for _, name in next, {"debug", "package", "require", "module", "loadfile", "load", "loadstring", "dofile",
                      "coroutine", "setfenv", "getfenv", "newproxy", "io", "os"} do
    rawset(G, name, nil)
end
for name, value in next, lib do rawset(G, name, value) end
for name, value in next, C.io do rawset(G, name, value) end
rawset(G, "_INPUT", rawget(G, "_STDIN"))
rawset(G, "_OUTPUT", rawget(G, "_STDOUT"))

-- The saver and the reset leave these tables alone.
internal[G] = true
internal[string] = true
internal[table] = true
internal[math] = true
)lua";
