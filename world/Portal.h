#pragma once
// A portal: a gate of its location to another (its destination). Besides the hull it knows the entry point,
// the place in front of it at which ships enter it: a point in the portal's own frame that the script
// function named by the text of its mesh's PORTALIN reference point gives, asked once per portal object on
// the first frame at which the mesh has that point. The entry point is not saved; a loaded portal asks again.
// Main thread only.
#include <cstdint>

#include "core/String.h"
#include "core/Vec3.h"
#include "world/SpaceCarcass.h"

class Portal : public SpaceCarcass {
public:
    static constexpr int32_t kClassID = 13;

    Portal();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The destination as a String, then the hull's full or short form; the hull's result decides.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    int MinimalSaveState(OutputStream& stream) override;
    int MinimalLoadState(InputStream& stream) override;

    // Asks for the entry point while it is not loaded, then the space object's update.
    void Update2(float dt) override;

    // 0, and nothing changes, while the portal has no mesh or its mesh no PORTALIN point (the next frame
    // tries again). Otherwise the global script function the point's text names gives the point (a missing
    // function or a result that is no vector gives the zero vector, reported by the script layer); then the
    // entry point counts as loaded, also after a failed call, and 1.
    int LoadEntryPoint();
    // The entry point in the world: the local point scaled, turned and moved by the mesh's world transform;
    // the portal's position while it has none (and, without a mesh, the zero vector, logged).
    Vec3 GetEntryPoint();

    String GetDestination() const { return m_destination; }
    void SetDestination(const char* name) { m_destination = name; }
    int32_t IsRefpointFound() const { return m_refpointFound; }
    int32_t IsEntryLoaded() const { return m_entryLoaded; }
    const Vec3& GetLocalEntryPoint() const { return m_localEntryPoint; }

private:
    int32_t m_refpointFound = 0;
    int32_t m_entryLoaded = 0;
    Vec3 m_localEntryPoint;
    String m_destination;
};

// Lights the glow of a portal (or of any hull) for openTime seconds after the start delay, with the two
// particle systems; the glow holds the hull by a counted pointer until it is done. 1 when the glow was made.
int32_t StartPortalGlow(BaseCarcass& hull, float openTime, const char* systemName, const char* spinSystemName,
                        float startDelay);
