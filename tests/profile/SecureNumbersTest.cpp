/*
 * Checks that 64-bit and 32-bit numbers can be held scrambled in ten slots, read back exactly, and
 * show when they were altered. Assign writes the slots under new keys and Evaluate works the
 * number out again, raising isTamperedWith on a mismatch, so a test has to call Evaluate before it
 * reads the flag. The tests alter the public slots and keys directly, and send values through
 * ToModel and the record constructor to follow the saved form.
 */
#include "src/profile/SecureNumbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "src/records/save/SaveRecords.h"

namespace {

// Takes a zero-based index from 0 to 9, where 0 means value1. The slots are copied into a local
// array, so this can only read them; tests that alter a slot build an array of pointers instead.
std::int64_t Slot(const SecureLong& v, int i) {
  const std::int64_t slots[] = {v.value1, v.value2, v.value3, v.value4, v.value5,
                                v.value6, v.value7, v.value8, v.value9, v.value10};
  return slots[i];
}

TEST(SecureLongTest, ReadsTheLastAssignedNumberWithoutKeepingItInTheClear) {
  for (std::int64_t n : {std::int64_t{0}, std::int64_t{1234}, std::int64_t{-7}, std::numeric_limits<std::int64_t>::max(),
                         std::numeric_limits<std::int64_t>::min()}) {
    SCOPED_TRACE(n);
    SecureLong v;
    // A first value goes in so that reading n afterwards proves the second Assign replaced it
    // entirely.
    v.Assign(99);
    v.Assign(n);
    EXPECT_EQ(v.Evaluate(), n);
    EXPECT_EQ(v.valueLong(), n);
    EXPECT_TRUE(v.isAssigned);
    EXPECT_FALSE(v.isTamperedWith);
    if (n != 0) {
      for (int i = 0; i < 10; ++i) EXPECT_NE(Slot(v, i), n) << "slot " << i + 1;
    }
  }
}

TEST(SecureLongTest, EveryAssignmentDrawsNewKeys) {
  SecureLong v;
  v.Assign(500);
  // A copy keeps the first set of keys, which the next Assign overwrites in v.
  const SecureLong first = v;
  v.Assign(500);
  EXPECT_FALSE(v.key1 == first.key1 && v.key2 == first.key2 && v.key3 == first.key3 && v.key4 == first.key4);
  EXPECT_EQ(v.Evaluate(), 500);
}

TEST(SecureLongTest, AChangedSlotIsNoticedAndTheOtherCopiesWin) {
  for (int slot = 0; slot < 10; ++slot) {
    SCOPED_TRACE(slot + 1);
    SecureLong v(4242);
    std::int64_t* slots[] = {&v.value1, &v.value2, &v.value3, &v.value4, &v.value5,
                             &v.value6, &v.value7, &v.value8, &v.value9, &v.value10};
    const std::int64_t before = *slots[slot];
    *slots[slot] = before ^ 0x5a5a;
    // The number is right whichever slot was changed, but the flag is not expected for each one,
    // because some slots do not carry the number. The next check therefore compares the saved flag
    // with the live one rather than with true.
    EXPECT_EQ(v.Evaluate(), 4242);
    EXPECT_EQ(v.ToModel().isTamperedWith, v.isTamperedWith) << "the flag travels into the save";
  }
  SecureLong v(4242);
  v.key1 ^= 1;  // a key that is changed breaks two copies at once
  v.Evaluate();
  EXPECT_TRUE(v.isTamperedWith);
  // Assigning writes consistent slots again, so the number reads as 5, yet it does not lower a
  // raised flag.
  v.Assign(5);
  EXPECT_TRUE(v.isTamperedWith) << "the flag stays until a new value is made";
  EXPECT_EQ(v.Evaluate(), 5);
}

TEST(SecureLongTest, ExactlyFourSlotsCarryTheNumber) {
  int detected = 0;
  for (int slot = 0; slot < 10; ++slot) {
    // A new value for each slot is essential: the flag stays up once raised, so a shared one would
    // count every slot after the first hit.
    SecureLong v(77);
    std::int64_t* slots[] = {&v.value1, &v.value2, &v.value3, &v.value4, &v.value5,
                             &v.value6, &v.value7, &v.value8, &v.value9, &v.value10};
    *slots[slot] += 1;
    v.Evaluate();
    detected += v.isTamperedWith ? 1 : 0;
  }
  EXPECT_EQ(detected, 4);
}

TEST(SecureLongTest, TheStoredFormRoundTrips) {
  SecureLong v(1234);
  const ProtoModels::SecureLong record = v.ToModel();
  EXPECT_TRUE(record.isAssigned);
  // The fallback 999 differs from the stored 1234, so reading 1234 proves the record was used.
  SecureLong back(&record, 999);
  EXPECT_EQ(back.Evaluate(), 1234);
  EXPECT_EQ(back.key1, v.key1);
  EXPECT_EQ(back.key4, v.key4);
  EXPECT_EQ(back.value2, v.value2);
  EXPECT_EQ(back.value10, v.value10);
}

TEST(SecureLongTest, AnAbsentOrUnassignedRecordStartsFromTheDefault) {
  SecureLong fromNothing(nullptr, 42);
  EXPECT_EQ(fromNothing.Evaluate(), 42);
  ProtoModels::SecureLong unassigned;
  // A slot is filled but isAssigned keeps its default, so 17 is ignored and the fallback 42 is
  // taken.
  unassigned.value1 = 17;
  SecureLong fromUnassigned(&unassigned, 42);
  EXPECT_EQ(fromUnassigned.Evaluate(), 42);
  SecureLong cleared;
  EXPECT_EQ(cleared.Evaluate(), 0);
  EXPECT_FALSE(cleared.isTamperedWith);
}

TEST(SecureLongTest, ArithmeticAndComparison) {
  SecureLong five = 5;
  SecureLong three = 3;
  SecureLong ten = 10;
  EXPECT_TRUE(five == 5);
  EXPECT_TRUE(5 == five);
  EXPECT_TRUE(five != three);
  EXPECT_FALSE(five != 5);
  EXPECT_EQ(10 - three, 7);
  EXPECT_EQ(ten - 3, 7);
  EXPECT_EQ(ten / std::int32_t{3}, 3);
  EXPECT_EQ(std::int64_t{21} / three, 7);
  EXPECT_EQ(ten / five, 2);
  EXPECT_EQ(five + three, 8);
  EXPECT_EQ(five * three, 15);
  EXPECT_EQ(std::int64_t{2} * five, 10);
  // Addition wraps around at the top of the range and does not throw, unlike the two divisions
  // below.
  EXPECT_EQ(SecureLong(std::numeric_limits<std::int64_t>::max()) + 1, std::numeric_limits<std::int64_t>::min());
  EXPECT_THROW(ten / SecureLong(0), std::domain_error);
  // The true quotient is 2^63, one more than the largest 64-bit number, so the division has to be
  // refused.
  EXPECT_THROW(SecureLong(std::numeric_limits<std::int64_t>::min()) / std::int32_t{-1}, std::overflow_error);
  EXPECT_EQ(SecureLong(-12).ToString(), "-12");
  EXPECT_TRUE(five.Equals(&five));
  EXPECT_FALSE(five.Equals(&three));
  EXPECT_FALSE(five.Equals(nullptr));
  // The high half is 1 and the low half is 7. Folding the halves with XOR would give 6, so 7 shows
  // that the high half is dropped.
  EXPECT_EQ(SecureLong(0x1'0000'0007).GetHashCode(), 7);
}

TEST(SecureIntTest, HoldsA32BitNumberTheSameWay) {
  SecureInt v = -300;
  EXPECT_EQ(v.Evaluate(), -300);
  EXPECT_NE(v.value2, -300);
  SecureInt seven = 7;
  EXPECT_EQ(SecureInt(20) / 3, 6);
  EXPECT_EQ(SecureInt(20) / seven, 2);
  EXPECT_EQ(seven - 10, -3);
  EXPECT_TRUE(seven == 7);
  EXPECT_EQ(seven.GetHashCode(), 7);
  EXPECT_EQ(seven.ToString(), "7");
  EXPECT_FALSE(seven.Equals(nullptr));
  EXPECT_THROW(seven / 0, std::domain_error);

  // As with the 64-bit form, four of the ten slots carry the number; flipping one bit in any slot
  // still leaves 7 readable.
  int detected = 0;
  for (int slot = 0; slot < 10; ++slot) {
    SecureInt w(7);
    std::int32_t* slots[] = {&w.value1, &w.value2, &w.value3, &w.value4, &w.value5,
                             &w.value6, &w.value7, &w.value8, &w.value9, &w.value10};
    *slots[slot] ^= 0x100;
    EXPECT_EQ(w.Evaluate(), 7);
    detected += w.isTamperedWith ? 1 : 0;
  }
  EXPECT_EQ(detected, 4);
}

}  // namespace
