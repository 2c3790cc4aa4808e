// Game objects: layers, deletion, lookups, the full and short forms, database elements.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GameObjectFixture.h"
#include "core/MemoryStream.h"
#include "core/XML.h"

namespace {

using GameObjectTest = GameObjectFixture;

// Checks the life of a game object from joining its layers to its destruction, and what lookups,
// saved forms and held pointers see on the way. Deletion has two stages: DeleteThis marks the
// object and puts it in the trash layer, while the memory lasts until it is destroyed, by a layer
// or directly. Most lookups turn a marked object away, but the plain search by id still finds it.
// Saved forms are drained into byte vectors here, so that single bytes can be changed or cut off
// before a new stream is built for the load.
std::vector<uint8_t> Drain(MemoryStream& stream) {
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetSize()));
    stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// Builds a new stream on each call, since reading uses a stream up; the same bytes can then be
// loaded again whole, changed or shortened.
MemoryStream StreamOf(const std::vector<uint8_t>& bytes) {
    MemoryStream stream;
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    return stream;
}

TEST_F(GameObjectTest, ANewObjectJoinsTheObjectLayersWithoutAnId) {
    auto* object = new GameObject();
    EXPECT_TRUE(InLayer(object, LAYER_GAMEOBJECT));
    EXPECT_TRUE(InLayer(object, LAYER_GAMEOBJECT_SEARCH));
    EXPECT_FALSE(InLayer(object, LAYER_GAMETRASH));
    // The count is 1 before any pointer holds the object; the tests below add one for each
    // GamePointer.
    EXPECT_EQ(1, object->GetRefCount());
    // Id 0 means none yet. The first generated id is 1 because the fixture has reset the counter.
    EXPECT_EQ(0u, object->GetObjectUniqID());
    EXPECT_STREQ("no_name", object->GetName().Text());
    EXPECT_EQ(1, object->GenerateUniqID());
    EXPECT_EQ(1u, object->GetObjectUniqID());
    EXPECT_EQ(1, object->Is_A(GameObject::kClassID));
    EXPECT_EQ(nullptr, RTTI_cast<GameObject>(nullptr));
}

TEST_F(GameObjectTest, DeleteThisWorksOnceAndMovesTheObjectToTheTrash) {
    GameObject* object = Make("a");
    GamePointer holder(object);
    // The starting count of 1 and the holder's own.
    EXPECT_EQ(2, object->GetRefCount());
    // Gives up the starting count, so only the holder's remains.
    EXPECT_EQ(1, object->DeleteThis());
    EXPECT_EQ(1, object->IsDeleted());
    EXPECT_EQ(1, object->GetRefCount());
    EXPECT_TRUE(InLayer(object, LAYER_GAMETRASH));
    EXPECT_TRUE(InLayer(object, LAYER_GAMEOBJECT));  // until it is destroyed
    // A second call returns 0 and takes nothing off the count; otherwise the holder's share would
    // be lost.
    EXPECT_EQ(0, object->DeleteThis());
    EXPECT_EQ(1, object->GetRefCount());
    // Reading through the pointer notices the deletion, returns null and releases the target, so
    // the count drops to 0. The object can still be read on the next line, because a count of 0
    // does not destroy it at once.
    EXPECT_EQ(nullptr, holder.Get());
    EXPECT_EQ(0, object->GetRefCount());
}

TEST_F(GameObjectTest, LookupsFindTheNewestLiveObject) {
    GameObject* older = Make("twin");
    GameObject* newer = Make("twin");
    EXPECT_EQ(newer, FindGameObjectByName(InternedString("twin")));
    EXPECT_EQ(older, FindGameObjectByUID(older->GetUniqID()));
    EXPECT_EQ(nullptr, FindGameObjectByUID(0u));
    EXPECT_EQ(nullptr, FindGameObjectByUID(99u));
    EXPECT_EQ(nullptr, FindGameObjectByName(InternedString()));
    // The first match decides: a deleted newest one hides the older one of the same name.
    newer->DeleteThis();
    EXPECT_EQ(nullptr, FindGameObjectByName(InternedString("twin")));
    // The lookup by id turns the marked object away too.
    EXPECT_EQ(nullptr, FindGameObjectByUID(newer->GetUniqID()));
}

