#pragma once
// A class check that remembers its last answer: a link read many times per update (a pilot's ship, its
// flight) asks the class registry once for each class it meets rather than at every read. The answer for
// a class never changes once the classes are registered. Main thread only.
#include <climits>
#include <cstdint>

#include "world/GameObject.h"

template <class T>
class RememberedCast {
public:
    // The object as a T when it is one (RTTI_cast's answer); null for null.
    T* operator()(GameObject* object) const {
        if (!object) return nullptr;
        const int32_t classId = *object->GetClassID();
        if (classId != m_classId) {
            m_classId = classId;
            m_isKind = object->Is_A(T::kClassID) != 0;
        }
        return m_isKind ? static_cast<T*>(object) : nullptr;
    }

private:
    mutable int32_t m_classId = INT32_MIN;
    mutable bool m_isKind = false;
};
