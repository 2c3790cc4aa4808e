#pragma once
// A floating container in space: it carries one module or hull thrown out of a ship (its behaviour comes with
// the containers). Main thread only.
#include "world/BaseCarcass.h"
#include "world/GamePointer.h"

class NullCarcass : public BaseCarcass {
public:
    static constexpr int32_t kClassID = 11;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The carried object (held by a counted pointer).
    void SetObject(GameObject* object) { m_object.Set(object); }
    GameObject* GetObject() const { return m_object.Get(); }

private:
    GamePointer m_object;
};
