/*
 * Implements the visuals of the map's object tree: pictures, labels and frames placed in screen
 * pixels, and circles, lines, grids, clouds and meshes placed in the world. Step updates a
 * visual's place, timers and flash colour, and Render draws from that state, with symbols and
 * frames working out their place again at draw time. Screen placement goes through the one static
 * map camera, and a symbol or frame takes its position from its parent, so it shows only while the
 * parent can be projected. SaveFields and LoadFields must keep the same field order, and AfterLoad
 * then pushes the loaded values into the drawables.
 */
#include "gameui/hud/MapVisuals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/CheckedNumbers.h"
#include "core/Root.h"
#include "core/Sphere.h"
#include "core/Stream.h"
#include "fx/DustFX.h"
#include "fx/FxNode.h"
#include "gameui/hud/OrderHelpers.h"
#include "gui/GUIHost.h"
#include "render/Camera.h"
#include "render/ColorBytes.h"
#include "render/DynamicVertexBuffer.h"
#include "render/Engine3D.h"
#include "render/LineObject.h"
#include "render/LineStrip.h"
#include "render/MeshObject.h"
#include "render/PlaneSymbol.h"
#include "render/RenderDevice.h"
#include "render/RenderTypes.h"
#include "render/TextureManager.h"
#include "render/TuvSet.h"
#include "render/ViewFrustum.h"
#include "render/World.h"

namespace {

TextureManager* Textures() {
    return Root::GetTextureManager();
}

// The screen position in pixels of a world point through the map's camera; 0 when it is not in view.
int32_t ProjectToPixels(const Vec3& world, float out[2]) {
    // The camera is a static shared by the map objects. On failure out is left unwritten, so
    // callers must test the result before they read it.
    Camera* camera = MapObject::s_camera;
    if (!camera) return 0;
    Vec3 screen;
    if (!Camera::WorldToScreen(world, *camera, screen)) return 0;
    ScaleToScreenPixels(screen);
    out[0] = screen.x;
    out[1] = screen.y;
    return 1;
}

// A label beside its marker stays on the screen: one that would run past an edge goes to the marker's other
// side, and what still does not fit is pushed back inside along that edge.
void KeepLabelOnScreen(float w, float h, const float min[2], const float max[2], float& x, float& y) {
    float width = 0.0f, height = 0.0f;
    GetScreenSize(width, height);
    // The switch of side applies only to a label that lies wholly beside the marker. On a screen
    // 800 wide, a label 100 wide at x 750 beside a marker spanning 710 to 750 would end at 850, so
    // it moves to 710 - 100 = 610.
    if (x + w > width && x >= max[0])
        x = min[0] - w;
    else if (x < 0.0f && x + w <= min[0])
        x = max[0];
    // The same test for height. A label above a marker near the top edge has y below 0 and ends at
    // or before min[1], so it drops to max[1], just under the marker.
    if (y + h > height && y >= max[1])
        y = min[1] - h;
    else if (y < 0.0f && y + h <= min[1])
        y = max[1];
    // The inner max keeps the upper bound at 0 or more, because std::clamp needs its low bound not
    // to exceed its high one. A label wider than the screen therefore starts at x 0.
    x = std::clamp(x, 0.0f, std::max(0.0f, width - w));
    y = std::clamp(y, 0.0f, std::max(0.0f, height - h));
}

// Replaces the top byte and keeps the colour: 0xFF1FA57E with alpha 0x3F gives 0x3F1FA57E.
uint32_t WithAlpha(uint32_t argb, uint32_t alpha) {
    return (argb & 0x00FFFFFFu) | (alpha << 24);
}

// Alpha is scaled along with red, green and blue, so a factor of 0 gives a colour that is zero in
// all four channels.
uint32_t ScaleColour(uint32_t argb, float f) {
    const ColorValue c = ColorFromARGB(argb);
    return ColorValueToARGB(ColorValue{c.r * f, c.g * f, c.b * f, c.a * f});
}

// The comparisons include equality, so rectangles that only touch along an edge count as
// overlapping.
bool Overlap(const float aMin[2], const float aMax[2], const float bMin[2], const float bMax[2]) {
    return aMin[0] <= bMax[0] && bMin[0] <= aMax[0] && aMin[1] <= bMax[1] && bMin[1] <= aMax[1];
}

}  // namespace

// MapVisual

MapVisual::MapVisual() = default;

int32_t MapVisual::Step(float dt) {
    UpdateFlash(dt);
    return 1;
}

void MapVisual::NotifyFirst() {
    if (MapObject* parent = GetParent()) parent->NotifyFirst();
}

void MapVisual::NotifySecond() {
    if (MapObject* parent = GetParent()) parent->NotifySecond();
}

// LoadFields writes the colour field directly, so SetColour is called again here to bring the
// visual in line with it.
int32_t MapVisual::AfterLoad() {
    const int32_t ok = MapObject::AfterLoad();
    SetColour(colour);
    return ok;
}

// Shared ending of the hit tests. A miss sets the distance to FLT_MAX, so a result left from an
// earlier test cannot pass for a near hit; a hit measures from the ray's origin to the object's
// own position.
int32_t MapVisual::Hit(int32_t hit, const Vec3& origin) {
    pickDistance = hit ? Vec3::Length(GetWorldPosition() - origin) : FLT_MAX;
    return hit ? 1 : 0;
}

void MapVisual::FlashOn(uint32_t colourA, float period, uint32_t colourB) {
    // The original colour is saved only when no flash is running. Flashing overwrites colour, so
    // saving again in mid-flash would store a flash colour as the one to return to.
    if (flashPeriod == 0.0f) savedColour = colour;
    flashPeriod = period;
    flashA = ColorFromARGB(colourA);
    flashB = ColorFromARGB(colourB);
    SetColour(colourA);
    flashTimer = 0.0f;
}

void MapVisual::FlashOff() {
    // A period of 0 is the mark for not flashing, and UpdateFlash returns at once on it. The
    // colour then goes back to the one FlashOn saved.
    flashPeriod = 0.0f;
    colour = savedColour;
    SetColour(savedColour);
}

