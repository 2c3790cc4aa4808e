#pragma once
// The lines that show the player where one of the player's flights was sent: one in the scene from the
// flight's leader to the ordered object or point, one on the overlay map. The strategies that carry out an
// order own a pair, set their ends when they start, update them every frame and save them with themselves.
// The game interface makes the lines (InstallOrderPointerMaker at its start-up); without a maker a pair
// draws nothing and keeps the records of two fresh pointers, so the strategies' saved forms stay the same.
// Main thread only.
#include <cstdint>
#include <memory>

#include "core/Serializable.h"
#include "core/Vec3.h"

class GameObject;
class ShipFlight;

class OrderPointer : public Storable {
public:
    // Selects the style by its number (from 1; -1 keeps the present one).
    virtual int32_t Init(int32_t styleNumber) = 0;
    // From the flight to the object or to the point; 0 (and no line) unless it is the player's flight.
    virtual int32_t SetTargets(ShipFlight* flight, GameObject* object) = 0;
    virtual int32_t SetTargetPoint(ShipFlight* flight, const Vec3& point) = 0;
    virtual void Update() = 0;
    // The line goes and both ends are dropped.
    virtual void Release() = 0;
};

enum class OrderPointerKind { kScene, kMap };
using OrderPointerMaker = std::unique_ptr<OrderPointer> (*)(OrderPointerKind kind);
// Null removes the maker.
void InstallOrderPointerMaker(OrderPointerMaker maker);

class OrderPointers {
public:
    OrderPointers();
    ~OrderPointers();

    // The map's line, then the scene's, in the style, from the flight to the object or the point.
    void PointAt(int32_t styleNumber, ShipFlight* flight, GameObject* object);
    void PointAt(int32_t styleNumber, ShipFlight* flight, const Vec3& point);
    void Update();
    void Release();

    // The scene's record, then the map's.
    int Save(OutputStream& stream);
    int Load(InputStream& stream);

    OrderPointer* Get(OrderPointerKind kind) const {
        return kind == OrderPointerKind::kScene ? m_scene.get() : m_map.get();
    }

private:
    std::unique_ptr<OrderPointer> m_scene;
    std::unique_ptr<OrderPointer> m_map;
};
