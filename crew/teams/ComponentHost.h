#pragma once
// The small framework that teams, groups and flights share. Each of them is, besides a game object, a
// component host: it owns exactly two components and keeps a list of observers. A message posted to a host
// runs through its two components in order (either may stop it), then through every observer, and finally
// through the host's own handler, which may pass it on upward: a flight to its group, a group to its team.
// Components keep their own stored variables, which the owner saves as part of its own.
//
// Observers never own their host and the host never owns its observers; whichever goes first unlinks the
// other. Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "core/StoredVariable.h"
#include "core/String.h"

class ComponentHost;

// The kinds a component or host answers (IsKind is true for its own kind and its parent's).
enum ComponentKind : int32_t {
    kComponentObject = 0,
    kComponentHostPlain = 1,
    kComponentVar = 2,
    kComponentHostObject = 3,  // the host of a team or a flight
    kComponentHostGroup = 5,
    kComponentFlightAIControl = 6,
    kComponentFlightSelection = 7,
    kComponentGroupVisibility = 8,
    kComponentGroupAux = 9,
    kComponentTeamColour = 10,
    kComponentTeamAux = 11,
};

// The message kinds passed between flights, groups and teams.
enum ComponentMessageKind : int32_t {
    kMessageMembershipPulse = 1,  // a flight's membership changed during the last frames
    kMessageSelection = 2,        // value: 1 when the flight is selected
    kMessageDockCancel = 4,       // value: the ship's UniqID
    kMessageIntoCarrier = 5,      // value: the ship's UniqID; flag: nonzero when it starts docking
    kMessageLaunched = 6,         // value: the ship's UniqID
    kMessageVisibility = 7,       // the group's visible list is due for a rebuild
    kMessageArmament = 8,         // value: the ship
    kMessageShipLost = 9,
    kMessageRelation = 10,  // value: the group's relation to the player's group
    kMessageMember = 11,    // value: the flight
};

// Passed by address. value holds a UniqID, a relation or an object, by kind (object values are
// pointer-sized).
struct ComponentMessage {
    int32_t kind = 0;
    ComponentHost* sender = nullptr;
    intptr_t value = 0;
    int32_t flag = 0;
};

class ObjectComponent {
public:
    virtual ~ObjectComponent() = default;
    virtual int32_t GetKind() const { return kComponentObject; }
    virtual bool IsKind(int32_t kind) const { return kind == GetKind(); }
    // 1 lets the message go on, 0 stops it.
    virtual int32_t HandleMessage(ComponentMessage& message) { return 1; }
    virtual int32_t Post(ComponentMessage& message) { return 0; }
};

// The base of the concrete components: its host and its stored variables.
class VarComponent : public ObjectComponent {
public:
    int32_t GetKind() const override { return kComponentVar; }
    bool IsKind(int32_t kind) const override { return kind == kComponentVar || kind == kComponentObject; }
    // Without a host: 0, nothing delivered. Otherwise the host's HandleMessage, then the host's Forward,
    // whose result is returned (a host that forwards in HandleMessage thus forwards twice).
    int32_t Post(ComponentMessage& message) override;

    ComponentHost* GetOwner() const { return m_owner; }
    void SetOwner(ComponentHost* owner) { m_owner = owner; }
    VarStruct& GetVars() { return m_vars; }

protected:
    ComponentHost* m_owner = nullptr;
    VarStruct m_vars;
};

// A concrete component of one kind, whose parent kind is VarComponent's.
template <int32_t Kind>
class KindComponent : public VarComponent {
public:
    int32_t GetKind() const override { return Kind; }
    bool IsKind(int32_t kind) const override { return kind == Kind || kind == kComponentVar; }
};

class ObserverLink {
public:
    ObserverLink() = default;
    // Leaves the host's list when still attached.
    virtual ~ObserverLink();
    ObserverLink(const ObserverLink&) = delete;
    ObserverLink& operator=(const ObserverLink&) = delete;

    virtual void OnMessage(ComponentMessage& message) = 0;
    // The host is going; host is already null when this runs.
    virtual void OnHostGone() = 0;

    ComponentHost* GetHost() const { return m_host; }

private:
    friend class ComponentHost;
    ComponentHost* m_host = nullptr;
};

// The plain host (kind 1): components and observers, no handler of its own.
class ComponentHost {
public:
    ComponentHost() = default;
    // Detaches every observer (each hears OnHostGone), then deletes both components.
    virtual ~ComponentHost();
    ComponentHost(const ComponentHost&) = delete;
    ComponentHost& operator=(const ComponentHost&) = delete;

    virtual int32_t GetKind() const { return kComponentHostPlain; }
    virtual bool IsKind(int32_t kind) const {
        return kind == kComponentHostPlain || kind == kComponentObject;
    }
    // The components in order (a 0 from either ends it with 0), then every observer; 1.
    virtual int32_t HandleMessage(ComponentMessage& message);
    // The host's own handler; the plain host has none (0).
    virtual int32_t Forward(ComponentMessage& message) { return 0; }
    virtual String MakeUniqueChildName(const char* format, int32_t first) { return String(); }
    virtual String GetPath() const { return String(); }

    // Appends the observer and sets its host (an observer attached elsewhere leaves that host first).
    void AddObserver(ObserverLink& observer);
    int32_t GetObserverCount() const { return m_observers.Count(); }
    ObjectComponent* GetFirst() const { return m_first; }
    ObjectComponent* GetSecond() const { return m_second; }

protected:
    // Takes ownership of both and sets this host as their owner.
    void SetComponents(VarComponent* first, VarComponent* second);
    // Runs the message through the components and the observers: 0 when a component stopped it.
    int32_t RunComponentsAndObservers(ComponentMessage& message);
    // The components stop taking messages (their owner is marked deleted). They are freed with the host,
    // since the owner's stored variables still name their variables.
    void DetachComponents();

private:
    friend class ObserverLink;
    ObjectComponent* m_first = nullptr;
    ObjectComponent* m_second = nullptr;
    ObjectComponent* m_ownedFirst = nullptr;
    ObjectComponent* m_ownedSecond = nullptr;
    EngineListOf<ObserverLink> m_observers;
};

// The host of a team or a flight (kind 3): after the components and the observers, its own Forward.
class GameObjectHost : public ComponentHost {
public:
    int32_t GetKind() const override { return kComponentHostObject; }
    bool IsKind(int32_t kind) const override {
        return kind == kComponentHostObject || kind == kComponentHostPlain;
    }
    // The components (a 0 from either ends it with 0), the observers, then Forward, whose result is ignored;
    // 1.
    int32_t HandleMessage(ComponentMessage& message) override;
};
