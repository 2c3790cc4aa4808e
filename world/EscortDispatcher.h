#pragma once
// The escort places around one hull: every escorting AI registers with the dispatcher of the hull it escorts
// and gets an escorter id. Every hull owns one and saves it inside its own full form: a count, then per entry
// in ascending id order the id and the escorter's size. Main thread only.
#include <cstdint>
#include <map>

class BaseCarcass;
class InputStream;
class OutputStream;

class EscortDispatcher {
public:
    EscortDispatcher() = default;

    // A new escorter id (taken from the global UniqID counter) for an escorter of the size.
    int32_t Register(float size);
    // An id that is not registered changes nothing.
    void Unregister(int32_t id);
    int32_t GetCount() const { return static_cast<int32_t>(m_escorters.size()); }

    // The form above, without separator; the AND of every transfer. Load reads entries one by one, so a
    // count the stream cannot back fails at the stream's end.
    int SaveState(OutputStream& stream) const;
    int LoadState(InputStream& stream);

    void SetOwner(BaseCarcass* owner) { m_owner = owner; }
    BaseCarcass* GetOwner() const { return m_owner; }

private:
    BaseCarcass* m_owner = nullptr;
    std::map<int32_t, float> m_escorters;
};
