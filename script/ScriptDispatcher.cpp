/*
 * Opens the Lua state, runs files, texts and named functions on it, and passes engine events to
 * the trigger records. The run functions note the stack height, make a protected run, reduce its
 * outcome to 1 or 0 and restore the height. Construction registers the services, and
 * RegisterScriptInterface adds the dispatcher's own interface afterwards. A trigger action may
 * change the record list or reset the scripts while an event is being offered, so a depth counter
 * delays the destruction of removed records. A load expects ClearScriptState first, because it
 * appends to the list.
 */
#include "script/ScriptDispatcher.h"

#include <algorithm>
#include <cmath>
#include <lua.hpp>
#include <string>

#include "core/Log.h"
#include "core/Quaternion.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/VFS.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/teams/TeamManager.h"
#include "lua/Lua40Files.h"
#include "lua/Lua40State.h"
#include "script/ScriptCarcass.h"
#include "script/ScriptLoadSave.h"
#include "script/ScriptObjects.h"
#include "script/ScriptRegistration.h"
#include "script/ScriptTrigger.h"
#include "world/BigCarcass.h"

namespace {

// GetLength(v): the length of the vector's x, y and z in single precision.
int GetLength(lua_State* L) {
    // The fields are narrowed to float before squaring, so the sum and the root are single
    // precision too: (3, 4, 0) gives 5.
    const auto x = static_cast<float>(ScriptBase::GetNumericField2(L, 1, "x"));
    const auto y = static_cast<float>(ScriptBase::GetNumericField2(L, 1, "y"));
    const auto z = static_cast<float>(ScriptBase::GetNumericField2(L, 1, "z"));
    lua_pushnumber(L, std::sqrt(x * x + y * y + z * z));
    return 1;
}

// RAND(n): the engine generator's next value modulo n, n truncated toward zero. An n that truncates to 0
// gives 0 (logged): there is no remainder of a division by zero.
int RAND(lua_State* L) {
    const double n = Lua40::ToNumber(L, 1);
    // Casting a NaN, an infinity or a number beyond the 64-bit range to an integer is undefined,
    // so these become 0 and take the empty-range path. 2.9 gives 2, and 0.5 gives 0.
    const int64_t divisor = std::isfinite(n) && std::fabs(n) < 9.2e18 ? static_cast<int64_t>(n) : 0;
    // Drawn before the divisor is tested, so a call with an empty range still advances the
    // generator.
    const int r = Random::Next();
    if (divisor == 0) {
        LogError("[ScriptSystem] RAND(%g): the range is empty, the result is 0\n", n);
        lua_pushnumber(L, 0);
        return 1;
    }
    // The remainder takes the sign of r, not of the divisor: for r = 17 both 5 and -5 give 2.
    lua_pushnumber(L, static_cast<lua_Number>(r % divisor));
    return 1;
}

// RANDF(x): the generator's next value / 32767 * x.
int RANDF(lua_State* L) {
    const double x = Lua40::ToNumber(L, 1);
    const int r = Random::Next();
    // The quotient is single precision and the product double. An r of 0 gives 0, and 32767 gives
    // x itself.
    lua_pushnumber(L, static_cast<double>(static_cast<float>(r) / 32767.0f) * x);
    return 1;
}

// The top value after a run, as the truth test reads it.
int32_t TopIsTrue(lua_State* L, int base) {
    // The height test comes first: after a run that returned nothing, the top would be a value
    // that belongs to the caller.
    return lua_gettop(L) > base && Lua40::IsNumber(L, -1) && Lua40::ToNumber(L, -1) != 0.0 ? 1 : 0;
}

const char* const kSystemNames[] = {"AHILLES", "ARGON",   "AURORA",   "CALLIPSO", "CORRINO",
                                    "DEBRIS1", "DEBRIS2", "DEBRIS3",  "DEBRIS4",  "GEFEST",
                                    "HARON",   "KRON",    "POSEIDON", "VULCAN"};

}  // namespace

// BaseAIName is a reference bound to the player's own string, so the assignment in the body
// empties that string and not a copy.
ScriptDispatcher::ScriptDispatcher() : BaseAIName(GamePlayer::BaseAIName()) {
    BaseAIName = String();
    ScriptBase::ResetClassTags();
    ScriptBase::ClearConstantNames();
    // The files are made first because the state receives a bare pointer to them; m_files keeps
    // the ownership.
    m_files = Lua40Files::CreateVFSFiles();
    auto state = std::make_unique<Lua40State>(m_files.get());
    // On failure m_state stays null, and the other methods test for that through GetState.
    if (!state->IsOpen()) return;
    m_state = std::move(state);
    lua_State* L = m_state->State();
    lua_newtable(L);
    lua_setfield(L, LUA_GLOBALSINDEX, "_CLASS");
    lua_register(L, "GetLength", GetLength);
    lua_register(L, "RAND", RAND);
    lua_register(L, "RANDF", RANDF);
    ScriptRegistration::RegisterServices(L);
    InstallScriptParamBackend(L);
}

