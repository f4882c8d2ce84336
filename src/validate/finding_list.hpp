// The findings of one file as they are met, in any order: each code keeps only
// its first few by position (a bounded heap), so a file with millions of the
// same slip costs no more memory than one with a hundred. take() sorts them
// and adds one "... and N more" per code that had more.
#ifndef VORLIX_SRC_VALIDATE_FINDING_LIST_HPP
#define VORLIX_SRC_VALIDATE_FINDING_LIST_HPP

#include <vorlix/graph/validate.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::validate_detail {

struct text_position {
  std::uint64_t line = 0;
  std::uint64_t column = 0;
};

class finding_list {
public:
  explicit finding_list(std::size_t most_per_code) : most_per_code(most_per_code) {}

  void add(finding_severity severity, text_position at, std::string_view code, std::string message);
  // Whether a finding of `code` at `at` would be kept; lets a caller skip
  // building a message that would be dropped.
  bool wanted(std::string_view code, text_position at) const;
  std::vector<finding> take();

private:
  struct entry {
    finding found;
    std::uint64_t sequence;  // ties at one position keep the order met
  };
  struct per_code {
    std::vector<entry> kept;  // a max-heap by position, at most most_per_code + 1
    std::uint64_t count = 0;
  };
  static bool before(const entry& a, const entry& b);

  std::size_t most_per_code;
  std::uint64_t sequence = 0;
  std::map<std::string, per_code, std::less<>> codes;
};

// Quotes a name or value from the file for a message, cut when long and with
// control bytes escaped, so that a message stays one readable line.
std::string quoted(std::string_view text);

}  // namespace vorlix::validate_detail

#endif
