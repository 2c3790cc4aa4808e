#pragma once
// A rocket in flight (its behaviour comes with the rockets). Main thread only.
#include "world/BaseCarcass.h"

class RocketCarcass : public BaseCarcass {
public:
    static constexpr int32_t kClassID = 12;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};
