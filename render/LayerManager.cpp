#include "render/LayerManager.h"

#include <algorithm>

#include "core/MainINI.h"
#include "core/Root.h"
#include "core/TimeManager.h"
#include "core/Vec3.h"
#include "render/Engine3D.h"
#include "render/LayerObject.h"
#include "render/PlaneSymbol.h"
#include "render/RenderKernel.h"
#include "render/SceneRoot.h"

namespace {

// The update passes the object's class overrides, learnt once per layer element: most members of a large
// layer do nothing in one pass or another, and calling the empty base there would read each of them, far
// apart in memory, every update. Where the compiler cannot tell which function a call would reach, every
// pass is taken.
uint8_t ClassPasses(LayerObject& object) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    using Function = void (*)(LayerObject*, float);
    static LayerObject base;
    const auto overrides = [&](void (LayerObject::*pass)(float)) {
        return reinterpret_cast<Function>(object.*pass) != reinterpret_cast<Function>(base.*pass);
    };
    return static_cast<uint8_t>((overrides(&LayerObject::Update) ? kLayerPassUpdate : 0) |
                                (overrides(&LayerObject::Update2) ? kLayerPassUpdate2 : 0) |
                                (overrides(&LayerObject::Update3) ? kLayerPassUpdate3 : 0));
#pragma GCC diagnostic pop
#else
    (void)object;
    return kLayerPassUpdate | kLayerPassUpdate2 | kLayerPassUpdate3;
#endif
}

uint8_t PassesOf(LayerElement& element) {
    if (!(element.passes & kLayerPassesKnown))
        element.passes = static_cast<uint8_t>(kLayerPassesKnown | ClassPasses(*element.object));
    return element.passes;
}

// The plane of the running render pass that covers everything drawn before it, and the kernel that hides
// those draws until the plane's turn; empty outside a pass and when nothing covers the screen.
struct PassCover {
    const LayerObject* object = nullptr;
    RenderKernel* kernel = nullptr;
};
PassCover g_passCover;

// Whether the plane's draw puts opaque colour on every pixel of a width x height back buffer, whatever lies
// there: shown, untextured, blended at most by its alpha with every corner opaque, and one of its visible
// symbols spanning the screen. Screen planes lie on the near plane, so no depth test holds them back.
bool CoversScreen(const PlaneSymbol& plane, float width, float height) {
    if (!plane.IsShown() || plane.GetTexture() || plane.GetBlendMode() < 0 || plane.GetBlendMode() > 2)
        return false;
    // The debug key that hides the planes.
    if (DebugKeys::Hold[8] || DebugKeys::Toggle[8]) return false;
    const float sx = plane.IsVirtualScreen() ? g_ScreenScaleX : 1.0f;
    const float sy = plane.IsVirtualScreen() ? g_ScreenScaleY : 1.0f;
    for (int32_t i = 0; i < plane.GetSymbolCount(); ++i) {
        const PlaneSymbolItem& item = plane.GetSymbol(i);
        if (!item.visible) continue;
        const bool opaque = std::all_of(std::begin(item.colors), std::end(item.colors),
                                        [](uint32_t c) { return c >> 24 == 0xFF; });
        if (opaque && item.x * sx <= 0.0f && item.y * sy <= 0.0f && (item.x + item.width) * sx >= width &&
            (item.y + item.height) * sy >= height)
            return true;
    }
    return false;
}

// The last plane of the layer, in drawing order, that covers the screen.
PassCover FindCover(Layer* planes) {
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    if (!planes || !planes->m_renderFlag || !kernel) return {};
    const float width = static_cast<float>(kernel->GetBackBufferWidth());
    const float height = static_cast<float>(kernel->GetBackBufferHeight());
    PassCover cover;
    LayerIterator walk(planes);
    while (const LayerObject* object = walk.Next()) {
        const auto* plane = dynamic_cast<const PlaneSymbol*>(object);
        if (plane && CoversScreen(*plane, width, height)) cover = {plane, kernel};
    }
    return cover;
}

// Draws again from the pass's cover on.
void RenderInPass(LayerObject* object, float frameFraction) {
    if (object == g_passCover.object) {
        g_passCover.kernel->HideDraws(0);
        g_passCover = {};
    }
    object->Render(frameFraction);
}