void MapVisual::UpdateFlash(float dt) {
    if (flashPeriod == 0.0f) return;
    flashTimer += dt;
    // The timer restarts from 0 and drops the remainder, so a switch comes on the first step past
    // the period. With a period of 0.5 and steps of 0.2 the colour changes at 0.6.
    if (flashTimer > flashPeriod) {
        flashTimer = 0.0f;
        flashPhase = !flashPhase;
    }
    // The colours alternate by phase; the blend between them is not shown.
    SetColour(ColorValueToARGB(flashPhase ? flashA : flashB));
}

// The order written here is the order LoadFields reads. The && chain stops at the first failed
// write, and the subclasses write their own fields after these.
int32_t MapVisual::SaveFields(OutputStream& stream) {
    return WriteInt32(stream, static_cast<int32_t>(colour)) &&
           WriteInt32(stream, static_cast<int32_t>(savedColour)) &&
           WriteInt32(stream, static_cast<int32_t>(ColorValueToARGB(flashA))) &&
           WriteInt32(stream, static_cast<int32_t>(ColorValueToARGB(flashB))) &&
           WriteFloat(stream, flashPeriod) && WriteFloat(stream, flashTimer) &&
           WriteInt32(stream, flashPhase);
}

int32_t MapVisual::LoadFields(InputStream& stream) {
    int32_t values[4] = {};
    // The four colours are read into a buffer first, so a stream that ends among them leaves the
    // current colours untouched.
    for (int32_t& value : values)
        if (!ReadInt32(stream, value)) return 0;
    colour = static_cast<uint32_t>(values[0]);
    savedColour = static_cast<uint32_t>(values[1]);
    flashA = ColorFromARGB(static_cast<uint32_t>(values[2]));
    flashB = ColorFromARGB(static_cast<uint32_t>(values[3]));
    return ReadFloat(stream, flashPeriod) && ReadFloat(stream, flashTimer) && ReadInt32(stream, flashPhase);
}

// MapSymbol

MapSymbol::MapSymbol() : m_plane(std::make_unique<PlaneSymbol>()) {
    // Only the map draws it.
    m_plane->RemoveFromAllLayers();
    m_plane->SetBlendMode(1);
}

MapSymbol::~MapSymbol() = default;

void MapSymbol::HoldTexture(TuvSet* texture) {
    m_plane->SetTexture(texture);
}

// Picks the texture, then decides between a single image and a row of pictures of which one is
// shown. A negative index, or a set with exactly one rectangle, gives the single image.
void MapSymbol::SetImage(const char* rectangles, const char* texture, int32_t index) {
    textureName = String(texture ? texture : "");
    rectanglesName = String(rectangles ? rectangles : "");
    TuvSet* set = nullptr;
    if (TextureManager* textures = Textures()) {
        set = textures->GetSymbollTextureWithCoords(textureName.Text(), rectanglesName.Text(), -1);
        // A set without rectangles has nothing to show, so its reference is released before the
        // placeholder texture is asked for.
        if (set && set->GetRectCount() == 0) {
            set->Release();
            set = nullptr;
        }
        if (!set) set = textures->GetSymbollTexture(1, "empty_sym.dds", -1, -1, -1);
    }
    m_plane->SetBlendMode(1);
    HoldTexture(set);
    const int32_t count = set ? set->GetRectCount() : 0;
    if (index >= 0 && count != 1 && count > 0) {
        std::string text;
        // The pictures are addressed as characters counted from '0', so symbol n shows rectangle
        // n: a set of three gives the text "012".
        for (int32_t i = 0; i < count; ++i) text.push_back(static_cast<char>('0' + i));
        m_plane->SetText(text.c_str(), '0', 1);
        // Cleared first because ShowIndex returns early on an index out of range, which then
        // leaves -1, meaning no single picture, instead of a stale index.
        shownIndex = -1;
        ShowIndex(index);
    } else {
        m_plane->SetSingleImage();
        shownIndex = -1;
    }
    // The colour goes on last, once the symbols of the new image exist to take it.
    SetColour(colour);
}

void MapSymbol::ShowIndex(int32_t index) {
    // An index outside the plane's symbols is ignored and the current picture stays.
    if (index < 0 || index >= m_plane->GetSymbolCount()) return;
    m_plane->ShowRange(index, 1);
    // The shown picture stands where the first would.
    m_plane->SetPosition(index, m_plane->GetSymbol(0).x, m_plane->GetSymbol(0).y);
    shownIndex = index;
}

// Gives the size that Place uses for centring and anchoring. With centreBySize off, or with no
// symbols, it is 0 by 0, and the top left corner then lands on the anchor point itself.
void MapSymbol::GetSize(float& width, float& height) const {
    width = height = 0.0f;
    if (!centreBySize || m_plane->GetSymbolCount() == 0) return;
    if (shownIndex >= 0 && shownIndex < m_plane->GetSymbolCount()) {
        width = m_plane->GetSymbol(shownIndex).width;
        height = m_plane->GetSymbol(shownIndex).height;
    } else {
        m_plane->GetBoundingRect(width, height);
    }
}

// Works out the top left corner in pixels from the parent and anchorMode, and records in m_placed
// whether that succeeded. The local position serves as an offset in pixels here, not as a place in
// the map.
int32_t MapSymbol::Place() {
    float w = 0.0f, h = 0.0f;
    GetSize(w, h);
    const Vec3 offset = GetLocal().position;
    float x = 0.0f, y = 0.0f;
    MapObject* parent = GetParent();
    if (!parent) return m_placed = 0;
    // Mode 0 centres on the parent's projected point: a 32 by 16 picture on a parent at (400, 300)
    // goes to (384, 292) before the offset.
    if (anchorMode == 0) {
        float at[2];
        if (!ProjectToPixels(parent->GetWorldPosition(), at)) return m_placed = 0;
        x = at[0] - w / 2.0f + offset.x;
        y = at[1] - h / 2.0f + offset.y;
    } else {
        // The other modes hang on the parent's screen rectangle: 1 is centred above it, 2 above
        // left, 3 above right, 4 below left, and other values below right. Smaller y is higher on
        // the screen.
        float min[2], max[2];
        if (!parent->GetScreenRect(min, max)) return m_placed = 0;
        switch (anchorMode) {
            case 1:
                x = min[0] + (max[0] - min[0]) / 2.0f - w / 2.0f + offset.x;
                y = min[1] - h + offset.y;
                break;
            case 2:
                x = min[0] - w + offset.x;
                y = min[1] - h + offset.y;
                break;
            case 3:
                x = max[0] + offset.x;
                y = min[1] - h + offset.y;
                break;
            case 4:
                x = min[0] - w + offset.x;
                y = max[1] + offset.y;
                break;
            default:
                x = max[0] + offset.x;
                y = max[1] + offset.y;
                break;
        }
        // Labels alone are kept on the screen; a picture may run past an edge along with its
        // parent.
        if (GetClassType() == kLabel) KeepLabelOnScreen(w, h, min, max, x, y);
    }
    x = std::round(x);
    y = std::round(y);
    const int32_t first = shownIndex >= 0 ? shownIndex : 0;
    if (m_plane->GetSymbolCount() > 0) {
        // With one picture chosen only that symbol is moved. Otherwise index -1 is passed, so that
        // the text or image moves as a whole.
        if (shownIndex >= 0)
            m_plane->SetPosition(first, x, y);
        else
            m_plane->SetPosition(-1, x, y);
    }
    return m_placed = 1;
}

