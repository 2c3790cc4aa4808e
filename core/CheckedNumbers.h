#pragma once
// Numbers from outside (a script, a file) made into integers without undefined behaviour. Within the range a
// number is truncated toward zero, as a C conversion does; past an end of the range it takes that end, and a
// value that is no number takes 0, each with an error line naming what the number was for, the value given
// and the value taken.
#include <cstdint>

// what names the call or file and the value's part in it ("SetPlayerCredits", "InitMap: width").
int32_t CheckedInt32(double value, const char* what);
// The same within lowest..highest (a count or a size from outside: 0..the most it may be).
int32_t CheckedRange(double value, int32_t lowest, int32_t highest, const char* what);
// a + b, the nearest end of the 32-bit range when the sum would pass one.
int32_t CheckedSum(int32_t a, int64_t b, const char* what);
// a * b, the nearest end of the 32-bit range when the product would pass one.
int32_t CheckedProduct(int32_t a, int32_t b, const char* what);
