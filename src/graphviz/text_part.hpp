// Where in a DOT text something is: a 1-based line and column, and a part of
// the text that is read alone (one graph of several) with the position of its
// first byte, so that what is read there is reported at the whole text's
// lines and columns without counting them from its start.
#ifndef VORLIX_SRC_GRAPHVIZ_TEXT_PART_HPP
#define VORLIX_SRC_GRAPHVIZ_TEXT_PART_HPP

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorlix::read_graphviz_detail {

// 1-based line and column, in bytes; lines end at line feeds.
struct text_position {
  std::uint32_t line;
  std::uint32_t column;
};

struct text_part {
  std::size_t first;  // byte offsets into the whole text
  std::size_t last;   // one past the end
  text_position start;  // of `first`
};

inline text_part whole_text(const std::string& text) { return {0, text.size(), {1, 1}}; }

// The position of `offset`, counting from `from` (at `at_from`), which is not after it.
text_position position_after(const std::string& text, std::size_t from, text_position at_from,
                             std::size_t offset);

}  // namespace vorlix::read_graphviz_detail

#endif
