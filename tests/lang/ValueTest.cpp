/*
 * Tests the value types and helpers of lang: Rectangle intersection and union, hash and equality
 * across Rectangle, Integer, Color and Point, Region area and containment, Random sequences,
 * bounds and use from many threads, and Class lookup by name with its registry. Gadget counts its
 * live instances so newInstance and release can be checked, and the registry tests use ClassOf
 * descriptors whose construction adds a name and whose destruction removes it.
 */
#include "lang/Class.h"
#include "lang/Color.h"
#include "lang/Dimension.h"
#include "lang/Hashtable.h"
#include "lang/Integer.h"
#include "lang/Point.h"
#include "lang/Random.h"
#include "lang/Rectangle.h"
#include "lang/Region.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace lang;

TEST(Rectangle, IntersectAndUnion) {
    struct Case {
        Rectangle a, b, intersection, unionRect;
    } cases[] = {
        {{10, 10, 5, 5}, {20, 20, 5, 5}, {0, 0, 0, 0}, {10, 10, 15, 15}},
        {{10, 10, 5, 5}, {0, 0, 1, 1}, {0, 0, 0, 0}, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {0, 0, 0, 0}, {0, 0, 15, 10}},  // touching edges
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, {0, 0, 10, 10}},
    };
    // An empty intersection comes out as (0,0,0,0), and the union is the bounding box; rectangles
    // that only touch at an edge share no area.
    for (const Case& c : cases) {
        Rectangle i(c.a), u(c.a);
        i.intersectWith(c.b);
        u.unionWith(c.b);
        EXPECT_TRUE(i.equals(&c.intersection)) << i.x << "," << i.y << "," << i.width << "," << i.height;
        EXPECT_TRUE(u.equals(&c.unionRect)) << u.x << "," << u.y << "," << u.width << "," << u.height;
    }
    // Chained: (10,10,5,5) emptied by the first, then united with (0,0,1,1).
    Rectangle r(10, 10, 5, 5);
    r.intersectWith(Rectangle(20, 20, 5, 5));
    r.unionWith(Rectangle(0, 0, 1, 1));
    // The emptied rectangle adds nothing to the union, so the result is the other rectangle alone.
    EXPECT_EQ(r, Rectangle(0, 0, 1, 1));
}

TEST(ValueClasses, HashAndEquality) {
    // Each field fills one byte with x highest: (1,2,3,4) gives 0x01020304, and -1 in x gives
    // 0xFF000000.
    EXPECT_EQ(Rectangle(1, 2, 3, 4).hashCode(), 0x01020304);
    EXPECT_EQ(Rectangle(-1, 0, 0, 0).hashCode(), static_cast<int>(0xFF000000));
    Rectangle r(1, 2, 3, 4), same(1, 2, 3, 4);
    Integer i(5), j(5), k(6);
    Color c(255, 102, 0), d(255, 102, 0);
    EXPECT_TRUE(r.equals(&same));
    EXPECT_FALSE(r.equals(&i));
    EXPECT_TRUE(i.equals(&j));
    EXPECT_FALSE(i.equals(&k));
    EXPECT_FALSE(i.equals(&r));
    EXPECT_EQ(i.hashCode(), 5);
    // A colour from red, green and blue packs them below an alpha of 0xFF: (255,102,0) gives
    // 0xFFFF6600.
    EXPECT_EQ(c.getValue(), 0xFFFF6600u);
    EXPECT_TRUE(c.equals(&d));
    EXPECT_FALSE(c.equals(&i));
    EXPECT_EQ(c.hashCode(), 0);
    EXPECT_EQ(Color::black.getValue(), 0xFF000000u);
    EXPECT_EQ(Color::white.getValue(), 0xFFFFFFFFu);
    EXPECT_EQ(Color(0x80112233u).getAlpha(), 0x80);
    Point p(3, 4), q(3, 4);
    EXPECT_FALSE(p.equals(&q));  // identity only
    Dimension dim(800, 600);
    EXPECT_EQ(dim.width, 800);
}