int32_t MapSymbol::Step(float dt) {
    Place();
    UpdateFlash(dt);
    return 1;
}

void MapSymbol::Render(float frameFraction) {
    // The place is worked out again for the draw, so the symbol follows a camera or parent that
    // moved after the last Step. A parent out of view means the plane is not drawn.
    if (Place()) m_plane->Render(frameFraction);
    MapObject::Render(frameFraction);
}

// Reports the rectangle of the symbols where they now stand, so Place must have run before the
// result means anything. The parent's projection serves only as a check that it is in view.
int32_t MapSymbol::GetScreenRect(float min[2], float max[2]) {
    MapObject* parent = GetParent();
    float at[2];
    if (!parent || !ProjectToPixels(parent->GetWorldPosition(), at) || m_plane->GetSymbolCount() == 0)
        return 0;
    const int32_t i = shownIndex >= 0 ? shownIndex : 0;
    min[0] = m_plane->GetSymbol(i).x;
    min[1] = m_plane->GetSymbol(i).y;
    float w = 0.0f, h = 0.0f;
    if (shownIndex >= 0) {
        w = m_plane->GetSymbol(i).width;
        h = m_plane->GetSymbol(i).height;
    } else {
        m_plane->GetBoundingRect(w, h);
    }
    max[0] = min[0] + w;
    max[1] = min[1] + h;
    return 1;
}

int32_t MapSymbol::HitTestPoint(const float point[2], const Vec3& origin, const Vec3&) {
    float min[2], max[2];
    // A symbol that Place could not position is a miss, because its plane still holds an older
    // position.
    if (!m_placed || !GetScreenRect(min, max)) return Hit(0, origin);
    return Hit(point[0] >= min[0] && point[0] <= max[0] && point[1] >= min[1] && point[1] <= max[1], origin);
}

int32_t MapSymbol::HitTestRect(const Vec3& origin, const ViewFrustum&, const float frameMin[2],
                               const float frameMax[2]) {
    float min[2], max[2];
    if (!m_placed || !GetScreenRect(min, max)) return Hit(0, origin);
    return Hit(Overlap(min, max, frameMin, frameMax), origin);
}

void MapSymbol::SetColour(uint32_t argb) {
    // The colour is kept in the field as well as in the plane, so it can be applied again after
    // the symbols are rebuilt or a highlight ends.
    colour = argb;
    m_plane->SetAllColors(argb);
}

void MapSymbol::OnHighlight() {
    // The highlight goes straight to the plane and leaves the colour field alone, which is what
    // lets OnUnhighlight restore the colour from GetColour.
    m_plane->SetAllColors(0xFFFFFF00u);
    m_plane->SetBlendMode(8);
    MapObject::OnHighlight();
}

void MapSymbol::OnUnhighlight() {
    m_plane->SetAllColors(GetColour());
    m_plane->SetBlendMode(1);
    MapObject::OnUnhighlight();
}

int32_t MapSymbol::AfterLoad() {
    const int32_t ok = MapObject::AfterLoad();
    SetColour(colour);
    // Only the names and the index come from the stream, so the texture is fetched again here.
    // SetImage takes the index by value, so clearing shownIndex inside it does not lose the loaded
    // one.
    SetImage(rectanglesName.Text(), textureName.Text(), shownIndex);
    SetColour(colour);
    return ok;
}

int32_t MapSymbol::SaveFields(OutputStream& stream) {
    return MapVisual::SaveFields(stream) && WriteInt32(stream, shownIndex) &&
           WriteInt32(stream, anchorMode) && WriteInt32(stream, centreBySize) &&
           textureName.WriteToStream(stream) && rectanglesName.WriteToStream(stream) &&
           WriteInt32(stream, m_plane->GetBlendMode());
}

int32_t MapSymbol::LoadFields(InputStream& stream) {
    int32_t blend = 1;
    const int32_t ok = MapVisual::LoadFields(stream) && ReadInt32(stream, shownIndex) &&
                       ReadInt32(stream, anchorMode) && ReadInt32(stream, centreBySize) &&
                       textureName.ReadFromStream(stream) && rectanglesName.ReadFromStream(stream) &&
                       ReadInt32(stream, blend);
    if (ok) m_plane->SetBlendMode(blend);
    return ok;
}

// MapLabel

MapLabel::MapLabel() {
    anchorMode = 1;
}

void MapLabel::SetText(const char* key) {
    // The key is stored and saved rather than the translated text, so a loaded label is translated
    // again by AfterLoad.
    textKey = String(key ? key : "");
    TuvSet* font = nullptr;
    if (TextureManager* textures = Textures()) font = textures->GetFontTexture("int01");
    HoldTexture(font);
    const String text = GUILocalize(textKey);
    m_plane->SetText(text.Text(), 32, 1);
    // No single symbol is chosen, so size, place and screen rectangle refer to the whole text.
    shownIndex = -1;
    m_plane->SetBlendMode(1);
    SetColour(colour);
}

int32_t MapLabel::AfterLoad() {
    // Calls MapObject::AfterLoad directly and passes over the MapSymbol version, which would call
    // SetImage and replace the font and text with a picture.
    const int32_t ok = MapObject::AfterLoad();
    SetColour(colour);
    SetText(textKey.Text());
    SetColour(colour);
    return ok;
}