ScriptDispatcher::~ScriptDispatcher() {
    TriggerRecords.clear();
    m_removedTriggers.clear();
    m_currentEvent.reset();
    SystemNameList.clear();
    // The backend was installed only if the state opened, and it is removed while that state still
    // exists.
    if (m_state) RemoveScriptParamBackend();
    // The state's file functions use the files until it closes.
    m_state.reset();
    ScriptBase::ResetClassTags();
}

void ScriptDispatcher::RegisterScriptInterface() {
    if (!m_state || m_registered) return;
    m_registered = true;
    TriggerContextFlag = 0;
    ScriptRegistration::RegisterDispatcherInterface(m_state->State());
}

lua_State* ScriptDispatcher::GetState() const {
    return m_state ? m_state->State() : nullptr;
}

int32_t ScriptDispatcher::ExecuteScriptString(const char* text) {
    lua_State* L = GetState();
    if (!L || !text) return 0;
    const int base = lua_gettop(L);
    int32_t result = 0;
    // After an error the result stays 0, and the lua_settop below drops whatever the run left on
    // the stack.
    if (m_state->DoString(text) == kLua40Ok) result = TopIsTrue(L, base);
    lua_settop(L, base);
    return result;
}

int32_t ScriptDispatcher::ExecuteScriptFunction(const char* name) {
    lua_State* L = GetState();
    if (!L || !name) return 0;
    if (!IsScriptFunction(name)) {
        LogError("[ScriptSystem] ExecuteScriptFunction arg '%s' hasn't into script scope\n", name);
        return 0;
    }
    // The function is called by its value: a name is never pasted into a chunk.
    const int base = lua_gettop(L);
    lua_checkstack(L, 2);
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    int32_t result = 0;
    // All results are kept and the last one is judged: a function ending in "return 0, 5" reports
    // 1.
    if (Lua40::Call(L, 0, LUA_MULTRET) == kLua40Ok) result = TopIsTrue(L, base);
    lua_settop(L, base);
    return result;
}

namespace {

// The mothership's push away from a portal it declined: six times its mass against its nose.
constexpr float kDeclinedPortalPush = 6.0f;

// The player's mothership stops and drifts back from the portal it came to; nothing without one.
void TurnBackFromPortal() {
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    BigShip* mothership = player ? player->GetMothership() : nullptr;
    if (!mothership) return;
    // The flight's AI control is stopped before the push is applied. For a mass of 200 the push is
    // 1200 long, opposite to the nose.
    if (ShipFlight* flight = ShipCarcass::GetFlight(*mothership)) flight->GetAIControl().Stop();
    const Vec3 forward = Quaternion::GetDirection(mothership->GetOrientation());
    mothership->ApplyThrust(Vec3::Scale(forward, -kDeclinedPortalPush * mothership->GetMass()));
}

}  // namespace

int32_t ScriptDispatcher::OnMsgBoxResult(int32_t result) {
    if (result == 1) {
        // Cleared before the function runs, so that a teleport flag set by that function for a new
        // box is not wiped.
        MsgBoxTeleport = 0;
        return ExecuteScriptFunction(MsgBoxFirstFunction.Text());
    }
    if (result == 2) {
        if (MsgBoxTeleport) {
            TurnBackFromPortal();
            MsgBoxTeleport = 0;
        }
        return ExecuteScriptFunction(MsgBoxSecondFunction.Text());
    }
    return result;
}

int32_t ScriptDispatcher::IsScriptFunction(const char* name) {
    lua_State* L = GetState();
    if (!L || !name) return 0;
    lua_checkstack(L, 1);
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    const bool function = lua_isfunction(L, -1);
    lua_pop(L, 1);
    return function ? 1 : 0;
}

void ScriptDispatcher::ValidateList() {
    for (const char* name : kSystemNames) SystemNameList.emplace_back(name);
}

bool ScriptDispatcher::ValidateSystem(const String& text) const {
    // The length test guards std::equal, which reads that many characters of the entry. "AUR"
    // matches "AURORA", but "AURORAX" does not.
    const int length = text.Length();
    for (const String& entry : SystemNameList)
        if (entry.Length() >= length && std::equal(text.Text(), text.Text() + length, entry.Text()))
            return true;
    return false;
}

int ScriptDispatcher::OnSaveState(OutputStream& stream) {
    lua_State* L = GetState();
    if (!L) return 0;
    int ok = Script_LoadSave(L).SaveState(stream);
    // The count goes ahead of the records so that loading knows how many to read. Each write
    // stands left of "&& ok", so it is still attempted after an earlier failure.
    ok = WriteInt32(stream, static_cast<int32_t>(TriggerRecords.size())) && ok;
    for (const auto& record : TriggerRecords) ok = record->Save(stream) && ok;
    return BaseAIName.WriteToStream(stream) && ok;
}