TEST(Region, UnionIntersectOffset) {
    Region reg;
    EXPECT_TRUE(reg.isEmpty());
    EXPECT_FALSE(reg.intersects(Rectangle(0, 0, 10, 10)));
    reg.addRect(0, 0, 10, 10);
    reg.addRect(5, 5, 10, 10);  // overlaps: area counted once
    reg.addRect(0, 0, 0, 5);  // no area
    // Two 10x10 squares overlapping in a 5x5 square cover 100 + 100 - 25 = 175; the zero-width
    // rectangle adds nothing.
    EXPECT_EQ(reg.getArea(), 175);
    EXPECT_EQ(reg.getBounds(), Rectangle(0, 0, 15, 15));
    EXPECT_TRUE(reg.intersects(Rectangle(12, 12, 1, 1)));
    // (11,0,4,5) lies right of the first square and above the second, so it misses both though it
    // is inside the bounds.
    EXPECT_FALSE(reg.intersects(Rectangle(11, 0, 4, 5)));
    EXPECT_FALSE(reg.intersects(Rectangle(1, 1, 0, 5)));
    Region other(Rectangle(100, 100, 2, 2));
    reg.addRegion(other);
    reg.addRegion(Region());
    // The 2x2 square adds 4, giving 179; the empty region adds nothing.
    EXPECT_EQ(reg.getArea(), 179);
    reg.offset(1, 1);
    // After offset(1,1) the 2x2 square covers 101 and 102 on each axis, so 100 and 103 lie
    // outside.
    EXPECT_FALSE(reg.contains(100, 100));
    EXPECT_TRUE(reg.contains(101, 101));
    EXPECT_TRUE(reg.contains(102, 102));
    EXPECT_FALSE(reg.contains(103, 103));
    reg.intersectRect(0, 0, 6, 6);
    // Only (1,1,5,5) of the shifted first square remains, area 25; the shifted second square
    // starts at 6.
    EXPECT_EQ(reg.getArea(), 25);
    EXPECT_EQ(reg.getBounds(), Rectangle(1, 1, 5, 5));
    // A zero-width rectangle empties the region, and intersecting an empty region leaves it empty.
    reg.intersectRect(0, 0, 0, 6);
    EXPECT_TRUE(reg.isEmpty());
    reg.intersectRect(0, 0, 6, 6);
    EXPECT_TRUE(reg.isEmpty());
    reg.addRect(Rectangle(1, 1, 1, 1));
    reg.clear();
    EXPECT_TRUE(reg.isEmpty());
}

