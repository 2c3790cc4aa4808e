/*
 * Fills a window's controls with the title, icon, figures and descriptions of one ship or module.
 * Bind looks the controls up and must come before SetModule, which hides the previous page, writes
 * the common part and hands over to one page method chosen by the object's class. The page methods
 * show the tables they need and fill them from localised formats, with a gun's rate and accuracy
 * and a rocket's guidance worked out by scripts. The slot rows made for a ship are held in m_rows
 * until the next ship page or Forget deletes them.
 */
#include "gameui/station/ModuleInfoPanel.h"

#include <algorithm>

#include "core/Format.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "gameui/hud/InterfaceHelpers.h"
#include "gameui/station/ComponentPanels.h"
#include "gameui/station/ModuleTechnology.h"
#include "gameui/station/ShipInfoTabComponent.h"
#include "gui/GUIHost.h"
#include "gui/GUIStandartColors.h"
#include "gui/GUITextureRect.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "modules/GunModule.h"
#include "modules/LimitedModules.h"
#include "modules/ModuleManager.h"
#include "modules/RocketModule.h"
#include "modules/SystemModule.h"
#include "modules/TurretModule.h"
#include "world/BaseModule.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"
#include "world/ModuleArray.h"
#include "world/ScriptParam.h"
#include "world/ShipCarcass.h"