int32_t MapLabel::SaveFields(OutputStream& stream) {
    return MapSymbol::SaveFields(stream) && textKey.WriteToStream(stream);
}

int32_t MapLabel::LoadFields(InputStream& stream) {
    return MapSymbol::LoadFields(stream) && textKey.ReadFromStream(stream);
}

MapPilotIcon::MapPilotIcon() {
    anchorMode = 1;
    // Added as a pixel offset by Place: from the centred spot above the parent, the icon moves 13
    // pixels right and 6 up.
    m_local.position = Vec3{13.0f, -6.0f, 0.0f};
}

// MapFrame

MapFrame::MapFrame() : m_frame(std::make_unique<PlaneSymbol>()) {
    m_frame->RemoveFromAllLayers();
    // One blank symbol for each edge of the frame; Spread places them by the indices 0 to 3.
    m_frame->ReserveBlankText(4);
    m_frame->SetBlendMode(1);
}

MapFrame::~MapFrame() = default;

// Fits the four edges to the parent's current screen rectangle and returns 0 when it has none, in
// which case Render skips the frame.
int32_t MapFrame::Spread() {
    MapObject* parent = GetParent();
    float min[2], max[2];
    m_shown = parent && parent->GetScreenRect(min, max);
    if (!m_shown) return 0;
    // Four one-pixel edges around the parent's rectangle.
    const float w = max[0] - min[0] + 2.0f;
    // The frame lies just outside the rectangle, hence the 2 extra pixels. For a parent spanning
    // (100, 50) to (140, 80) the edges are 42 and 32 long, the top left corner is at (99, 49), the
    // bottom edge at y 80 and the right edge at x 140.
    const float h = max[1] - min[1] + 2.0f;
    m_frame->SetPosition(0, min[0] - 1.0f, min[1] - 1.0f);
    m_frame->SetSize(0, w, 1.0f);
    m_frame->SetPosition(1, min[0] - 1.0f, max[1]);
    m_frame->SetSize(1, w, 1.0f);
    m_frame->SetPosition(2, min[0] - 1.0f, min[1] - 1.0f);
    m_frame->SetSize(2, 1.0f, h);
    m_frame->SetPosition(3, max[0], min[1] - 1.0f);
    m_frame->SetSize(3, 1.0f, h);
    return 1;
}

int32_t MapFrame::Step(float dt) {
    if (!GetParent()) return 0;
    Spread();
    UpdateFlash(dt);
    return 1;
}

void MapFrame::Render(float frameFraction) {
    // The edges are fitted again for the draw, so they stay around a parent that moved on the
    // screen since the last Step.
    if (Spread()) m_frame->Render(frameFraction);
    MapObject::Render(frameFraction);
}

int32_t MapFrame::HitTestPoint(const float*, const Vec3& origin, const Vec3&) {
    // Reported as a miss, so picking goes to what the frame surrounds and not to the frame.
    return Hit(0, origin);
}

int32_t MapFrame::HitTestRect(const Vec3& origin, const ViewFrustum&, const float*, const float*) {
    return Hit(0, origin);
}

void MapFrame::SetColour(uint32_t argb) {
    colour = argb;
    m_frame->SetAllColors(argb);
}

// MapRadarCircle

MapRadarCircle::MapRadarCircle() : pulseColour(ColorFromARGB(0xFFFF0000u)) {
    // A random start between 0 and 5 puts circles that were created together at different points
    // of their cycles.
    cycleTimer = static_cast<float>(std::rand() % 32768) / 32767.0f * 5.0f;
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Vertices 0 to 3 are the disc and 4 to 7 the ring; i % 4 gives both quads the same texture
    // corners.
    for (int32_t i = 0; i < 8; ++i) {
        vertices[i].u = uv[i % 4][0];
        vertices[i].v = uv[i % 4][1];
        vertices[i].colour = 0;
    }
    SetRadius(radius);
}

MapRadarCircle::~MapRadarCircle() {
    if (m_texture) m_texture->Release();
}

void MapRadarCircle::SetRadius(float r) {
    radius = r;
    // The corners lie flat in the local XZ plane, in the same order as the texture corners set in
    // the constructor. Render's triangles rely on this order too.
    const Vec3 corners[4] = {Vec3{-r, 0, r}, Vec3{r, 0, r}, Vec3{-r, 0, -r}, Vec3{r, 0, -r}};
    for (int32_t i = 0; i < 4; ++i) vertices[i].position = corners[i];
}

void MapRadarCircle::SetTexture(const char* textureName) {
    // The same name is skipped only while a texture is held, so a name whose texture could not be
    // had is tried again on the next call.
    if (m_textureName.Equals(String(textureName)) && m_texture) return;
    m_textureName = String(textureName);
    if (m_texture) m_texture->Release();
    m_texture = nullptr;
    if (TextureManager* textures = Textures())
        m_texture = textures->GetSymbollTexture(1, textureName, -1, -1, -1);
}

// Runs the pulse: a ring moves from its start radius to the full radius, and as it ends the disc
// lights up and fades. The results go into the eight vertices that Render draws.
int32_t MapRadarCircle::Step(float dt) {
    dirty = 1;
    cycleTimer += dt;
    // A new cycle sets the ring timer to 0 before the test below, so the ring starts in this same
    // step.
    if (cycleTimer > cyclePeriod) {
        cycleTimer = 0.0f;
        ringTimer = 0.0f;
    }
    const uint32_t c = GetColour();
    // The test also keeps a ringDuration of 0 from being divided by. With a duration of 2 and a
    // timer of 0.5, f is 0.25, and both radius and colour are taken a quarter of the way through
    // the animation.
    if (ringTimer < ringDuration) {
        const float f = ringTimer / ringDuration;
        ringRadius = AnimateFloat(ringAnimation, ringStartRadius, radius, f);
        ringColour = ColorValueToARGB(AnimateColor(ringAnimation, pulseColour, ColorFromARGB(c), f));
        ringTimer += dt;
        // The end of the ring restarts the fade, and the block below then shows the disc at full
        // colour in this very step.
        if (ringTimer > ringDuration) fadeTimer = 0.0f;
    } else {
        // A radius of 0 draws the ring's four corners together into a point, so a finished ring
        // covers no area.
        ringRadius = 0.0f;
    }
    if (fadeTimer < cyclePeriod) {
        // With a cyclePeriod of 5 and a fadeTimer of 1 the disc has 0.8 of its colour; once the
        // timer reaches the period the colour is set to 0.
        discColour = ScaleColour(c, 1.0f - fadeTimer / cyclePeriod);
        fadeTimer += dt;
    } else {
        discColour = 0;
    }
    const float r = ringRadius;
    const Vec3 ring[4] = {Vec3{-r, 0, r}, Vec3{r, 0, r}, Vec3{-r, 0, -r}, Vec3{r, 0, -r}};
    SetRadius(radius);
    for (int32_t i = 0; i < 4; ++i) {
        vertices[i].colour = discColour;
        vertices[4 + i].position = ring[i];
        vertices[4 + i].colour = ringColour;
    }
    UpdateFlash(dt);
    return 1;
}

