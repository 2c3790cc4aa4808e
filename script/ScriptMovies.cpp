// The scripts' camera movies: CreateMovie, PlayList, StopCurrentMovie and MovieIsPlaying; the movie classes
// FreeCameraMovie (free and map cameras), TargetCameraMovie and AsimuthCameraMovie, whose objects find their
// movie in the game's movie manager by their "id"; and the constants of the camera kinds and interpolations.
#include "script/ScriptMovies.h"

#include <lua.hpp>
#include <string>

#include "core/Log.h"
#include "core/Quaternion.h"
#include "lua/Lua40State.h"
#include "mission/CameraMovie.h"
#include "mission/MovieHost.h"
#include "mission/MovieManager.h"
#include "script/ScriptObjects.h"

namespace ScriptMovies {
// Pi / 180: scripts give angles in degrees and the movies keep radians, so 90 becomes about
// 1.5708.
constexpr float kDegreesToRadians = 0.0174532924f;

// Asked anew on each call and not kept. It can be null, so each caller tests it before use.
MovieManager* Movies() {
    return MovieHost::Get().GetMovieManager();
}

float FloatArgument(lua_State* L, int index) {
    return static_cast<float>(Lua40::ToNumber(L, index));
}

// ObjectId answers 0 for a value that names no object, so the callers then look for id 0 instead
// of failing here.
int32_t MovieId(lua_State* L, int index) {
    return static_cast<int32_t>(ScriptBase::ObjectId(L, index));
}

// The movie of the object in argument 1: the mothership-dead movie when it has the id, else the list's.
// None logs "ScriptServicesMovie::<method>() : movie by id = <id> not found!".
CameraMovie* MethodMovie(lua_State* L, const char* method) {
    const int32_t id = MovieId(L, 1);
    CameraMovie* movie = nullptr;
    if (MovieManager* movies = Movies()) {
        // The manager hands out the mothership-dead movie separately from its list, so it is
        // compared first; FindMovie is asked only when the ids differ.
        CameraMovie* apart = movies->GetMothershipDeadMovie();
        movie = apart && apart->id == id ? apart : movies->FindMovie(id);
    }
    if (!movie) LogError("ScriptServicesMovie::%s() : movie by id = %i not found!\n", method, id);
    return movie;
}

// The method's movie when it has at least the count of arguments, else its warning and null.
CameraMovie* CheckedMovie(lua_State* L, int count, const char* method) {
    // The count includes the object itself: AddKeys takes four values and therefore asks for 5.
    if (lua_gettop(L) >= count) return MethodMovie(L, method);
    LogWrite("Warning! %s has no params!\n", method);
    return nullptr;
}

int CreateMovie(lua_State* L) {
    const int32_t kind = ScriptBase::IntegerArgument(L, 1, "CreateMovie");
    int32_t classIndex = 0;
    // The kind decides the class of the script object, and with it which methods the script can
    // call. The mothership-dead kind shares the asimuth class. An unknown kind leaves before a
    // movie is made, and the script gets no value.
    switch (kind) {
        case kMovieFreeCamera:
            classIndex = kScriptClassFreeCameraMovie;
            break;
        case kMovieMapCamera:
            classIndex = kScriptClassMapCameraMovie;
            break;
        case kMovieTargetCamera:
            classIndex = kScriptClassTargetCameraMovie;
            break;
        case kMovieAsimuthCamera:
        case kMovieMothershipDead:
            classIndex = kScriptClassAsimuthCameraMovie;
            break;
        default:
            return 0;
    }
    MovieManager* movies = Movies();
    if (!movies) {
        LogError("ScriptServicesMovie::CreateMovie() : no game runs, no movie made\n");
        return 0;
    }
    // The mothership-dead kind is built as an asimuth camera and differs from it only by the flag.
    // The flag is set before AddMovie, so the manager can already see it when it receives the
    // movie.
    auto* movie = new CameraMovie(kind == kMovieMothershipDead ? kMovieAsimuthCamera : kind);
    movie->mothershipDead = kind == kMovieMothershipDead ? 1 : 0;
    // The id is read while the movie is still this function's own. After AddMovie the manager has
    // the movie, and the script reaches it by this number alone.
    const int32_t id = movie->id;
    movies->AddMovie(movie);
    ScriptBase::PushScriptObject(L, classIndex, static_cast<uint32_t>(id));
    return 1;
}

// The movies of the table's elements 1..n, in the list only; elements that name none are left out.
int PlayList(lua_State* L) {
    MovieManager* movies = Movies();
    if (!lua_istable(L, 1) || !movies) return 0;
    const int count = Lua40::GetN(L, 1);
    if (count <= 0) return 0;
    // The first element must name a movie, because playing starts there; otherwise nothing is
    // played. A later element that names none is only logged and skipped: with movies A and C
    // around a bad second element, A is linked straight to C.
    lua_rawgeti(L, 1, 1);
    const int32_t firstId = MovieId(L, -1);
    lua_pop(L, 1);
    CameraMovie* first = movies->FindMovie(firstId);
    if (!first) {
        LogError("ScriptServicesMovie::PlayList() : movie by id = %i not found!\n", firstId);
        return 0;
    }
    CameraMovie* previous = first;
    for (int i = 2; i <= count; ++i) {
        lua_rawgeti(L, 1, i);
        const int32_t id = MovieId(L, -1);
        lua_pop(L, 1);
        CameraMovie* next = movies->FindMovie(id);
        if (!next) {
            LogError("ScriptServicesMovie::PlayList() : movie by id = %i not found!\n", id);
            continue;
        }
        // The order is stored in the movies themselves and not in a separate list, so a movie has
        // one successor at a time, and playing it in another list replaces that link.
        previous->nextMovie = next;
        previous = next;
    }
    // Only the first id is handed over; the other movies are reached from it through nextMovie, so
    // the links must be complete before this call.
    movies->PlayMovie(first->id);
    return 0;
}

int StopCurrentMovie(lua_State*) {
    if (MovieManager* movies = Movies()) movies->StopCurrentMovie();
    return 0;
}

int MovieIsPlaying(lua_State* L) {
    MovieManager* movies = Movies();
    // The answer is 1 or 0, and 0 is true in a Lua condition, so a script has to compare the
    // result with a number.
    lua_pushnumber(L, movies && movies->IsPlaying() ? 1 : 0);
    return 1;
}

// movie:InitMovie(passes [, cyclic]) or movie:InitMovie(passes, -, blend time).
int InitMovie(lua_State* L) {
    CameraMovie* movie = CheckedMovie(L, 2, "InitMovie");
    if (!movie) return 0;
    // The number of arguments, object included, picks the form. Three set passes and cyclic; four
    // set passes and blend time, while the third argument is ignored and cyclic keeps its value.
    // With two or more than four only passes changes.
    const int n = lua_gettop(L);
    movie->passes = ScriptBase::IntegerArgument(L, 2, "InitMovie");
    if (n == 3) movie->cyclic = ScriptBase::IntegerArgument(L, 3, "InitMovie");
    if (n == 4) movie->blendTime = FloatArgument(L, 4);
    return 0;
}

int Play(lua_State* L) {
    // Goes to the manager by id without MethodMovie, so an id that no movie has is not logged
    // here.
    if (MovieManager* movies = Movies()) movies->PlayMovie(MovieId(L, 1));
    return 0;
}

// movie:AddPosKey(vector, time) or movie:AddPosKey(x, y, z, time).
int AddPosKey(lua_State* L) {
    CameraMovie* movie = CheckedMovie(L, 3, "AddPosKey");
    if (!movie) return 0;
    CameraMovie::PositionKey key;
    // Three arguments with the object mean the vector form. ReadVector's result is not needed: it
    // sets the vector to zero before reading, so a value that is no table gives a key at the
    // origin.
    if (lua_gettop(L) == 3) {
        ScriptBase::ReadVector(L, 2, key.position);
        key.time = FloatArgument(L, 3);
    } else {
        key.position = {FloatArgument(L, 2), FloatArgument(L, 3), FloatArgument(L, 4)};
        key.time = FloatArgument(L, 5);
    }
    // Keys are appended in the order of the calls; nothing here sorts them by time.
    movie->positionKeys.Add(key);
    return 0;
}

// Both orientation methods end here, so every orientation key is normalized in one place. A script
// need not give unit length: (0, 0, 0, 2) is kept as (0, 0, 0, 1).
void AddOrientation(CameraMovie& movie, const Quaternion& orientation, float time) {
    CameraMovie::OrientationKey key;
    NormalizeQuaternion(key.orientation, orientation);
    key.time = time;
    movie.orientationKeys.Add(key);
}

// The value at index must be a table, which AddOrientKey tests first, because lua_getfield raises
// a Lua error on a value that cannot be indexed. The field is popped again, so several reads can
// follow one another.
float NumberField(lua_State* L, int index, const char* name) {
    lua_getfield(L, index, name);
    const float value = FloatArgument(L, -1);
    lua_pop(L, 1);
    return value;
}

// movie:AddOrientKey(quaternion, time) or movie:AddOrientKey(x, y, z, w, time).
int AddOrientKey(lua_State* L) {
    CameraMovie* movie = CheckedMovie(L, 3, "AddOrientKey");
    if (!movie) return 0;
    Quaternion q;
    if (lua_gettop(L) == 3) {
        if (lua_istable(L, 2)) {
            q.x = NumberField(L, 2, "x");
            q.y = NumberField(L, 2, "y");
            q.z = NumberField(L, 2, "z");
            q.w = NumberField(L, 2, "w");
        }
        AddOrientation(*movie, q, FloatArgument(L, 3));
    } else {
        q.x = FloatArgument(L, 2);
        q.y = FloatArgument(L, 3);
        q.z = FloatArgument(L, 4);
        q.w = FloatArgument(L, 5);
        AddOrientation(*movie, q, FloatArgument(L, 6));
    }
    return 0;
}

// movie:AddOrientVectorKey(direction, time): looking along the direction.
int AddOrientVectorKey(lua_State* L) {
    // Exactly three arguments are accepted, because there is no form with separate coordinates as
    // in AddPosKey.
    if (lua_gettop(L) != 3) {
        LogWrite("Warning! AddOrientVectorKey has no or many params!\n");
        return 0;
    }
    CameraMovie* movie = MethodMovie(L, "AddOrientVectorKey");
    if (!movie) return 0;
    Vec3 direction;
    ScriptBase::ReadVector(L, 2, direction);
    // Only the direction counts, not its length: (0, 0, 5) and (0, 0, 1) give the same
    // orientation.
    AddOrientation(*movie, Quaternion::FromDirection(Vec3::Normalized(direction)), FloatArgument(L, 3));
    return 0;
}

// movie:AddKeys(azimuth, elevation, distance, time), the angles in degrees.
int AddKeys(lua_State* L) {
    CameraMovie* movie = CheckedMovie(L, 5, "AddKeys");
    if (!movie) return 0;
    CameraMovie::AsimuthKey key;
    // Only the two angles are converted, 180 becoming about 3.14159; distance and time are kept as
    // given.
    key.azimuth = FloatArgument(L, 2) * kDegreesToRadians;
    key.elevation = FloatArgument(L, 3) * kDegreesToRadians;
    key.distance = FloatArgument(L, 4);
    key.time = FloatArgument(L, 5);
    movie->asimuthKeys.Add(key);
    return 0;
}

int SetInterpolate(lua_State* L) {
    CameraMovie* movie = CheckedMovie(L, 2, "SetInterpolate");
    if (!movie) return 0;
    const int32_t kind = ScriptBase::IntegerArgument(L, 2, "SetInterpolate");
    // A kind outside 1 to 4 is dropped without a message, and the movie keeps the interpolation it
    // has.
    if (kind >= 1 && kind <= 4) movie->interpolation = kind;
    return 0;
}

int SetLength(lua_State* L) {
    CameraMovie* movie = CheckedMovie(L, 2, "SetLength");
    if (movie) movie->length = FloatArgument(L, 2);
    return 0;
}

bool IsObjectOf(lua_State* L, int index, int32_t classIndex) {
    // Script objects are tables as well, so the tag is what tells an object of the class from a
    // plain table or an object of another class.
    return lua_istable(L, index) && Lua40::Tag(L, index) == ScriptBase::ClassTag(classIndex);
}

// movie:SetTarget(object or table of objects [, follow rockets]).
int SetTarget(lua_State* L) {
    CameraMovie* movie = CheckedMovie(L, 2, "SetTarget");
    if (!movie) return 0;
    // The tag test has to come before the test for a table: a carcass or portal object is itself a
    // table and would otherwise be read as a list of objects.
    if (IsObjectOf(L, 2, kScriptClassCarcass) || IsObjectOf(L, 2, kScriptClassPortal)) {
        movie->targets.Add(ScriptBase::ObjectId(L, 2));
    } else if (lua_istable(L, 2)) {
        const int count = Lua40::GetN(L, 2);
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, 2, i);
            // Elements are taken by their id alone, without the class test made for a single
            // object. Targets are appended, so a second SetTarget adds to the first one's.
            movie->targets.Add(ScriptBase::ObjectId(L, -1));
            lua_pop(L, 1);
        }
    } else {
        LogError("ScriptServicesMovie::SetTarget() : the target is neither an object nor a table\n");
    }
    if (lua_gettop(L) == 3) movie->followRockets = ScriptBase::IntegerArgument(L, 3, "SetTarget");
    return 0;
}