constexpr const char* kLayerNames[LAYER_NAMED_COUNT] = {
    "LAYER_ROOTSCENE",
    "LAYER_PROCTIMER",
    "LAYER_GAMETRASH",
    "LAYER_GAMEOBJECT",
    "LAYER_GAMEOBJECT_SEARCH",
    "LAYER_GAMECARCAS",
    "LAYER_MAPCARCASS",
    "LAYER_TRIGGERS",
    "LAYER_SHIPFLIGHTS",
    "LAYER_SHIPGROUPS",
    "LAYER_GAMETEAMS",
    "LAYER_MAPOBJECT",
    "LAYER_NET",
    "LAYER_CAMERA",
    "LAYER_FONEPLANES",
    "LAYER_FAROBJECTS",
    "LAYER_FARTRANSPARANTOBJECTS",
    "LAYER_OBJECTS",
    "LAYER_TRANSPARANTOBJECTS",
    "LAYER_ALLMESHOBJECTS",
    "LAYER_LIGHT",
    "LAYER_MAPITEM",
    "LAYER_TEXTURETRASNFORM",
    "LAYER_PARTICLES",
    "LAYER_LINEOBJECTS",
    "LAYER_MAPMANAGER",
    "LAYER_LENSFLARE",
    "LAYER_PLAINFX",
    "LAYER_FLATSYM",
    "LAYER_PLANESYM",
    "LAYER_PLANEHUD",
    "LAYER_MOUSE",
    "LAYER_RES_TEXTURES",
    "LAYER_RES_PLAINRES",
    "LAYER_RES_MATERIALS",
    "LAYER_RES_MESHES",
    "LAYER_RES_SOUNDS",
    "LAYER_MARKETS",
};

bool IsLayerId(int32_t id) {
    return id >= 0 && id < LayerManager::kMaxLayers;
}

}  // namespace

Layer::Layer(LayerManager* owner, int32_t id, LayerCallback begin, LayerCallback end)
    : m_begin(begin), m_end(end), m_id(id), m_owner(IsLayerId(id) ? owner : nullptr) {
    if (!m_owner) return;
    Layer* previous = m_owner->m_layers[id];
    m_owner->m_layers[id] = nullptr;
    delete previous;
    m_owner->m_layers[id] = this;
}

Layer::~Layer() {
    DeleteAllObjects();
    if (m_owner && m_owner->m_layers[m_id] == this) m_owner->m_layers[m_id] = nullptr;
}

void Layer::AddObject(LayerObject* object) {
    if (!object) return;
    RemoveObject(object);
    Link(object, m_head);
}

void Layer::AppendObject(LayerObject* object) {
    if (!object) return;
    RemoveObject(object);
    Link(object, nullptr);
}

// Inserts a new element for the object before the element given (null: at the end).
void Layer::Link(LayerObject* object, LayerElement* before) {
    LayerElement* after = before ? before->prev : m_head;
    if (!before)
        while (after && after->next) after = after->next;
    LayerElement* element = NewElement(object, after, before);
    if (after)
        after->next = element;
    else
        m_head = element;
    if (before) before->prev = element;
    object->m_memberships = new LayerMembership{this, element, object->m_memberships};
    ++m_count;
    if (object->m_tag) ++m_markedCount;
}

LayerObject* Layer::GetObjectAt(int32_t index) const {
    if (index < 0) return nullptr;
    LayerElement* element = m_head;
    while (element && index-- > 0) element = element->next;
    return element ? element->object : nullptr;
}

void Layer::RemoveObject(LayerObject* object) {
    if (!object) return;
    for (LayerMembership** link = &object->m_memberships; *link; link = &(*link)->next) {
        LayerMembership* membership = *link;
        if (membership->layer != this) continue;
        Unlink(membership->element);
        *link = membership->next;
        delete membership;
        return;
    }
}

void Layer::Unlink(LayerElement* element) {
    for (LayerElement*& position : m_walkPositions)
        if (position == element) position = element->next;
    if (element->prev)
        element->prev->next = element->next;
    else
        m_head = element->next;
    if (element->next) element->next->prev = element->prev;
    if (element->object->m_tag) --m_markedCount;
    FreeElement(element);
    --m_count;
}

