#!/usr/bin/lua
--[[ comment
local s = [[
nested [[inner]] text]]
local true = 1
t.in = {false = 2}
x=1.5..y
return s
