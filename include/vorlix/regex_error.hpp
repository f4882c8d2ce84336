// The error of the regular-expression engine and its codes, apart from the
// engine itself, so that a reader built on the engine can make the error
// catchable without declaring the engine to its users.
#ifndef VORLIX_REGEX_ERROR_HPP
#define VORLIX_REGEX_ERROR_HPP

#include <vorlix/config.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vorlix {

namespace regex_constants {

enum regex_error_code : std::int32_t {
  ok = 0,
  no_match = 1,
  bad_pattern = 2,
  bad_collating_element = 3,
  bad_class_or_range = 4,
  bad_escape = 5,
  bad_backreference = 6,
  unmatched_bracket = 7,
  unmatched_paren = 8,
  unmatched_brace = 9,
  bad_brace_content = 10,
  bad_range = 11,
  out_of_memory = 12,
  bad_repeat = 13,
  premature_end = 14,
  too_large = 15,
  unmatched_close_paren = 16,
  empty_expression = 17,
  too_complex = 18,
  out_of_stack = 19,
  bad_extension = 20,
  unknown_error = 21,
};

}  // namespace regex_constants

// The error of the engine: a code, the offset in the pattern, and a message
// that quotes the pattern around that offset.
class VORLIX_API regex_error : public std::runtime_error {
public:
  explicit regex_error(regex_constants::regex_error_code code);
  regex_error(const std::string& message, regex_constants::regex_error_code code,
              std::int64_t position);
  ~regex_error() override;
  regex_constants::regex_error_code code() const noexcept { return code_; }
  std::int64_t position() const noexcept { return position_; }

private:
  regex_constants::regex_error_code code_;
  std::int64_t position_;
};

}  // namespace vorlix

#endif
