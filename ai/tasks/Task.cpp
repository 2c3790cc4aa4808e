/*
 * Saves which sub-task is current as a class id, finds the member again by that id on loading, and
 * builds the display path by asking each level for its own.
 */
#include "ai/tasks/Task.h"

#include "core/ClassRegistry.h"
#include "core/Stream.h"
#include "core/String.h"

int Task::SaveSubTask(OutputStream& stream, const Task* current) {
    return WriteInt32(stream, current ? *current->GetClassID() : -1);
}

int Task::LoadSubTask(InputStream& stream, Task*& current, std::initializer_list<Task*> members) {
    int32_t id = -1;
    // A failed read returns before current is touched, so the previous sub-task stays set.
    if (!ReadInt32(stream, id)) return 0;
    current = nullptr;
    for (Task* member : members)
        if (*member->GetClassID() == id) current = member;
    return 1;
}

void Task::AppendPath(String& path, const Task* current, const char* noSubTask) const {
    const String className = ClassRegistry::GetClassName(*GetClassID());
    const char* name = className.Text();
    if (!current) {
        path.Format("%s%s", name, noSubTask);
        return;
    }
    String sub;
    current->GetPath(sub);
    path.Format("%s\\%s", name, sub.Text());
}
