#pragma once
// The shops of the game world, a layer object. Until trade is built it has no shops and sits in no layer.
#include "render/LayerObject.h"

class TradeSystem : public LayerObject {
public:
    TradeSystem() = default;
    ~TradeSystem() override = default;
};
