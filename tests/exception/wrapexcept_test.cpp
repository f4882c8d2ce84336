// The wrapper: catchable as E, its bases and vorlix::exception; throw fields;
// heap copies and re-throws keep the dynamic type.
#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/graph/exceptions.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using vorlix::bad_parallel_edge;
using vorlix::exception_detail::clone_base;

TEST(Wrapexcept, LocatedRaiseRecordsAllFourFields) {
  try {
    vorlix::throw_with_location(vorlix::parse_error("x"),
                                vorlix::throw_location{"libs/graph/src/graphml", "run", 12, 3});
  } catch (const vorlix::exception& error) {
    EXPECT_STREQ(error.thrown_in_function(), "run");
    EXPECT_STREQ(error.thrown_in_file(), "libs/graph/src/graphml");
    EXPECT_EQ(error.thrown_at_line(), 12);
    EXPECT_EQ(error.thrown_at_column(), 3);
    // Returning from the handler keeps the success path away from the FAIL below, which runs when
    // nothing was thrown.
    return;
  }
  FAIL() << "not caught as vorlix::exception";
}

TEST(Wrapexcept, UnlocatedRaiseLeavesNullTextsAndMinusOne) {
  try {
    vorlix::throw_without_location(vorlix::bad_graphviz_syntax("Unexpected end"));
  } catch (const vorlix::graph_exception& error) {
    EXPECT_STREQ(error.what(), "Unexpected end");
    // The reference form throws std::bad_cast if the object has no vorlix::exception part, so a
    // missing base fails the test without a null check.
    const auto& where = dynamic_cast<const vorlix::exception&>(error);
    EXPECT_EQ(where.thrown_in_function(), nullptr);
    EXPECT_EQ(where.thrown_in_file(), nullptr);
    EXPECT_EQ(where.thrown_at_line(), -1);
    EXPECT_EQ(where.thrown_at_column(), -1);
    return;
  }
  FAIL() << "not caught as graph_exception";
}

TEST(Wrapexcept, HeapCopyAndRethrowKeepTheDynamicType) {
  // Declared outside the try block because the caught exception ends with its handler, while the
  // copy must live on for the checks below.
  std::unique_ptr<clone_base> copy;
  try {
    vorlix::throw_with_location(bad_parallel_edge("a", "b"),
                                vorlix::throw_location{"f", "handle_edge", 1, 1});
  } catch (const clone_base& error) {
    // The caller owns the returned copy, and the unique_ptr deletes it through clone_base.
    copy.reset(error.make_heap_copy());
  }
  ASSERT_NE(copy, nullptr);
  // Goes from one base of the wrapper to another, which works only if the heap copy was made as
  // the full wrapper and not as a bare clone_base.
  const auto* as_error = dynamic_cast<const bad_parallel_edge*>(copy.get());
  ASSERT_NE(as_error, nullptr);
  EXPECT_STREQ(as_error->what(), "Failed to add parallel edge: (a,b)\n");
  EXPECT_STREQ(dynamic_cast<const vorlix::exception&>(*copy).thrown_in_function(), "handle_edge");
  // throw_copy throws without using up the copy, so the same object can throw again below.
  EXPECT_THROW(copy->throw_copy(), bad_parallel_edge);
  try {
    copy->throw_copy();
  } catch (const vorlix::wrapexcept<bad_parallel_edge>& again) {
    EXPECT_EQ(again.thrown_at_line(), 1);
  }
}

TEST(Wrapexcept, BaseOrderIsCloneBaseThenErrorThenException) {
  using wrapped = vorlix::wrapexcept<vorlix::parse_error>;
  static_assert(std::is_base_of_v<clone_base, wrapped>);
  static_assert(std::is_base_of_v<vorlix::parse_error, wrapped>);
  static_assert(std::is_base_of_v<vorlix::exception, wrapped>);
  // Being abstract, vorlix::exception can exist only as a part of another object.
  static_assert(std::is_abstract_v<vorlix::exception>);
  wrapped error(vorlix::parse_error("m"));
  // Each static_cast moves the pointer to that base's part of the object, and the char pointers
  // then allow the addresses to be compared. clone_base must sit at the very start, with the error
  // and then vorlix::exception at higher addresses.
  const auto* whole = reinterpret_cast<const char*>(&error);
  const auto* clone_part = reinterpret_cast<const char*>(static_cast<const clone_base*>(&error));
  const auto* error_part =
      reinterpret_cast<const char*>(static_cast<const vorlix::parse_error*>(&error));
  const auto* exception_part =
      reinterpret_cast<const char*>(static_cast<const vorlix::exception*>(&error));
  EXPECT_EQ(clone_part, whole);
  EXPECT_LT(clone_part, error_part);
  EXPECT_LT(error_part, exception_part);
}

}  // namespace