void MapRadarCircle::Render(float frameFraction) {
    MapObject::Render(frameFraction);
    if (!dirty) return;
    Engine3D* engine = Root::GetEngine3D();
    RenderDevice* device = engine ? engine->GetRenderDevice() : nullptr;
    DynamicVertexBuffer* buffer = engine ? engine->GetBufferA() : nullptr;
    if (!device || !buffer) return;
    engine->SetTexture(m_texture ? m_texture->GetDeviceTexture() : nullptr, 0);
    engine->SetBlendMode(6);
    device->SetWorldMatrix(Transform::ToMatrix(GetWorldTransform()));
    // Two quads as strips of two triangles each.
    const Vertex* quads[2] = {&vertices[0], &vertices[4]};
    for (const Vertex* quad : quads) {
        // The two triangles 0-1-2 and 2-1-3 share the diagonal from corner 1 to corner 2, which is
        // why four corners become six vertices.
        const Vertex strip[6] = {quad[0], quad[1], quad[2], quad[2], quad[1], quad[3]};
        if (buffer->AddVertices(kPrimitiveTriangleList, strip, 6) && buffer->GetPendingCount() > 0) {
            buffer->RenderPrepairedVertexes();
            buffer->ResetBatch();
        }
    }
    // The world matrix is state of the device and would carry over to whatever is drawn next, so
    // it is reset to a default Matrix4.
    device->SetWorldMatrix(Matrix4{});
}

int32_t MapRadarCircle::HitTestPoint(const float*, const Vec3& origin, const Vec3&) {
    return Hit(0, origin);
}

int32_t MapRadarCircle::HitTestRect(const Vec3& origin, const ViewFrustum&, const float*, const float*) {
    return Hit(0, origin);
}

int32_t MapRadarCircle::SaveFields(OutputStream& stream) {
    int32_t ok = MapVisual::SaveFields(stream) && WriteFloat(stream, radius) &&
                 WriteFloat(stream, ringRadius) && WriteInt32(stream, ringAnimation) &&
                 WriteFloat(stream, ringStartRadius) && WriteFloat(stream, ringDuration) &&
                 WriteFloat(stream, cyclePeriod) && WriteFloat(stream, pulseColour.r) &&
                 WriteFloat(stream, pulseColour.g) && WriteFloat(stream, pulseColour.b) &&
                 WriteFloat(stream, pulseColour.a) && WriteFloat(stream, cycleTimer) &&
                 WriteFloat(stream, fadeTimer) && WriteFloat(stream, ringTimer) &&
                 WriteInt32(stream, static_cast<int32_t>(discColour)) &&
                 WriteInt32(stream, static_cast<int32_t>(ringColour));
    // The flag tells LoadFields whether a name follows, so a circle without a texture writes no
    // string.
    const int32_t hasTexture = m_textureName.IsEmpty() ? 0 : 1;
    ok = ok && WriteInt32(stream, hasTexture);
    if (hasTexture) ok = ok && m_textureName.WriteToStream(stream);
    return ok;
}

int32_t MapRadarCircle::LoadFields(InputStream& stream) {
    int32_t disc = 0, ring = 0, hasTexture = 0;
    float loadedRadius = 1.0f;
    int32_t ok = MapVisual::LoadFields(stream) && ReadFloat(stream, loadedRadius) &&
                 ReadFloat(stream, ringRadius) && ReadInt32(stream, ringAnimation) &&
                 ReadFloat(stream, ringStartRadius) && ReadFloat(stream, ringDuration) &&
                 ReadFloat(stream, cyclePeriod) && ReadFloat(stream, pulseColour.r) &&
                 ReadFloat(stream, pulseColour.g) && ReadFloat(stream, pulseColour.b) &&
                 ReadFloat(stream, pulseColour.a) && ReadFloat(stream, cycleTimer) &&
                 ReadFloat(stream, fadeTimer) && ReadFloat(stream, ringTimer) && ReadInt32(stream, disc) &&
                 ReadInt32(stream, ring) && ReadInt32(stream, hasTexture);
    if (!ok) return 0;
    discColour = static_cast<uint32_t>(disc);
    ringColour = static_cast<uint32_t>(ring);
    // The radius goes through SetRadius instead of into the field, so the disc's corners are
    // rebuilt to match it.
    SetRadius(loadedRadius);
    if (hasTexture) {
        String textureName;
        if (!textureName.ReadFromStream(stream)) return 0;
        SetTexture(textureName.Text());
    }
    return 1;
}

// MapHeightLine

MapHeightLine::MapHeightLine() {
    colour = 0xFF1FA57Eu;
}

int32_t MapHeightLine::Step(float dt) {
    MapObject* root = FindAncestorOfKind(kRoot);
    // The foot is measured against the root's height, so a line outside a rooted tree cannot be
    // worked out and the step returns 0.
    if (!root) return 0;
    top = GetWorldPosition();
    // The foot lies straight below or above the object, at the height of the root: an object at
    // (10, 25, 40) under a root at y 0 has its foot at (10, 0, 40).
    foot = Vec3{top.x, root->GetWorldPosition().y, top.z};
    UpdateFlash(dt);
    return 1;
}

void MapHeightLine::Render(float frameFraction) {
    MapObject::Render(frameFraction);
    // An object level with the root would give a line of no length, so none is drawn.
    if (foot.y == top.y) return;
    if (Engine3D* engine = Root::GetEngine3D()) engine->AddDebugLine(foot, top, colour, colour);
}

int32_t MapHeightLine::HitTestPoint(const float*, const Vec3& origin, const Vec3&) {
    return Hit(0, origin);
}