TEST(Random, SameSeedSameSequenceAndFirstValueIsLastOfPool) {
    Random a(12345), b(12345), c(54321);
    std::vector<std::uint32_t> sa, sb, sc;
    for (int i = 0; i < 1000; ++i) {  // crosses several generation steps
        sa.push_back(a.next());
        sb.push_back(b.next());
        sc.push_back(c.next());
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    // Re-seeding restarts the sequence from its first value.
    a.setSeed(12345);
    EXPECT_EQ(a.next(), sa[0]);
}

TEST(Random, KnownFirstValues) {
    // Pins the generator (rotations, seeding through the per-thread LCG).
    Random r(1);
    EXPECT_EQ(r.next(), 0x5FB2D504u);
    EXPECT_EQ(r.next(), 0x43C41B41u);
    EXPECT_EQ(r.next(), 0x6456DF26u);
    // The per-thread LCG: seed 1 gives the classic 41, 18467, 6334.
    threadRandSeed(1);
    EXPECT_EQ(threadRand(), 41);
    EXPECT_EQ(threadRand(), 18467);
    EXPECT_EQ(threadRand(), 6334);
}

TEST(Random, NextIntBoundsInclusive) {
    Random r(42);
    // A bound of zero or below always gives 0.
    for (int n : {0, -5}) EXPECT_EQ(r.nextInt(n), 0);
    for (int n : {1, 2, 6, 7, 8, 100, 1 << 20, 2147483647}) {
        int lo = n, hi = -1;
        for (int i = 0; i < 20000; ++i) {
            const int v = r.nextInt(n);
            ASSERT_GE(v, 0);
            // nextInt(n) includes n itself; for bounds up to 100, 20000 draws are expected to
            // reach both 0 and n.
            ASSERT_LE(v, n);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        if (n <= 100) {
            EXPECT_EQ(lo, 0) << n;
            EXPECT_EQ(hi, n) << n;
        }
    }
}

TEST(Random, SharedGeneratorAcrossThreads) {
    Random r(7);
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([&r] {
            for (int i = 0; i < 5000; ++i) {
                const int v = r.nextInt(6);
                // std::abort stops the whole program, so an out-of-range value from any of the
                // four threads fails the run.
                if (v < 0 || v > 6) std::abort();
            }
        });
    for (auto& t : ts) t.join();
}

TEST(Random, RandomFractionRange) {
    std::thread t([] {
        for (int i = 0; i < 1000; ++i) {
            const double f = randomFraction();
            if (f < 0.0 || f >= 1.0) std::abort();
            // Every value is a whole number of steps of 1/32768 below 1.
            if (f * 32768.0 != static_cast<double>(static_cast<int>(f * 32768.0))) std::abort();
        }
    });
    t.join();
    // Seeding a Random re-seeds the thread's sequence (once the thread has
    // made its own first draw, which seeds from the clock).
    randomFraction();
    std::vector<double> a, b;
    Random r1(99);
    for (int i = 0; i < 5; ++i) a.push_back(randomFraction());
    Random r2(99);
    for (int i = 0; i < 5; ++i) b.push_back(randomFraction());
    // Building a Random with seed 99 re-seeds the calling thread's sequence, so both runs of five
    // draws match.
    EXPECT_EQ(a, b);
}

namespace {

class Gadget : public Object {
    LANG_CLASS(Gadget, Object)
    Gadget() { ++alive; }
    ~Gadget() override { --alive; }
    static int alive;
};
// The constructor and destructor keep alive equal to the number of live Gadgets.
int Gadget::alive = 0;

class FancyGadget : public Gadget {
    LANG_CLASS(FancyGadget, Gadget)
};

LANG_REGISTER_CLASS(Gadget);
// Registers FancyGadget under that name, with fancyGadgetClass as its descriptor.
LANG_REGISTER_CLASS_AS(FancyGadget, "FancyGadget", fancyGadgetClass);

}  // namespace

TEST(Class, ForNameAndNewInstance) {
    Class* c = Class::forName("FancyGadget");
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->getName().c_str(), "FancyGadget");
    EXPECT_STREQ(c->getClassName(), "Class");
    // newInstance returns an object holding one reference, which the caller must release.
    Object* o = c->newInstance();
    EXPECT_EQ(o->getRefCount(), 1);
    EXPECT_STREQ(o->getClassName(), "FancyGadget");
    EXPECT_TRUE(o->isInstanceOf("Gadget"));
    EXPECT_EQ(Gadget::alive, 1);
    o->release();
    EXPECT_EQ(Gadget::alive, 0);

    ASSERT_NE(Class::forName(String("Gadget")), nullptr);
    // Names match exactly: lower case, unknown and empty names all give null.
    EXPECT_EQ(Class::forName("gadget"), nullptr);
    EXPECT_EQ(Class::forName("MeltSprite"), nullptr);
    EXPECT_EQ(Class::forName(""), nullptr);
}

TEST(Class, RegistryLivesWhileDescriptorsExist) {
    ASSERT_NE(Class::getRegistry(), nullptr);
    const int before = Class::getRegistry()->size();
    {
        // Constructing the descriptor adds its name to the registry; leaving the scope removes it.
        ClassOf<Gadget> temp("TempGadget");
        EXPECT_EQ(Class::getRegistry()->size(), before + 1);
        EXPECT_EQ(Class::forName("TempGadget"), &temp);
    }
    EXPECT_EQ(Class::forName("TempGadget"), nullptr);
    EXPECT_EQ(Class::getRegistry()->size(), before);
}

TEST(Class, LastDescriptorFreesRegistry) {
    // Run in a child process so the static descriptors of this program stay.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only when the registry is null once the last descriptor is gone; the
    // parent checks that code and accepts any output.
    EXPECT_EXIT(
        {
            Hashtable* reg = Class::getRegistry();
            // Drop every entry the way descriptor destructors do, then add and
            // remove one descriptor: the registry must be freed and null.
            Enumeration* e = reg->keys();
            std::vector<String> names;
            while (e->hasMoreElements()) names.emplace_back(*static_cast<String*>(e->nextElement()));
            e->release();
            for (size_t i = 1; i < names.size(); ++i) reg->remove(names[i]);
            {
                // The first name's descriptor is destroyed last.
                reg->remove(names[0]);
                ClassOf<Gadget>* last = new ClassOf<Gadget>("Last");
                delete last;  // a static descriptor's destruction at exit
            }
            std::_Exit(Class::getRegistry() == nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
