#pragma once
// Names that come from outside the program (profile names, save names, redirect files, names read from saves
// or scripts) and become file names must be plain names: one component that stays in its folder.

// 1 for a non-empty name without '/', '\', "..", ':', '"', ';' or control characters; else 0.
int IsPlainFileName(const char* name);
