#include "world/ScriptParam.h"

#include <set>
#include <string>

#include "core/Log.h"

namespace {

ScriptParam::Backend* g_backend = nullptr;
std::set<std::string> g_reported;  // missing functions already reported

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

void ScriptParam::ForgetReportedFunctions() {
    g_reported.clear();
}

ScriptParam::ScriptParam(int32_t resultCount, const char* function, int32_t argumentCount)
    : m_function(function), m_resultCount(resultCount > 0 ? resultCount : 0) {
    if (argumentCount > 0) m_arguments.reserve(static_cast<size_t>(argumentCount));
    m_exists = IsScriptFunction(function);
    if (m_exists) return;
    if (!g_reported.insert(m_function.Text()).second) {
        m_quiet = 1;
        return;
    }
    LogError("[ScriptSystem] ScriptParam' function %s not exist in scriptspace!!!\n", m_function.Text());
}

void ScriptParam::PushObject(int32_t scriptClass, uint32_t id) {
    Value value;
    value.kind = Value::kObject;
    value.scriptClass = scriptClass;
    value.id = id;
    m_arguments.push_back(value);
}

void ScriptParam::PushNumber(float number) {
    Value value;
    value.kind = Value::kNumber;
    value.number = number;
    m_arguments.push_back(value);
}

void ScriptParam::PushString(const char* text) {
    Value value;
    value.kind = Value::kText;
    value.text = text;
    m_arguments.push_back(value);
}

int32_t ScriptParam::Execute() {
    if (!m_exists || !g_backend) return 0;
    String error;
    m_results.clear();
    m_executed = g_backend->Call(m_function.Text(), m_arguments, m_resultCount, m_results, error);
    if (!m_executed) {
        m_results.clear();
        LogError("[void ScriptParam::Execute()] %s executing function \"%s\"\n", error.Text(),
                 m_function.Text());
    }
    return m_executed;
}

const ScriptParam::Value* ScriptParam::Result(int32_t index) const {
    if (!m_executed || index < 1 || index > static_cast<int32_t>(m_results.size())) return nullptr;
    return &m_results[static_cast<size_t>(index - 1)];
}

float ScriptParam::GetNumber(int32_t index) {
    if (!m_executed) {
        if (!m_quiet)
            LogError("[ScriptSystem] Error! ScriptParam can't get number before executes script function!\n");
        return 0.0f;
    }
    const Value* result = Result(index);
    if (!result) return 0.0f;
    if (result->kind == Value::kNumber) return static_cast<float>(result->number);
    if (result->kind == Value::kText) return result->text.ToFloat();
    return 0.0f;
}

String ScriptParam::GetString(int32_t index) {
    const Value* result = Result(index);
    if (!result) return String();
    if (result->kind == Value::kText) return result->text;
    if (result->kind == Value::kNumber) {
        String text;
        text.Format("%.16g", result->number);
        return text;
    }
    return String();
}

int32_t ScriptParam::GetVector3(int32_t index, Vec3& out) {
    out = Vec3::Zero;
    if (!m_executed) return 0;
    const Value* result = Result(index);
    if (!result || result->kind != Value::kVector) {
        LogError("[ScriptSystem]Error - ScriptParam:GetVector3(%i arg) isn't a Vector3\n", index);
        return 0;
    }
    out = result->vector;
    return 1;
}
