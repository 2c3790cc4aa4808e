#pragma once
// A floating container in space (its behaviour comes with the containers). Main thread only.
#include "world/BaseCarcass.h"

class NullCarcass : public BaseCarcass {
public:
    static constexpr int32_t kClassID = 11;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};
