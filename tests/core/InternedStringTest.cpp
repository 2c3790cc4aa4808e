/*
 * Checks the pool behind InternedString, where equal texts share one counted entry that goes away
 * with its last handle. The pool is a single instance for the whole process, so tests either
 * compare against a count taken at their start or call ResetForTests first. Larger tests push
 * thousands of names through the lookup table to show that growth and removal lose nothing, and
 * others cover the dump and the end of the pool. The final test covers TypedName, which splits a
 * text at its first colon.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/HashStringCache.h"
#include "core/InternedString.h"
#include "core/TypedName.h"
#include "support/LogCapture.h"

TEST(HashStringCache, HashAndBucketOfKnownTexts) {
    // Fixed hash and bucket values, so any change of the hash function or of the bucket rule fails
    // here.
    const struct {
        const char* text;
        uint32_t hash;
        int bucket;
    } cases[] = {{"abc", 0xCF418044u, 96}, {"a", 0x3AB551CEu, 87}, {"", 0u, 0}};
    for (const auto& c : cases) {
        const uint32_t h = HashStringCache::Hash(c.text, static_cast<int>(std::strlen(c.text)));
        EXPECT_EQ(h, c.hash) << c.text;
        EXPECT_EQ(HashStringCache::BucketOf(h), c.bucket) << c.text;
    }
    InternedString abc("abc");
    EXPECT_EQ(abc.Entry()->bucket, 96);
}

TEST(InternedString, SameTextSharesOneCountedEntry) {
    HashStringCache* cache = HashStringCache::Instance();
    // Handles elsewhere in the process may already hold entries, so the checks count from here and
    // not from zero.
    const int before = cache->EntryCount();
    {
        InternedString a("shared name");
        InternedString b = InternedString::FromString(String("shared name"));
        EXPECT_EQ(a, b);
        // Two handles give two references, but the cache gains only one entry.
        EXPECT_EQ(a.Entry()->references, 2);
        EXPECT_EQ(cache->EntryCount(), before + 1);
        EXPECT_STREQ(a.Text(), "shared name");

        InternedString other("Shared Name");  // case matters
        EXPECT_NE(a, other);
        EXPECT_EQ(cache->EntryCount(), before + 2);

        a = b;  // same entry: no count changes
        EXPECT_EQ(a.Entry()->references, 2);
        // Self-assignment must not drop the reference before taking it again; with a count of 1
        // that would free the entry still in use.
        a = a;
        EXPECT_EQ(a.Entry()->references, 2);

        // Release turns the handle into the null handle at once and takes the count from 2 to 1,
        // so b keeps the entry alive.
        a.Release();
        EXPECT_TRUE(a.IsNull());
        EXPECT_EQ(b.Entry()->references, 1);
    }
    // Leaving the block destroyed b and other, and with them the last references to both texts.
    EXPECT_EQ(cache->EntryCount(), before);
    EXPECT_EQ(cache->Find(String("shared name")), nullptr);
}

TEST(InternedString, EmptyTextIsTheNullHandle) {
    const int before = HashStringCache::Instance()->EntryCount();
    InternedString a(""), b(static_cast<const char*>(nullptr)), c = InternedString::FromString(String());
    EXPECT_TRUE(a.IsNull());
    EXPECT_TRUE(b.IsNull());
    EXPECT_TRUE(c.IsNull());
    EXPECT_EQ(a, InternedString::Null());
    EXPECT_STREQ(a.Text(), "");
    EXPECT_EQ(a.ToString().Length(), 0);
    EXPECT_EQ(HashStringCache::Instance()->EntryCount(), before);
}

TEST(InternedString, AssignmentMovesReferences) {
    InternedString a("first"), b("second");
    const HashStringEntry* first = a.Entry();
    // The second handle keeps the entry alive, so first can still be read after a moves to the
    // other text. The count goes from 2 to 1 there, while "second" rises to 2.
    InternedString keep(a);
    EXPECT_EQ(first->references, 2);
    a = b;
    EXPECT_EQ(first->references, 1);
    EXPECT_EQ(b.Entry()->references, 2);
}

TEST(HashStringCache, DumpShowsSixtyCharactersOfEachText) {
    // An empty cache makes the node count exact: the two long texts and one shared "x" give 3.
    HashStringCache::ResetForTests();
    InternedString sixty(std::string(60, 'a').c_str());
    InternedString sixtyOne(std::string(61, 'b').c_str());
    InternedString twice("x"), again("x");
    testsupport::LogCapture log;
    HashStringCache::Instance()->Dump();
    const auto& lines = log.Lines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "---------------------------\n");
    EXPECT_EQ(lines[1], "String cache status:\n");
    EXPECT_EQ(lines[2], "Strings: node count=3\n");
    EXPECT_EQ(lines[3], "---Contents--- output format: <ref_count>|(<len>)<str_data>\n");
    EXPECT_EQ(lines.back(), "---------------------------\n");
    const std::string all = log.Text();
    EXPECT_NE(all.find("   1|(60)'" + std::string(60, 'a') + "'\n"), std::string::npos);
    // The length in brackets is the full 61, though only 60 characters are shown, with dots after
    // the closing quote.
    EXPECT_NE(all.find("   1|(61)'" + std::string(60, 'b') + "'...\n"), std::string::npos);
    const int xBucket = twice.Entry()->bucket;
    // Both handles of "x" appear as a count of 2 on a single line. The blank line ends the bucket,
    // so this also expects "x" to be alone in it.
    EXPECT_NE(all.find("---bucket " + std::to_string(xBucket) + "\n   2|(1)'x'\n\n"), std::string::npos);
}

// The lookup table grows with the names: every name stays found, names that went are not, and the dump still
// lists the buckets in order and the names of a bucket in the order they came.
TEST(HashStringCache, FindsEveryNameAsItGrowsAndDumpsBucketsInArrivalOrder) {
    HashStringCache::ResetForTests();
    constexpr int kNames = 5000;
    std::vector<InternedString> names;
    for (int i = 0; i < kNames; ++i) names.emplace_back(("name_" + std::to_string(i)).c_str());
    HashStringCache* cache = HashStringCache::Instance();
    EXPECT_EQ(cache->EntryCount(), kNames);
    // Every even name goes, which leaves 2500 odd ones spread through the grown table.
    for (int i = 0; i < kNames; i += 2) names[static_cast<size_t>(i)].Release();
    EXPECT_EQ(cache->EntryCount(), kNames / 2);
    for (int i = 0; i < kNames; ++i) {
        const HashStringEntry* found = cache->Find(String(("name_" + std::to_string(i)).c_str()));
        // Odd names must still be at the very entry their handle points to, so growth may not move
        // entries; even names must be gone.
        ASSERT_EQ(found, i % 2 ? names[static_cast<size_t>(i)].Entry() : nullptr) << i;
    }
    // The released names come back in the room the others left; no name that stayed is disturbed.
    for (int i = 0; i < kNames; i += 2) names[static_cast<size_t>(i)] = ("name_" + std::to_string(i)).c_str();
    for (int i = 0; i < kNames; ++i) {
        const std::string text = "name_" + std::to_string(i);
        ASSERT_EQ(cache->Find(String(text.c_str())), names[static_cast<size_t>(i)].Entry()) << i;
        ASSERT_STREQ(names[static_cast<size_t>(i)].Text(), text.c_str());
        ASSERT_EQ(names[static_cast<size_t>(i)].Entry()->references, 1) << i;
    }
    // The even names go again, so the dump lists only the odd ones, which have stayed since the
    // first loop.
    for (int i = 0; i < kNames; i += 2) names[static_cast<size_t>(i)].Release();

    testsupport::LogCapture log;
    cache->Dump();
    // Starts below bucket 0 so that the first header passes the strict comparison.
    int bucket = -1;
    int previous = -1;
    int listed = 0;
    for (const std::string& line : log.Lines()) {
        if (line.rfind("---bucket ", 0) == 0) {
            // The header text before the number is 10 characters long.
            const int next = std::stoi(line.substr(10));
            ASSERT_GT(next, bucket);
            bucket = next;
            // Arrival order holds only within a bucket, so the comparison starts anew with each
            // header.
            previous = -1;
        } else if (line.find("'name_") != std::string::npos) {
            const int index = std::stoi(line.substr(line.find("'name_") + 6));
            EXPECT_EQ(names[static_cast<size_t>(index)].Entry()->bucket, bucket) << line;
            // The odd names were added by rising number and never released, so a rising number
            // means arrival order.
            EXPECT_GT(index, previous) << line;
            previous = index;
            ++listed;
        }
    }
    EXPECT_EQ(listed, kNames / 2);
}

// Texts of zero bytes hash to 0, so their slots carry no hash bits at all: they must still be told from free
// slots and from each other.
TEST(HashStringCache, TextsThatHashToZeroAreKeptApart) {
    HashStringCache::ResetForTests();
    HashStringCache* cache = HashStringCache::Instance();
    // The lengths are given because a zero byte would otherwise end the text, leaving both strings
    // empty.
    const String one("\0", 1), two("\0\0", 2);
    ASSERT_EQ(HashStringCache::Hash(one.Text(), one.Length()), 0u);
    ASSERT_EQ(HashStringCache::Hash(two.Text(), two.Length()), 0u);
    EXPECT_EQ(cache->Find(one), nullptr);
    InternedString a = InternedString::FromString(one);
    // Only the one-byte text is stored here. Its hash equals that of the two-byte text, so a
    // lookup that trusted the hash alone would find the wrong entry.
    EXPECT_EQ(cache->Find(two), nullptr);
    InternedString b = InternedString::FromString(two);
    InternedString c = InternedString::FromString(one);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(a.Length(), 1);
    EXPECT_EQ(b.Length(), 2);
    EXPECT_EQ(cache->EntryCount(), 2);
    a.Release();
    c.Release();
    EXPECT_EQ(cache->Find(one), nullptr);
    // Removing one text must not hide the other, although both start their search at the same
    // hash.
    EXPECT_EQ(cache->Find(two), b.Entry());
}

// Names come and go at random while the table grows from its first size: after every stretch each name is
// found exactly while a handle holds it, with as many references as handles, wherever its slot landed (near
// the table's end too, where a lookup reads on around the start).
TEST(HashStringCache, KeepsEveryHeldNameThroughRandomAddsAndReleases) {
    HashStringCache::ResetForTests();
    HashStringCache* cache = HashStringCache::Instance();
    constexpr int kPool = 3000;
    std::vector<std::string> texts;
    for (int i = 0; i < kPool; ++i) texts.push_back("pooled_" + std::to_string(i));
    // Each inner vector keeps the live handles of one name, so its size is the reference count the
    // cache should show.
    std::vector<std::vector<InternedString>> held(kPool);
    // The fixed seed gives the same sequence of adds and releases on every run, so a failure can
    // be repeated.
    std::mt19937 random(44);
    // Stretches that mostly add, then mostly release, then add again: the table grows, empties its runs and
    // fills them anew.
    for (const int addPercent : {80, 65, 30, 70, 50}) {
        for (int step = 0; step < 6000; ++step) {
            const size_t name = random() % kPool;
            // A name without handles has nothing to release and is added to instead, so the real
            // share of additions lies above addPercent.
            if (static_cast<int>(random() % 100) < addPercent || held[name].empty())
                held[name].emplace_back(texts[name].c_str());
            else
                held[name].pop_back();
        }
        int live = 0;
        for (size_t i = 0; i < kPool; ++i) {
            const HashStringEntry* found = cache->Find(String(texts[i].c_str()));
            if (held[i].empty()) {
                ASSERT_EQ(found, nullptr) << texts[i];
                continue;
            }
            // Counts names and not handles: three handles on one name are still one entry.
            ++live;
            ASSERT_EQ(found, held[i].front().Entry()) << texts[i];
            ASSERT_EQ(found->references, static_cast<int>(held[i].size())) << texts[i];
            ASSERT_STREQ(found->text.Text(), texts[i].c_str());
        }
        EXPECT_EQ(cache->EntryCount(), live) << addPercent;
    }
}

TEST(HashStringCache, DeletesItselfWhenTheLastNameGoesAfterShutdown) {
    HashStringCache::ResetForTests();
    // Held on the heap so that the test chooses the moment when the last reference goes.
    auto* name = new InternedString("last one");
    // One name is still held, so the cache only notes the request. The delete below drops that
    // name, and the cache goes with it.
    HashStringCache::ReleaseWhenEmpty();
    EXPECT_TRUE(HashStringCache::HasInstance());
    delete name;
    EXPECT_FALSE(HashStringCache::HasInstance());

    InternedString fresh("again");  // a new, empty cache
    EXPECT_EQ(HashStringCache::Instance()->EntryCount(), 1);

    fresh.Release();
    EXPECT_TRUE(HashStringCache::HasInstance());  // the new cache was not told to go
    HashStringCache::ReleaseWhenEmpty();
    EXPECT_FALSE(HashStringCache::HasInstance());  // already empty: gone at once
}

TEST(TypedName, TypeAndNameOfReferencePoints) {
    const struct {
        const char *text, *type, *name;
    } cases[] = {
        {"Module:gun1", "MODULE", "gun1"}, {"gun1", "UNKNOWN", ""},         {"Module:", "MODULE", ""},
        {"fire:a:b", "FIRE", "a:b"},       {"\xe0\xe1:x", "\xc0\xc1", "x"},
    };
    for (const auto& c : cases) {
        InternedString type;
        // Starts with a text that no case expects, so a ParseName that left it alone for "gun1"
        // would fail instead of passing as empty.
        String name("?");
        TypedName::ParseType(c.text, type);
        TypedName::ParseName(c.text, name);
        // The type is upper-cased, bytes beyond ASCII included, while the name keeps its case.
        // Without a colon the type is UNKNOWN and the name empty; "fire:a:b" splits at the first
        // colon only.
        EXPECT_STREQ(type.Text(), c.type) << c.text;
        EXPECT_EQ(type, InternedString(c.type)) << c.text;
        EXPECT_STREQ(name.Text(), c.name) << c.text;
    }
}
