#include "crew/teams/MessageLog.h"

#include "core/Stream.h"
#include "gui/controls/GUIAdvText.h"

MessageLog::MessageLog() : m_maximum(-1) {
    AddMember(m_maximum, "");
}

void MessageLog::AddMessage(const char* text) {
    const bool wasEmpty = m_lines.Count() == 0;
    if (!wasEmpty) m_lines.Append(String(kSeparator));
    m_lines.Append(String(text ? text : ""));
    const int32_t maximum = m_maximum.Get();
    if (maximum > 0)
        while (m_lines.Count() > maximum) m_lines.RemoveAt(0);
    ShowOnControl(!wasEmpty, text ? text : "");
}

void MessageLog::ShowOnControl(bool withSeparator, const char* text) {
    if (!m_control) return;
    if (withSeparator) m_control->SetText(String(kSeparator));
    m_control->SetText(String(text));
    // The newest lines show: the first visible line is the first of the last page. The lines are placed again
    // where they stand; a move would shift them once more by the control's place.
    m_control->ScrollTo(m_control->CountFittingLines());
    m_control->MarkDirty(GUIAdvText::kDirtyVisibility);
}

void MessageLog::Bind(GUIAdvText* control) {
    if (control == m_control) return;
    m_control = control;
    if (!m_control) return;
    m_control->Clear();
    for (int32_t i = 0; i < m_lines.Count(); ++i) m_control->SetText(m_lines[i]);
    m_control->ScrollTo(m_control->CountFittingLines());
    m_control->MarkDirty(GUIAdvText::kDirtyVisibility);
}

void MessageLog::Clear() {
    m_lines.Clear();
}

int MessageLog::Save(OutputStream& stream) {
    int result = VarStruct::Save(stream);
    result &= WriteInt32(stream, m_lines.Count());
    for (int32_t i = 0; i < m_lines.Count(); ++i) result &= m_lines[i].WriteToStream(stream);
    return result;
}

int MessageLog::Load(InputStream& stream) {
    int result = VarStruct::Load(stream);
    int32_t count = 0;
    if (!ReadInt32(stream, count) || count < 0) return 0;
    m_lines.Clear();
    // Lines are read one by one: a damaged count ends where the stream does, without a large allocation.
    for (int32_t i = 0; i < count; ++i) {
        String line;
        if (!line.ReadFromStream(stream)) return 0;
        m_lines.Append(line);
    }
    return result;
}