int ScriptDispatcher::OnLoadState(InputStream& stream) {
    lua_State* L = GetState();
    if (!L) return 0;
    // Loading stops at the first failure, unlike saving, since each part is read from where the
    // previous one ended.
    if (!Script_LoadSave(L).LoadState(stream)) return 0;
    int32_t count = 0;
    if (!ReadInt32(stream, count)) return 0;
    if (count < 0) {
        LogError("[ScriptSystem] ScriptDispatcher::OnLoadState: invalid trigger record count %i\n", count);
        return 0;
    }
    // Records are appended in their saved order, which is also the order in which events are
    // offered to them. A count of 0 goes straight on to BaseAIName.
    for (int32_t i = 0; i < count; ++i) {
        auto record = std::make_unique<ScriptTrigger>();
        const int loaded = record->Load(stream);
        TriggerRecords.push_back(std::move(record));
        if (!loaded) return 0;
    }
    return BaseAIName.ReadFromStream(stream);
}

int ScriptDispatcher::ClearScriptState() {
    lua_State* L = GetState();
    if (!L) return 0;
    // A record whose action reset the scripts is still running: it goes when the dispatch ends.
    if (m_dispatching)
        for (auto& record : TriggerRecords) m_removedTriggers.push_back(std::move(record));
    // During a dispatch the entries were moved from and are null here; clearing at once keeps the
    // lookups from meeting them.
    TriggerRecords.clear();
    Script_LoadSave(L).ClearGlobals();
    return 1;
}

int32_t ScriptDispatcher::OnTriggerEvent(TriggerEvent* event) {
    // Resetting the pointer to the event it already holds would delete that event and keep its
    // address.
    if (event != m_currentEvent.get()) m_currentEvent.reset(event);
    // A depth and not a flag: if an action offers another event, the inner call ends at depth 1
    // and must not free records the outer one is still running.
    ++m_dispatching;
    int32_t fired = 0;
    // By index: an action may add or remove records.
    for (size_t i = 0; i < TriggerRecords.size(); ++i) {
        // Raised for the time of the check. A record that fires leaves it at 1 through the break;
        // one that does not puts it back to 0.
        TriggerContextFlag = 1;
        if (m_currentEvent && TriggerRecords[i]->Check(*m_currentEvent)) {
            fired = 1;
            break;
        }
        TriggerContextFlag = 0;
    }
    if (--m_dispatching == 0) m_removedTriggers.clear();
    // With no records the loop never touches the flag, so its earlier value is returned.
    return fired ? 1 : TriggerContextFlag;
}

ScriptTrigger* ScriptDispatcher::FindTriggerById(uint32_t id) const {
    for (const auto& record : TriggerRecords)
        if (record->id == id) return record.get();
    return nullptr;
}

ScriptTrigger* ScriptDispatcher::FindTriggerByObject(uint32_t id) const {
    // Compares the engine trigger's id held in the record's event, not the record's own id that
    // FindTriggerById uses.
    for (const auto& record : TriggerRecords)
        if (record->event.GetTriggerID().Get() == id) return record.get();
    return nullptr;
}

void ScriptDispatcher::RemoveTrigger(ScriptTrigger* record) {
    auto found = std::find_if(TriggerRecords.begin(), TriggerRecords.end(),
                              [record](const auto& held) { return held.get() == record; });
    if (found == TriggerRecords.end()) return;
    // Ownership is taken before the erase, which would otherwise destroy the record. Outside a
    // dispatch it is destroyed when this function returns.
    std::unique_ptr<ScriptTrigger> taken = std::move(*found);
    TriggerRecords.erase(found);
    // A record whose action is running stays alive until the event has been offered.
    if (m_dispatching > 0) m_removedTriggers.push_back(std::move(taken));
}

int32_t ExecuteScriptFile(const char* path) {
    LogInfo("ExecuteScriptFile - %s\n", path);
    ScriptDispatcher* dispatcher = Root::GetScriptDispatcher();
    lua_State* L = dispatcher ? dispatcher->GetState() : nullptr;
    ByteBuffer bytes;
    // Read before the state is tested, so a missing file is logged even when there is no state.
    if (!VFS::ReadWholeFile(bytes, path)) {
        LogError("[ScriptSystem] cannot load script file %s\n", path);
        return 0;
    }
    if (bytes.size == 0 || !L) return 0;
    const int base = lua_gettop(L);
    // A file's chunk name: its errors name the whole path, where a bare text would be cut short.
    const std::string chunkName = std::string("@") + path;
    const int status = Lua40::DoBuffer(L, reinterpret_cast<const char*>(bytes.data.get()),
                                       static_cast<size_t>(bytes.size), chunkName.c_str());
    lua_settop(L, base);
    // Only the status counts, not the returned value: a file that ends in "return 0" still gives
    // 1.
    return status == kLua40Ok ? 1 : 0;
}
