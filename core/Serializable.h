#pragma once
// The bases of everything that goes into a saved game.
//
// Storable: an object that saves itself to a stream and loads itself back. Every SaveState and LoadState
// returns the logical AND of its stream transfers (1 when all succeeded).
//
// Serializable: a Storable with a registered class id (ClassRegistry). SaveObject writes the id before the
// object's data, so LoadObject can make an object of the right class again. Object data carries the separator
// word 180150000 (0x0ABCDEF0) where a class checks that its load is still in step with the stream.
//
// Main thread only.
#include <cstdint>

class InputStream;
class OutputStream;

class Storable {
public:
    virtual ~Storable() = default;
    // Writes the object; 1 when every transfer succeeded.
    virtual int SaveState(OutputStream& stream) = 0;
    // Reads the object; 1 when every transfer succeeded.
    virtual int LoadState(InputStream& stream) = 0;
    // Called by owners once a whole load is done; 1 unless a class says otherwise.
    virtual int OnAfterLoad() { return 1; }
};

class Serializable : public Storable {
public:
    static constexpr int32_t kSeparator = 180150000;

    // The class's static id.
    virtual const int32_t* GetClassID() const = 0;
    // 1 when the object's class is classId or descends from it.
    virtual int Is_A(int32_t classId) const;
    // The UniqID of a game object (class id 0 and its descendants); 0 for everything else.
    virtual uint32_t GetObjectUniqID() const { return 0; }

    // Writes the object's class id (4 bytes), then the object; the result of the object's SaveState (0 when
    // the id could not be written).
    static int SaveObject(OutputStream& stream, Serializable* object);
    // Reads an object written by SaveObject: a new object owned by the caller, or null when the id has no
    // creator or the object's load failed (both logged) or the id cannot be read.
    static Serializable* LoadObject(InputStream& stream);
    // Reads 4 bytes: 1 when they hold the separator; 0 when the read fails, or, logged, when they hold
    // anything else.
    static int ReadSeparator(InputStream& stream, const Serializable* object);
    // Writes the separator; 1 on success.
    static int WriteSeparator(OutputStream& stream);

    // Tests: forget the last loaded object.
    static void ResetLastLoadedForTests();
};

// The reference-counted base that game objects share with the render kernel. Deleting an object that still
// has references is reported (the object goes all the same).
class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted();

    int32_t m_refCount = 0;
};
