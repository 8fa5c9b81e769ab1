/*
 * Exercises a list whose elements must stay at one address for as long as they live, whatever
 * happens around them. An element type that counts its live instances makes a lost or doubled
 * destructor visible, and one that throws on a negative number tests failed construction. The
 * count is shared by the tests, so each test has to destroy what it made before the next one
 * compares totals.
 */
#include "src/records/encoding/StableList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Counts the live values; refuses to be built from a negative number.
struct Counted {
  static int& Live() {
    static int live = 0;
    return live;
  }
  explicit Counted(int v = 0) : value(v), text(std::to_string(v) + std::string(20, '.')) {
    // Thrown before the count goes up, because the destructor does not run for an object whose
    // constructor failed.
    if (v < 0) throw std::invalid_argument("negative");
    ++Live();
  }
  // Declaring the copy constructor suppresses the implicit move, so even a temporary is copied and
  // counted.
  Counted(const Counted& o) : value(o.value), text(o.text) { ++Live(); }
  ~Counted() { --Live(); }
  int value;
  std::string text;  // past the short-text room, so a lost destructor leaks
};

std::vector<int> Values(const records::StableList<Counted>& list) {
  std::vector<int> out;
  for (const Counted& c : list) out.push_back(c.value);
  return out;
}

TEST(StableList, ElementsKeepTheirAddressThroughGrowthInsertsErasesAndMoves) {
  records::StableList<Counted> list;
  std::vector<const Counted*> at;
  // The value equals the position here, so at[v] is the address of the element holding v.
  for (int i = 0; i < 100; ++i) at.push_back(&list.emplace_back(i));
  list.insert(list.begin() + 10, Counted(1000));
  list.erase(list.begin() + 50, list.begin() + 60);  // values 49..58
  list.erase(list.begin());                          // value 0
  // 100 + 1 inserted - 10 - 1 erased.
  EXPECT_EQ(Counted::Live(), 90);
  EXPECT_EQ(&list[0], at[1]);
  EXPECT_EQ(list[9].value, 1000);
  EXPECT_EQ(&list[10], at[10]);
  EXPECT_EQ(&list.back(), at[99]);
  // Places of erased elements are taken again; the others stay put.
  for (int i = 0; i < 11; ++i) list.emplace_back(200 + i);
  EXPECT_EQ(&list[10], at[10]);
  // Eleven appends match the eleven erased places: 90 + 11.
  EXPECT_EQ(list.size(), 101u);

  records::StableList<Counted> moved(std::move(list));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(&moved[10], at[10]);
  records::StableList<Counted> assigned;
  assigned.emplace_back(5);
  assigned = std::move(moved);
  EXPECT_EQ(&assigned[10], at[10]);
  // The element 5 held before the assignment is gone.
  EXPECT_EQ(Counted::Live(), 101);
  assigned.clear();
  EXPECT_EQ(Counted::Live(), 0);
  assigned.emplace_back(1);  // usable after clear
  EXPECT_EQ(Values(assigned), (std::vector<int>{1}));
}

TEST(StableList, CopiesAreDeepAndAFailedElementLeavesTheListAsItWas) {
  {
    records::StableList<Counted> a{Counted(1), Counted(2), Counted(3)};
    records::StableList<Counted> b = a;
    b[0].value = 9;
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3}));
    EXPECT_NE(&a[0], &b[0]);
    a = b;
    EXPECT_EQ(Values(a), (std::vector<int>{9, 2, 3}));
    // Releasing the old elements before copying would lose them here.
    a = a;
    EXPECT_EQ(Values(a), (std::vector<int>{9, 2, 3}));

    EXPECT_THROW(a.emplace_back(-1), std::invalid_argument);
    // Fails in the middle, where neighbours must not be left shifted.
    EXPECT_THROW(a.emplace(a.begin() + 1, -1), std::invalid_argument);
    EXPECT_EQ(Values(a), (std::vector<int>{9, 2, 3}));
    a.pop_back();
    a.emplace_back(4);
    EXPECT_EQ(Values(a), (std::vector<int>{9, 2, 4}));
    // Three in a and three in b.
    EXPECT_EQ(Counted::Live(), 6);
  }
  EXPECT_EQ(Counted::Live(), 0);
}

}  // namespace
