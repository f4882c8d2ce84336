// The bounds of a search: effort, nesting depth and stack blocks; the block
// cache; no heap use once warm; concurrent searches of one expression.
#include "regex/block_cache.hpp"
#include "regex/matcher.hpp"

#include <vorlix/regex.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {
thread_local std::size_t allocations_on_this_thread = 0;
}  // namespace

// Counts the allocations of the calling thread; everything else is plain malloc.
void* operator new(std::size_t size) {
  ++allocations_on_this_thread;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

namespace rc = vorlix::regex_constants;
using vorlix::match_results;
using vorlix::regex_error;
using vorlix::regex_object;
using vorlix::re_detail_500::matcher;

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The code of the regex_error the search throws, or -1 when it does not throw.
int search_error(const regex_object& expression, const std::string& text) {
  match_results results;
  try {
    vorlix::search(text.data(), text.data() + text.size(), results, expression);
  } catch (const regex_error& error) {
    EXPECT_EQ(error.position(), 0);
    EXPECT_EQ(dynamic_cast<const vorlix::exception&>(error).thrown_in_file(), nullptr);
    if (error.code() == rc::too_complex) {
      EXPECT_STREQ(error.what(), vorlix::re_detail_500::error_text(rc::too_complex));
    } else if (error.code() == rc::out_of_stack) {
      EXPECT_STREQ(error.what(), "Ran out of stack space trying to match the regular expression.");
    }
    return error.code();
  }
  return -1;
}

TEST(EffortBound, FollowsTextAndPatternLengths) {
  struct row {
    std::ptrdiff_t text;
    std::size_t pattern;
    std::uint64_t bound;
  };
  const row rows[] = {
      {1000, 20, 1000 * 1000 + 100000},         // the quadratic text term wins
      {100000, 20, 100000000},                  // ... up to its cap
      {100000, 50, 50ull * 50 * 100000 + 100000},  // the pattern term wins
      {100000, 100, matcher::effort_cap},          // ... up to the cap of every bound
      {0, 0, 100001},                           // lengths 0 and 1 count as 1
      {1, 1, 100001},
      {10000000000, 20, 100000000},             // N*N would overflow: the cap
      {2, 4000000000, 100000000},               // S*S*N would overflow: the cap
  };
  for (const row& r : rows)
    EXPECT_EQ(matcher::effort_bound_for(r.text, r.pattern), r.bound)
        << "text " << r.text << " pattern " << r.pattern;
}

TEST(EffortBound, TextThatCompilesToNothingDoesNotCount) {
  // Comments, free space and options already in force add no state.
  const struct {
    std::string pattern;
    vorlix::syntax_flags flags;
  } rows[] = {
      {"(?#" + repeated("pad", 1000) + ")(a|a)*b", 0},
      {"(a|a)*(?i)(?i)(?i)b", rc::ignore_case},
      {"(?x) ( a | a ) * #" + repeated("c", 500) + "\n b", 0},
      {"(?x)(a|a)*" + repeated(" ", 1000) + "b", 0},
      {"(a|a)*b", 0},
  };
  for (const auto& row : rows) {
    const regex_object expression(row.pattern, row.flags);
    EXPECT_EQ(expression.implementation()->effort_length, 7u) << row.pattern;
  }
  // So a padded pattern over 2048 characters stops at the bound of a plain one.
  const regex_object padded(rows[0].pattern);
  const std::string text = repeated("a", 2048);
  match_results results;
  matcher search(text.data(), text.data() + text.size(), results, *padded.implementation(), 0,
                 text.data());
  EXPECT_EQ(search.effort_bound(), matcher::effort_bound_for(2048, 7));
  EXPECT_EQ(search_error(padded, text), rc::too_complex);
}

TEST(EffortBound, NestedUnboundedRepeatsEndWithTooComplex) {
  const regex_object expression("(?:(?:a+)+)+b");
  EXPECT_EQ(search_error(expression, repeated("a", 1000)), rc::too_complex);
  // The same pattern over a text that matches is fine.
  EXPECT_EQ(search_error(expression, repeated("a", 1000) + "b"), -1);
  // Regression: failures that are negative assertions whose body matched
  // escaped the bound (found by the cross-engine fuzz target).
  EXPECT_EQ(search_error(regex_object("(?:a|a)*(?!)"), repeated("a", 40)), rc::too_complex);
  EXPECT_EQ(search_error(regex_object("(?:[b-c]{0,2}?A*||\\S\\s*?)* ?(?!\\S?" "?)", rc::ignore_case),
                         "bcaaAaaaaaaaaaaaaaaa"),
            rc::too_complex);
}

TEST(EffortBound, ATextStartPatternMakesOneAttempt) {
  const std::string text = "ax";
  const regex_object anchored("\\A(x)");
  const regex_object floating("(x)");
  match_results results;
  matcher one(text.data(), text.data() + 2, results, *anchored.implementation(), 0, text.data());
  EXPECT_FALSE(one.find());
  EXPECT_LE(one.steps_taken(), 4u);  // the states of one attempt at the search start
  matcher any(text.data(), text.data() + 2, results, *floating.implementation(), 0, text.data());
  EXPECT_TRUE(any.find());
}

TEST(EffortBound, LeadingRepeatDoesNotRescanItsRun) {
  const std::string text = repeated("a", 10000) + "c";
  const regex_object expression("a*b");
  match_results results;
  matcher search(text.data(), text.data() + text.size(), results, *expression.implementation(),
                 0, text.data());
  EXPECT_FALSE(search.find());
  EXPECT_LT(search.steps_taken(), 4u * text.size());
}

// The characters a literal compares count as steps, as a repeat's and a
// back-reference's do, so long literals tried at many places end at the bound.
TEST(EffortBound, LongLiteralsCountTheCharactersTheyCompare) {
  const std::string a_million = repeated("a", 1000000);
  const std::string a_30000 = repeated("a", 30000);
  const struct {
    const char* label;
    std::string pattern;
    vorlix::syntax_flags flags;
  } rows[] = {
      {"100,000 a then b", repeated("a", 100000) + "b", 0},
      {"two repeated alternatives", "(?:a{30000}b|a{30000}c)", 0},
      {"look-behind", "(?<=" + a_30000 + ")b", 0},
      {"quoted literal", "\\Q" + a_30000 + "\\Eb", 0},
      {"quoted literal, any case", "\\Q" + repeated("A", 30000) + "\\Eb", rc::ignore_case},
  };
  for (const auto& row : rows)
    EXPECT_EQ(search_error(regex_object(row.pattern, row.flags), a_million), rc::too_complex) << row.label;
  // A long literal that fails at its first character costs nothing more.
  const std::string wanted = "x" + a_30000;
  EXPECT_EQ(search_error(regex_object(wanted), a_million + wanted), -1);
  // A match costs its length.
  const regex_object literal("\\Q" + a_30000 + "\\E");
  match_results results;
  matcher search(a_30000.data(), a_30000.data() + a_30000.size(), results, *literal.implementation(), 0,
                 a_30000.data());
  EXPECT_TRUE(search.find());
  EXPECT_GE(search.steps_taken(), 30000u);
  EXPECT_LT(search.steps_taken(), 30010u);
}

// k possessive repeats nested in each other, each an atomic group run by a
// nested machine at match time.
std::string nested_possessive(int k) {
  return repeated("(?:", k - 1) + "a++" + repeated(")++", k - 1);
}

TEST(NestingLimit, EightyNestedAtomicGroupsAreTooComplex) {
  EXPECT_EQ(search_error(regex_object(nested_possessive(79)), "aaa"), -1);
  EXPECT_EQ(search_error(regex_object(nested_possessive(80)), "aaa"), rc::too_complex);
}

TEST(StackBlocks, MoreThan1024ExtraBlocksRunOutOfStack) {
  // Every iteration leaves an alternative, a group and a counter record behind.
  const regex_object expression("(?:(a)|b)*c");
  const std::string text = repeated("a", 100000);
  EXPECT_EQ(search_error(expression, text), rc::out_of_stack);
  // Every block went back to the cache before the error left the search.
  EXPECT_EQ(vorlix::re_detail_500::cached_block_count(), vorlix::re_detail_500::block_cache_slots);
  // A text that needs fewer blocks matches.
  match_results results;
  const std::string shorter = repeated("a", 20000) + "c";
  EXPECT_TRUE(vorlix::search(shorter.data(), shorter.data() + shorter.size(), results, expression));
  EXPECT_EQ(results[0].length(), 20001);
}

TEST(BlockCache, BlocksAreReusedAndSurplusFreed) {
  using namespace vorlix::re_detail_500;
  std::vector<void*> taken;
  for (std::size_t i = 0; i < block_cache_slots + 4; ++i) taken.push_back(take_block());
  EXPECT_EQ(cached_block_count(), 0u);
  for (void* block : taken) return_block(block);
  EXPECT_EQ(cached_block_count(), block_cache_slots);
  void* again = take_block();
  EXPECT_EQ(again, taken.front());
  return_block(again);
}

TEST(HeapUse, ASearchInTheFirstBlockAllocatesNothingOnceWarm) {
  const regex_object identifier("\\A([[:alpha:]_](?:\\w*))");
  const regex_object skip("\\A(?:(?:\\s+)|(?://.*?$)|(?:/\\*.*?\\*/)|(?:^#.*?$)|(?:[\\\\][\\n]))*");
  const regex_object floating("(a|b)+c");
  const std::string text = "  /* comment */ node_12 [label=\"x\"] abababc";
  match_results results;
  const char* end = text.data() + text.size();
  std::size_t before = 0;
  for (int i = 0; i < 100; ++i) {
    if (i == 1) before = allocations_on_this_thread;  // the first round warms up
    ASSERT_TRUE(vorlix::search(text.data(), end, results, skip));
    ASSERT_TRUE(vorlix::search(results[0].second, end, results, identifier));
    ASSERT_FALSE(vorlix::search(text.data(), end, results, identifier));
    ASSERT_TRUE(vorlix::search(text.data(), end, results, floating));
  }
  EXPECT_EQ(allocations_on_this_thread - before, 0u);
}

TEST(Concurrency, EightThreadsSearchOneExpression) {
  // Long enough runs to need extra blocks, so the cache is contended too.
  const regex_object expression("(?:(a)|b)*c|(x+)");
  const std::string text = repeated("ab", 3000) + "c";
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      match_results results;
      for (int i = 0; i < 50; ++i) {
        const bool found =
            vorlix::search(text.data(), text.data() + text.size(), results, expression);
        if (!found || results[0].length() != static_cast<std::ptrdiff_t>(text.size()) ||
            results.str(1) != "a" || results[2].matched)
          ++failures;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
