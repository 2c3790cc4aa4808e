#pragma once
// A name handle: every distinct text exists once in the process-wide HashStringCache, and a handle points
// to its entry, so two handles name the same text exactly when they are the same pointer. Handles are
// reference counted; the empty text is the null handle. Main thread only.
class String;
struct HashStringEntry;

class InternedString {
public:
    InternedString() = default;        // the null handle
    InternedString(const char* text);  // null or empty text gives the null handle
    static InternedString FromString(const String& text);
    InternedString(const InternedString& other);
    InternedString& operator=(const InternedString& other);
    ~InternedString() { Release(); }

    // Drops this handle's reference (the entry goes with its last one) and leaves the null handle.
    void Release();
    // One shared null handle.
    static const InternedString& Null();

    bool IsNull() const { return m_entry == nullptr; }
    const HashStringEntry* Entry() const { return m_entry; }
    // The text; "" for the null handle.
    const char* Text() const;
    // The entry's String; the shared empty String for the null handle.
    const String& ToString() const;
    int Length() const;

    bool operator==(const InternedString& other) const { return m_entry == other.m_entry; }
    bool operator!=(const InternedString& other) const { return m_entry != other.m_entry; }

private:
    HashStringEntry* m_entry = nullptr;
};
