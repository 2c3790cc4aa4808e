/*
 * Chooses frame names, colours and caption keys for modules from constant tables, and holds two
 * small helpers for rotations and captions. The four lookups share one search, FirstMatch, whose
 * row index picks the answer from an array with one extra entry at its end for classes that match
 * no row. Text builds that array for the string tables, while GetModuleColorName builds its own
 * from the standard colours. Since the search stops at the first match, the order of the rows is
 * part of the logic.
 */
#include "gameui/hud/InterfaceHelpers.h"

#include <array>

#include "core/ClassRegistry.h"
#include "gui/GUIStandartColors.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"

namespace {

// These numbers go straight to ClassRegistry::IsKindOf, so they have to agree with the ids the
// registry uses.
enum ModuleClass : int32_t {
    kAbstractModule = 1,
    kBaseCarcass = 2,
    kGunModule = 16,
    kBigGun = 17,
    kSmallGun = 18,
    kTurretModule = 21,
    kGKGun = 22,
    kTurretGK = 25,
    kRocketModule = 26,
    kSystemModule = 31,
    kMovingForceModule = 36,
    kQuestObject = 48,
    kSpeedAndSteeringPowerModule = 210,
};

struct Row {
    int32_t classId;
    const char* text;
};

// The index of the first row whose class the id is of; the count of rows when none matches.
template <size_t N>
size_t FirstMatch(const std::array<Row, N>& rows, int32_t classId) {
    for (size_t i = 0; i < N; ++i)
        if (ClassRegistry::IsKindOf(classId, rows[i].classId)) return i;
    // The row count doubles as the index of the fallback entry: kFrames has 11 rows, so no match
    // gives 11, the twelfth and last entry of its texts.
    return N;
}

// The texts of a table, made once per table; the last one answers for no match.
template <const auto& rows>
const String& Text(int32_t classId, const char* none) {
    constexpr size_t count = rows.size();
    // The table is a template argument, so each table gets its own static array. The fallback text
    // is read only when that array is built: a later call with another text for the same table
    // would still get the first one. The references handed out stay valid because the array is not
    // changed afterwards.
    static const std::array<String, count + 1> texts = [none] {
        std::array<String, count + 1> made;
        for (size_t i = 0; i < count; ++i) made[i] = String(rows[i].text);
        made[count] = String(none);
        return made;
    }();
    return texts[FirstMatch(rows, classId)];
}

// A row for a base class has to stand below the rows of the classes derived from it, or it would
// take their ids. GetModuleFrameName also relies on positions: it treats indices 0 to 2 as the
// system modules, so a row inserted or moved there needs that test changed too.
constexpr std::array<Row, 11> kFrames = {{{kMovingForceModule, "FrameSystem"},
                                          {kSpeedAndSteeringPowerModule, "FrameSystem"},
                                          {kSystemModule, "FrameSystem"},
                                          {kRocketModule, "FrameMissile"},
                                          {kTurretModule, "FrameTurret"},
                                          {kSmallGun, "FrameSmallGun"},
                                          {kBigGun, "FrameBigGun"},
                                          {kGKGun, "FrameEngine"},
                                          {kTurretGK, "FrameEngine"},
                                          {kBaseCarcass, "FrameFighter"},
                                          {kAbstractModule, "FrameCargo"}}};

// kMovingForceModule and kSpeedAndSteeringPowerModule have no row of their own here; such a module
// takes the colour of the first row whose class it derives from, or white.
constexpr std::array<Row, 9> kColours = {{{kSystemModule, "ColorSystem"},
                                          {kRocketModule, "ColorRocket"},
                                          {kTurretModule, "ColorTurret"},
                                          {kSmallGun, "ColorSmallGun"},
                                          {kBigGun, "ColorBigGun"},
                                          {kGKGun, "ColorGKGun"},
                                          {kTurretGK, "ColorTurretGK"},
                                          {kBaseCarcass, "ColorFighter"},
                                          {kAbstractModule, "ColorCargo"}}};

// kGunModule comes after the particular gun rows, so its general caption is left for guns that
// none of them matched.
constexpr std::array<Row, 13> kCaptions = {{{kMovingForceModule, "#UI_TextMovingForceModule"},
                                            {kSpeedAndSteeringPowerModule, "#UI_TextSystemModule"},
                                            {kSystemModule, "#UI_TextSystemModule"},
                                            {kRocketModule, "#UI_TextRocketModule"},
                                            {kTurretModule, "#UI_TextTurretModule"},
                                            {kSmallGun, "#UI_TextSmallGun"},
                                            {kBigGun, "#UI_TextBigGun"},
                                            {kGKGun, "#UI_TextGK"},
                                            {kTurretGK, "#UI_TextTurretGK"},
                                            {kGunModule, "#UI_TextGunModule"},
                                            {kBaseCarcass, "#UI_TextBaseCarcass"},
                                            {kQuestObject, "#UI_TextQuestObject"},
                                            {kAbstractModule, "#UI_TextAbstractModule"}}};

// There is no row for the carcass, quest objects or abstract modules, so a class that matches none
// of these seven gets the empty text.
constexpr std::array<Row, 7> kPlurals = {{{kSystemModule, "#UI_TextSystems"},
                                          {kRocketModule, "#UI_TextRockets"},
                                          {kTurretModule, "#UI_TextTurrets"},
                                          {kSmallGun, "#UI_TextSmallGuns"},
                                          {kBigGun, "#UI_TextBigGuns"},
                                          {kGKGun, "#UI_TextGK"},
                                          {kTurretGK, "#UI_TextTurretGK"}}};

}  // namespace

const String& GetModuleFrameName(int32_t isBig, int32_t classId) {
    static const String bigSystem("FrameSystemBig");
    // The row index is needed before the text, because the big picture depends on which row
    // matched and not on the text found. Text then searches again for the ordinary case.
    const size_t row = FirstMatch(kFrames, classId);
    // The first three rows are the system modules.
    if (isBig && row < 3) return bigSystem;
    return Text<kFrames>(classId, "FrameVoid");
}

const ColorValue& GetModuleColorName(int32_t classId) {
    // The first call copies all nine colours, so a colour changed in GUIStandartColors afterwards
    // does not show here. The standard colours therefore have to be in place before anything asks
    // for a module's colour.
    static const std::array<ColorValue, kColours.size() + 1> colours = [] {
        std::array<ColorValue, kColours.size() + 1> made;
        for (size_t i = 0; i < kColours.size(); ++i)
            made[i] = GUIStandartColors::Instance().GetColor(kColours[i].text);
        made[kColours.size()] = ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
        return made;
    }();
    return colours[FirstMatch(kColours, classId)];
}

const String& GetModuleTypeText(int32_t classId) {
    return Text<kCaptions>(classId, "");
}

const String& GetModuleTypePluralText(int32_t classId) {
    return Text<kPlurals>(classId, "");
}

// A vertical direction would be parallel to the up vector given here and leave the sideways axis
// undefined.
Quaternion QuaternionFromForward(const Vec3& direction) {
    return Quaternion::FromBasis(direction, Vec3::AxisY);
}

// A null component needs no test of its own: both casts give null for it and the function returns.
// The same return covers a panel without a caption.
void ShowCaption(GUIComponent* component, const String& text) {
    GUIText* label = dynamic_cast<GUIText*>(component);
    if (!label) {
        auto* panel = dynamic_cast<GUIPanel*>(component);
        label = panel ? panel->GetCaption() : nullptr;
    }
    if (!label || label->caption.Equals(text)) return;
    label->caption = text;
    label->UpdateText(1);
}
