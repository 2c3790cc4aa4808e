#pragma once
// A floating container: a hull without a crew that carries one other object (a module, a rescue pod, a
// hull) through space until somebody picks it up. It borrows the object's mesh, short name and mass, so in
// space it looks like the object itself; otherwise it is an ordinary hull that moves, collides, takes damage
// and is saved. While it exists the module manager lists it, and while the markers are shown it carries a
// sign that shows where it floats.
//
// Deleting a container deletes what it holds; only TakeObject before the deletion saves the object.
// Main thread only.
#include <memory>

#include "world/BaseCarcass.h"
#include "world/GamePointer.h"

class PilotlessSign;

class NullCarcass : public BaseCarcass {
public:
    static constexpr int32_t kClassID = 11;

    // Empty: no object, no mesh, no sign, not listed; named "NullCarcass".
    NullCarcass();
    // Unlisted, the held object deleted, the sign deleted.
    ~NullCarcass() override;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // Puts the object in: its mesh (or "empty_mesh" when that cannot be built), its mass and its short name
    // become the container's, and the container is listed. 0 when a live object is held already or the
    // object is null; otherwise the result of building the mesh.
    int SetObject(AbstractModule* object);
    // Takes the object out (the mesh goes, the mass drops by the object's); null when there is none. The
    // caller owns the object and deletes the container next.
    AbstractModule* TakeObject();
    // The held object by the liveness rule.
    AbstractModule* GetObject() const { return static_cast<AbstractModule*>(m_object.Read()); }
    // Lists the container with the module manager once, and builds its sign when signs are shown.
    void Register();
    // Deletes the sign; the container stays listed.
    void RemoveMarker();
    int32_t HasMarker() const;

    // Unlisted, the hull's deletion, the sign and the held object deleted.
    void OnDelete() override;
    // The hull's full form, then the held object's id (0 when empty). The load lists the container again.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    // A container never takes an order.
    int PostCommand(const Command*) override { return 0; }

private:
    void DeleteHeldObject();

    GamePointer m_object;
    std::unique_ptr<PilotlessSign> m_sign;
};
