// Any byte stream must load without a crash, a hang or an allocation beyond what it holds: objects by class
// id (a record of every stored variable kind followed by the separator), the same record read directly, quest
// event lists and quest entry tables.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/ClassRegistry.h"
#include "core/EventList.h"
#include "core/MemoryStream.h"
#include "core/ScriptQuestList.h"
#include "core/Serializable.h"
#include "core/StoredVariable.h"

namespace {

// The constructor registers each member under a name, which lets the inherited Load and Save reach
// them. Members are constructed before the constructor body runs, so registering them there is
// valid although they are declared below it.
struct EveryKind : VarStruct {
    EveryKind() {
        AddMember(i, "i");
        AddMember(f, "f");
        AddMember(b, "b");
        AddMember(s, "s");
        AddMember(v, "v");
        AddMember(c, "c");
        AddMember(id, "id");
        AddMember(i12, "i12");
    }
    StoredInt i;
    StoredFloat f;
    StoredBool b;
    StoredString s;
    StoredVector v;
    StoredColor c;
    StoredUniqID id;
    StoredInt12 i12;
};

class Record : public Serializable {
public:
    static constexpr int32_t kClassID = 67;
    const int32_t* GetClassID() const override { return &kClassID; }
    // The separator follows only if the fields were written; LoadState keeps the same order, so
    // failed fields end the load before the separator.
    int SaveState(OutputStream& stream) override { return fields.Save(stream) && WriteSeparator(stream); }
    int LoadState(InputStream& stream) override { return fields.Load(stream) && ReadSeparator(stream, this); }
    EveryKind fields;
};

class Event : public QuestEvent {
public:
    void SetNames(const char*, const char*, const char*) override {}
    int Finish() override { return 1; }
    int Start() override { return 1; }
    // The name is the whole stored state of an event.
    int SaveState(OutputStream& stream) override { return name.WriteToStream(stream); }
    int LoadState(InputStream& stream) override { return name.ReadFromStream(stream); }
    String name;
};

// Reading uses a stream up, so each reader gets its own, filled with the whole input. The caller
// owns the result.
MemoryStream* StreamOf(const uint8_t* data, size_t size) {
    auto* stream = new MemoryStream;
    stream->Write(data, static_cast<int>(size));
    return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static's initialiser runs on the first input only; later inputs in the process reuse the
    // registered creators.
    static const bool registered = [] {
        ClassRegistry::RegisterCreator(Record::kClassID,
                                       [] { return static_cast<Serializable*>(new Record); });
        EventList::SetEventCreator([] { return static_cast<QuestEvent*>(new Event); });
        return true;
    }();
    (void)registered;

    // Each object is deleted before the next is read, and the first null ends the loop.
    std::unique_ptr<MemoryStream> objects(StreamOf(data, size));
    while (Serializable* object = Serializable::LoadObject(*objects)) delete object;

    std::unique_ptr<MemoryStream> record(StreamOf(data, size));
    // Here the bytes start directly with the fields, with no class id before them; a failed load
    // is an acceptable outcome.
    EveryKind fields;
    fields.Load(*record);

    std::unique_ptr<MemoryStream> events(StreamOf(data, size));
    EventList list;
    list.LoadState(*events);

    std::unique_ptr<MemoryStream> quests(StreamOf(data, size));
    ScriptQuestList table;
    table.LoadState(*quests);
    return 0;
}
