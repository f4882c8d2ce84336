// Compiling into a regex_object: a fresh implementation is built and swapped in
// only when the compile did not throw, so a failed compile leaves the object
// as it was. A re-compile keeps the traits (locale data) of the earlier one.
#include "regex/parser.hpp"

#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/regex.hpp>

#include <memory>

namespace vorlix {

regex_error::regex_error(regex_constants::regex_error_code code)
    : std::runtime_error(re_detail_500::error_text(code)), code_(code), position_(0) {}

regex_error::regex_error(const std::string& message, regex_constants::regex_error_code code,
                         std::int64_t position)
    : std::runtime_error(message), code_(code), position_(position) {}

regex_error::~regex_error() = default;

template class wrapexcept<regex_error>;

regex_object::regex_object() = default;
regex_object::regex_object(const regex_object&) = default;
regex_object::regex_object(regex_object&&) noexcept = default;
regex_object& regex_object::operator=(const regex_object&) = default;
regex_object& regex_object::operator=(regex_object&&) noexcept = default;
regex_object::~regex_object() = default;

regex_object::regex_object(const std::string& pattern, syntax_flags flags) {
  assign(pattern.data(), pattern.data() + pattern.size(), flags);
}

regex_object::regex_object(const char* first, const char* last, syntax_flags flags) {
  assign(first, last, flags);
}

regex_object& regex_object::assign(const char* first, const char* last, syntax_flags flags) {
  auto compiled = std::make_shared<re_detail_500::basic_regex_implementation>();
  compiled->traits = implementation_ ? implementation_->traits
                                     : std::make_shared<regex_traits_wrapper>();
  re_detail_500::basic_regex_parser parser(*compiled);
  parser.parse(first, last, flags);
  // With no_exceptions a failed compile is kept so that status() reports it.
  implementation_.swap(compiled);
  return *this;
}

int regex_object::status() const { return implementation_ ? implementation_->status : 0; }

unsigned regex_object::mark_count() const {
  return implementation_ ? implementation_->mark_count : 0;
}

syntax_flags regex_object::flags() const { return implementation_ ? implementation_->flags : 0; }

}  // namespace vorlix