// The name in argument 2 when exactly two arguments are given.
bool ScriptName(lua_State* L, std::string& name) {
    // Both Attach methods ask this first, so a wrong number of arguments or a value without text
    // ends them before the movie is looked up, with no message from here.
    return lua_gettop(L) == 2 && Lua40::ToText(L, 2, name);
}

int AttachAction(lua_State* L) {
    std::string name;
    if (!ScriptName(L, name)) return 0;
    if (CameraMovie* movie = MethodMovie(L, "AttachAction")) movie->SetActionScript(name.c_str());
    return 0;
}

int AttachEscapeScript(lua_State* L) {
    std::string name;
    if (!ScriptName(L, name)) return 0;
    if (CameraMovie* movie = MethodMovie(L, "AttachEscapeScript")) movie->SetEscapeScript(name.c_str());
    return 0;
}

// movie:AddScriptKey(function name, time).
int AddScriptKey(lua_State* L) {
    CameraMovie* movie = CheckedMovie(L, 3, "AddScriptKey");
    if (!movie) return 0;
    std::string name;
    Lua40::ToText(L, 2, name);
    // Each call adds another key, while AttachAction and AttachEscapeScript set a single name on
    // the movie.
    movie->AddScriptKey(name.c_str(), FloatArgument(L, 3));
    return 0;
}

