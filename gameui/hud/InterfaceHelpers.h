#pragma once
// Small pieces the screens and the scripts share: the tables that give each kind of module (and the hull
// itself) its frame picture, colour and caption wherever equipment is listed, and the rotation that turns a
// formation to face its way. The tables test a class id against the class registry (a class matches itself
// and every class derived from it) row by row, the first match winning; their texts and colours are made on
// first use and kept for the run. Main thread only.
#include <cstdint>

#include "core/ColorValue.h"
#include "core/Quaternion.h"
#include "core/String.h"

class GUIComponent;

// "FrameSystemBig"/"FrameSystem" for the system modules (by isBig), the gun, turret, rocket, fighter and
// cargo frames for the rest; "FrameVoid" for a class of none of them.
const String& GetModuleFrameName(int32_t isBig, int32_t classId);
// The standard colour of the module kind ("ColorSystem", ...); white for a class of none of them.
const ColorValue& GetModuleColorName(int32_t classId);
// The caption key of the module kind ("#UI_TextSmallGun", ...); empty for a class of none of them.
const String& GetModuleTypeText(int32_t classId);
// The caption key for a group of such modules ("#UI_TextSmallGuns", ...); empty for the others.
const String& GetModuleTypePluralText(int32_t classId);

// The rotation whose forward (z) axis is the direction and whose up follows the world's up; meant for
// horizontal directions.
Quaternion QuaternionFromForward(const Vec3& direction);

// Shows the text on a label, or on a panel's caption; nothing when the component is neither or the text is
// already shown, so a value written every frame costs no new lines.
void ShowCaption(GUIComponent* component, const String& text);