int32_t MapHeightLine::HitTestRect(const Vec3& origin, const ViewFrustum&, const float*, const float*) {
    return Hit(0, origin);
}

// MapGrid

void MapGrid::Build(float cell, float width, float depth) {
    vertices.clear();
    // Written as a negated test so that a NaN cell is turned away along with 0 and negative ones.
    // The grid is then left empty, and Render skips it.
    if (!(cell > 0.0f)) return;
    const uint32_t c = GetColour();
    // The lines each way from the middle: a map many times the size of any location is still drawn whole,
    // and a larger one draws its middle rather than taking the game's memory and time.
    constexpr int32_t kMostHalfLines = 1000;
    String what;
    what.Format("%s: a grid of %g x %g in cells of %g: lines each way from the middle", name.Text(),
                static_cast<double>(width), static_cast<double>(depth), static_cast<double>(cell));
    // With a width of 100 and cells of 10 this is 5, which gives 11 lines from -50 to 50. At the
    // limit of 1000 there are 2001 lines each way.
    const int32_t gx = CheckedRange(width / 2.0f / cell, -kMostHalfLines, kMostHalfLines, what.Text());
    const int32_t gz = CheckedRange(depth / 2.0f / cell, -kMostHalfLines, kMostHalfLines, what.Text());
    const float X = cell * static_cast<float>(gx);
    const float Z = cell * static_cast<float>(gz);
    // Adds one line as two vertices and copies the colour into both, so the colour is fixed when
    // the grid is built.
    auto line = [&](const Vec3& a, const Vec3& b, uint32_t argb) {
        vertices.push_back({a, argb});
        vertices.push_back({b, argb});
    };
    for (int32_t i = -gx; i <= gx; ++i) {
        const float x = cell * static_cast<float>(i);
        line(Vec3{x, 0.0f, -Z}, Vec3{x, 0.0f, Z}, c);
    }
    for (int32_t j = -gz; j <= gz; ++j) {
        const float z = cell * static_cast<float>(j);
        line(Vec3{-X, 0.0f, z}, Vec3{X, 0.0f, z}, c);
    }
    // The upright posts at the four corners run from two cells above the grid to two cells below
    // it, in the grid's colour with alpha 0x3F.
    const uint32_t post = WithAlpha(c, 0x3F);
    const float corners[4][2] = {{-X, -Z}, {X, -Z}, {-X, Z}, {X, Z}};
    for (const auto& corner : corners)
        line(Vec3{corner[0], 2.0f * cell, corner[1]}, Vec3{corner[0], -2.0f * cell, corner[1]}, post);
}

void MapGrid::OnTransformChanged() {
    // Only the place is taken: the grid is built in map units already.
    const Vec3 p = GetWorldPosition();
    // Elements 12 to 14 hold the translation of the matrix. The other elements stay as they were,
    // so rotation and scale of the parents do not reach the grid.
    matrix[12] = p.x;
    matrix[13] = p.y;
    matrix[14] = p.z;
}

void MapGrid::Render(float frameFraction) {
    MapObject::Render(frameFraction);
    Engine3D* engine = Root::GetEngine3D();
    RenderDevice* device = engine ? engine->GetRenderDevice() : nullptr;
    DynamicVertexBuffer* buffer = engine ? engine->GetBufferB() : nullptr;
    if (!device || !buffer || vertices.empty()) return;
    Matrix4 world;
    for (int32_t i = 0; i < 16; ++i) world.m[i] = matrix[i];
    engine->SetTexture(nullptr, 0);
    engine->SetBlendMode(1);
    device->SetWorldMatrix(world);
    // A grid larger than the buffer is drawn as far as it fits. The corner posts are last in the
    // list, so they are the first to be left out.
    const int32_t n = std::min(static_cast<int32_t>(vertices.size()), buffer->GetCapacityVertices());
    if (buffer->AddVertices(kPrimitiveLineList, vertices.data(), n) && buffer->GetPendingCount() > 0) {
        buffer->RenderPrepairedVertexes();
        buffer->ResetBatch();
    }
    device->SetWorldMatrix(Matrix4{});
}

int32_t MapGrid::HitTestPoint(const float*, const Vec3& origin, const Vec3&) {
    return Hit(0, origin);
}

int32_t MapGrid::HitTestRect(const Vec3& origin, const ViewFrustum&, const float*, const float*) {
    return Hit(0, origin);
}

int32_t MapGrid::SaveFields(OutputStream& stream) {
    int32_t ok = MapVisual::SaveFields(stream);
    for (float value : matrix) ok = ok && WriteFloat(stream, value);
    // The finished vertices are saved with their count, so loading restores the grid without a
    // call to Build.
    ok = ok && WriteInt32(stream, static_cast<int32_t>(vertices.size()));
    for (const Vertex& vertex : vertices)
        ok = ok && WriteVec3(stream, vertex.position) &&
             WriteInt32(stream, static_cast<int32_t>(vertex.colour));
    return ok;
}

int32_t MapGrid::LoadFields(InputStream& stream) {
    if (!MapVisual::LoadFields(stream)) return 0;
    for (float& value : matrix)
        if (!ReadFloat(stream, value)) return 0;
    int32_t count = 0;
    // A broken count must not allocate without bound: each vertex needs its 16 bytes in the stream.
    if (!ReadInt32(stream, count) || count < 0 || count > (1 << 20)) return 0;
    vertices.clear();
    for (int32_t i = 0; i < count; ++i) {
        Vertex vertex{};
        int32_t argb = 0;
        if (!ReadVec3(stream, vertex.position) || !ReadInt32(stream, argb)) return 0;
        vertex.colour = static_cast<uint32_t>(argb);
        vertices.push_back(vertex);
    }
    return 1;
}

// MapLineAnchor

MapLineAnchor::MapLineAnchor() {
    // The anchor hangs under another object but belongs to its MapLine, which deletes it; the
    // parent in the tree must not do so as well.
    ownedByParent = 0;
}

MapLineAnchor::~MapLineAnchor() {
    // When the anchor goes first, for example with the object it hangs under, the line is told so
    // that it does not keep using a dead pointer.
    if (line) line->ForgetAnchor();
}

// MapLine

MapLine::MapLine() {
    // Registers the link under which the anchor is found again after a load; OnLinksResolved reads
    // the result from it.
    AddLink(&m_anchorLink);
}