// movie:SetFollowRocketParam(azimuth, elevation, distance, lost-rocket wait, blend time, third value): the
// angles in degrees; the values not given keep theirs.
int SetFollowRocketParam(lua_State* L) {
    CameraMovie* movie = MethodMovie(L, "SetFollowRocketParam");
    if (!movie) return 0;
    // The fields stand in the order of the script's arguments, so values[i] belongs to argument i
    // + 2. A change of this order changes what existing scripts set.
    float* values[] = {&movie->followAzimuth,  &movie->followElevation, &movie->followDistance,
                       &movie->lostRocketWait, &movie->followBlendTime, &movie->followThirdValue};
    // The object is not counted. With three values given, azimuth, elevation and distance are set
    // and the last three fields stay; values after the sixth are ignored. The factor applies to
    // the first two only: 45 is stored as about 0.7854.
    const int given = lua_gettop(L) - 1;
    for (int i = 0; i < 6 && i < given; ++i)
        *values[i] = FloatArgument(L, i + 2) * (i < 2 ? kDegreesToRadians : 1.0f);
    return 0;
}

// These tables decide which methods an object of each class has. The null pair must stay last,
// because MakeClass reads entries until it meets a null name.
const luaL_Reg kFreeCameraMovieMethods[] = {{"InitMovie", InitMovie},
                                            {"Play", Play},
                                            {"AddPosKey", AddPosKey},
                                            {"AddOrientKey", AddOrientKey},
                                            {"AddOrientVectorKey", AddOrientVectorKey},
                                            {"SetInterpolate", SetInterpolate},
                                            {"SetLength", SetLength},
                                            {"AttachAction", AttachAction},
                                            {"AttachEscapeScript", AttachEscapeScript},
                                            {"AddScriptKey", AddScriptKey},
                                            {nullptr, nullptr}};
