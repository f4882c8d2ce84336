// The caller's view of a search: spans of the whole match, the groups, the
// prefix and the suffix. A result object that holds no match (never searched,
// or its last search failed) refuses to be read; an index outside the groups
// reads as the null span.
#include <vorlix/regex.hpp>

#include <stdexcept>

namespace vorlix {

std::string capture_span::str() const {
  return matched ? std::string(first, second) : std::string();
}

std::ptrdiff_t capture_span::length() const { return matched ? second - first : 0; }

match_results::match_results() = default;
match_results::match_results(const match_results&) = default;
match_results& match_results::operator=(const match_results&) = default;
match_results::~match_results() = default;

std::size_t match_results::size() const { return singular_ ? 0 : spans_.size() - 2; }

const capture_span& match_results::operator[](int index) const {
  if (singular_)
    throw_without_location(
        std::logic_error("Attempt to access an uninitialized vorlix::match_results<> class."));
  const std::size_t slot = static_cast<std::size_t>(index) + 2;
  return index >= -2 && slot < spans_.size() ? spans_[slot] : null_span_;
}

const capture_span& match_results::prefix() const { return (*this)[-1]; }
const capture_span& match_results::suffix() const { return (*this)[-2]; }

std::string match_results::str(int index) const { return (*this)[index].str(); }

std::ptrdiff_t match_results::position(int index) const {
  const capture_span& span = (*this)[index];
  return span.matched || index == 0 ? span.first - base_ : -1;
}

}  // namespace vorlix