namespace station {

namespace {

constexpr const char* kSlotLayout = "DATA\\GUI\\ObjectInfo.scr";
constexpr int32_t kBigShipClass = 5;
constexpr int32_t kInterceptorClass = 6;

String Localized(const char* key) {
    return GUILocalize(String(key));
}

// The localised format of the key filled with the arguments; the format's conversions must match them.
template <class... Args>
String Formatted(const char* key, Args... args) {
    // The arguments go through as plain C values, so callers pass a String as its Text(). The
    // temporaries behind those pointers live until the end of the calling expression, and the
    // result is copied into a String of its own before the buffer goes.
    char text[512];
    FormatChecked(text, sizeof(text), Localized(key).Text(), args...);
    return String(text);
}

// The class id must be that of T, since the cast relies on the kind test alone. A null window, an
// unknown name or a control of another kind gives null.
template <class T>
T* Find(GUIWindow* window, const char* name, int32_t classId) {
    GUIComponent* found = window ? window->FindComponent(name) : nullptr;
    return found && found->IsKindOf(classId) ? static_cast<T*>(found) : nullptr;
}

}  // namespace

ModuleInfoPanel::~ModuleInfoPanel() {
    Forget();
}

void ModuleInfoPanel::Bind(GUIWindow* window) {
    m_window = window;
    m_title = Find<GUIText>(window, "lbWindowName", GUICLSID_TEXT);
    m_image = Find<GUIVisual>(window, "pImage", GUICLSID_VISUAL);
    m_frame = Find<GUIVisual>(window, "pImageRamka", GUICLSID_VISUAL);
    m_systemInfo = Find<GUIText>(window, "lbSystemInfo", GUICLSID_TEXT);
    m_leftTable = Find<GUIVisual>(window, "pLeftValueTable", GUICLSID_VISUAL);
    m_rightTable = Find<GUIVisual>(window, "pRightValueTable", GUICLSID_VISUAL);
    m_slots = Find<GUIVisual>(window, "pRightSlots", GUICLSID_VISUAL);
    m_leftNames = Find<GUIText>(window, "lbLeftValueTableNames", GUICLSID_TEXT);
    m_leftValues = Find<GUIText>(window, "lbLeftValueTableValues", GUICLSID_TEXT);
    m_rightNames = Find<GUIText>(window, "lbRightValueTableNames", GUICLSID_TEXT);
    m_rightValues = Find<GUIText>(window, "lbRightValueTableValues", GUICLSID_TEXT);
    // The controls of the other variant are left null. The pages rely on this: their tests of
    // m_description and m_levelLine also keep the station variant from writing descriptions.
    if (m_variant == kInformationWindow) {
        m_description = Find<GUIAdvText>(window, "mmModuleDesc", GUICLSID_ADVTEXT);
        m_levelLine = Find<GUIAdvText>(window, "mmShipLevelDesc", GUICLSID_ADVTEXT);
    } else {
        m_capacity = Find<GUIText>(window, "lbCapacity", GUICLSID_TEXT);
    }
}

// The rows are deleted while their pointers are still held, then every control pointer is cleared.
// The flag set by SetCapacityShown outlives this call and applies again after the next Bind.
void ModuleInfoPanel::Forget() {
    for (GUIComponent* row : m_rows) GUIComponent::Destroy(row);
    m_rows.clear();
    m_window = nullptr;
    m_title = m_systemInfo = m_leftNames = m_leftValues = m_rightNames = m_rightValues = m_capacity = nullptr;
    m_image = m_frame = m_leftTable = m_rightTable = m_slots = nullptr;
    m_description = m_levelLine = nullptr;
    m_object = nullptr;
}

GUIComponent* ModuleInfoPanel::GetSlotRow(int32_t index) const {
    return index >= 0 && index < GetSlotRowCount() ? m_rows[static_cast<size_t>(index)] : nullptr;
}

// Every text control of the panel except the two description controls is written through here, so
// the pages needn't test for controls that Bind didn't find.
void ModuleInfoPanel::SetText(GUIText* text, const String& value) {
    if (!text) return;
    text->caption = value;
    text->UpdateText(1);
}

void ModuleInfoPanel::Show(GUIComponent* control, int32_t visible) {
    SetShown(control, visible);
}

// Everything that depends on the class is hidden first, so a page only has to show its own parts.
// For no object, or one that isn't an AbstractModule, the method stops after the hiding; title and
// capacity line are left as they were.
void ModuleInfoPanel::SetModule(GameObject* object) {
    auto* shown = dynamic_cast<AbstractModule*>(object);
    GUIComponent* slotsCaption = m_window ? m_window->FindComponent("pRightSlotsCaption") : nullptr;
    // The variants differ in when m_object changes. The information window stores whatever it is
    // given, null included, while the station variant stores only an object that passed the cast,
    // so GetObject still returns the previous one after a null call.
    if (m_variant == kStation) {
        // The casts give the list a single element type, which the braces need to be looped over.
        for (GUIComponent* control :
             {slotsCaption, static_cast<GUIComponent*>(m_image), static_cast<GUIComponent*>(m_frame)})
            Show(control, 0);
    } else {
        m_object = object;
    }
    for (GUIComponent* control :
         {static_cast<GUIComponent*>(m_systemInfo), static_cast<GUIComponent*>(m_leftTable),
          static_cast<GUIComponent*>(m_rightTable), static_cast<GUIComponent*>(m_slots)})
        Show(control, 0);
    if (!shown) {
        if (object) LogError("ObjectInfo::SetModule(%s) - unsupported module type!\n", object->GetNameText());
        return;
    }
    m_object = object;
    if (m_variant == kStation) {
        Show(m_image, 1);
        Show(m_frame, 1);
    }
    SetText(m_title, GUILocalize(shown->GetShortName()));
    ModuleManager* modules = Root::GetModuleManager();
    if (m_image) m_image->SetTextureRect(modules ? modules->GetIconTexture(shown, 2) : nullptr);
    const int32_t classId = ClassOf(shown);
    if (m_variant == kStation && m_frame) {
        auto* module = RTTI_cast<BaseModule>(shown);
        const int32_t big = module && module->GetAttachType() == BaseModule::ONLY_BIGSHIP;
        m_frame->SetTexture(GetModuleFrameName(big, classId).Text(), 0);
        // An opaque frame would hide the icon: it is blended instead.
        if (GUITextureRect* rect = m_frame->GetTextureRect();
            rect && (rect->GetFlags() & GUITextureRect::kOpaque))
            rect->SetFlags(GUITextureRect::kBlendPending, GUITextureRect::kOpaque);
    }
    Paint(m_frame, GetModuleColorName(classId));
    // Both are emptied before the page is chosen because not every page writes them: the level
    // line is filled only for an interceptor and would otherwise keep the last one's level.
    if (m_description) m_description->Clear();
    if (m_levelLine) m_levelLine->Clear();

    if (auto* ship = RTTI_cast<ShipCarcass>(shown)) {
        ShipPage(*ship);
    } else if (shown->Is_A(TurretModule::kClassID) || shown->Is_A(TurretGK::kClassID) ||
               shown->Is_A(GunModule::kClassID)) {
        // The GK turret is tested first and the plain gun last, so an object that answers to more
        // than one of these classes gets the most particular page. All three are reached through
        // the cast to GunModule, which GunPage relies on.
        const int32_t pageClass = shown->Is_A(TurretGK::kClassID)       ? TurretGK::kClassID
                                  : shown->Is_A(TurretModule::kClassID) ? TurretModule::kClassID
                                                                        : GunModule::kClassID;
        GunPage(*static_cast<WeaponModule*>(RTTI_cast<GunModule>(shown)), pageClass);
    } else if (shown->Is_A(RocketModule::kClassID)) {
        LauncherPage(*RTTI_cast<RocketModule>(shown), shown->Is_A(MIRVModule::kClassID));
    } else if (shown->Is_A(SystemModule::kClassID) || shown->Is_A(RescuePodModule::kClassID) ||
               shown->Is_A(QuestObject::kClassID)) {
        PlainPage(*shown);
    } else {
        LogError("ObjectInfo::SetModule(%s) - unsupported module type!\n", shown->GetNameText());
    }
    // This also runs after the unsupported type above has been logged, since that branch doesn't
    // return.
    if (m_variant == kStation) CapacityLine();
}

// Writes the ship's figures into the left table, then builds the slot rows anew, one for each
// module array that isn't skipped. The rows need m_slots as their parent; without it the page ends
// after the figures.
void ModuleInfoPanel::ShipPage(ShipCarcass& ship) {
    Show(m_leftTable, 1);
    Show(m_slots, 1);
    GUIComponent* slotsCaption = m_window ? m_window->FindComponent("pRightSlotsCaption") : nullptr;
    if (m_variant == kStation) Show(slotsCaption, 1);
    SetText(m_leftNames, Localized("#UI_I_CarcassNames1"));
    const String sensors = FloatToString(ship.GetSensorLength(), 1);
    const String maneuverability = ShipInfoTabComponent::ManeuverabilityText(ship);
    const String speed = ShipInfoTabComponent::SpeedText(ship);
    // Energy above the maximum is lowered to it in the ship too, so it does not come back.
    if (ShipCarcass::GetArmor(ship) > ship.GetMaxEnergy()) ship.energy.Set(ship.GetMaxEnergy());
    // Despite its name, GetArmor is used here as the ship's present energy: it is checked against
    // the maximum energy and printed in front of it.
    const float energy = ShipCarcass::GetArmor(ship);
    // The order and types must match the localised format: four whole numbers, then three strings.
    // The casts cut off the fraction, so an energy of 749.8 is shown as 749.
    SetText(m_leftValues, Formatted("#UI_I_CarcassValues1", static_cast<int32_t>(energy),
                                    static_cast<int32_t>(ship.GetMaxEnergy()),
                                    static_cast<int32_t>(ship.GetCurrentHitPoints()),
                                    static_cast<int32_t>(ship.GetHitPoints()), speed.Text(),
                                    maneuverability.Text(), sensors.Text()));
    if (m_variant == kInformationWindow) {
        if (m_levelLine && ship.Is_A(kInterceptorClass)) {
            m_levelLine->SetColor(GUIStandartColors::Instance().GetColor("ColorBigGun"));
            m_levelLine->SetText(Formatted("#UI_I_LevelInfo", Interceptor::GetInterLevel(&ship)));
        }
        if (m_description) m_description->SetText(GUILocalize(ship.m_longDesc.Get()));
    }
    // The last ship's rows are still here even if another module was shown in between, because
    // SetModule only hides m_slots. They go before new ones are made under the same names.
    for (GUIComponent* row : m_rows) GUIComponent::Destroy(row);
    m_rows.clear();
    if (slotsCaption) {
        auto* caption = slotsCaption->IsKindOf(GUICLSID_PANEL)
                            ? static_cast<GUIPanel*>(slotsCaption)->GetCaption()
                            : nullptr;
        SetText(caption, Localized("#UI_OI_Slots"));
    }
    if (!m_slots) return;
    const int32_t bigShip = ship.Is_A(kBigShipClass);
    int32_t y = 0;
    for (int32_t a = 0; a < ship.GetModuleArrayCount(); ++a) {
        ModuleArray* array = ship.GetModuleArrayAt(a);
        if (!array) continue;
        const int32_t classId = array->GetClassId();
        const int32_t capacity = array->GetMaxCount();
        const int32_t gk = classId == TurretGK::kClassID || classId == GKGun::kClassID;
        // An array without room is not always left out. Both variants drop empty turret arrays,
        // and empty GK arrays on ships that aren't big. On a big ship the information window drops
        // every empty array, while the station variant keeps the others, GK included, as a row
        // without squares.
        if (capacity == 0) {
            const int32_t skip = m_variant == kInformationWindow
                                     ? (bigShip || classId == TurretModule::kClassID || gk)
                                     : (classId == TurretModule::kClassID || (!bigShip && gk));
            if (skip) continue;
        }
        String name;
        // The name carries the array's index, not the row's. If array 1 is skipped, the rows are
        // named with 0 and 2, and GetSlotRow(1) returns the one named with 2.
        name.Format("pShipSlotsDesc_%d", a);
        GUIComponent* row =
            GUIComponent::CreateComponent(kSlotLayout, "pShipSlotsDesc", 0, m_slots, name.Text());
        if (!row) continue;
        // The row is recorded before its kind is tested, so one that can't be placed is still
        // deleted later.
        m_rows.push_back(row);
        if (row->IsKindOf(GUICLSID_VISUAL)) {
            auto* visual = static_cast<GUIVisual*>(row);
            visual->SetLeft(0);
            visual->SetTop(y);
            // Only rows that were made and placed move the next one down, so skipped arrays leave
            // no gap: with rows 20 high the tops are 0, 20 and 40.
            y += visual->GetHeight();
        }
        // The colour is made from the returned name as a temporary; binding it to this reference
        // keeps it alive for the caption and all squares of the row.
        const ColorValue& colour = GetModuleColorName(classId);
        if (GUIText* caption =
                row->IsKindOf(GUICLSID_PANEL) ? static_cast<GUIPanel*>(row)->GetCaption() : nullptr) {
            SetText(caption, GetModuleTypePluralText(classId));
            caption->SetFontColor(colour);
        }
        // The squares stand for the array's capacity, not for the modules fitted in it.
        for (int32_t slot = 0; slot < capacity; ++slot) {
            String square;
            square.Format("pShipSlot_%d", slot);
            GUIComponent* made =
                GUIComponent::CreateComponent(kSlotLayout, "pShipSlot", 0, row, square.Text());
            if (!made || !made->IsKindOf(GUICLSID_VISUAL)) continue;
            auto* visual = static_cast<GUIVisual*>(made);
            Paint(visual, colour);
            // The place follows from the slot number, 10 apart from 120 on, so slot 3 sits at 150
            // and a square that couldn't be made leaves its place open.
            visual->SetLeft(120 + 10 * slot);
            visual->SetTop(0);
        }
    }
}

void ModuleInfoPanel::GunPage(WeaponModule& gun, int32_t pageClass) {
    Show(m_leftTable, 1);
    Show(m_rightTable, 1);
    // SetModule passes one of three classes, so whatever isn't the plain gun is a turret here.
    const int32_t turret = pageClass != GunModule::kClassID;
    const char* names1 = turret ? "#UI_I_TurretNames1" : "#UI_I_GunNames1";
    const char* values1 = turret ? "#UI_I_TurretValues1" : "#UI_I_GunValues1";
    // The station variant uses the gun's right table for turrets too. Names and values are
    // switched by the same flag, so the two columns keep matching line by line.
    const int32_t turretRight = turret && m_variant == kInformationWindow;
    const char* names2 = turretRight ? "#UI_I_TurretNames2" : "#UI_I_GunNames2";
    const char* values2 = turretRight ? "#UI_I_TurretValues2" : "#UI_I_GunValues2";
    SetText(m_leftNames, Formatted(names1, Localized(gun.m_shortDesc.Get().Text()).Text()));
    // The page class decides for turrets, and only a plain gun is sorted further by its own class.
    // A gun of none of these classes leaves the type empty.
    String type;
    if (pageClass == TurretGK::kClassID)
        type = Localized("#UI_I_TypeTurretGK");
    else if (pageClass == TurretModule::kClassID)
        type = Localized("#UI_I_TypeTurret");
    else if (gun.Is_A(BigGun::kClassID))
        type = Localized("#UI_I_TypeGunBig");
    else if (gun.Is_A(SmallGun::kClassID))
        type = Localized("#UI_I_TypeGunSmall");
    else if (gun.Is_A(GKGun::kClassID))
        type = Localized("#UI_I_TypeGKGun");
    auto& asGun = static_cast<GunModule&>(gun);
    float rate = asGun.rate_of_fire.Get();
    if (ShipCarcass* carrier = gun.GetCarcass()) {
        const float factor = carrier->GetRateOfFireFactor();
        // A carrier's factor divides the rate: 10 with a factor of 2 becomes 5. A factor of zero
        // is passed over to avoid the division, and a gun without a carrier keeps its own rate.
        if (factor != 0.0f) rate /= factor;
    }
    // The script takes its three numbers in the order pushed: recharge time, rate, burst count.
    // The result can be read only after Execute, and it is read as an integer, so the figure shown
    // has no fraction of its own.
    ScriptParam rateCall(1, "CalculateRateOfFire", 3);
    rateCall.PushNumber(gun.GetRechargeTime());
    rateCall.PushNumber(rate);
    rateCall.PushNumber(static_cast<float>(asGun.burst_count.Get()));
    rateCall.Execute();
    const String rateText = FloatToString(static_cast<float>(rateCall.GetInteger(1)), 1);
    SetText(m_leftValues,
            Formatted(values1, type.Text(), FloatToString(asGun.GetDamage(), 1).Text(), rateText.Text()));
    SetText(m_rightNames, Localized(names2));
    // This script answers with text, which goes into the format as a string and not as a number.
    ScriptParam accuracy(1, "CalculateGunAccuracy", 1);
    accuracy.PushNumber(gun.GetDispersion());
    accuracy.Execute();
    SetText(m_rightValues,
            Formatted(values2, FloatToString(gun.GetMaxDistance(), 1).Text(), accuracy.GetString(1).Text()));
    if (m_description) m_description->SetText(GUILocalize(gun.m_longDesc.Get()));
}

// The casts to RocketModule here and in SetModule agree, so the weapon must be one. The flag must
// choose the names and the values together, as the formats take different arguments.
void ModuleInfoPanel::LauncherPage(WeaponModule& weapon, int32_t mirv) {
    auto& launcher = static_cast<RocketModule&>(weapon);
    Show(m_leftTable, 1);
    Show(m_rightTable, 1);
    SetText(m_leftNames, Formatted(mirv ? "#UI_I_MIRVNames1" : "#UI_I_RocketNames1",
                                   Localized(launcher.m_shortDesc.Get().Text()).Text()));
    const String damage = FloatToString(launcher.rocketParams.GetDetonatorDamage(), 1);
    if (mirv) {
        // The MIRV format takes a whole number and then a string, the rocket format two strings,
        // so the two can't be exchanged.
        SetText(m_leftValues,
                Formatted("#UI_I_MIRVValues1", launcher.rocketParams.GetMIRVMissileCount(), damage.Text()));
    } else {
        ScriptParam guidance(1, "CalculateRocketGeneration", 1);
        guidance.PushNumber(launcher.rocketParams.GetAntiJammer());
        guidance.Execute();
        SetText(m_leftValues, Formatted("#UI_I_RocketValues1", damage.Text(), guidance.GetString(1).Text()));
    }
    SetText(m_rightNames, Localized(mirv ? "#UI_I_MIRVNames2" : "#UI_I_RocketNames2"));
    SetText(m_rightValues, Formatted(mirv ? "#UI_I_MIRVValues2" : "#UI_I_RocketValues2",
                                     FloatToString(launcher.GetMaxDistance(), 1).Text(),
                                     launcher.GetRocketCount(), launcher.GetRocketCapacity()));
    if (m_description) m_description->SetText(GUILocalize(launcher.m_longDesc.Get()));
}

// The reference must be to an AbstractModule, as it is when SetModule calls; the cast doesn't
// check it.
void ModuleInfoPanel::PlainPage(GameObject& object) {
    auto& module = static_cast<AbstractModule&>(object);
    Show(m_systemInfo, 1);
    SetText(m_systemInfo, GUILocalize(module.m_shortDesc.Get()));
    if (m_description) m_description->SetText(GUILocalize(module.m_longDesc.Get()));
}

// The cargo is reached through the player's mothership, and if any link is missing the line is
// hidden.
void ModuleInfoPanel::CapacityLine() {
    GamePlayer* player = PlayerTeam();
    BigShip* mothership = player ? player->GetMothership() : nullptr;
    GameModules::Inventory* cargo = mothership ? mothership->GetCargo() : nullptr;
    if (!cargo) Show(m_capacity, 0);
    if (!cargo || !m_capacity) return;
    cargo->SetCargoInUse(0.0f);
    String line;
    line.Format("%.2f / %.2f", 0.0, static_cast<double>(cargo->GetCapacity()));
    SetText(m_capacity, line);
    // The text is written even when the line stays hidden. SetCapacityShown only stores its flag,
    // so a change shows at the next call of this method.
    Show(m_capacity, m_capacityShown);
}

}  // namespace station
