// This engine against PCRE2's interpreter on generated patterns and subjects
// (cross_engine.hpp): a fixed seed, so every run tries the same cases; the
// fuzz target fuzz_regex_cross_engine explores further.
#include <gtest/gtest.h>

#if VORLIX_TEST_PCRE2
#include "cross_engine.hpp"
#endif

#include <string>

namespace {

#if VORLIX_TEST_PCRE2
TEST(CrossEngine, GeneratedCasesAgreeWithPcre2) {
  constexpr int cases = 30000;
  constexpr std::size_t shown = 20;
  regex_cross::seeded_choices choices(20261225);
  regex_cross::case_generator<regex_cross::seeded_choices> generate(choices, 8);
  std::string disagreements;
  std::size_t count = 0;
  int compared = 0;
  for (int i = 0; i < cases; ++i) {
    const regex_cross::generated_case c = generate.next();
    const std::string difference = regex_cross::disagreement(c);
    if (regex_cross::ours(c) != regex_cross::skipped) ++compared;
    if (difference.empty()) continue;
    if (++count <= shown) disagreements += difference;
  }
  EXPECT_EQ(count, 0u) << disagreements;
  // Nearly every case is compared: the bounds are rarely reached.
  EXPECT_GT(compared, cases * 99 / 100);
}
#else
TEST(CrossEngine, GeneratedCasesAgreeWithPcre2) {
  GTEST_SKIP() << "libpcre2-8 not found (apt-get install libpcre2-dev): no cross-engine test";
}
#endif

}  // namespace
