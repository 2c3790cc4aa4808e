/*
 * Carries one script call from the name lookup through the arguments to its results. The
 * constructor copies the name and asks the installed backend for it, the Push methods fill the
 * argument list, and Execute hands both lists to the backend. Execute also sets m_executed, which
 * the readers check before they use a result. Both lists hold up to four values inside the object
 * and move to a vector at the fifth. The backend pointer is shared between calls and not owned
 * here.
 */
#include "world/ScriptParam.h"

#include <cstring>
#include <iterator>
#include <string>

#include "core/CheckedNumbers.h"
#include "core/Log.h"
#include "core/Seams.h"

namespace {

ScriptParam::Backend* g_backend = nullptr;
[[maybe_unused]] const bool kScriptParamSeamDeclared =
    Seams::Declare("ScriptParam::SetBackend", [] { return g_backend != nullptr; });

}  // namespace

void ScriptParam::SetBackend(Backend* backend) {
    g_backend = backend;
}

int32_t ScriptParam::HasBackend() {
    return g_backend ? 1 : 0;
}

int32_t ScriptParam::IsScriptFunction(const char* name) {
    return g_backend && name && *name && g_backend->HasFunction(name) ? 1 : 0;
}

ScriptParam::ScriptParam(int32_t resultCount, const char* function, int32_t argumentCount)
    : m_resultCount(resultCount > 0 ? resultCount : 0) {
    (void)argumentCount;  // the list grows as arguments are pushed
    if (!function) function = "";
    // The size includes the terminator, so a name of 47 characters still fits the inline buffer
    // and one of 48 goes to the heap.
    const size_t size = std::strlen(function) + 1;
    char* name = m_shortName;
    if (size > kShortName) {
        m_longName = std::make_unique_for_overwrite<char[]>(size);
        name = m_longName.get();
    }
    std::memcpy(name, function, size);
    // Points into this object or its own heap block, which is one reason why a ScriptParam must
    // not be copied.
    m_function = name;
    m_found = IsScriptFunction(m_function);
    if (!m_found) ReportMissing();
}

void ScriptParam::ReportMissing() {
    // Without a script state nothing can be found, and nothing is said.
    if (!g_backend) return;
    LogWrite("[ScriptSystem] ScriptParam' function %s not exist in scriptspace!!!\n", m_function);
}

void ScriptParam::ValueList::DestroyInline() {
    // Counts by m_built, not m_size: after a Reset from three values to one, three constructed
    // values still have to be destroyed.
    for (int32_t i = 0; i < m_built; ++i) Inline()[i].~Value();
}

ScriptParam::Value& ScriptParam::ValueList::AddBeyondInline() {
    // At the fifth value the four inline ones move over, because Data() reads m_more once the size
    // passes kInline. References handed out earlier no longer lead to the list's values.
    if (m_size == kInline)
        m_more.assign(std::make_move_iterator(Inline()), std::make_move_iterator(Inline() + kInline));
    ++m_size;
    return m_more.emplace_back();
}

void ScriptParam::ValueList::ResetBeyondInline(int32_t count) {
    m_more.assign(static_cast<size_t>(count), Value());
    m_size = count;
}

void ScriptParam::PushObject(int32_t scriptClass, uint32_t id) {
    Value& value = m_arguments.AddPlain();
    value.kind = Value::kObject;
    value.scriptClass = scriptClass;
    value.id = id;
}

void ScriptParam::PushString(const char* text) {
    // Add, not AddPlain: a text can own heap memory, and Add sets the flag that makes the list's
    // destructor destroy its values.
    Value& value = m_arguments.Add();
    value.kind = Value::kText;
    if (text) value.text = text;
}

int32_t ScriptParam::Execute() {
    // Cleared first, so that a repeated run that fails does not leave the readers with the success
    // of the run before.
    m_executed = 0;
    if (!g_backend || !m_found) {
        m_results.Reset(0);
        return 0;
    }
    std::string error;
    m_results.Reset(m_resultCount);
    const int32_t status = g_backend->Call(m_function, m_arguments, m_results, error);
    if (status == 1) {
        m_executed = 1;
        return 1;
    }
    m_results.Reset(0);
    if (status == Backend::kNoFunction)
        ReportMissing();
    else
        LogWrite("[void ScriptParam::Execute()] %s executing function \"%s\"\n", error.c_str(), m_function);
    return 0;
}

const ScriptParam::Value* ScriptParam::Result(int32_t index) const {
    if (!m_executed || index < 1 || index > m_results.Size()) return nullptr;
    return &m_results[index - 1];
}

float ScriptParam::GetNumber(int32_t index) {
    if (!m_executed) {
        LogWrite("[ScriptSystem] Error! ScriptParam can't get number before executes script function!\n");
        return 0.0f;
    }
    const Value* result = Result(index);
    if (!result) return 0.0f;
    if (result->kind == Value::kNumber) return static_cast<float>(result->number);
    if (result->kind == Value::kText) return String(result->text.c_str()).ToFloat();
    return 0.0f;
}

int32_t ScriptParam::GetInteger(int32_t index) {
    return CheckedInt32(GetNumber(index), m_function);
}

String ScriptParam::GetString(int32_t index) {
    if (!m_executed) {
        LogWrite("[ScriptSystem] Error! ScriptParam can't get string before executes script function!\n");
        return String();
    }
    const Value* result = Result(index);
    if (!result) return String();
    if (result->kind == Value::kText)
        return String(result->text.data(), static_cast<int>(result->text.size()));
    if (result->kind == Value::kNumber) {
        String text;
        // Prints without trailing zeros: 2.0 becomes "2" and 0.5 becomes "0.5".
        text.Format("%.16g", result->number);
        return text;
    }
    return String();
}

int32_t ScriptParam::GetVector3FromArray(int32_t index, int32_t entry, Vec3& out) {
    out = Vec3::One;
    const Value* result = m_executed ? Result(index) : nullptr;
    if (!result || entry < 1 || entry > static_cast<int32_t>(result->entries.size())) return 0;
    const Value::Entry& found = result->entries[static_cast<size_t>(entry - 1)];
    if (!found.isTable) return 0;
    out = found.vector;
    return 1;
}

int32_t ScriptParam::GetVector3(int32_t index, Vec3& out) {
    out = Vec3::Zero;
    if (!g_backend) return 0;
    const Value* result = Result(index);
    if (!result || result->kind != Value::kVector) {
        LogError("[ScriptSystem]Error - ScriptParam:GetVector3(%i arg) isn't a Vector3\n", index);
        return 0;
    }
    out = result->vector;
    return 1;
}
