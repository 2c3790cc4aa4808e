#pragma once
// What menus and popup menus read alike for their items: the bounded item count and the keys every item
// takes ("Item%d_Hint", "_Enabled", "_Action", "_Key"), numbered from 0.
#include <cstdint>

#include "core/String.h"

class GUIButton;
class GUIComponent;
class INIFile;

// A layout asking for more items than this gets this many (logged): each item is a whole button.
constexpr int32_t kMaxMenuItems = 1024;

int32_t ReadItemCount(INIFile& layout, const char* section, const GUIComponent& menu);
void ReadCommonItemKeys(INIFile& layout, const char* section, int32_t i, GUIButton& item);
// "<menu name>_MenuItem<i>".
String ItemName(const GUIComponent& menu, int32_t i);
