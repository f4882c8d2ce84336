// The process-wide traits cache: one entry per distinct facet set, more than
// five only while they are held, and safe under concurrent compiles. The
// global locale is changed only between rounds, while no compile runs.
#include "regex/program.hpp"
#include "regex/traits.hpp"

#include <vorlix/regex.hpp>

#include <gtest/gtest.h>

#include <array>
#include <locale>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace re = vorlix::re_detail_500;

constexpr char extra_spaces[] = "!#%&@~=";
constexpr std::size_t locale_count = sizeof(extra_spaces) - 1;

// The classic classification with one more character counted as space.
class marked_ctype : public std::ctype<char> {
public:
  explicit marked_ctype(std::size_t which) : std::ctype<char>(table_for(which), false) {}

private:
  static const mask* table_for(std::size_t which) {
    static std::array<std::array<mask, table_size>, locale_count> tables = [] {
      std::array<std::array<mask, table_size>, locale_count> all{};
      for (std::size_t k = 0; k < locale_count; ++k) {
        std::copy(classic_table(), classic_table() + table_size, all[k].begin());
        all[k][static_cast<unsigned char>(extra_spaces[k])] |= space;
      }
      return all;
    }();
    return tables[which].data();
  }
};

std::vector<std::locale> marked_locales() {
  std::vector<std::locale> locales;
  for (std::size_t k = 0; k < locale_count; ++k)
    locales.emplace_back(std::locale::classic(), new marked_ctype(k));
  return locales;
}

// Which of the extra characters the compiled \s accepts.
std::string extra_spaces_accepted(const vorlix::regex_object& space) {
  const re::program_state* set = space.implementation()->first_state()->next.state;
  const auto* map = static_cast<const re::byte_set_state*>(set)->map;
  std::string accepted;
  for (char c : std::string(extra_spaces))
    if (map[static_cast<unsigned char>(c)]) accepted.push_back(c);
  return accepted;
}

struct global_locale_guard {
  ~global_locale_guard() { std::locale::global(std::locale::classic()); }
};

TEST(TraitsCache, HoldsMoreThanFiveOnlyWhileHeld) {
  global_locale_guard restore;
  // Held here so that the count does not depend on what other tests keep.
  const vorlix::cpp_regex_traits classic(std::locale::classic());
  const std::vector<std::locale> locales = marked_locales();
  std::vector<vorlix::regex_object> held;
  for (std::size_t k = 0; k < 6; ++k) {
    std::locale::global(locales[k]);
    held.emplace_back(std::string("\\s"));
    EXPECT_EQ(extra_spaces_accepted(held.back()), std::string(1, extra_spaces[k]));
  }
  EXPECT_EQ(re::traits_cache_size(), 7u);
  // The same facets again find the same entry.
  std::locale::global(locales[2]);
  const vorlix::regex_object again(std::string("a"));
  EXPECT_EQ(again.implementation()->traits->shared_data(),
            held[2].implementation()->traits->shared_data());
  EXPECT_EQ(re::traits_cache_size(), 7u);

  held.clear();
  std::locale::global(locales[6]);
  const vorlix::regex_object seventh(std::string("a"));
  EXPECT_EQ(re::traits_cache_size(), 5u);
}

TEST(TraitsCache, ConcurrentCompilesAcrossLocaleRounds) {
  global_locale_guard restore;
  const std::vector<std::locale> locales = marked_locales();
  constexpr int threads = 8;
  constexpr int compiles_per_thread = 40;
  const char* const patterns[] = {"\\A([[:alpha:]_](?:\\w*))", "\\A([][{};=,:+()@]|[-][>-])",
                                  "(?:/\\*.*?\\*/)", "a{2,3}[^x]+"};
  for (int round = 0; round < 14; ++round) {
    const std::size_t which = static_cast<std::size_t>(round) % locale_count;
    std::locale::global(locales[which]);  // no compile runs now
    std::vector<std::string> accepted(threads);
    std::vector<int> failures(threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back([&, t] {
        for (int i = 0; i < compiles_per_thread; ++i) {
          const vorlix::regex_object other{std::string(patterns[i % 4])};
          if (other.status() != 0) ++failures[t];
          const vorlix::regex_object space(std::string("\\s"));
          accepted[t] = extra_spaces_accepted(space);
        }
      });
    }
    for (std::thread& worker : workers) worker.join();
    for (int t = 0; t < threads; ++t) {
      EXPECT_EQ(failures[t], 0);
      EXPECT_EQ(accepted[t], std::string(1, extra_spaces[which])) << "round " << round;
    }
  }
  EXPECT_LE(re::traits_cache_size(), 5u);
}

}  // namespace
