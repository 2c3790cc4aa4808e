#pragma once
// The two levels of a pilot's behaviour. A strategy says what the pilot is doing (holding, moving, fighting,
// escorting, docking); a tactic says how. Both are tasks: every task is a member object of its owner (the
// PilotAI holds one of every strategy, a strategy the tactics it can switch to), exists as long as the AI,
// and is current or not; switching stops the current task and starts another, creating nothing.
//
// Saved form of a task: the separator, its own fields and members in its class's order, and the class id of
// its current sub-task (-1 for none) where it has one; a target goes as its UniqID. Main thread only.
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "core/Serializable.h"

class AIOwner;
class String;

// A task's owner. Setting any task's owner makes every task work out its validity again: a validity depends
// only on the owners of the task and its members, which are set when the AI is made, while the strategies
// ask for it at every step.
class TaskOwner {
public:
    TaskOwner& operator=(AIOwner* owner) {
        m_owner = owner;
        ++s_changes;
        return *this;
    }
    operator AIOwner*() const { return m_owner; }
    AIOwner* operator->() const { return m_owner; }
    AIOwner& operator*() const { return *m_owner; }
    // How many times owners were set since the start.
    static uint64_t Changes() { return s_changes; }

private:
    AIOwner* m_owner = nullptr;
    inline static uint64_t s_changes = 1;
};

class Task : public Serializable {
public:
    static constexpr int32_t kClassID = 124;

    // One step; every caller ignores the answer.
    virtual int Update(float dt) = 0;
    // Nonzero once the task has finished (never for a strategy that does not end by itself).
    virtual int IsOver() = 0;
    // Whether the owner is set (and, for a task with members, every member is valid): CheckValid's answer,
    // kept until an owner is set again.
    int IsValid() const {
        if (m_validAt != TaskOwner::Changes()) {
            m_valid = CheckValid();
            m_validAt = TaskOwner::Changes();
        }
        return m_valid;
    }
    // The task's name and its current sub-task's path, for display.
    virtual void GetPath(String& path) const = 0;
    // Stores the owner and hands it to the members.
    virtual void SetOwner(AIOwner* owner) { m_owner = owner; }
    // Leaves the task; may be called on a task never started.
    virtual void Stop() {}

    AIOwner* GetOwner() const { return m_owner; }

    // Switching: the current sub-task is stopped, the member becomes current and is started with the
    // arguments. The member keeps its state while it is not current.
    template <class T, class... Args>
    static void SwitchTo(Task*& current, T& member, Args&&... args) {
        if (current) current->Stop();
        current = &member;
        member.Start(std::forward<Args>(args)...);
    }
    // The current sub-task's class id, or -1.
    static int SaveSubTask(OutputStream& stream, const Task* current);
    // Reads a class id and makes the member of that class current; an id of no member (-1 included) leaves
    // none.
    static int LoadSubTask(InputStream& stream, Task*& current, std::initializer_list<Task*> members);
    // The task's registered name, with "\" and the sub-task's path when there is one, else the suffix.
    void AppendPath(String& path, const Task* current, const char* noSubTask) const;

protected:
    // Whether the owner is set (and, for a task with members, every member is valid).
    virtual int CheckValid() const { return m_owner != nullptr; }

    TaskOwner m_owner;

private:
    mutable uint64_t m_validAt = 0;
    mutable int m_valid = 0;
};

// What a pilot's AI makes current; each strategy adds its own Start with the arguments of the order that
// selects it.
class Strategy : public Task {
public:
    static constexpr int32_t kClassID = 125;

    // What the order that started the strategy gave, for display; empty when it gave nothing.
    virtual void GetOrderText(String& text) const {}
};
