#pragma once
// Counts read from saved games: a count is taken only when its items, each at least itemBytes long, fit into
// what is left of the stream, so a damaged count never makes the reader allocate or loop past the data.
// Main thread only.
#include <cstdint>

class InputStream;

// The bytes not yet read from the stream.
int32_t SavedBytesLeft(InputStream& stream);
// Reads a count; 0 when it cannot be read, is negative or cannot fit.
int ReadSavedCount(InputStream& stream, int32_t itemBytes, int32_t& count);
