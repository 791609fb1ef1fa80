/*
 * Tests the lang containers: Vector growth, index checks, ring-buffer ordering and element
 * references; Hashtable entry stacking, rehashing, object keys and key enumeration; and the plain
 * Object and int arrays. Most checks read getRefCount after an operation, because each container
 * slot is expected to hold one reference of its own. A count back at its starting value shows that
 * the references were taken and dropped in pairs. The helpers catch and release the heap
 * exceptions that the containers throw, own a set of heap strings for the duration of a test, and
 * print a Vector's contents as text for comparison.
 */
#include "lang/Hashtable.h"
#include "lang/IntArray.h"
#include "lang/Integer.h"
#include "lang/ObjectArray.h"
#include "lang/String.h"
#include "lang/Vector.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using namespace lang;

namespace {

// Runs f and returns the message of the Exception it throws ("" if none).
std::string thrownMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (Exception* e) {
        // Exceptions are thrown as heap pointers that the catcher owns, so the message is copied
        // out before release can destroy the object.
        std::string m = e->toString().c_str();
        e->release();
        return m;
    }
    return "";
}

// A fixture of heap strings "s0".."sN" that the test owns one reference to.
struct Items {
    explicit Items(int n) {
        // A newly created object starts with a count of 1, and that reference belongs to the
        // fixture. Containers add their own references, so a count of 1 at the end means a
        // container dropped every reference it took.
        for (int i = 0; i < n; ++i) v.push_back(new String(String("s") + i));
    }
    ~Items() {
        // Drops only the fixture's reference, so a string that a container still holds stays
        // alive.
        for (String* s : v) s->release();
    }
    String* operator[](int i) const { return v[i]; }
    std::vector<String*> v;
};

std::string contents(Vector& vec) {
    std::string r;
    for (int i = 0; i < vec.size(); ++i) {
        Object* o = vec.elementAt(i);
        // Null slots, such as those left when setElementAt extends the vector, print as "-". Every
        // element is followed by a space, so expected strings end with one.
        r += o ? static_cast<String*>(o)->c_str() : "-";
        r += ' ';
    }
    return r;
}

}  // namespace

TEST(Vector, GrowthSteps) {
    struct Case {
        int initial;
        int grownTo;
    } cases[] = {{2, 3}, {10, 15}, {0, 1}, {1, 2}, {4, 6}};
    for (const Case& c : cases) {
        Vector v(c.initial);
        Integer x(1);
        // Adding initial + 1 elements overflows the starting capacity exactly once. With an
        // initial capacity of 0, a single add does it.
        for (int i = 0; i <= c.initial; ++i) v.addElement(&x);
        EXPECT_EQ(v.capacity(), c.grownTo) << "initial " << c.initial;
        // Adding the same object repeatedly still takes one reference per slot, on top of the
        // stack object's own count of 1.
        EXPECT_EQ(x.getRefCount(), 1 + c.initial + 1);
        v.removeAllElements();
        EXPECT_EQ(x.getRefCount(), 1);
    }
}

// Read, remove and set report "Index out of range". Insert reports "Index out of bounds" and
// accepts index == size as an append. Each failed call must leave the size, the references and the
// monitor depth as they were.
TEST(Vector, IndexErrors) {
    Integer x(1);
    Vector v(4);
    v.addElement(&x);
    EXPECT_EQ(thrownMessage([&] { v.elementAt(1); }), "Index out of range");
    EXPECT_EQ(thrownMessage([&] { v.elementAt(-1); }), "Index out of range");
    EXPECT_EQ(thrownMessage([&] { v.removeElementAt(1); }), "Index out of range");
    EXPECT_EQ(thrownMessage([&] { v.setElementAt(&x, -1); }), "Index out of range");
    EXPECT_EQ(thrownMessage([&] { v.insertElementAt(&x, 2); }), "Index out of bounds");
    EXPECT_EQ(thrownMessage([&] { v.insertElementAt(&x, -1); }), "Index out of bounds");
    EXPECT_EQ(v.size(), 1);
    // One reference belongs to the stack object and one to the single stored slot, so the failed
    // calls took none.
    EXPECT_EQ(x.getRefCount(), 2);
    // The vector locks its own monitor while it works, and a throw must not leave the monitor
    // held.
    EXPECT_EQ(v.getLockDepth(), 0) << "lock left on error";
    EXPECT_EQ(thrownMessage([&] { v.insertElementAt(&x, 1); }), "");
    EXPECT_EQ(v.size(), 2);
}

