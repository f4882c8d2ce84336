// Large inputs made by repeating one piece of text, built with one allocation.
#ifndef VORLIX_TESTS_SUPPORT_REPEATED_TEXT_HPP
#define VORLIX_TESTS_SUPPORT_REPEATED_TEXT_HPP

#include <cstddef>
#include <string>

namespace vorlix_test {

inline std::string repeated(const std::string& piece, std::size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

}  // namespace vorlix_test

#endif
