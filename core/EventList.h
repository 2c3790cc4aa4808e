#pragma once
// A named queue of quest events: the quest manager keeps one per running quest, fills it with the quest's
// actions and runs them one at a time. The missions define the events (QuestEvent); this list creates them
// through the creator the missions install (SetEventCreator), saves and loads them, runs and deletes them.
//
// Stream form: the name (String stream form), the event count (int32), then per event its kind (int32) and
// the event's own form. Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "core/Serializable.h"
#include "core/String.h"

// One queued quest action.
class QuestEvent : public Storable {
public:
    // Takes the names of the quest, of the location the action runs in and of the action.
    virtual void SetNames(const char* quest, const char* location, const char* action) = 0;
    // Ends the action; the list calls it when the action leaves the queue. 1 on success.
    virtual int Finish() = 0;
    // Starts the action. 1 on success.
    virtual int Start() = 0;

    // Saved before the event's own form; 0 for every event the list creates, the only kind it can load.
    int32_t m_kind = 0;
};

class EventList : public Storable {
public:
    // Makes a new event; null when it cannot.
    using EventCreator = QuestEvent* (*)();

    explicit EventList(const String& name = String());
    ~EventList() override;  // deletes every event
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    // Creates an event, gives it the names and appends it; 0 when no event can be created.
    int Add(const char* quest, const char* location, const char* action);
    // Finishes the first event, deletes it and removes it; nothing on an empty list.
    void PopFront();
    // Starts the first event; nothing on an empty list.
    void CallFront();
    // Deletes every event.
    void Clear();

    // The AND of every transfer.
    int SaveState(OutputStream& stream) override;
    // Reads the name and appends the stream's events (the list is not emptied first), up to the end of the
    // stream or a broken event; 0 at a kind other than 0, else 1: the reads' own results do not count.
    int LoadState(InputStream& stream) override;

    const String& GetName() const { return m_name; }
    void SetName(const String& name) { m_name = name; }
    int GetCount() const { return m_events.Count(); }
    QuestEvent* GetAt(int i) { return m_events.GetAt(i); }

    // Installed by the missions when they start; null (the default) makes Add and loading events fail, each
    // with a logged error.
    static void SetEventCreator(EventCreator creator);

private:
    String m_name;
    EngineListOf<QuestEvent> m_events;
};