// Lookups by id go through an index: every way an object's id changes moves it there, and only members of
// the search layer that still exist are found.
TEST_F(GameObjectTest, LookupsByIdFollowEveryChangeOfTheId) {
    GameObject* object = Make("a");
    GameObject* other = Make("b");
    XML::XMLDocument document("ids.xml");
    document.Parse("<id>70</id>");
    struct Case {
        const char* change;
        std::function<void()> apply;
        uint32_t id;
    };
    // The cases run in this order and build on each other. Setting 40 raises the counter, so the
    // next generated id is 41; parsing 70 raises it again, so the one after that is 71.
    const Case cases[] = {
        {"set",
         [&] {
             UniqID id;
             id.InitFromExistUniqID(40);
             object->m_uid.Set(id);
         },
         40},
        {"generated", [&] { object->GenerateUniqID(); }, 41},
        {"loaded",
         [&] {
             // Passes the other object's id through a stream, so that two live objects share one
             // id.
             MemoryStream stream;
             other->m_uid.Save(stream);
             object->m_uid.Load(stream);
         },
         other->GetObjectUniqID()},
        {"parsed", [&] { object->m_uid.Parse(document.NextChildElement(nullptr)); }, 70},
        {"committed and set",
         [&] {
             // Makes 70 the value that the later Revert returns to; the id generated next, 71, is
             // not committed.
             object->m_uid.Commit();
             object->GenerateUniqID();
         },
         71},
        {"reverted", [&] { object->m_uid.Revert(); }, 70},
        {"assigned", [&] { object->m_uid.AssignFrom(other->m_uid); }, other->GetObjectUniqID()},
    };
    uint32_t before = object->GetObjectUniqID();
    for (const Case& c : cases) {
        c.apply();
        ASSERT_EQ(c.id, object->GetObjectUniqID()) << c.change;
        // The old id has to lead nowhere now, unless it did not change or the other object still
        // carries it.
        if (before != c.id && before != other->GetObjectUniqID()) {
            EXPECT_EQ(nullptr, FindGameObjectWithUID(before)) << c.change;
        }
        // The object and the other one share the id after a load or an assignment: the newer one is found.
        EXPECT_EQ(c.id == other->GetObjectUniqID() ? other : object, FindGameObjectWithUID(c.id)) << c.change;
        before = c.id;
    }

    // An object that left the search layer, or was destroyed, is not found.
    GameObject* gone = Make("gone");
    const uint32_t goneId = gone->GetObjectUniqID();
    // Leaving the search layer takes the object out of the index although its id is unchanged;
    // adding it again brings it back.
    layers.GetLayer(LAYER_GAMEOBJECT_SEARCH)->RemoveObject(gone);
    EXPECT_EQ(nullptr, FindGameObjectWithUID(goneId));
    layers.GetLayer(LAYER_GAMEOBJECT_SEARCH)->AddObject(gone);
    EXPECT_EQ(gone, FindGameObjectWithUID(goneId));
    gone->DeleteThis();
    EXPECT_EQ(gone, FindGameObjectWithUID(goneId));  // marked, not yet destroyed
    // Destroying the object directly has to remove it from the index, or the lookup below would
    // return freed memory.
    delete gone;
    EXPECT_EQ(nullptr, FindGameObjectWithUID(goneId));
}

TEST_F(GameObjectTest, FullAndShortFormsRoundTrip) {
    struct Case {
        const char* name;
        const char* scriptName;
        bool full;
        // Bytes in order: separator 4, id record 12, then each string as a 4-byte length and its
        // text. The full form of \"alpha\" and \"label\" takes 34, the one without names 24, the
        // short form 25.
        size_t size;
    };
    const Case cases[] = {
        {"alpha", "label", true, 4 + 12 + 4 + 5 + 4 + 5},
        {nullptr, nullptr, true, 4 + 12 + 4 + 4},   // no name: an empty String, loaded back as no name
        {"alpha", "label", false, 4 + 12 + 4 + 5},  // the short form has no script name
    };
    for (const Case& c : cases) {
        auto* object = new GameObject();
        object->GenerateUniqID();
        object->SetName(c.name);
        object->SetScriptName(c.scriptName);
        MemoryStream stream;
        ASSERT_EQ(1, c.full ? object->SaveState(stream) : object->MinimalSaveState(stream));
        const std::vector<uint8_t> bytes = Drain(stream);
        EXPECT_EQ(c.size, bytes.size());

        // A new object is called \"no_name\", so a null name after the load shows that the stream
        // replaced the default.
        auto* loaded = new GameObject();
        MemoryStream in = StreamOf(bytes);
        ASSERT_EQ(1, c.full ? loaded->LoadState(in) : loaded->MinimalLoadState(in));
        EXPECT_EQ(object->GetObjectUniqID(), loaded->GetObjectUniqID());
        EXPECT_EQ(object->GetName(), loaded->GetName());
        EXPECT_EQ(c.full ? object->GetScriptName() : InternedString(), loaded->GetScriptName());
        EXPECT_EQ(c.name == nullptr, loaded->GetName().IsNull());
    }
}

