/*
 * Builds the pair of lines that mark an order and passes the calls on to both. A line comes from
 * the installed maker or, when there is no maker or it returns null, from a silent pointer that
 * just reads and writes a record of fixed length. The maker is asked while a pair is being
 * constructed, so it has to be installed before the strategies that own pairs are created.
 */
#include "ai/strategies/OrderPointers.h"

#include <vector>

#include "core/Stream.h"

namespace {

OrderPointerMaker g_maker = nullptr;

// A pointer without a line: the saved record of a fresh pointer of its kind, kept as words.
class RecordOnlyPointer : public OrderPointer {
public:
    // The number of words is part of the saved form, eight for the scene and seven for the map,
    // since LoadState reads exactly as many as were set here.
    explicit RecordOnlyPointer(OrderPointerKind kind) {
        // The scene's: style -1, shown 1, to object 0, flight and target 0, the point. The map's: the point,
        // style -1, flight, target and map point 0.
        if (kind == OrderPointerKind::kScene)
            m_words = {-1, 1, 0, 0, 0, 0, 0, 0};
        else
            m_words = {0, 0, 0, -1, 0, 0, 0};
    }
    int32_t Init(int32_t) override { return 0; }
    int32_t SetTargets(ShipFlight*, GameObject*) override { return 0; }
    int32_t SetTargetPoint(ShipFlight*, const Vec3&) override { return 0; }
    void Update() override {}
    void Release() override {}
    int SaveState(OutputStream& stream) override {
        int ok = 1;
        // The write stands before the && so that the remaining words are still written after one
        // has failed.
        for (int32_t word : m_words) ok = WriteInt32(stream, word) && ok;
        return ok;
    }
    int LoadState(InputStream& stream) override {
        for (int32_t& word : m_words)
            if (!ReadInt32(stream, word)) return 0;
        return 1;
    }

private:
    std::vector<int32_t> m_words;
};

std::unique_ptr<OrderPointer> Make(OrderPointerKind kind) {
    // A null from the maker falls through to the record, so a new pair holds two pointers and the
    // forwarding methods need no null check.
    if (g_maker)
        if (std::unique_ptr<OrderPointer> made = g_maker(kind)) return made;
    return std::make_unique<RecordOnlyPointer>(kind);
}

}  // namespace

void InstallOrderPointerMaker(OrderPointerMaker maker) {
    g_maker = maker;
}

OrderPointers::OrderPointers()
    : m_scene(Make(OrderPointerKind::kScene)), m_map(Make(OrderPointerKind::kMap)) {}

OrderPointers::~OrderPointers() = default;

void OrderPointers::PointAt(int32_t styleNumber, ShipFlight* flight, GameObject* object) {
    if (!flight) return;
    m_map->Init(styleNumber);
    m_map->SetTargets(flight, object);
    m_scene->Init(styleNumber);
    m_scene->SetTargets(flight, object);
}

void OrderPointers::PointAt(int32_t styleNumber, ShipFlight* flight, const Vec3& point) {
    if (!flight) return;
    m_map->Init(styleNumber);
    m_map->SetTargetPoint(flight, point);
    m_scene->Init(styleNumber);
    m_scene->SetTargetPoint(flight, point);
}

void OrderPointers::Update() {
    m_scene->Update();
    m_map->Update();
}

void OrderPointers::Release() {
    m_scene->Release();
    m_map->Release();
}

int OrderPointers::Save(OutputStream& stream) {
    return m_scene->SaveState(stream) && m_map->SaveState(stream);
}

int OrderPointers::Load(InputStream& stream) {
    return m_scene->LoadState(stream) && m_map->LoadState(stream);
}
