// any: ownership, copies, casts.
#include <vorlix/exception/any.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Counts living objects through a counter owned by the test. The declared copy constructor
// suppresses an implicit move, so a move of the object itself would count as a copy too.
struct counted {
  explicit counted(int* live) : live(live) { ++*live; }
  counted(const counted& other) : live(other.live) { ++*live; }
  ~counted() { --*live; }
  int* live;
};

TEST(Any, EmptyCopiesToEmptyAndReportsVoid) {
  vorlix::any empty;
  vorlix::any copy(empty);
  EXPECT_TRUE(copy.empty());
  EXPECT_EQ(copy.type(), typeid(void));
  EXPECT_EQ(vorlix::any_cast<int>(&copy), nullptr);
}

TEST(Any, CopyClonesTheHeldObjectAndDestructionReleasesIt) {
  int live = 0;
  {
    // The temporary has already been destroyed when the count is checked, which leaves only the
    // held object.
    vorlix::any first{counted(&live)};
    EXPECT_EQ(live, 1);
    vorlix::any second(first);
    EXPECT_EQ(live, 2);
    // Moving the any hands over the held object without a copy, so the count stays at 2.
    vorlix::any moved(std::move(second));
    EXPECT_EQ(live, 2);
    EXPECT_TRUE(second.empty());  // NOLINT: moved-from state is specified
    // The clone of first replaces the object moved held, one more and one fewer, so the count is 2
    // again.
    moved = first;
    EXPECT_EQ(live, 2);
  }
  EXPECT_EQ(live, 0);
}

TEST(Any, CastsByExactType) {
  vorlix::any value(std::string("vertex"));
  EXPECT_EQ(value.type(), typeid(std::string));
  ASSERT_NE(vorlix::any_cast<std::string>(&value), nullptr);
  EXPECT_EQ(*vorlix::any_cast<std::string>(&value), "vertex");
  EXPECT_EQ(vorlix::any_cast<int>(&value), nullptr);
  const vorlix::any& read_only = value;
  EXPECT_EQ(vorlix::any_cast<std::string>(read_only), "vertex");
  // A failed cast throws in the reference form, while the pointer form above returns null.
  EXPECT_THROW(vorlix::any_cast<int>(read_only), vorlix::bad_any_cast);
  EXPECT_THROW(vorlix::any_cast<int>(vorlix::any()), std::bad_cast);
}

}  // namespace
