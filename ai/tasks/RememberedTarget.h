#pragma once
// The last ship a strategy chose as its target, held counted: a ship purged meanwhile reads as none instead
// of being reached. Saved as its UniqID while it is a live ship, else 0; loaded back through the pending
// pointers, and only a ship is taken. Main thread only.
#include "world/GamePointer.h"

class GameObject;
class InputStream;
class OutputStream;
class ShipCarcass;

class RememberedTarget {
public:
    // The live ship; null when none, gone, or not a ship.
    ShipCarcass* Get() const;
    void Set(GameObject* target) { m_target.Set(target); }
    void Clear() { m_target.Release(); }

    int Save(OutputStream& stream) const;
    int Load(InputStream& stream);

private:
    mutable GamePointer m_target;
};
