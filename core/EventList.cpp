#include "core/EventList.h"

#include "core/Log.h"
#include "core/Seams.h"
#include "core/Stream.h"

namespace {

EventList::EventCreator g_eventCreator = nullptr;
[[maybe_unused]] const bool kSeamDeclared =
    Seams::Declare("EventList::SetEventCreator", [] { return g_eventCreator != nullptr; });

QuestEvent* CreateEvent() {
    if (g_eventCreator) return g_eventCreator();
    // The quests' actions are the missions' to make; a list used before they installed their creator would
    // otherwise lose its actions without a word.
    LogError("EventList: no quest action can be made: no event creator is installed\n");
    return nullptr;
}

}  // namespace

void EventList::SetEventCreator(EventCreator creator) {
    g_eventCreator = creator;
}

EventList::EventList(const String& name) : m_name(name) {}

EventList::~EventList() {
    Clear();
}

int EventList::Add(const char* quest, const char* location, const char* action) {
    QuestEvent* event = CreateEvent();
    if (!event) return 0;
    event->SetNames(quest, location, action);
    m_events.Append(event);
    return 1;
}

void EventList::PopFront() {
    if (m_events.IsEmpty()) return;
    QuestEvent* event = m_events.GetAt(0);
    event->Finish();
    m_events.RemoveAt(0);
    delete event;
}

void EventList::CallFront() {
    if (m_events.IsEmpty()) return;
    m_events.GetAt(0)->Start();
}

void EventList::Clear() {
    m_events.DeleteAll();
}

int EventList::SaveState(OutputStream& stream) {
    int result = m_name.WriteToStream(stream);
    result &= WriteInt32(stream, m_events.Count());
    for (int i = 0; i < m_events.Count(); ++i) {
        QuestEvent* event = m_events.GetAt(i);
        result &= WriteInt32(stream, event->m_kind);
        result &= event->SaveState(stream);
    }
    return result;
}

int EventList::LoadState(InputStream& stream) {
    // The reads' results do not count: what could be read stays.
    int32_t count = 0;
    m_name.ReadFromStream(stream);
    ReadInt32(stream, count);
    for (int32_t i = 0; i < count; ++i) {
        int32_t kind = 0;
        // At the end of the stream a damaged count is not walked on.
        if (!ReadInt32(stream, kind)) break;
        if (kind != 0) return 0;
        // Without an event to read it into, the event's bytes cannot be passed over.
        QuestEvent* event = CreateEvent();
        if (!event) break;
        event->LoadState(stream);
        m_events.Append(event);
    }
    return 1;
}