TEST(Vector, RemoveFirstAdvancesStart) {
    Items it(5);
    Vector v(5);
    for (int i = 0; i < 5; ++i) v.addElement(it[i]);
    v.removeElementAt(0);
    EXPECT_EQ(v.startIndex(), 1);
    EXPECT_EQ(v.elementAt(0), it[1]);
    // Removal released the vector's reference, leaving only the fixture's.
    EXPECT_EQ(it[0]->getRefCount(), 1);
    // Append after the window reached the end of the buffer: moves to the front.
    v.addElement(it[0]);
    // Slots 1 to 4 hold s1 to s4, and the append wraps into the freed slot 0.
    EXPECT_EQ(contents(v), "s1 s2 s3 s4 s0 ");
    // Reusing the freed front slot means no growth was needed.
    EXPECT_EQ(v.capacity(), 5);
}

TEST(Vector, InsertAndRemoveKeepOrderFromEveryPosition) {
    // Mirror every operation in a std::vector and compare, with the start moved
    // to different places first.
    Items it(12);
    // Removing `shift` leading elements moves the window start to slot `shift` in a capacity of 8.
    // With shift 3, nine adds force a growth first. Positions 0 to 6 cover the front, the middle
    // and the append position of the six remaining elements.
    for (int shift = 0; shift < 4; ++shift)
        for (int pos = 0; pos <= 6; ++pos) {
            Vector v(8);
            std::vector<std::string> model;
            for (int i = 0; i < 6 + shift; ++i) {
                v.addElement(it[i]);
                model.push_back(it[i]->c_str());
            }
            for (int i = 0; i < shift; ++i) {
                v.removeElementAt(0);
                model.erase(model.begin());
            }
            v.insertElementAt(it[11], pos);
            model.insert(model.begin() + pos, it[11]->c_str());
            std::string expected;
            for (auto& s : model) expected += s + " ";
            EXPECT_EQ(contents(v), expected) << "insert shift " << shift << " pos " << pos;
            // The size is 7 after the insert, so r equals pos and visits every index from the
            // front to the last element.
            const int r = pos % v.size();
            v.removeElementAt(r);
            model.erase(model.begin() + r);
            expected.clear();
            for (auto& s : model) expected += s + " ";
            EXPECT_EQ(contents(v), expected) << "remove shift " << shift << " pos " << r;
            v.removeAllElements();
            // Emptying the vector resets the window start to slot 0.
            EXPECT_EQ(v.startIndex(), 0);
        }
    // After every combination, each of the 12 strings is back to the fixture's single reference.
    for (String* s : it.v) EXPECT_EQ(s->getRefCount(), 1);
}

