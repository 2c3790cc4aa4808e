/*
 * Hands out object ids from one counter shared by the whole process. Generate and Remap draw from
 * it, while assignment and InitFromExistUniqID push it past the ids they take in. Remap also
 * records each translation in the caller's table.
 */
#include "core/UniqID.h"

#include "core/Log.h"
#include "core/Seams.h"

namespace {

uint32_t g_nextUniqID = 1;
UniqID::RemapTableSource g_remapTableSource = nullptr;
[[maybe_unused]] const bool kUniqIDSeamDeclared =
    Seams::Declare("UniqID::SetRemapTableSource", [] { return g_remapTableSource != nullptr; });

}  // namespace

void UniqID::RaiseCounterPast(uint32_t value, const char* operation) {
    if (g_nextUniqID >= kLimit || value >= kLimit) {
        LogError("UniqID::%s next_uniq_dw or uniq_dw >= 2147483646. UID is not correct.\n", operation);
        return;
    }
    // With the counter at 5, value 9 moves it to 10 and value 3 leaves it alone. The limit test
    // above keeps value + 1 from wrapping to 0.
    if (value + 1 > g_nextUniqID) g_nextUniqID = value + 1;
}

UniqID& UniqID::operator=(const UniqID& other) {
    m_value = other.m_value;
    RaiseCounterPast(m_value, "operator=");
    return *this;
}

void UniqID::InitFromExistUniqID(uint32_t value) {
    if (value == 0) return;
    m_value = value;
    RaiseCounterPast(value, "InitFromExistUniqID");
}

void UniqID::Generate() {
    m_value = g_nextUniqID++;
}

uint32_t UniqID::Remap(uint32_t id, UniqIDRemapTable* table) {
    if (id == 0 || !table || table->m_remapSwitch == 0) return id;
    const auto found = table->m_remapTable.find(id);
    if (found != table->m_remapTable.end()) return found->second;
    const uint32_t fresh = g_nextUniqID++;
    // Recorded so that later references to the same stored id get the same fresh one and still
    // point at one object.
    table->m_remapTable[id] = fresh;
    return fresh;
}

void UniqID::SetRemapTableSource(RemapTableSource source) {
    g_remapTableSource = source;
}

uint32_t UniqID::RemapStored(uint32_t id) {
    return Remap(id, g_remapTableSource ? g_remapTableSource() : nullptr);
}

uint32_t UniqID::GetNextValue() {
    return g_nextUniqID;
}

void UniqID::SetNextValueForTests(uint32_t value) {
    g_nextUniqID = value;
}
