// Where lookaround, conditionals, recursion, the verbs, leftmost-longest
// matching, partial matches and continued searches plug into the machine.
// Until that layer exists the states it owns fail, its records are never
// pushed, and a match is taken as soon as it is found.
#include "regex/matcher.hpp"

namespace vorlix::re_detail_500 {

bool matcher::execute_extension() { return false; }

bool matcher::unwind_extension(backtrack_record* record, bool /*matched*/) {
  pop(record);
  return false;
}

bool matcher::match_found_extension() {
  spans_[0].second = position_;
  spans_[0].matched = true;
  found_match_ = true;
  state_ = nullptr;
  return true;
}

bool matcher::start_continued_search() {
  flags_ &= ~regex_constants::continued_search;
  start_search();
  return true;
}

void matcher::take_partial_match() {}

}  // namespace vorlix::re_detail_500