// setElementAt past the end grows the size to index + 1 and fills the gap with nulls. Replacing an
// element releases the old one. indexOf(nullptr) returns -1 even though slots 0 to 4 are null.
TEST(Vector, SetElementAtExtendsAndReplaces) {
    Items it(2);
    Vector v(0);
    v.setElementAt(it[0], 5);
    EXPECT_EQ(v.size(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(v.elementAt(i), nullptr);
    EXPECT_EQ(v.elementAt(5), it[0]);
    v.setElementAt(it[1], 5);
    EXPECT_EQ(it[0]->getRefCount(), 1);
    EXPECT_EQ(it[1]->getRefCount(), 2);
    EXPECT_EQ(v.indexOf(it[1]), 5);
    EXPECT_EQ(v.indexOf(nullptr), -1);
}

// indexOf and removeElement match with equals, not identity, so a separate String "s1" finds
// it[1]. A failed removeElement returns false and changes nothing.
TEST(Vector, RemoveElementAndIndexOfUseEquals) {
    Items it(3);
    Vector v;
    for (int i = 0; i < 3; ++i) v.addElement(it[i]);
    String probe("s1");
    EXPECT_EQ(v.indexOf(&probe), 1);
    String missing("zz");
    EXPECT_FALSE(v.removeElement(&missing));
    EXPECT_EQ(v.size(), 3);
    EXPECT_TRUE(v.removeElement(&probe));
    EXPECT_EQ(contents(v), "s0 s2 ");
    // The stored element lost its reference. The probe was never stored.
    EXPECT_EQ(it[1]->getRefCount(), 1);
}

TEST(Vector, DestructionAndCopyIntoManageReferences) {
    Items it(3);
    ObjectArray arr;
    {
        Vector* v = new Vector(2);
        // Three adds into a capacity of 2 also force a growth.
        for (int i = 0; i < 3; ++i) v->addElement(it[i]);
        v->copyInto(arr);
        // The count of 3 is made of the fixture's reference, the vector's and the one copyInto
        // added for the array.
        EXPECT_EQ(it[0]->getRefCount(), 3);
        // This was the vector's only reference, so the vector is destroyed and releases its
        // elements.
        v->release();
    }
    ASSERT_EQ(arr.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(arr[i], it[i]);
        EXPECT_EQ(it[i]->getRefCount(), 2);
        // The references that copyInto added are released here, leaving the fixture's one.
        arr[i]->release();
    }
}

TEST(Vector, ReleasedElementMayUseTheVector) {
    // An element whose destructor looks at the vector it was removed from.
    struct Watcher : Object {
        Vector* v;
        int* seen;
        Watcher(Vector* v_, int* s) : v(v_), seen(s) {}
        // Reads the size of the vector while the element is being destroyed.
        ~Watcher() override { *seen = v->size(); }
    };
    Integer other(2);
    Vector v;
    int seen = -1;
    Watcher* w = new Watcher(&v, &seen);
    v.addElement(w);
    v.addElement(&other);
    // The vector now holds the only reference, so removing the element destroys it.
    w->release();
    v.removeElementAt(0);
    // A value of 1 shows the slot was already taken out of the vector before the element was
    // released.
    EXPECT_EQ(seen, 1);
    v.removeAllElements();
}

// put with an existing key stacks a new entry in front of the old one instead of replacing it, so
// the size is 2. remove drops only the newest entry and releases its value. Removing an absent key
// does nothing.
TEST(Hashtable, PutHidesOlderEntryAndRemoveRevealsIt) {
    Hashtable t;
    Integer one(1), two(2);
    t.put("key", &one);
    t.put("key", &two);
    EXPECT_EQ(t.size(), 2);
    EXPECT_EQ(t.get("key"), &two);
    EXPECT_TRUE(t.containsKey(String("key")));
    t.remove("key");
    EXPECT_EQ(t.get("key"), &one);
    EXPECT_EQ(two.getRefCount(), 1);
    t.remove("key");
    EXPECT_EQ(t.get("key"), nullptr);
    EXPECT_FALSE(t.containsKey("key"));
    t.remove("key");  // nothing
    EXPECT_EQ(one.getRefCount(), 1);
    EXPECT_EQ(t.size(), 0);
}

// The table stays at 100 buckets through 50 entries and goes to 204 on the 51st put. Every key
// must still be found after the rehash. The value's count of 52 is its own 1 plus one reference
// per entry.
TEST(Hashtable, RehashAtFiftyFirstPutKeepsAllKeys) {
    Hashtable t;
    Integer value(0);
    for (int i = 0; i < 50; ++i) t.put(String("key") + i, &value);
    EXPECT_EQ(t.bucketCount(), 100);
    t.put("key50", &value);
    EXPECT_EQ(t.bucketCount(), 204);
    EXPECT_EQ(t.size(), 51);
    for (int i = 0; i < 51; ++i) EXPECT_EQ(t.get(String("key") + i), &value) << i;
    EXPECT_EQ(t.get("key51"), nullptr);
    EXPECT_EQ(value.getRefCount(), 52);
    // clear releases every value reference.
    t.clear();
    EXPECT_EQ(value.getRefCount(), 1);
    EXPECT_EQ(t.size(), 0);
}

// Object keys gain a reference when stored. Lookup by a different but equal Integer succeeds
// through hashCode and equals. Negative hash values must still map to a bucket.
TEST(Hashtable, ObjectKeysAndNegativeHashes) {
    Integer neg(-12345), pos(12345), v1(1), v2(2);
    Hashtable t;
    t.put(&neg, &v1);
    t.put(&pos, &v2);
    EXPECT_EQ(neg.getRefCount(), 2);
    Integer probe(-12345);
    EXPECT_EQ(t.get(&probe), &v1);
    // A non-ASCII string key hashes negative.
    t.put("\xE9t\xE9", &v2);
    EXPECT_EQ(t.get("\xE9t\xE9"), &v2);
    t.remove(&probe);
    // Removing by the equal probe releases the stored key, not the probe.
    EXPECT_EQ(neg.getRefCount(), 1);
}

TEST(Hashtable, KeysEnumeratesEveryKeyAndHoldsThem) {
    Hashtable* t = new Hashtable;
    Integer v(0);
    std::set<std::string> expected;
    for (int i = 0; i < 30; ++i) {
        t->put(String("k") + i, &v);
        expected.insert(std::string("k") + std::to_string(i));
    }
    Enumeration* e = t->keys();
    // This was the table's only reference. The enumeration must still yield all 30 keys
    // afterwards.
    t->release();  // the enumeration keeps its keys alive
    std::set<std::string> seen;
    while (e->hasMoreElements()) seen.insert(static_cast<String*>(e->nextElement())->c_str());
    // An exhausted enumeration returns nullptr instead of throwing.
    EXPECT_EQ(e->nextElement(), nullptr);
    EXPECT_EQ(seen, expected);
    e->release();
    // Once the enumeration goes, nothing holds the value any more.
    EXPECT_EQ(v.getRefCount(), 1);
}

TEST(Hashtable, KeysOrderIsBucketThenChainHead) {
    Integer v(0);
    // Integer keys hash to themselves: 1 and 101 share bucket 1, newest first.
    Integer k1(1), k101(101), k0(0);
    Hashtable t;
    t.put(&k1, &v);
    t.put(&k101, &v);
    t.put(&k0, &v);
    Enumeration* e = t.keys();
    // Bucket 0 is visited first, so key 0 leads even though it was put last.
    EXPECT_EQ(e->nextElement(), &k0);
    EXPECT_EQ(e->nextElement(), &k101);
    EXPECT_EQ(e->nextElement(), &k1);
    e->release();
}

// setSize pads with nulls or zeros and truncates when shrinking, and existing entries keep their
// values. copyFrom copies pointers between different array classes without taking references.
// isInstanceOf walks the class chain, so a SpriteArray is also an ObjectArray.
TEST(Arrays, ObjectArraySetSizeAndCopy) {
    Items it(3);
    StringArray a;
    a.setSize(3);
    // Assigning through operator[] stores the raw pointer without taking a reference.
    for (int i = 0; i < 3; ++i) a[i] = it[i];
    a.setSize(5);
    EXPECT_EQ(a.getString(2), it[2]);
    EXPECT_EQ(a[4], nullptr);
    a.setSize(2);
    EXPECT_EQ(a.size(), 2);
    EXPECT_EQ(a[1], it[1]);
    SpriteArray b;
    b.copyFrom(a);
    EXPECT_EQ(b.size(), 2);
    EXPECT_EQ(b.getAs<String>(0), it[0]);
    EXPECT_EQ(it[0]->getRefCount(), 1);  // plain arrays hold no references
    EXPECT_TRUE(b.isInstanceOf("ObjectArray"));
    EXPECT_STREQ(b.getClassName(), "SpriteArray");
    EXPECT_TRUE(a.isInstanceOf("StringArray"));

    IntArray ints(3);
    EXPECT_EQ(ints[2], 0);
    ints[1] = 7;
    ints.setSize(5);
    EXPECT_EQ(ints[1], 7);
    EXPECT_EQ(ints[4], 0);
    IntArray copy;
    copy.copyFrom(ints);
    EXPECT_EQ(copy.size(), 5);
    EXPECT_EQ(copy[1], 7);
}