// This camera takes targets in place of orientation keys, so AddOrientKey and AddOrientVectorKey
// are absent here.
const luaL_Reg kTargetCameraMovieMethods[] = {{"InitMovie", InitMovie},
                                              {"Play", Play},
                                              {"AddPosKey", AddPosKey},
                                              {"SetInterpolate", SetInterpolate},
                                              {"SetLength", SetLength},
                                              {"SetTarget", SetTarget},
                                              {"AttachAction", AttachAction},
                                              {"AttachEscapeScript", AttachEscapeScript},
                                              {"AddScriptKey", AddScriptKey},
                                              {"SetFollowRocketParam", SetFollowRocketParam},
                                              {nullptr, nullptr}};
// Positions come from AddKeys instead of AddPosKey. CreateMovie gives this class to
// mothership-dead movies too, so they have the same methods.
const luaL_Reg kAsimuthCameraMovieMethods[] = {{"InitMovie", InitMovie},
                                               {"Play", Play},
                                               {"AddKeys", AddKeys},
                                               {"SetInterpolate", SetInterpolate},
                                               {"SetLength", SetLength},
                                               {"SetTarget", SetTarget},
                                               {"AttachAction", AttachAction},
                                               {"AttachEscapeScript", AttachEscapeScript},
                                               {"AddScriptKey", AddScriptKey},
                                               {"SetFollowRocketParam", SetFollowRocketParam},
                                               {nullptr, nullptr}};

}  // namespace ScriptMovies
