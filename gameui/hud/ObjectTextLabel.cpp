/*
 * Draws a ship's on-screen marker by rebuilding its geometry from the ship's state each time
 * Render finds it in view. Render projects the node's world position to pixels, steadies the
 * result against a position cached for all labels, hands it to Layout and then lets the base class
 * draw the eight frame bars. Layout places those bars and fills three further symbols, for the
 * name, the pilot and the condition bars. When the ship, the node's parent or the projection is
 * lacking, DropParts deletes these three, and the next Layout makes them again.
 */
#include "gameui/hud/ObjectTextLabel.h"

#include <cmath>

#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"
#include "gui/GUIHost.h"
#include "render/QuadBuilders.h"
#include "render/SceneNode.h"
#include "render/SceneRoot.h"
#include "render/SpriteProjection.h"
#include "render/TextureManager.h"
#include "render/TuvSet.h"
#include "world/ShipCarcass.h"

namespace {

constexpr int32_t kFrameBars = 8;
constexpr int32_t kConditionBars = 4;
constexpr int32_t kLabelBlendMode = 1;
constexpr float kMinTextWidth = 30.0f;
constexpr float kPilotLineOffset = 20.0f;
constexpr float kBarHeight = 3.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The corners at the middle of each edge, per bar: those fade out.
constexpr int32_t kFadingCorners[kFrameBars] = {10, 5, 12, 3, 12, 3, 10, 5};

// The screen position every label smooths against: a move of at most a pixel keeps the cached one.
float s_cachedX = 0.0f;
float s_cachedY = 0.0f;

uint32_t Pack(float r, float g, float b, float a) {
    return ColorF::ToARGB(ColorF{r, g, b, a});
}

String Localized(const String& key) {
    return GUILocalize(key);
}

// Cuts towards zero so that text starts on a whole pixel: 12.7 becomes 12 and -0.5 becomes 0.
float ObjectTextLabelTruncated(float value) {
    return std::trunc(value);
}

}  // namespace

// The node is given the address of m_node so that the field turns null if the parent deletes the
// node first.
ObjectTextLabel::ObjectTextLabel(GameObject* ship) : m_node(MakeSpriteNode(&m_node)) {
    m_ship.Set(ship);
    Resize(kFrameBars, 1);
    SetBlendMode(kLabelBlendMode);
}

ObjectTextLabel::~ObjectTextLabel() {
    DropParts();
    // Does nothing if the parent has already deleted the node, since m_node is null by then.
    delete m_node;
}

void ObjectTextLabel::DropParts() {
    m_bars.reset();
    m_nameText.reset();
    m_pilotText.reset();
}

void ObjectTextLabel::Render(float frameFraction) {
    GameObject* ship = m_ship.Get();
    // The reference is given up as soon as the ship is flagged deleted; the local pointer is
    // cleared too, so this same call ends in DropParts.
    if (ship && ship->IsDeleted()) {
        GamePointer::Release(m_ship);
        ship = nullptr;
    }
    SceneNode* parent = m_node ? m_node->GetParent() : nullptr;
    Vec3 screen;
    // A non-null parent implies a non-null m_node, so the tests behind it may use the node. The
    // projection comes last because screen is read only when it succeeds.
    if (ship && parent && IsShown() && !IsOutsideView(m_node->GetWorldPosition()) &&
        ProjectToPixels(m_node->GetWorldPosition(), screen)) {
        // Both axes must be within a pixel to keep the cached point. With 400 cached, 400.8 is
        // drawn at 400, while 401.2 replaces the cache. The cache stays put during small moves, so
        // a slow drift adds up until it passes one pixel.
        if (std::fabs(screen.x - s_cachedX) <= 1.0f && std::fabs(screen.y - s_cachedY) <= 1.0f) {
            screen.x = s_cachedX;
            screen.y = s_cachedY;
        } else {
            s_cachedX = screen.x;
            s_cachedY = screen.y;
        }
        Layout(screen.x, screen.y);
        PlaneSymbol::Render(frameFraction);
        return;
    }
    // The localized names stay in their strings, so coming back into view rebuilds the symbols
    // without a new lookup.
    DropParts();
}

// Fills the slot with a new white text symbol and gives up the font reference once the symbol is
// built. The returned pointer belongs to the slot and dies with the next ReplaceText or DropParts.
PlaneSymbol* ObjectTextLabel::ReplaceText(std::unique_ptr<PlaneSymbol>& slot, const String& text) {
    slot.reset();
    TextureManager* textures = Root::GetTextureManager();
    TuvSet* font = textures ? textures->GetFontTexture("int01b") : nullptr;
    slot.reset(CreateTextPlaneSymbol(font, text.Text(), 0.0f, 0.0f));
    if (font) font->Release();
    slot->SetColor(-1, kWhite);
    return slot.get();
}

