#pragma once
// The class Carcass (a hull in the location) and the globals CreateCarcass, GetCurHP and SetGodMode.
// A binding whose hull is not found logs its line and returns nothing. Main thread only.

struct lua_State;
struct luaL_Reg;

class BaseCarcass;
class MeshObject;
struct Vec3;

namespace GameModules {
class Inventory;
}

namespace ScriptCarcass {

int CreateCarcass(lua_State* L);
int GetCurHP(lua_State* L);
int SetGodMode(lua_State* L);
// Methods the Portal and TradeStation classes share with Carcass.
int ImBigShip(lua_State* L);
int AddMeshFX(lua_State* L);
int RemoveMeshFX(lua_State* L);

extern const luaL_Reg kCarcassMethods[];

// Adds the impulse to the hull's body: most of it at the first tracked point, the rest over the others.
void PushBody(BaseCarcass& hull, const Vec3& impulse);

// Plays the shader effect of the name on the mesh.
void PlayShaderFX(MeshObject& mesh, const char* name);

// Every item of the hold leaves it and the world.
void EmptyHold(GameModules::Inventory& hold);

}  // namespace ScriptCarcass