TEST_F(GameObjectTest, LoadingRaisesTheIdCounterAndChecksTheSeparator) {
    GameObject* object = Make("a");
    MemoryStream stream;
    object->SaveState(stream);
    std::vector<uint8_t> bytes = Drain(stream);
    // The low byte of the id, which was 1 and now reads 200. Loading it moves the counter on, so
    // the next object gets 201 and cannot clash.
    bytes[4 + 4] = 200;  // the id (after the separator and the committed flag)
    MemoryStream in = StreamOf(bytes);
    auto* loaded = new GameObject();
    ASSERT_EQ(1, loaded->LoadState(in));
    EXPECT_EQ(200u, loaded->GetObjectUniqID());
    EXPECT_EQ(201u, Make()->GetObjectUniqID());

    // Flips the first byte of the separator; the same operation further down restores it before
    // the truncation loop.
    bytes[0] ^= 0xff;
    MemoryStream broken = StreamOf(bytes);
    EXPECT_EQ(0, (new GameObject())->LoadState(broken));
    EXPECT_NE(std::string::npos, log.Text().find("ReadSeparator(): (save/load error)"));
    // Every truncation fails.
    bytes[0] ^= 0xff;
    // Runs from an empty stream to one byte short of the whole, so a load that ignores a failed
    // read is caught at whichever field it happens.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        MemoryStream part =
            StreamOf(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)));
        EXPECT_EQ(0, (new GameObject())->LoadState(part)) << cut;
    }
}

TEST_F(GameObjectTest, FindsItsElementByNameWhateverTheCase) {
    XML::XMLDocument document("objects.xml");
    document.Parse(
        "<root><GameObject name='other'/><Thing name='Probe'/><GameObject name=' PROBE'/>"
        "<GameObject name='Probe'/></root>");
    XML::XMLElement* root = document.NextChildElement(nullptr);
    GameObject* object = Make("probe");
    // The object is \"probe\" and the element found reads \"Probe\", so case is ignored, but the
    // earlier \" PROBE\" with its leading blank is no match.
    XML::XMLElement* found = object->FindElement(root);
    ASSERT_NE(nullptr, found);
    EXPECT_STREQ("Probe", found->FindAttribute("name")->GetValue().Text());

    GameObject* missing = Make("absent");
    EXPECT_EQ(nullptr, missing->FindElement(root));
    EXPECT_NE(std::string::npos, log.Text().find("GameObject::FindXMLElement() - "));
    EXPECT_NE(std::string::npos, log.Text().find("'absent' (XMLNode='GameObject')"));
    EXPECT_NE(std::string::npos, log.Text().find("objects.xml"));
}

// An explicit layer clear destroys objects that pointers still hold: the pointers read null afterwards
// instead of pointing at freed memory.
TEST_F(GameObjectTest, DestroyingAHeldObjectEmptiesItsPointers) {
    GameObject* object = Make("held");
    GamePointer first(object);
    GamePointer second(first);
    GamePointer third;
    third = object;
    // The starting count and three pointers, set by construction, by copy and by assignment; the
    // log line below names the same 4.
    EXPECT_EQ(4, object->GetRefCount());
    layers.GetLayer(LAYER_GAMEOBJECT)->DeleteAllObjects();
    EXPECT_NE(std::string::npos, log.Text().find("RefCount(4) != 0 (CRITICAL_ERROR)"));
    // Peek returns the stored address without checking for deletion, so null here means the
    // pointer itself was cleared.
    EXPECT_EQ(nullptr, first.Peek());
    EXPECT_EQ(nullptr, second.Get());
    EXPECT_EQ(nullptr, third.Peek());
    // Releasing and swapping emptied pointers must not reach for the destroyed object's count.
    first.Release();
    GamePointer::Swap(second, third);
}

}  // namespace
