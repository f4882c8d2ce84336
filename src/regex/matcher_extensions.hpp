// What the lookaround, recursion, verb and POSIX layer keeps for one search
// beside the machine: the recursion stack with the results saved at each
// call, the frames that returned (so backtracking can re-enter them), the
// group records held back while an assertion body runs, and the best POSIX
// candidate. Made on first use; the DOT patterns never need it.
#ifndef VORLIX_SRC_REGEX_MATCHER_EXTENSIONS_HPP
#define VORLIX_SRC_REGEX_MATCHER_EXTENSIONS_HPP

#include "regex/matcher.hpp"

#include <memory>
#include <vector>

namespace vorlix::re_detail_500 {

// Kind 14: a recursion that returned; `entry` is its place among the returned frames.
struct recursion_return_record : backtrack_record {
  std::size_t entry;
};

struct matcher::extension_state {
  struct frame {
    std::int32_t group;                 // the group called
    const program_state* return_state;  // the state after the recurse_into_group
    const char* position;               // where the call was made
  };
  // The recursion stack, innermost last. Frame i's results at the call are
  // saved at [i * G, (i + 1) * G) of saved_spans and saved_opens (G spans
  // per result object).
  std::vector<frame> frames;
  std::vector<capture_span> saved_spans;
  std::vector<const char*> saved_opens;
  // Frames that returned, latest last, each with 2 * G spans: the results at
  // the call, then the results inside the recursion as it returned.
  std::vector<frame> returned;
  std::vector<capture_span> returned_spans;
  std::vector<const char*> returned_opens;
  // One collector per assertion whose body is running (the first
  // assertion_depth entries, reused): the group records its body drops when
  // it matches; and the collector that was current before each.
  std::vector<std::unique_ptr<kept_groups>> assertion_kept;
  std::size_t assertion_depth = 0;
  std::size_t condition_depth = 0;  // assertions of conditionals running in nested machines
  std::vector<kept_groups*> outer_kept;
  // POSIX rules: the best candidate of this attempt.
  std::vector<capture_span> best;
  bool has_best = false;
};

}  // namespace vorlix::re_detail_500

#endif