LayerElement* Layer::NewElement(LayerObject* object, LayerElement* prev, LayerElement* next) {
    if (!m_freeElements) {
        // Each chunk twice the last, up to 4,096 elements; its elements handed out in address order.
        const size_t size = size_t{32} << std::min<size_t>(m_chunks.size(), 7);
        m_chunks.push_back(std::make_unique<LayerElement[]>(size));
        LayerElement* chunk = m_chunks.back().get();
        for (size_t i = size; i-- > 0;) {
            chunk[i].next = m_freeElements;
            m_freeElements = &chunk[i];
        }
    }
    LayerElement* element = m_freeElements;
    m_freeElements = element->next;
    *element = LayerElement{object, prev, next};
    return element;
}

void Layer::FreeElement(LayerElement* element) {
    element->object = nullptr;
    element->prev = nullptr;
    element->next = m_freeElements;
    m_freeElements = element;
}

void Layer::DeleteAllObjects() {
    while (m_head) {
        LayerObject* object = m_head->object;
        RemoveObject(object);
        delete object;
    }
}

void Layer::DeleteMarkedObjects() {
    if (m_markedCount == 0) return;
    LayerIterator walk(this);
    while (LayerObject* object = walk.Next())
        if (object->GetTag()) delete object;
}

float Layer::StepFor(float timeStep) const {
    if (!m_gameTimeFlag) return timeStep;
    TimeManager* time = Root::GetTimeManager();
    return time ? time->GetGameStep() : timeStep;
}

void Layer::Render(float frameFraction) {
    if (m_count == 0 && !m_renderWhenEmpty) return;
    if (m_begin) m_begin();
    LayerIterator walk(this);
    while (LayerObject* object = walk.Next()) RenderInPass(object, frameFraction);
    if (m_end) m_end();
}

void Layer::Update(float timeStep) {
    const float step = StepFor(timeStep);
    LayerIterator walk(this);
    while (LayerObject* object = walk.Next(kLayerPassUpdate)) object->Update(step);
}

void Layer::Update2(float timeStep) {
    const float step = StepFor(timeStep);
    LayerIterator walk(this);
    while (LayerObject* object = walk.Next(kLayerPassUpdate2)) object->Update2(step);
}

LayerIterator::LayerIterator(Layer* layer)
    : m_layer(layer), m_slot(layer ? layer->m_walkPositions.size() : 0) {
    if (m_layer) m_layer->m_walkPositions.push_back(m_layer->m_head);
}

LayerIterator::~LayerIterator() {
    // Walks live on the stack and end newest first: this one and any later are over.
    if (m_layer) m_layer->m_walkPositions.resize(m_slot);
}

LayerObject* LayerIterator::Next(uint8_t pass) {
    if (!m_layer) return nullptr;
    LayerElement*& position = m_layer->m_walkPositions[m_slot];
    while (position && !(PassesOf(*position) & pass)) position = position->next;
    if (!position) return nullptr;
    LayerObject* object = position->object;
    position = position->next;
    // The next member the pass visits is on its way while this one is visited. The walk itself goes on from
    // the next member, so that one appended meanwhile is still reached.
    LayerElement* ahead = position;
    while (ahead && (ahead->passes & kLayerPassesKnown) && !(ahead->passes & pass)) ahead = ahead->next;
    if (ahead) __builtin_prefetch(ahead->object);
    return object;
}

LayerObject* LayerIterator::Next() {
    if (!m_layer) return nullptr;
    LayerElement*& position = m_layer->m_walkPositions[m_slot];
    if (!position) return nullptr;
    LayerObject* object = position->object;
    position = position->next;
    // The next object is on its way while this one is visited: a large layer's objects are far apart.
    if (position) __builtin_prefetch(position->object);
    return object;
}

void SortedLayer::Render(float frameFraction) {
    if (GetObjectCount() == 0 && !m_renderWhenEmpty) return;
    if (m_begin) m_begin();
    Vec3 camera;
    if (const SceneRoot* root = SceneRoot::Current()) root->GetActiveCameraPosition(camera);
    {
        LayerIterator walk(this);
        while (LayerObject* object = walk.Next()) {
            Vec3 position;
            float radius = 0.0f;
            if (object->GetSortPosition(frameFraction, position, radius)) {
                const Vec3 d = Vec3::Subtract(position, camera);
                m_sorted.emplace_back(d.x * d.x + d.y * d.y + d.z * d.z, object);
            } else {
                RenderInPass(object, frameFraction);
            }
        }
    }
    // Farthest first; of equal distances the one met last.
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = m_sorted.rbegin(); it != m_sorted.rend(); ++it) RenderInPass(it->second, frameFraction);
    if (m_end) m_end();
    m_sorted.clear();
}

