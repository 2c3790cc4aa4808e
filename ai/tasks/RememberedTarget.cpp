/*
 * Holds a counted pointer to any game object and tests for a ship only on reading, so saving
 * writes 0 for other objects.
 */
#include "ai/tasks/RememberedTarget.h"

#include "core/Stream.h"
#include "world/ShipCarcass.h"

ShipCarcass* RememberedTarget::Get() const {
    return RTTI_cast<ShipCarcass>(m_target.Get());
}

int RememberedTarget::Save(OutputStream& stream) const {
    const ShipCarcass* ship = Get();
    return WriteInt32(stream, ship ? static_cast<int32_t>(ship->GetObjectUniqID()) : 0);
}

int RememberedTarget::Load(InputStream& stream) {
    return GamePointer::LoadFromStream(stream, m_target);
}
