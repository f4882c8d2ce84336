// The cross-engine comparison (tests/regex/cross_engine.hpp) with the
// generator's choices read from the input: every pattern and subject it
// builds must give the same first match and group spans here and in PCRE2's
// interpreter, or the target stops with both outcomes.
#include "regex/cross_engine.hpp"

#include "target_checks.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  regex_cross::byte_choices choices(data, size);
  regex_cross::case_generator<regex_cross::byte_choices> generate(choices, 24);
  const regex_cross::generated_case made = generate.next();
  const std::string difference = regex_cross::disagreement(made);
  if (!difference.empty()) std::fputs(difference.c_str(), stderr);
  vorlix_fuzz::check(difference.empty(), "the engines disagree");
  return 0;
}