MapLine::~MapLine() {
    if (m_anchor) {
        // The back pointer is cleared before the delete, because the anchor's destructor would
        // otherwise call into this line while it is being destroyed.
        m_anchor->line = nullptr;
        delete m_anchor;
    }
}

void MapLine::SetStyle(int32_t newStyle, int32_t flags, float width, uint32_t argb, float newSpeed) {
    // The style decides the class of the line object, so a change of style drops the old one. With
    // the same style the object is kept and only its settings change.
    if (m_line && newStyle != style) m_line.reset();
    if (!m_line) {
        if (newStyle != 0)
            m_line = std::make_unique<LineObject>();
        else
            m_line = std::make_unique<MapLineObject>();
    }
    m_line->SetWidth(width);
    SetColour(argb);
    // Bit 1 of the flags is the arrow at the start and bit 0 the one at the end: 2 gives a start
    // arrow only, 3 gives both.
    m_line->m_arrowStart = (flags >> 1) & 1;
    m_line->m_arrowEnd = flags & 1;
    speed = newSpeed;
    style = newStyle;
}

void MapLine::SetAnchor(MapObject* under) {
    if (m_anchor) {
        // The old anchor is cut loose before it is deleted, so that its destructor does not call
        // back into this line during the exchange.
        m_anchor->line = nullptr;
        delete m_anchor;
    }
    m_anchor = new MapLineAnchor();
    m_anchor->line = this;
    // The link must follow the pointer, since it is the link that OnLinksResolved uses to restore
    // m_anchor.
    m_anchorLink = m_anchor;
    AttachChild(under, m_anchor, 1);
}

void MapLine::OnLinksResolved() {
    // The link holds a general object, so the cast yields null when it is empty or leads to
    // something other than an anchor. The back pointer is set again here for the new pair.
    m_anchor = dynamic_cast<MapLineAnchor*>(m_anchorLink);
    if (m_anchor) m_anchor->line = this;
}

// Makes a line more transparent the shorter it is, and leaves it at full colour beyond fadeLength.
// A fadeLength that is not above 0 turns the fading off.
uint32_t MapLine::FadedColour(float length) const {
    const uint32_t c = GetColour();
    if (!(fadeLength > 0.0f) || length > fadeLength) return c;
    // The whole colour value is scaled and only its top byte is used, which amounts to scaling the
    // alpha. Half the fade length with 0xFF1FA57E gives 0x7F8FD2BF, so the alpha becomes 0x7F. The
    // double holds 32 bits exactly, which a float could not.
    const double product = static_cast<double>(length / fadeLength) * static_cast<double>(c);
    const uint32_t scaled = static_cast<uint32_t>(product);
    return WithAlpha(c, scaled >> 24);
}

int32_t MapLine::Step(float dt) {
    if (!m_line) return 0;
    // Without an anchor that is placed in the tree there is no end point, so the step returns 0.
    if (!m_anchor || !m_anchor->GetParent()) return 0;
    // Only styles other than 0 have a LineObject with a texture to move; SetStyle gives style 0 a
    // MapLineObject instead.
    if (style != 0 && speed != 0.0f)
        if (auto* textured = dynamic_cast<LineObject*>(m_line.get()))
            textured->SetTextureShift(textured->GetTextureShift() + speed * dt);
    const Vec3 start = GetWorldPosition();
    const Vec3 end = m_anchor->GetWorldPosition();
    m_line->SetStart(start);
    m_line->SetEnd(end);
    m_line->SetColor(FadedColour(Vec3::Length(end - start)));
    // Comes after the faded colour has been set, so a running flash replaces it with the flash
    // colour for this step.
    UpdateFlash(dt);
    return 1;
}

void MapLine::SetVisible(int32_t visible) {
    if (m_line) m_line->SetVisibleMark(visible ? 1 : 0);
    MapObject::SetVisible(visible);
}

void MapLine::SetColour(uint32_t argb) {
    colour = argb;
    if (m_line) m_line->SetColor(argb);
}

int32_t MapLine::HitTestPoint(const float*, const Vec3& origin, const Vec3&) {
    return Hit(0, origin);
}

int32_t MapLine::HitTestRect(const Vec3& origin, const ViewFrustum&, const float*, const float*) {
    return Hit(0, origin);
}

int32_t MapLine::SaveFields(OutputStream& stream) {
    int32_t ok = MapVisual::SaveFields(stream) && WriteInt32(stream, m_line ? 1 : 0);
    // A line without a line object ends after the 0 flag, and LoadFields stops at the same point.
    if (!m_line || !ok) return ok;
    return WriteInt32(stream, lineKind) && WriteInt32(stream, static_cast<int32_t>(m_line->GetWidth())) &&
           WriteInt32(stream, style) && WriteFloat(stream, speed) && WriteFloat(stream, fadeLength) &&
           WriteInt32(stream, m_line->m_arrowStart) && WriteInt32(stream, m_line->m_arrowEnd);
}

int32_t MapLine::LoadFields(InputStream& stream) {
    int32_t hasLine = 0;
    if (!MapVisual::LoadFields(stream) || !ReadInt32(stream, hasLine)) return 0;
    if (!hasLine) return 1;
    int32_t kind = 0, width = 0, loadedStyle = 0, first = 0, second = 0;
    float loadedSpeed = 0.0f, fade = -1.0f;
    if (!ReadInt32(stream, kind) || !ReadInt32(stream, width) || !ReadInt32(stream, loadedStyle) ||
        !ReadFloat(stream, loadedSpeed) || !ReadFloat(stream, fade) || !ReadInt32(stream, first) ||
        !ReadInt32(stream, second))
        return 0;
    // SetStyle creates the line object, and the flags are put together again from the two saved
    // arrows. The colour passed in was read just before by MapVisual::LoadFields.
    SetStyle(loadedStyle, (second ? 1 : 0) | (first ? 2 : 0), static_cast<float>(width), colour, loadedSpeed);
    lineKind = kind;
    fadeLength = fade;
    return 1;
}

// MapCloud

MapCloud::MapCloud() = default;

MapCloud::~MapCloud() {
    delete m_cloud;
}