LayerManager::LayerManager() {
    for (Layer*& layer : m_layers) layer = nullptr;
}

LayerManager::~LayerManager() {
    DeleteAllLayers();
}

Layer* LayerManager::CreateLayer(int32_t id, LayerCallback begin, LayerCallback end, int32_t renderFlag,
                                 int32_t updateFlag, int32_t gameTimeFlag) {
    if (!IsLayerId(id)) return nullptr;
    Layer* layer = m_layers[id];
    if (layer) {
        layer->m_begin = begin;
        layer->m_end = end;
    } else {
        layer = new Layer(this, id, begin, end);
    }
    layer->m_renderFlag = renderFlag;
    layer->m_updateFlag = updateFlag;
    layer->m_gameTimeFlag = gameTimeFlag;
    return layer;
}

Layer* LayerManager::GetLayer(int32_t id) const {
    return IsLayerId(id) ? m_layers[id] : nullptr;
}

const char* LayerManager::LayerName(int32_t id) {
    return id >= 0 && id < LAYER_NAMED_COUNT ? kLayerNames[id] : nullptr;
}

// Every pass reads the slots afresh, so a layer that an object deletes or creates during the pass is
// skipped or visited by its id like any other.
void LayerManager::UpdatePass1(float timeStep) {
    for (int32_t id = 0; id < kMaxLayers; ++id)
        if (Layer* layer = m_layers[id]; layer && layer->m_updateFlag) layer->Update(timeStep);
}

void LayerManager::UpdatePass2(float timeStep) {
    for (int32_t id = 0; id < kMaxLayers; ++id)
        if (Layer* layer = m_layers[id]; layer && layer->m_updateFlag) layer->Update2(timeStep);
}

void LayerManager::UpdatePass3(float timeStep) {
    for (int32_t id = 0; id < kMaxLayers; ++id) {
        Layer* layer = m_layers[id];
        if (!layer || !layer->m_updateFlag) continue;
        const float step = layer->StepFor(timeStep);
        LayerIterator walk(layer);
        while (LayerObject* object = walk.Next(kLayerPassUpdate3)) object->Update3(step);
    }
    DeleteMarkedObjects();
}

void LayerManager::RenderPass(float frameFraction) {
    // Nothing drawn before an opaque plane that covers the whole screen can show (the intro's black plane
    // over the sky): those draws are hidden, sparing the device them and a software rasteriser the compiling
    // of their shaders. Every object still renders, so its states and all else its render does stay as they
    // were.
    g_passCover = FindCover(m_layers[LAYER_PLANESYM]);
    if (g_passCover.object) g_passCover.kernel->HideDraws(1);
    for (int32_t id = 0; id < kMaxLayers; ++id)
        if (Layer* layer = m_layers[id]; layer && layer->m_renderFlag) layer->Render(frameFraction);
    // A cover that left its layer during the pass never drew.
    if (g_passCover.object) g_passCover.kernel->HideDraws(0);
    g_passCover = {};
}

void LayerManager::DeviceLostPass() {
    for (int32_t id = 0; id < kMaxLayers; ++id) {
        Layer* layer = m_layers[id];
        if (!layer) continue;
        {
            LayerIterator walk(layer);
            while (LayerObject* object = walk.Next())
                if (object->AreDeviceResourcesValid()) object->OnDeviceLost();
        }
        if (m_layers[id] == layer) layer->DeleteMarkedObjects();
    }
}

void LayerManager::DeviceResetPass() {
    for (int32_t id = 0; id < kMaxLayers; ++id) {
        Layer* layer = m_layers[id];
        if (!layer) continue;
        {
            LayerIterator walk(layer);
            while (LayerObject* object = walk.Next())
                if (!object->AreDeviceResourcesValid()) object->OnDeviceReset();
        }
        if (m_layers[id] == layer) layer->DeleteMarkedObjects();
    }
}

void LayerManager::DeleteMarkedObjects() {
    for (int32_t id = 0; id < kMaxLayers; ++id)
        if (Layer* layer = m_layers[id]) layer->DeleteMarkedObjects();
}

void LayerManager::DeleteAllLayers() {
    for (int32_t id = 0; id < kMaxLayers; ++id) {
        Layer* layer = m_layers[id];
        if (!layer) continue;
        m_layers[id] = nullptr;
        layer->m_owner = nullptr;
        delete layer;
        id = -1;  // a deleted layer's objects may have made layers again: start over from the lowest id
    }
}
