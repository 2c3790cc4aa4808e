#pragma once
// The player's selected flights, owned by the game interface and saved with it. Every order the player gives
// reaches the flights through here: one call becomes the same order on the FlightAIControl of each selected
// flight (which posts it to the flight's leader ship), and after most orders the leader of one selected
// flight, chosen at random, answers aloud. The mothership's flight always stands first.
//
// Entries whose flight has been deleted stay until PurgeDead runs; every walk skips them. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Vec3.h"

class EngineList;
class GameObject;
class GamePointer;
class InputStream;
class OutputStream;
class ShipFlight;

// Replica kinds of the acknowledgements.
enum SelectionReplica : int32_t {
    REPLICA_SELECTED = 0,
    REPLICA_MOVE = 1,
    REPLICA_ATTACK = 2,
};

class ShipSelection {
public:
    // Stored flight groups a selection keeps in its saved form.
    static constexpr int32_t kGroupCount = 10;

    ShipSelection();
    ~ShipSelection();
    ShipSelection(const ShipSelection&) = delete;
    ShipSelection& operator=(const ShipSelection&) = delete;

    // Unmarks every live flight and empties the selection.
    void Clear();
    // 1 when the flight was added: not null, not selected yet, of the team "Player", and its mark took.
    int32_t AddFlight(ShipFlight* flight);
    // Unmarks the flight and takes it out; 0 when it was not selected.
    int32_t RemoveFlight(ShipFlight* flight);
    // Drops the entries whose flight is gone.
    void PurgeDead();
    // The place of the flight in the selection; -1 when absent or null.
    int32_t IndexOf(const ShipFlight* flight) const;
    bool CanAdd(ShipFlight* flight) const;
    bool IsOnlySelected(const ShipFlight* flight) const;
    // PurgeDead, then whether nothing is selected.
    bool IsEmpty();
    // The mean of the live flights' centres; the zero vector when there is none.
    Vec3 GetCentre();
    void ShowMarks(int32_t on);
    // The live selected flights in order.
    std::vector<ShipFlight*> GetFlights() const;
    // Entries, dead ones included.
    int32_t GetCount() const { return static_cast<int32_t>(m_flights.size()); }

    // Orders to every live selected flight.
    // Each flight to the point plus its place in the formation the script "group_formation" gives for the
    // group's spread and size, turned to face the way from the group's centre (mode 1: engage on the way).
    void GroupMove(const Vec3& point, int32_t mode);
    void MoveToObject(GameObject* object);
    void EscortShip(GameObject* ship);
    void AttackShip(GameObject* ship);
    void AttackList(EngineList& objects);
    void RocketAttackShip(GameObject* ship);
    void RocketAttackList(EngineList& objects);
    void ReturnToBase();
    void DockWith(GameObject* carrier);
    void ComeToPortal(GameObject* portal);
    void ComeToTradeStation(GameObject* station);
    void Stop(int32_t value);
    // The leader of a randomly chosen entry speaks the replica; an entry without a live leader is logged.
    void ChooseFlightAndPlayAcknowledgement(int32_t kind);

    // Flight count, each flight's id (0 for an empty pointer), then the stored groups. The load stops at
    // the first failed read (0); counts the stream cannot hold fail before anything is made. Marks are left
    // as they are.
    int Save(OutputStream& stream) const;
    int Load(InputStream& stream);

private:
    using PointerList = std::vector<std::unique_ptr<GamePointer>>;

    // Each flight of the list that is alive, in order.
    template <class Act>
    void ForEachLive(Act act);

    PointerList m_flights;
    std::vector<PointerList> m_groups;
};

// Every selected flight attacks the live ships of the flight.
void AttackShips(ShipFlight* target, ShipSelection& selection);