// With side 40, h is 20: around the point (400, 300) the frame runs from 380 to 420 and from 280
// to 320, each edge made of two bars 20 long. An object that is not a ShipCarcass gets a white
// frame and empty condition bars.
void ObjectTextLabel::Layout(float px, float py) {
    const float h = side * 0.5f;
    GameObject* object = m_ship.Get();
    ShipCarcass* ship =
        object && object->Is_A(ShipCarcass::kClassID) ? static_cast<ShipCarcass*>(object) : nullptr;

    ColorValue frame{1.0f, 1.0f, 1.0f, 1.0f};
    if (ShipFlight* flight = ship ? ShipCarcass::GetFlight(*ship) : nullptr)
        frame = flight->GetRelationColour();
    const uint32_t color = Pack(frame.r, frame.g, frame.b, frame.a);
    const uint32_t faded = color & 0x00FFFFFFu;
    // Has to come before the loop: it gives all corners the full colour, and SetCornerColor then
    // takes the alpha from two corners of each bar.
    SetAllColors(color);
    const float bars[kFrameBars][4] = {
        {px - h, py - h, h, 1.0f}, {px, py - h, h, 1.0f},  // top edge, left and right halves
        {px + h, py - h, 1.0f, h}, {px + h, py, 1.0f, h},  // right edge, upper and lower
        {px - h, py - h, 1.0f, h}, {px - h, py, 1.0f, h},  // left edge, upper and lower
        {px - h, py + h, h, 1.0f}, {px, py + h, h, 1.0f},  // bottom edge, left and right
    };
    for (int32_t i = 0; i < kFrameBars; ++i) {
        SetPosition(i, bars[i][0], bars[i][1]);
        SetSize(i, bars[i][2], bars[i][3]);
        SetCornerColor(kFadingCorners[i], i, faded);
    }

    if (!m_bars) {
        m_bars = std::make_unique<PlaneSymbol>();
        m_bars->Resize(kConditionBars, 1);
        m_bars->SetBlendMode(kLabelBlendMode);
    }

    if (m_shipName.IsEmpty() && object) m_shipName = Localized(ship ? ship->name : String());
    PlaneSymbol* name = ReplaceText(m_nameText, m_shipName);
    auto* pilot = static_cast<GamePilot*>(ship ? ship->GetPilot() : nullptr);
    if (pilot) {
        if (m_pilotName.IsEmpty()) m_pilotName = Localized(pilot->callsign.Get());
        ReplaceText(m_pilotText, m_pilotName);
    } else {
        m_pilotText.reset();
    }

    float width, textHeight;
    name->GetBoundingRect(width, textHeight);
    // Keeps the condition bars at least 30 pixels wide under a very short name, since they share
    // this width.
    if (width < kMinTextWidth) width = kMinTextWidth;
    const float screenWidth = RenderTargetWidth();
    float x = px + h + 2.0f;
    float y = py - h + 2.0f;
    // Moves text that would cross the right screen edge back inside the frame. With px 780, h 20,
    // width 60 and a screen of 800, x goes from 802 to 738 and the text ends at 798. With px 790
    // it would still end at 808, so the second test pins x to 738.
    if (x + width > screenWidth) {
        x -= width + 4.0f;
        if (x + width > screenWidth) x = screenWidth - width - 2.0f;
    }
    if (y < 0.0f) y = 2.0f;
    name->SetPosition(-1, ObjectTextLabelTruncated(x), ObjectTextLabelTruncated(y));
    if (m_pilotText)
        m_pilotText->SetPosition(-1, ObjectTextLabelTruncated(x),
                                 ObjectTextLabelTruncated(y - kPilotLineOffset));

    // Both fractions stay 0 when their maximum is 0, which avoids a division by zero. A fraction
    // of 0.25 over a width of 60 gives a bar 15 pixels long.
    float energy = 0.0f, hull = 0.0f;
    if (ship) {
        const float maxEnergy = ship->GetMaxEnergy();
        if (maxEnergy != 0.0f) energy = ShipCarcass::GetArmor(*ship) / maxEnergy;
        if (ship->GetHitPoints() != 0.0f) hull = ship->GetCurrentHitPoints() / ship->GetHitPoints();
    }
    const float top = y + textHeight + 2.0f;
    const uint32_t grey = Pack(0.5f, 0.5f, 0.5f, 0.5f);
    // Each bar over its grey background: energy, then hit points 3 pixels lower.
    const float rows[kConditionBars][2] = {
        {top, width}, {top, width * energy}, {top + kBarHeight, width}, {top + kBarHeight, width * hull}};
    const uint32_t colors[kConditionBars] = {grey, Pack(0.0f, 0.19607843f, 0.8784314f, 1.0f), grey,
                                             Pack(0.0f, 1.0f, 0.0f, 1.0f)};
    for (int32_t i = 0; i < kConditionBars; ++i) {
        m_bars->SetPosition(i, x, rows[i][0]);
        m_bars->SetSize(i, rows[i][1], kBarHeight);
        m_bars->SetColor(i, colors[i]);
    }
}