void MapCloud::SetCloud(DustFX* cloud) {
    // Setting the same cloud again must not reach the delete below, which would destroy the object
    // being kept. Otherwise the visual takes ownership, and null simply removes the old cloud.
    if (m_cloud == cloud) return;
    delete m_cloud;
    m_cloud = cloud;
    if (m_cloud && g_World) m_cloud->AttachTo(g_World, 1);
    // The cloud is a world object outside the map tree, so the map transform is copied to it at
    // once rather than at the next move.
    OnTransformChanged();
}

void MapCloud::OnTransformChanged() {
    if (!m_cloud) return;
    const Transform& world = GetWorldTransform();
    m_cloud->SetPosition(world.position);
    m_cloud->SetRotation(world.rotation);
}

int32_t MapCloud::Step(float dt) {
    // Returning 0 is how a visual that has lost its content asks to be dropped from the map at an
    // update.
    if (!m_cloud) return 0;
    UpdateFlash(dt);
    return 1;
}

int32_t MapCloud::SaveFields(OutputStream& stream) {
    const int32_t ok = MapVisual::SaveFields(stream) && WriteInt32(stream, m_cloud ? 1 : 0);
    return ok && (!m_cloud || m_cloud->SaveState(stream));
}

int32_t MapCloud::LoadFields(InputStream& stream) {
    int32_t hasCloud = 0;
    if (!MapVisual::LoadFields(stream) || !ReadInt32(stream, hasCloud)) return 0;
    if (!hasCloud) return 1;
    // A cloud made in play (no file to read again) or whose file is gone cannot be read again: the copy
    // without it goes at the next update and the rest of the map loads.
    auto* cloud = new DustFX();
    // Ownership passes to SetCloud only after a successful read; a cloud that could not be read is
    // deleted here.
    if (cloud->LoadState(stream))
        SetCloud(cloud);
    else
        delete cloud;
    return 1;
}

// MapMesh

MapMesh::MapMesh() = default;

MapMesh::~MapMesh() {
    delete m_mesh;
}

void MapMesh::SetMesh(MeshObject* mesh, const char* name, float newSize) {
    // The visual owns its mesh, so a replaced one is deleted, while passing the current mesh again
    // keeps it alive.
    if (m_mesh != mesh) delete m_mesh;
    m_mesh = mesh;
    meshName = String(name ? name : "");
    size = newSize;
    if (!m_mesh) return;
    if (g_World) m_mesh->AttachTo(g_World, 1);
    Sphere bound;
    m_mesh->GetWorldBoundingSphere(bound);
    if (size > 0.0f && bound.radius > 0.0f) {
        // Scales the mesh so that its bounding sphere gets the diameter asked for: a size of 10
        // with a radius of 25 gives 10 / 50 = 0.2. A size or radius of 0 skips this, which also
        // avoids the division by zero.
        const float s = size / (2.0f * bound.radius);
        m_mesh->SetScale(Vec3{s, s, s});
    }
    OnTransformChanged();
}

void MapMesh::OnTransformChanged() {
    if (!m_mesh) return;
    const Transform& world = GetWorldTransform();
    // Position and rotation are copied but not scale, so the factor chosen in SetMesh stays in
    // force.
    m_mesh->SetPosition(world.position);
    m_mesh->SetRotation(world.rotation);
}

int32_t MapMesh::Step(float dt) {
    if (!m_mesh) return 0;
    UpdateFlash(dt);
    return 1;
}

// Turns the bounding sphere into a square on the screen for symbols, labels and frames to hang on.
// Both the centre and a point on the sphere's side must be in view.
int32_t MapMesh::GetScreenRect(float min[2], float max[2]) {
    if (!m_mesh) return 0;
    Sphere bound;
    m_mesh->GetWorldBoundingSphere(bound);
    float centre[2], edge[2];
    if (!ProjectToPixels(bound.centre, centre)) return 0;
    Vec3 side = bound.centre;
    side.x += bound.radius;
    if (!ProjectToPixels(side, edge)) return 0;
    // The side point may land left or right of the centre depending on the view, hence the
    // absolute value. A centre at x 400 with the side at 430 or 370 gives 30, so the square spans
    // 370 to 430.
    const float r = std::fabs(edge[0] - centre[0]);
    min[0] = centre[0] - r;
    min[1] = centre[1] - r;
    max[0] = centre[0] + r;
    max[1] = centre[1] + r;
    return 1;
}

int32_t MapMesh::HitTestPoint(const float*, const Vec3& origin, const Vec3& direction) {
    Camera* camera = MapObject::s_camera;
    // The frustum test comes before the ray test, so a mesh outside the view counts as a miss even
    // if the ray would meet it.
    if (!m_mesh || !camera || !m_mesh->IntersectsFrustum(camera->GetFrustum(), 0)) return Hit(0, origin);
    const float along = m_mesh->RayIntersectSpheres(origin, direction, 1, nullptr, 1.0f);
    // The ray test answers -1 for a miss; other values are taken as the distance along the ray.
    if (along == -1.0f) return Hit(0, origin);
    // Stored directly instead of through Hit, which would replace the point where the ray meets
    // the mesh by the distance to the object's position.
    pickDistance = along;
    return 1;
}

int32_t MapMesh::HitTestRect(const Vec3& origin, const ViewFrustum& frustum, const float*, const float*) {
    return Hit(m_mesh && m_mesh->IntersectsFrustum(frustum, 0), origin);
}

int32_t MapMesh::SaveFields(OutputStream& stream) {
    const int32_t ok = MapVisual::SaveFields(stream) && WriteInt32(stream, m_mesh ? 1 : 0);
    // The mesh itself is not saved, only the name and size from which LoadFields makes it again.
    return ok && (!m_mesh || (meshName.WriteToStream(stream) && WriteFloat(stream, size)));
}

int32_t MapMesh::LoadFields(InputStream& stream) {
    int32_t hasMesh = 0;
    if (!MapVisual::LoadFields(stream) || !ReadInt32(stream, hasMesh)) return 0;
    if (!hasMesh) return 1;
    String loadedName;
    float loadedSize = 0.0f;
    if (!loadedName.ReadFromStream(stream) || !ReadFloat(stream, loadedSize)) return 0;
    // The new mesh is handed to SetMesh, which takes ownership and works out the scale again from
    // the loaded size.
    SetMesh(new MeshObject(loadedName.Text()), loadedName.Text(), loadedSize);
    return 1;
}
