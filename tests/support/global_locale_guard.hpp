// Sets the global locale for a scope and puts the one before back however the
// scope ends (a failed assertion returning early, an exception), so that no
// test leaves its locale to the tests after it.
#ifndef VORLIX_TESTS_SUPPORT_GLOBAL_LOCALE_GUARD_HPP
#define VORLIX_TESTS_SUPPORT_GLOBAL_LOCALE_GUARD_HPP

#include <locale>

namespace vorlix_test {

class global_locale_guard {
public:
  explicit global_locale_guard(const std::locale& replacement)
      : previous_(std::locale::global(replacement)) {}
  global_locale_guard(const global_locale_guard&) = delete;
  global_locale_guard& operator=(const global_locale_guard&) = delete;
  ~global_locale_guard() { std::locale::global(previous_); }

private:
  std::locale previous_;
};

}  // namespace vorlix_test

#endif
