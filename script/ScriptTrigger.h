#pragma once
// A script trigger record: ties one engine trigger (by its id, never a pointer) to a condition and an
// action of the scripts, each the call text of a global script function. The dispatcher owns the records in
// creation order and saves them with the script state. A record fires for an event of its engine trigger
// when it is active, its condition runs and gives a number other than 0, and its action runs without a
// script error. Main thread only.
#include <cstdint>

#include "core/String.h"
#include "mission/Trigger.h"

class InputStream;
class OutputStream;

class ScriptTrigger {
public:
    // Inactive, no event; the id is drawn from the id counter.
    ScriptTrigger();
    virtual ~ScriptTrigger() = default;

    // id, active, event kind, watched trigger id, condition and action as stream strings; 1 when every
    // transfer succeeded. A stored id of 0 keeps the drawn one.
    virtual int Save(OutputStream& stream);
    virtual int Load(InputStream& stream);
    // 1 when the record fires for the event: the action has then run. A record without its condition or its
    // action never fires, which its first event logs.
    virtual int32_t Check(const TriggerEvent& event);

    // "return <name>();" and "<name>();"; a null name gives an empty text.
    void SetCondition(const char* name);
    void SetAction(const char* name);
    void SetEvent(const TriggerEvent& source) { event.Assign(source); }

    uint32_t id = 0;
    int32_t active = 0;
    TriggerEvent event;
    String condition;
    String action;

private:
    bool m_incompleteSaid = false;
};
