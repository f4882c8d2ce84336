// search: one matcher per call runs the restart strategy, and each attempt runs
// the machine over the program. The backtrack stack grows down inside blocks
// from the block cache; every block but the first is announced by an
// extra-block record at its top, so the stack can always be walked back to the
// first block and every block returned, whether the search ends or throws.
#include "regex/matcher.hpp"

#include "regex/block_cache.hpp"
#include "regex/matcher_extensions.hpp"

#include <vorlix/exception/wrapexcept.hpp>

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace vorlix {

// Explicit instantiation emits the wrapper's members here for the two standard exceptions that
// search throws at the end of the file.
template class wrapexcept<std::invalid_argument>;
template class wrapexcept<std::logic_error>;

namespace re_detail_500 {
namespace {

namespace rc = regex_constants;
using access = match_results_access;

// Plain char may be signed: the byte 0xE9 would then read as -23 and index in front of a 256-entry
// map. The cast turns it into 233.
inline unsigned char code(char c) { return static_cast<unsigned char>(c); }

// These are single bytes only. That "\r\n" counts as one line break is settled by the line_start
// and line_end cases in step, which look at the neighbouring character.
inline bool is_line_separator(char c) { return c == '\n' || c == '\f' || c == '\r'; }

// At the end of the range there is no character to look up, so can_be_null stands in for the map
// entry. Callers test the same two branch bits either way, and position may be equal to end but
// not beyond it.
inline unsigned branch_bits(const alternative_state* state, const char* position,
                            const char* end) {
  return position == end ? state->can_be_null : state->start_map[code(*position)];
}

}  // namespace

// The records of the lookaround, recursion and verb layer (kinds 3, 14 to 17, 19)
// keep their sizes here with the others.
const std::uint8_t record_size[record_kind_count] = {
    stack_bytes<backtrack_record>(),      // end
    stack_bytes<group_record>(),          // group
    stack_bytes<backtrack_record>(),      // nesting stopper
    stack_bytes<assertion_record>(),      // assertion
    stack_bytes<resume_record>(),         // alternative
    stack_bytes<counter_record>(),        // repeat counter
    stack_bytes<extra_block_record>(),    // extra block
    stack_bytes<single_repeat_record>(),  // greedy single repeat
    stack_bytes<single_repeat_record>(),  // lazy any-char repeat, slow path
    stack_bytes<single_repeat_record>(),  // lazy any-char repeat, fast path
    stack_bytes<single_repeat_record>(),  // lazy char repeat
    stack_bytes<single_repeat_record>(),  // lazy byte-set repeat
    stack_bytes<single_repeat_record>(),  // lazy wide-set repeat
    stack_bytes<resume_record>(),         // lazy general repeat
    stack_bytes<recursion_return_record>(),  // recursion return
    stack_bytes<backtrack_record>(),      // recursion exit
    stack_bytes<backtrack_record>(),      // commit
    stack_bytes<backtrack_record>(),      // then
    stack_bytes<case_record>(),           // case
    stack_bytes<backtrack_record>(),      // then scope
};

// With s the pattern length and n the text length, the bound is the larger of s*s*n + 100000 and
// n*n + 100000, the second held to 100000000, and the result is limited by effort_cap. For s = 10
// and n = 1000 the terms are 200000 and 1100000, so the second decides.
std::uint64_t matcher::effort_bound_for(std::ptrdiff_t text_length, std::size_t pattern_length) {
  constexpr std::uint64_t max = std::numeric_limits<std::int64_t>::max();
  constexpr std::uint64_t floor = 100000;
  constexpr std::uint64_t cap = 100000000;
  // Lengths of zero or one, and a negative difference, count as 1, so that neither product can
  // become zero.
  const std::uint64_t n = text_length <= 1 ? 1 : static_cast<std::uint64_t>(text_length);
  const std::uint64_t s = pattern_length <= 1 ? 1 : pattern_length;
  // A product "exceeds MAX" when it overflows 64 unsigned bits or passes 2^63 - 1.
  const auto multiply = [](std::uint64_t a, std::uint64_t b, std::uint64_t& product) {
    return !__builtin_mul_overflow(a, b, &product) && product <= max;
  };
  std::uint64_t ss = 0;
  std::uint64_t ssn = 0;
  // ss must fit before it is multiplied by n, hence the order of the tests. Comparing with max -
  // floor before the addition keeps ssn + floor from passing max.
  if (!multiply(s, s, ss) || !multiply(ss, n, ssn) || ssn > max - floor) return cap;
  const std::uint64_t bound = ssn + floor;
  std::uint64_t nn = 0;
  if (!multiply(n, n, nn) || nn > max - floor) return cap;
  const std::uint64_t quadratic = nn + floor < cap ? nn + floor : cap;
  const std::uint64_t larger = bound > quadratic ? bound : quadratic;
  return larger < effort_cap ? larger : effort_cap;
}

// Everything that marks a place starts at first. Only text_origin may differ, when the text begins
// before the range; the anchors and word tests compare against it, while positions in the results
// count from the range start. The results are held by reference and must outlive the matcher.
matcher::matcher(const char* first, const char* last, match_results& results,
                 const basic_regex_implementation& expression, match_flags flags,
                 const char* text_origin)
    : range_start_(first),
      range_end_(last),
      text_origin_(text_origin),
      search_base_(first),
      position_(first),
      attempt_origin_(first),
      next_start_from_(first),
      flags_(flags),
      traits_(*expression.traits),
      expression_(expression),
      results_(results),
      word_mask_(expression.word_mask) {
  // The expression's own rules apply only if the caller named none. This has to come before
  // posix_rules_ is derived from the flags on the next line.
  if ((flags_ & (rc::perl_rules | rc::posix_rules)) == 0) flags_ |= expression.default_rules;
  posix_rules_ = (flags_ & rc::perl_rules) == 0;
  // The mask is combined with the newline_mode of an any-char state. A mode of 1 accepts line
  // separators under mask 3 (1 & 3 = 1) but not under mask 2 (1 & 2 = 0); a mode of 2 accepts them
  // under both.
  newline_mask_ = (flags_ & rc::dot_no_line_separator) ? 2 : 3;
  // Both repeat functions read this flag from flags_ and treat greedy repeats as lazy when it is
  // set, so clearing it here is enough to give greedy repeats their full length.
  if (expression.forbid_quick_accept) flags_ &= ~rc::any_match_will_do;
  // Without capture only the whole match, group 0, is counted. Back-references compare their index
  // with this count, so references to other groups fail then.
  group_count_ = (flags_ & rc::no_group_capture) ? 1 : expression.mark_count;
  reads_groups_ = expression.reads_groups;
}

// find may leave by exception with extra blocks still in use; the destructor is what returns them
// in that case as well.
matcher::~matcher() { release_stack(); }

// Back to the first block, every extra block returned to the cache.
void matcher::return_extra_blocks() noexcept {
  // Only the current block's base is needed: the link record lies at a fixed distance from the end
  // of each extra block, so the blocks can be walked back without looking at the records between.
  while (block_base_ != first_stack_base_) {
    const auto* link = reinterpret_cast<const extra_block_record*>(
        block_base_ + block_size - stack_bytes<extra_block_record>());
    // Read before return_block: once returned, the block may be freed or be taken and overwritten
    // by another thread.
    unsigned char* previous = link->previous_base;
    return_block(block_base_);
    block_base_ = previous;
    ++spare_blocks_;
  }
}

void matcher::release_stack() noexcept {
  // A null first block means that none was taken or that it was already released, so calling this
  // twice is harmless. The pointers are nulled below to keep that true.
  if (first_block_ == nullptr) return;
  return_extra_blocks();
  return_block(first_block_);
  first_block_ = first_stack_base_ = block_base_ = stack_top_ = nullptr;
}

// Ends a successful search without visiting the records. Group spans are deliberately not
// restored, since they now describe the match; unwinding with false would undo them.
void matcher::discard_records() noexcept {
  return_extra_blocks();
  // prepare_stack pushes the end record first, directly below the end of the first block, so its
  // address follows from the block alone.
  stack_top_ = first_block_ + block_size - stack_bytes<backtrack_record>();  // the end record
  // The counters live inside the dropped records, so the list head would otherwise point into
  // discarded stack space.
  counters_ = nullptr;
  // run_machine returns this member after its loop, so it has to say "matched" although no
  // unwinding has set it.
  recursive_result_ = true;
  state_ = nullptr;
}

// Most searches never take as many steps as the smallest bound, so the
// bound itself is worked out only when that many have been taken.
void matcher::check_effort() {
  // The result replaces the value that run_machine compares with, so after the first call the
  // comparison is made against the worked-out bound.
  effort_bound_ = effort_bound();
  if (steps_taken_ > effort_bound_) raise_too_complex();
}

// Used for two limits: too many steps, and machines nested too deeply in run_machine.
void matcher::raise_too_complex() {
  throw_without_location(regex_error(rc::too_complex));
}

// Continues the stack in a further block. The number of extra blocks is limited by spare_blocks_,
// which goes up again whenever unwind or return_extra_blocks gives one back. The limit is tested
// before anything changes.
void matcher::grow_stack() {
  if (spare_blocks_ == 0) throw_without_location(regex_error(rc::out_of_stack));
  --spare_blocks_;
  auto* block = static_cast<unsigned char*>(take_block());
  // The link must sit at the very end of the block, because return_extra_blocks finds it by that
  // offset and the records that follow are pushed below it.
  auto* link = new (block + block_size - stack_bytes<extra_block_record>()) extra_block_record;
  link->kind = record_kind::extra_block;
  // Both the old base and the old top are saved: the old block is usually not filled to its last
  // byte, so its top could not be worked out from the base.
  link->previous_base = block_base_;
  link->previous_top = stack_top_;
  block_base_ = block;
  stack_top_ = reinterpret_cast<unsigned char*>(link);
}

// Each counter is part of a record on the backtrack stack and also a link in the list headed by
// counters_. Popping the record therefore has to take the counter off the list, which unwind does
// through head and previous.
void matcher::push_counter(const repeat_state* repeat) {
  auto* record = push<counter_record>(record_kind::repeat_counter);
  repeat_counter& counter = record->counter;
  counter.id = repeat->id;
  counter.count = 0;
  counter.start = position_;
  counter.previous = counters_;
  counter.head = &counters_;
  // A repeat nested in the one that owns the latest counter begins afresh;
  // otherwise an earlier counter of the same repeat carries on, but never one
  // from beyond the marker of the current recursion (negative ids).
  const repeat_counter* earlier = counters_;
  // If the latest counter has id 2 and this repeat has id 5, the count starts at 0. If the latest
  // has id 5 and this repeat has id 2, the list is walked back to a counter with id 2 and its
  // count is taken over.
  if (earlier != nullptr && !(earlier->id >= 0 && earlier->id < counter.id)) {
    for (; earlier != nullptr; earlier = earlier->previous) {
      // The count is copied, not shared. Backtracking pops the newer record and uncovers the older
      // one with the count it had at that point.
      if (earlier->id == counter.id) {
        counter.count = earlier->count;
        counter.start = earlier->start;
        break;
      }
      // A negative id is passed to skip_recursion, which says where the walk goes on. If it
      // returns null the walk ends and the count stays at 0.
      if (earlier->id < 0 && (earlier = skip_recursion(earlier)) == nullptr) break;
    }
  }
  // Done last, because the walk above must start from the list as it was before this counter
  // joined it.
  counters_ = &counter;
}

// ---- the search --------------------------------------------------------------

bool matcher::rejects_at_once(const char* first, const char* last,
                              const basic_regex_implementation& expression, match_flags flags,
                              const char* text_origin) noexcept {
  // Answers, before a matcher exists and a block is taken, whether the single possible start is
  // hopeless. Partial and continued searches are excluded; they go through find.
  if (flags & (rc::allow_partial | rc::continued_search)) return false;
  // anchored_at_start overrides the expression's own strategy here just as it does in find. The
  // two must agree, or a start would be refused that find would have tried.
  const bool text_start = (flags & rc::anchored_at_start) == 0 &&
                          expression.restart_kind == scan_kind::scan_text_start;
  if (!text_start && (flags & rc::anchored_at_start) == 0 &&
      expression.restart_kind != scan_kind::scan_search_start)
    return false;
  // The same condition under which scan refuses a text-start search. It is repeated there because
  // searches excluded above do not pass through this test.
  if (text_start && (first != text_origin || (flags & rc::begin_not_text_start))) return true;
  // If neither branch bit is set for the first character, or for the empty range, no match can
  // begin at first.
  const unsigned bits = first == last ? expression.can_be_null : expression.start_map[code(*first)];
  return (bits & (first_branch_bit | second_branch_bit)) == 0;
}

// The first block holds the stack and, below it, where each open group began
// (on the heap instead for patterns with very many groups).
inline void matcher::prepare_stack() {
  first_block_ = static_cast<unsigned char*>(take_block());
  // At most a quarter of the block, 1024 of 4096 bytes, goes to the open starts. With 8-byte
  // pointers that is 128 groups, counting group 0; the 129th would need 1032 bytes and moves them
  // all to the vector.
  const std::size_t open_bytes = group_count_ * sizeof(const char*);
  if (open_bytes <= block_size / 4) {
    open_starts_ = reinterpret_cast<const char**>(first_block_);
    first_stack_base_ = first_block_ + open_bytes;
  } else {
    many_open_starts_.resize(group_count_);
    open_starts_ = many_open_starts_.data();
    first_stack_base_ = first_block_;
  }
  block_base_ = first_stack_base_;
  // The stack grows down, so it starts at the end of the block. The end record must be the first
  // one pushed: unwind stops at it and discard_records computes its place.
  stack_top_ = first_block_ + block_size;
  push<backtrack_record>(record_kind::end);
}

// Prepares the stack, starts or continues the search, lets the strategy choose the attempts and
// publishes the spans of the one that succeeds. On each path that returns false the results are
// cleared, so no half-written span remains readable.
bool matcher::find() {
  prepare_stack();
  if (flags_ & rc::continued_search) {
    if (!start_continued_search()) {
      access::clear(results_);
      return false;
    }
  } else {
    start_search();
  }
  // Shifting by two lets the matcher write spans_[0] for the whole match, spans_[-1] for the
  // prefix and spans_[-2] for the suffix, in the same layout that match_results::operator[] reads.
  spans_ = access::spans(results_).data() + 2;
  access::set_named_groups(results_, expression_.named_groups);
  // An anchored search makes one attempt at the starting position, whatever strategy the
  // expression would prefer.
  const scan_kind strategy = (flags_ & rc::anchored_at_start) ? scan_kind::scan_search_start
                                                               : expression_.restart_kind;
  if (!scan(strategy)) {
    access::clear(results_);
    return false;
  }
  publish_match();
  return true;
}

// Completes what an attempt leaves open. For "abcde" with "bc" matched, the prefix "a" was set by
// attempt_at, the suffix becomes "de", and position(0) gives 1 because the base is the range
// start. An empty suffix is marked as not matched.
void matcher::publish_match() {
  const char* match_end = spans_[0].second;
  spans_[-2] = capture_span{match_end, range_end_, match_end != range_end_};
  // Until this is cleared, size reports 0 and operator[] throws.
  access::set_singular(results_, false);
  access::set_base(results_, range_start_);
  access::set_null_span(results_, match_end);
  access::set_last_closed_group(results_, last_closed_group_);
}

// The strategies differ only in which positions they hand to attempt_at; the first two allow a
// single attempt, the others move along the range.
bool matcher::scan(scan_kind strategy) {
  switch (strategy) {
    case scan_kind::scan_search_start:
      return attempt_at(position_);
    case scan_kind::scan_text_start:
      return position_ == text_origin_ && (flags_ & rc::begin_not_text_start) == 0 &&
             attempt_at(position_);
    case scan_kind::scan_word_starts:
      return scan_word_starts();
    case scan_kind::scan_line_starts:
      return scan_line_starts();
    default:
      return scan_any_position();
  }
}

// The tail every scan shares: an attempt at position, else the scan resumes
// where the attempt left the next start.
bool matcher::try_here(const char*& position) {
  // After a failure the position may have moved ahead by more than nothing: a leading repeat
  // pushes next_start_from_ past starts that could only repeat the same work. Callers must
  // therefore not assume that position is unchanged.
  if (attempt_at(position)) return true;
  position = next_start_from_;
  return false;
}

// Reads the character, so position must lie before the end; end_admits answers for the end itself.
bool matcher::admits(const char* position) const {
  return (expression_.start_map[code(*position)] & (first_branch_bit | second_branch_bit)) != 0;
}

bool matcher::end_admits() const {
  return (expression_.can_be_null & (first_branch_bit | second_branch_bit)) != 0;
}

bool matcher::scan_any_position() {
  const char* position = position_;
  for (;;) {
    position = next_candidate(position);
    // At the end only an empty match remains, so an attempt is made just when the map for the
    // empty case allows it.
    if (position == range_end_) return end_admits() && attempt_at(position);
    if (try_here(position)) return true;
    // A failed attempt can leave the next start at the end of the range; stepping on from there
    // would run past it.
    if (position == range_end_) return false;
    ++position;
  }
}

// Only a failed attempt moves the scan to where the next may start; a start
// the map refuses was never attempted and is left behind.
bool matcher::scan_word_starts() {
  const char* position = position_;
  // If a character precedes the start, the scan steps back onto it, so that a start inside a word
  // is not taken for the word's beginning. In "ab cd", starting at 1 goes back to 0, skips "ab"
  // and the space and tries 3; starting at 3 goes back to the space and also tries 3.
  if ((flags_ & rc::previous_char_available) || position != range_start_)
    --position;
  else if (try_here(position))
    return true;
  for (;;) {
    while (position != range_end_ && is_word(*position)) ++position;
    while (position != range_end_ && !is_word(*position)) ++position;
    // A word start needs a word character after it, so the end of the range is not attempted.
    if (position == range_end_) return false;
    if (admits(position) && try_here(position)) return true;
  }
}

bool matcher::scan_line_starts() {
  const char* position = position_;
  // The first position is attempted without asking whether a line begins there; the line_start
  // state makes that decision from the flags and the previous character.
  if (try_here(position)) return true;
  while (position != range_end_) {
    while (position != range_end_ && !is_line_separator(*position)) ++position;
    if (position == range_end_) return false;
    // Steps behind the separator to the possible line start. For "a\nb" the attempts are at 0 and
    // 2.
    ++position;
    // Text that ends in a separator has an empty last line, which can match only if the empty case
    // is admitted.
    if (position == range_end_) return end_admits() && attempt_at(position);
    if (admits(position) && try_here(position)) return true;
  }
  // Reached when a failed attempt moved the next start to the end of the range.
  return false;
}

// The first position at or after position whose character the start map
// admits, or the end. A long stretch without one makes it worth learning
// whether the map admits a single character, which memchr then finds.
const char* matcher::next_candidate(const char* position) {
  // Works in two stages: up to 64 characters are tested through the map, and only if none is
  // admitted is the map itself examined, a cost of 256 lookups that short gaps do not repay.
  constexpr unsigned any_branch = first_branch_bit | second_branch_bit;
  const std::uint8_t* const map = expression_.start_map;
  const char* const end = range_end_;
  // The distance is compared before 64 is added, so no pointer beyond the end is formed.
  const char* const short_end = end - position > 64 ? position + 64 : end;
  for (; position != short_end; ++position)
    if (map[code(*position)] & any_branch) return position;
  if (position == end) return end;
  // -2 means the map has not been examined, -1 that it admits some number of characters other than
  // one, and 0 to 255 is the single admitted byte. The answer is kept, so one search examines the
  // map once.
  if (single_start_ == -2) {
    int admitted = 0;
    int last = -1;
    for (int c = 0; c < 256; ++c) {
      if (map[c] & any_branch) {
        ++admitted;
        last = c;
      }
    }
    single_start_ = admitted == 1 ? last : -1;
  }
  if (single_start_ >= 0) {
    const void* found = std::memchr(position, single_start_, static_cast<std::size_t>(end - position));
    // memchr reports a miss as null, while callers expect the end of the range.
    return found != nullptr ? static_cast<const char*>(found) : end;
  }
  while (position != end && (map[code(*position)] & any_branch) == 0) ++position;
  return position;
}

// Sets everything one attempt depends on and runs the outermost machine. The start goes into both
// the whole match and the end of the prefix, since the two share that boundary; a failed attempt
// leaves spans_[0] to be overwritten by the next one.
bool matcher::attempt_at(const char* position) {
  found_match_ = partial_match_ = false;
  state_ = expression_.first_state();
  position_ = position;
  spans_[0].first = position;
  spans_[-1].second = position;
  // An empty prefix counts as not matched, the same rule that publish_match applies to the suffix.
  spans_[-1].matched = spans_[-1].first != position;
  // Group spans need no reset: unwinding a failed attempt restored them all.
  next_start_from_ = attempt_start_ = position;
  run_machine();
  if (extensions_ != nullptr || (flags_ & rc::allow_partial)) finish_attempt();
  return found_match_;
}

// ---- the machine -----------------------------------------------------------

void kept_groups::keep(const group_record& record) {
  // Records are met latest first, so the last one met for a group holds what
  // the group had before the atomic body began.
  for (std::size_t i = 0; i != count_; ++i) {
    // Say a group held A, then B, then C. Unwinding meets the record holding B first and the one
    // holding A second; overwriting the entry leaves A, the value from before the body.
    kept_group& group = (*this)[i];
    if (group.index == record.index) {
      group.previous = record.previous;
      group.previous_open = record.previous_open;
      return;
    }
  }
  const kept_group group{record.index, record.previous, record.previous_open};
  // The first inline_capacity groups need no heap; further ones go to more_. count_ covers both
  // parts.
  if (count_ < inline_capacity)
    inline_[count_] = group;
  else
    more_.push_back(group);
  ++count_;
}

// Once pushed, these are ordinary group records, which unwind(false) restores from. Each group
// occurs once, so their order does not matter. If this group lies in the body of another atomic
// group, the outer one collects them in turn.
void matcher::push_kept(kept_groups& kept) {
  for (std::size_t i = 0; i != kept.size(); ++i) {
    const kept_group& group = kept[i];
    auto* record = push<group_record>(record_kind::group);
    record->index = group.index;
    record->previous = group.previous;
    record->previous_open = group.previous_open;
  }
}

// Runs from state_ and position_ until this level has matched or has no choices left. The nesting
// stopper pushed first marks where the level's records begin, so a nested run for an atomic body
// cannot unwind into the choices of the run around it.
bool matcher::run_machine() {
  // Nested machines are real nested calls and use machine stack, so their depth is limited apart
  // from the backtrack stack.
  if (++nesting_depth_ > max_nesting) raise_too_complex();
  push<backtrack_record>(record_kind::nesting_stopper);
  const program_state* state = state_;
  const char* position = position_;
  std::uint64_t steps = steps_taken_;
  for (;;) {
    while (state != nullptr) {
      ++steps;
      // (Groups without capture, a third of the tokenizer's states, cost
      // nothing: finishing links past them.)
      if (step(state, position, steps)) continue;
      // step works on local copies, so the members have to be brought up to date before unwind
      // uses them, and the locals are reloaded after it.
      steps_taken_ = steps;
      if (steps > effort_bound_) check_effort();
      // A path that failed at the end of the text after moving past the search base might have
      // succeeded with more text; that is what counts as partial.
      if ((flags_ & rc::allow_partial) && position == range_end_ && position != search_base_)
        partial_match_ = true;
      position_ = position;
      // True means that a saved choice was found and state_ and position_ hold where to go on.
      // False means that this level's records are used up and the run has failed, unless an
      // extension changed the result.
      const bool resumed = unwind(false);
      state = state_;
      position = position_;
      steps = steps_taken_;
      if (!resumed) {
        --nesting_depth_;
        return recursive_result_;
      }
    }
    // A null state is how a case in step reports that the level has matched, either at match_found
    // or at the end of an atomic group.
    position_ = position;
    state_ = nullptr;
    steps_taken_ = steps;
    // A negative assertion fails here, by its body matching: the bound holds
    // for searches that backtrack only through such failures too.
    if (steps > effort_bound_) check_effort();
    // Only the outermost machine may do this. A nested one has records of the enclosing machine
    // below its own and must unwind down to its stopper, which also hands the group records to
    // kept_groups_.
    if (found_match_ && nesting_depth_ == 1 && !in_recursion_) {
      // Unwinding with a match would only pop: drop the records at once.
      discard_records();
      break;
    }
    // Unwinding a match normally ends at the stopper and returns false. A true result gives a
    // state to continue from, and the loop goes round again.
    if (!unwind(true)) break;
    state = state_;
    position = position_;
    steps = steps_taken_;
  }
  --nesting_depth_;
  return recursive_result_;
}

// The nul test comes first and is independent of the line separator rule, so dot_no_nul excludes
// nul in either newline mode.
inline bool matcher::any_char_matches(std::uint8_t newline_mode, char c) const {
  if (c == '\0' && (flags_ & rc::dot_no_nul)) return false;
  return !is_line_separator(c) || (newline_mode & newline_mask_) != 0;
}

// A boundary lies where exactly one neighbour is a word character: in "ab cd" position 2 has 'b'
// before and a space after, so it holds. At the ends of the text the missing neighbour counts as a
// non-word character, unless the flag for that end rules the boundary out.
bool matcher::word_boundary_at(const char* position) const {
  bool current = false;
  if (position == range_end_) {
    if (flags_ & rc::end_not_word_end) return false;
  } else {
    current = is_word(*position);
  }
  bool previous = false;
  if (position == text_origin_ && (flags_ & rc::previous_char_available) == 0) {
    if (flags_ & rc::begin_not_word_start) return false;
  } else {
    previous = is_word(position[-1]);
  }
  return current != previous;
}

// Compares the text at position_ with what a group captured and moves on by that length. An index
// at or above first_name_hash is the hash of a name, which is first resolved to a group number.
bool matcher::test_backreference(const backreference_state* state) {
  std::int32_t index = state->index;
  if (index >= first_name_hash) {
    // The first group of that name that has matched, else the last of them.
    const auto& entries = expression_.named_groups->entries;
    // The entries must be sorted by hash: the scan stops at the first hash that is not smaller,
    // and entries sharing a name lie next to each other.
    const auto hash = static_cast<std::uint32_t>(index);
    std::size_t i = 0;
    while (i != entries.size() && entries[i].hash < hash) ++i;
    index = -1;
    for (; i != entries.size() && entries[i].hash == hash; ++i) {
      index = entries[i].index;
      if (spans_[index].matched) break;
    }
    // No entry has that hash, so there is no group to compare with and the state fails.
    if (index < 0) return false;
  }
  // The unsigned comparison refuses a negative index along with one that is too large.
  if (static_cast<unsigned>(index) >= group_count_) return false;
  const capture_span& group = spans_[index];
  if (!group.matched) {
    // A group that has not matched makes the reference fail under Perl rules; under POSIX rules it
    // is passed over as if it were empty.
    if (!posix_rules_) return false;
    state_ = state->next.state;
    return true;
  }
  const std::ptrdiff_t length = group.second - group.first;
  // The length is charged before comparing and even if the comparison fails, so repeated tries of
  // a long captured text count towards the effort bound.
  steps_taken_ += static_cast<std::uint64_t>(length);
  // Checked up front, since the loops below read length characters without testing for the end.
  if (range_end_ - position_ < length) return false;
  if (state->icase) {
    for (std::ptrdiff_t i = 0; i != length; ++i)
      if (traits_.to_lower(position_[i]) != traits_.to_lower(group.first[i])) return false;
  } else {
    for (std::ptrdiff_t i = 0; i != length; ++i)
      if (position_[i] != group.first[i]) return false;
  }
  position_ += length;
  state_ = state->next.state;
  return true;
}

bool matcher::run_atomic_group(const group_state* group) {
  // The group start is followed by a jump to the group end; the body lies
  // between them.
  const auto* lead = static_cast<const jump_state*>(group->next.state);
  // The jump leads to the group end, so the state behind that one is where matching continues
  // after the body. The body itself starts at the state after the jump.
  const program_state* after = lead->target.state->next.state;
  state_ = lead->next.state;
  const bool outer_atomic = inside_atomic_;
  // Inside the body greedy repeats stay greedy even if any match will do: the body's choices are
  // final, so a shorter run could not be lengthened later.
  inside_atomic_ = true;
  // The choices made inside are dropped when the body matches, but what its
  // groups held before must still come back if matching later backtracks past
  // the group: those group records are kept and pushed again below.
  kept_groups kept;
  kept_groups* const outer_kept = kept_groups_;
  // unwind hands group records to whatever kept_groups_ points at, so the outer pointer is put
  // back straight after the run to let an enclosing atomic group collect its own.
  kept_groups_ = &kept;
  const bool matched = run_machine();
  kept_groups_ = outer_kept;
  // Read before the outer value is restored. A body that comes back with the flag cleared has
  // committed, and a failure then also discards the choices made before the group.
  const bool committed = !inside_atomic_;
  inside_atomic_ = outer_atomic;
  if (!matched) {
    if (committed) {
      while (unwind(false)) {
      }
    }
    return false;
  }
  push_kept(kept);
  if (accepting_) {
    accepting_ = false;
    return continue_accept(after);
  }
  state_ = after;
  return true;
}

[[gnu::always_inline]] inline bool matcher::run_general_repeat(const repeat_state* repeat) {
  // One lookup answers two questions: whether the body can start with the next character, and
  // whether what follows the repeat can.
  const unsigned bits = branch_bits(repeat, position_, range_end_);
  const bool take = bits & first_branch_bit;
  const bool skip = bits & second_branch_bit;
  const backtrack_record* latest = top();
  // The counter is changed in place only while its record is the newest. If anything lies on top
  // of it, a choice may still return to the old count, so push_counter makes a copy to change.
  if (latest->kind != record_kind::repeat_counter ||
      static_cast<const counter_record*>(latest)->counter.id != repeat->id)
    push_counter(repeat);
  repeat_counter& counter = *counters_;
  // start is where the last iteration began. If the position is still the same, that iteration
  // took nothing and further ones could go on without end; setting the count to max satisfies the
  // minimum and stops the repetition.
  if (counter.count > 0 && position_ == counter.start)
    counter.count = repeat->max;  // an empty iteration ends the repetition
  else
    counter.start = position_;

  // Below the minimum there is no choice to save: the body has to match again or the repeat fails.
  if (counter.count < repeat->min) {
    if (!take) return false;
    ++counter.count;
    state_ = repeat->next.state;
    return true;
  }
  const bool greedy = repeat->greedy && ((flags_ & rc::any_match_will_do) == 0 || inside_atomic_);
  if (greedy) {
    // With a minimum of 2 and a maximum of 4, counts 0 and 1 are handled above, 2 and 3 enter the
    // body again, and 4 leaves. The alternative is saved only if what follows can begin here,
    // since resuming it would fail at once otherwise.
    if (counter.count < repeat->max && take) {
      if (skip) {
        auto* record = push<resume_record>(record_kind::alternative);
        record->state = repeat->target.state;
        record->position = position_;
      }
      ++counter.count;
      state_ = repeat->next.state;
      return true;
    }
    if (!skip) return false;
    state_ = repeat->target.state;
    return true;
  }
  // A lazy repeat leaves first and saves the body for later. The iteration is not counted yet;
  // unwind raises the count when it resumes this record.
  if (skip) {
    if (counter.count < repeat->max && take) {
      auto* record = push<resume_record>(record_kind::lazy_general_repeat);
      record->state = repeat->next.state;
      record->position = position_;
    }
    state_ = repeat->target.state;
    return true;
  }
  // What follows cannot begin here, so the body is the only way on and needs no record.
  if (counter.count < repeat->max && take) {
    ++counter.count;
    state_ = repeat->next.state;
    return true;
  }
  return false;
}

// Tests one more element for a lazy repeat being extended. It reads *position, so the caller has
// to rule out the end of the range first.
bool matcher::element_matches(const repeat_state* repeat, const char* position) const {
  const program_state* body = repeat->next.state;
  switch (repeat->kind) {
    case state_kind::char_repeat:
      return translate(*position) == static_cast<const literal_state*>(body)->chars()[0];
    case state_kind::byte_set_repeat:
      return static_cast<const byte_set_state*>(body)->map[code(translate(*position))] != 0;
    case state_kind::wide_set_repeat:
      // match_wide_set returns the position after what it matched, and the unchanged position if
      // nothing did.
      return match_wide_set(*static_cast<const wide_set_state*>(body), position, range_end_,
                            traits_, icase_, (expression_.flags & rc::locale_collation) != 0) !=
             position;
    default:
      return any_char_matches(static_cast<const any_char_state*>(body)->newline_mode, *position);
  }
}

// Repeats with a one-element body are run in a tight loop, with at most one record for the whole
// run instead of one per iteration. A greedy run takes as much as it can and the record allows
// giving back; a lazy run takes the minimum and the record allows taking more.
[[gnu::always_inline]] inline bool matcher::run_single_repeat(const repeat_state* repeat) {
  const bool greedy = repeat->greedy && ((flags_ & rc::any_match_will_do) == 0 || inside_atomic_);
  std::size_t wanted = greedy ? repeat->max : repeat->min;
  const auto left = static_cast<std::size_t>(range_end_ - position_);
  // Limited before it is added to run: an unbounded maximum would otherwise form a pointer far
  // outside the text.
  if (wanted > left) wanted = left;
  const char* run = position_;
  const char* const stop = run + wanted;
  const program_state* body = repeat->next.state;
  record_kind lazy_kind;
  switch (repeat->kind) {
    case state_kind::char_repeat: {
      // Under icase only the text character is lowered, so the character stored in the program has
      // to be in lower case already.
      const char wanted_char = static_cast<const literal_state*>(body)->chars()[0];
      if (icase_) {
        while (run != stop && traits_.to_lower(*run) == wanted_char) ++run;
      } else {
        while (run != stop && *run == wanted_char) ++run;
      }
      lazy_kind = record_kind::lazy_char;
      break;
    }
    case state_kind::byte_set_repeat: {
      const std::uint8_t* map = static_cast<const byte_set_state*>(body)->map;
      if (icase_) {
        while (run != stop && map[code(traits_.to_lower(*run))]) ++run;
      } else {
        while (run != stop && map[code(*run)]) ++run;
      }
      lazy_kind = record_kind::lazy_byte_set;
      break;
    }
    case state_kind::wide_set_repeat: {
      const auto& set = *static_cast<const wide_set_state*>(body);
      const bool collation = (expression_.flags & rc::locale_collation) != 0;
      while (run != stop) {
        const char* next = match_wide_set(set, run, range_end_, traits_, icase_, collation);
        if (next == run) break;
        run = next;
      }
      lazy_kind = record_kind::lazy_wide_set;
      break;
    }
    default: {
      const std::uint8_t mode = static_cast<const any_char_state*>(body)->newline_mode;
      // If the mode admits every character the run can jump to its stop without looking at the
      // text. The record kind remembers this, so extending a lazy run skips the test too.
      if ((mode & newline_mask_) != 0 && (flags_ & rc::dot_no_nul) == 0) {
        run = stop;
        lazy_kind = record_kind::lazy_any_char_fast;
      } else {
        while (run != stop && any_char_matches(mode, *run)) ++run;
        lazy_kind = record_kind::lazy_any_char_slow;
      }
      break;
    }
  }
  const auto count = static_cast<std::size_t>(run - position_);
  steps_taken_ += count;  // a long run costs its length, as one state per character would
  // position_ has not been changed yet, and no record was pushed, so failing here leaves nothing
  // to undo.
  if (count < repeat->min) return false;
  position_ = run;
  if (greedy) {
    // A later start inside the run would meet only ends this attempt tries anyway. That holds only
    // below the maximum: for two at most on "aaa", start 0 ends at 2 at the latest but start 1
    // reaches 3, so it must still be tried.
    if (repeat->leading && count < repeat->max) next_start_from_ = run;
    // A run of exactly the minimum has nothing to give back, so it needs no record.
    if (count > repeat->min) {
      auto* record = push<single_repeat_record>(record_kind::greedy_single_repeat);
      record->count = count;
      record->repeat = repeat;
      record->position = run;
    }
    if ((flags_ & rc::allow_partial) && run == range_end_ && run != search_base_)
      partial_match_ = true;
    state_ = repeat->target.state;
    return true;
  }
  // The record is pushed before testing what follows, because failing that test must lead unwind
  // back to this record to take one more element.
  if (count < repeat->max) {
    auto* record = push<single_repeat_record>(lazy_kind);
    record->count = count;
    record->repeat = repeat;
    record->position = run;
  }
  if ((branch_bits(repeat, run, range_end_) & second_branch_bit) == 0) return false;
  state_ = repeat->target.state;
  return true;
}

// One state, run on the machine's registers: the current state and position
// live in locals of run_machine while inline cases run, and in the members
// while out-of-line work runs.
[[gnu::always_inline]] inline bool matcher::step(const program_state*& state,
                                                 const char*& position, std::uint64_t& steps) {
  // Carries the registers into the members, runs the work and reads them back, also when the work
  // fails. Work that reads or changes state_, position_ or steps_taken_ has to go through this, or
  // it would act on old values.
  const auto out_of_line = [&](auto&& work) {
    state_ = state;
    position_ = position;
    steps_taken_ = steps;
    const bool done = work();
    state = state_;
    position = position_;
    steps = steps_taken_;
    return done;
  };
  const char* const end = range_end_;
  // Every kind is a case below: no range check before the dispatch.
  if (state->kind > state_kind::then_verb) __builtin_unreachable();
  switch (state->kind) {
    case state_kind::group_start: {
      const auto* group = static_cast<const group_state*>(state);
      // Taken from the group itself, so entering a group sets the case rule whatever ran before.
      icase_ = group->icase;
      if (group->index > 0) {
        if ((flags_ & rc::no_group_capture) == 0) {
          // The record has to be pushed before the new start is stored, since it keeps the start
          // that backtracking puts back.
          push_group(group->index);
          open_starts_[group->index] = position;
        }
      } else if (group->index == group_role::atomic) {
        return out_of_line([&] { return run_atomic_group(group); });
      } else if (group->index < 0) {
        return out_of_line([&] { return execute_extension(); });
      }
      state = state->next.state;
      return true;
    }
    case state_kind::group_end: {
      const auto* group = static_cast<const group_state*>(state);
      if (group->index > 0) {
        if ((flags_ & rc::no_group_capture) == 0) {
          // Backtracking to a choice inside the group must see the span it
          // had before it closed, where the span is read while matching.
          if (reads_groups_ && !is_own_group_record(top(), group->index)) push_group(group->index);
          // The span is replaced only when the group closes. Until then a back-reference inside
          // the group still sees what the group captured last time.
          spans_[group->index] = capture_span{open_starts_[group->index], position, true};
          last_closed_group_ = group->index;
        }
        if (in_recursion_) return out_of_line([&] { return execute_extension(); });
      } else if (group->index == group_role::atomic) {
        state = nullptr;  // the atomic body matched: its nested machine returns
        return true;
      } else if (group->index < 0) {
        return out_of_line([&] { return execute_extension(); });
      }
      state = state->next.state;
      return true;
    }
    case state_kind::literal: {
      // Every character compared past the first costs a step, as one state
      // per character would, so that long literals stay within the bound.
      const auto* literal = static_cast<const literal_state*>(state);
      const std::size_t length = literal->length;
      const auto left = static_cast<std::size_t>(end - position);
      // Too little text is an ordinary failure; only a partial search compares what is left, and
      // is charged for it.
      if (left < length) {
        if (flags_ & rc::allow_partial) {
          steps += left;
          position = partial_literal(literal, position);
        }
        return false;
      }
      const char* chars = literal->chars();
      std::size_t same = 0;
      if (icase_) {
        while (same != length && traits_.to_lower(position[same]) == chars[same]) ++same;
      } else {
        while (same != length && position[same] == chars[same]) ++same;
      }
      if (same != length) {
        // A literal of five characters that differs at the fourth costs three steps here and one
        // in run_machine; a full match costs four and one.
        steps += same;
        return false;
      }
      steps += length - 1;
      position += length;
      state = state->next.state;
      return true;
    }
    case state_kind::line_start: {
      bool holds;
      // At the beginning of the text there is no previous character to read, so the flag alone
      // decides.
      if (position == text_origin_ && (flags_ & rc::previous_char_available) == 0) {
        holds = (flags_ & rc::begin_not_line_start) == 0;
      } else if (flags_ & rc::single_line) {
        holds = false;
      } else {
        // In "a\r\nb" position 2, between the two separators, is not a line start but position 3
        // is. At the end of the range a '\r' counts by itself, as no '\n' can be seen after it.
        const char previous = position[-1];
        if (position == end)
          holds = is_line_separator(previous);
        else
          holds = previous == '\n' || previous == '\f' || (previous == '\r' && *position != '\n');
      }
      if (!holds) return false;
      state = state->next.state;
      return true;
    }
    case state_kind::line_end: {
      bool holds;
      if (position == end) {
        holds = (flags_ & rc::end_not_line_end) == 0;
      } else if (flags_ & rc::single_line) {
        holds = false;
      } else {
        // The counterpart of the rule above: in "a\r\nb" the line ends at 1, before the '\r', and
        // not again at 2. The previous character is read only if there is one.
        const char current = *position;
        holds = is_line_separator(current) &&
                !(current == '\n' &&
                  (position != text_origin_ || (flags_ & rc::previous_char_available)) &&
                  position[-1] == '\r');
      }
      if (!holds) return false;
      state = state->next.state;
      return true;
    }
    case state_kind::any_char:
      if (position == end ||
          !any_char_matches(static_cast<const any_char_state*>(state)->newline_mode, *position))
        return false;
      ++position;
      state = state->next.state;
      return true;
    case state_kind::match_found:
      if (!in_recursion_) {
        // These refusals are ordinary failures, so unwinding goes on to look for another match
        // from the same start.
        if ((flags_ & rc::no_empty_match) && position == spans_[0].first) return false;
        if ((flags_ & rc::must_reach_end) && position != end) return false;
        if ((flags_ & rc::no_initial_empty_match) && position == search_base_) return false;
      }
      // Here reaching the end of the program does not finish the search by itself, so the decision
      // is left to the extension.
      if (posix_rules_ || in_recursion_) return out_of_line([&] { return match_found_extension(); });
      spans_[0].second = position;
      spans_[0].matched = true;
      found_match_ = true;
      state = nullptr;
      return true;
    case state_kind::word_boundary_test:
    case state_kind::inside_word_test:
      // One function serves both tests: the comparison is inverted for inside_word_test, which
      // holds wherever word_boundary_at returns false, including at an end whose flag rules a
      // boundary out.
      if (word_boundary_at(position) != (state->kind == state_kind::word_boundary_test))
        return false;
      state = state->next.state;
      return true;
    case state_kind::word_start_test: {
      if (position == end || !is_word(*position)) return false;
      const bool holds = (position == text_origin_ && (flags_ & rc::previous_char_available) == 0)
                             ? (flags_ & rc::begin_not_word_start) == 0
                             : !is_word(position[-1]);
      if (!holds) return false;
      state = state->next.state;
      return true;
    }
    case state_kind::word_end_test: {
      // Nothing precedes the text origin, so no word can end there.
      if (position == text_origin_ && (flags_ & rc::previous_char_available) == 0) return false;
      if (!is_word(position[-1])) return false;
      const bool holds =
          position == end ? (flags_ & rc::end_not_word_end) == 0 : !is_word(*position);
      if (!holds) return false;
      state = state->next.state;
      return true;
    }
    case state_kind::text_start:
      if (position != text_origin_ || (flags_ & rc::begin_not_text_start)) return false;
      state = state->next.state;
      return true;
    case state_kind::text_end:
      if (position != end || (flags_ & rc::end_not_text_end)) return false;
      state = state->next.state;
      return true;
    case state_kind::text_end_lenient: {
      if (flags_ & rc::end_not_text_end) return false;
      // Any number of separators may remain: for "ab\n\n" the state holds at 2, 3 and 4. The
      // position itself does not move over them.
      const char* rest = position;
      while (rest != end && is_line_separator(*rest)) ++rest;
      if (rest != end) return false;
      state = state->next.state;
      return true;
    }
    case state_kind::continue_point:
      if (position != search_base_) return false;
      state = state->next.state;
      return true;
    case state_kind::backreference:
      return out_of_line(
          [&] { return test_backreference(static_cast<const backreference_state*>(state)); });
    case state_kind::byte_set:
      if (position == end ||
          static_cast<const byte_set_state*>(state)->map[code(translate(*position))] == 0)
        return false;
      ++position;
      state = state->next.state;
      return true;
    case state_kind::wide_set: {
      if (position == end) return false;
      const char* next = match_wide_set(*static_cast<const wide_set_state*>(state), position, end,
                                        traits_, icase_,
                                        (expression_.flags & rc::locale_collation) != 0);
      if (next == position) return false;
      position = next;
      state = state->next.state;
      return true;
    }
    case state_kind::jump:
      state = static_cast<const jump_state*>(state)->target.state;
      return true;
    case state_kind::alternative: {
      const auto* alternative = static_cast<const alternative_state*>(state);
      const unsigned bits = branch_bits(alternative, position, end);
      // The second branch is saved only if both can begin at this character. With one possible
      // branch the choice is made without a record, and with none the state fails at once.
      if (bits & first_branch_bit) {
        if (bits & second_branch_bit) {
          auto* record = push<resume_record>(record_kind::alternative);
          record->state = alternative->target.state;
          record->position = position;
        }
        state = state->next.state;
        return true;
      }
      if ((bits & second_branch_bit) == 0) return false;
      state = alternative->target.state;
      return true;
    }
    case state_kind::repeat:
      return out_of_line(
          [&] { return run_general_repeat(static_cast<const repeat_state*>(state)); });
    case state_kind::any_char_repeat:
    case state_kind::char_repeat:
    case state_kind::byte_set_repeat:
    case state_kind::wide_set_repeat:
      return out_of_line(
          [&] { return run_single_repeat(static_cast<const repeat_state*>(state)); });
    // Takes one character of any kind and fails only at the end of the range.
    case state_kind::grapheme_cluster:
      if (position == end) return false;
      ++position;
      state = state->next.state;
      return true;
    case state_kind::case_switch: {
      // The old setting is saved first. unwind puts it back for matched and failed runs alike, so
      // a switch inside an atomic body does not outlast it.
      auto* record = push<case_record>(record_kind::case_change);
      record->icase = icase_;
      icase_ = static_cast<const case_switch_state*>(state)->icase;
      state = state->next.state;
      return true;
    }
    default:
      return out_of_line([&] { return execute_extension(); });
  }
}

// ---- unwinding ---------------------------------------------------------------

bool matcher::unwind_greedy_single(single_repeat_record* record) {
  // Shortens a greedy run to the next end where what follows can begin. For any characters, at
  // least one, followed by 'b' on "xxbxx", the count drops from 5 to 2, where 'b' is next. The
  // record always holds more than the minimum, so one step back is possible without a test.
  const repeat_state* repeat = record->repeat;
  std::size_t count = record->count;
  const char* run = record->position;
  do {
    --run;
    --count;
    ++steps_taken_;
  } while (count > repeat->min && (repeat->start_map[code(*run)] & second_branch_bit) == 0);
  // At the minimum the record is used up and is popped. The loop may have stopped for the count
  // alone, so the map has to be asked once more.
  if (count == repeat->min) {
    pop(record);
    if ((repeat->start_map[code(*run)] & second_branch_bit) == 0) return false;
  } else {
    record->count = count;
    record->position = run;
  }
  position_ = run;
  state_ = repeat->target.state;
  return true;
}

// Lengthens a lazy run by at least one element and goes on until what follows can begin. For any
// characters followed by 'b' on "xxb", a run of 0 grows to 2 in one call.
bool matcher::unwind_lazy_single(single_repeat_record* record) {
  const repeat_state* repeat = record->repeat;
  const bool any = record->kind == record_kind::lazy_any_char_fast;
  std::size_t count = record->count;
  const char* run = record->position;
  for (;;) {
    if (run == range_end_ || !(any || element_matches(repeat, run))) {
      // Every end up to run was tried; a later start in the run reaches no other.
      if (repeat->leading) next_start_from_ = run;
      pop(record);
      return false;
    }
    ++run;
    ++count;
    ++steps_taken_;
    // The end is tested before *run is read. Stopping at an end or at the maximum does not mean
    // that what follows can begin, so both cases are checked again below.
    if (count >= repeat->max || run == range_end_ ||
        (repeat->start_map[code(*run)] & second_branch_bit))
      break;
  }
  // From a later start an unbounded repeat reaches no end this one cannot;
  // a bounded one may reach further until its run has ended.
  if (repeat->leading && count < repeat->max &&
      (repeat->max == unbounded_repeat || run == range_end_))
    next_start_from_ = run;
  // No further element can follow in either of the next two cases, so the record goes, whether or
  // not this last end is worth trying.
  if (run == range_end_) {
    pop(record);
    if ((flags_ & rc::allow_partial) && run != search_base_) partial_match_ = true;
    if ((repeat->can_be_null & second_branch_bit) == 0) return false;
  } else if (count >= repeat->max) {
    pop(record);
    if ((repeat->start_map[code(*run)] & second_branch_bit) == 0) return false;
  } else {
    record->count = count;
    record->position = run;
  }
  position_ = run;
  state_ = repeat->target.state;
  return true;
}

// Pops records from the newest back. With matched false it undoes their effects until one offers
// another way on, and returns true with state_ and position_ set; with matched true it drops the
// choices down to this level's stopper.
bool matcher::unwind(bool matched) {
  recursive_result_ = matched;
  unwound_lookahead_ = false;
  for (;;) {
    backtrack_record* record = top();
    switch (record->kind) {
      // The end record is not popped, so a further call finds it again and returns false once
      // more.
      case record_kind::end:
        state_ = nullptr;
        return false;
      case record_kind::nesting_stopper:
        pop(record);
        state_ = nullptr;
        return false;
      case record_kind::group: {
        const auto* group = static_cast<const group_record*>(record);
        if (!matched) {
          if (group->index == 0) {
            // Only \K saves the whole match: its start and the prefix end move back.
            spans_[0].first = spans_[-1].second = group->previous.first;
            spans_[-1].matched = spans_[-1].first != spans_[-1].second;
          } else {
            spans_[group->index] = group->previous;
            open_starts_[group->index] = group->previous_open;
          }
        } else if (kept_groups_ != nullptr) {
          kept_groups_->keep(*group);
        }
        pop(record);
        break;
      }
      case record_kind::alternative:
        // The record is still read after being popped. That works only as long as nothing is
        // pushed in between, since a push would overwrite it.
        pop(record);
        if (!matched) {
          const auto* resume = static_cast<const resume_record*>(record);
          state_ = resume->state;
          position_ = resume->position;
          return true;
        }
        break;
      case record_kind::repeat_counter: {
        // The counter disappears with its record, so the list head has to be set back for matches
        // and failures alike.
        const repeat_counter& counter = static_cast<const counter_record*>(record)->counter;
        *counter.head = counter.previous;
        pop(record);
        break;
      }
      // The link lies in the block being returned, so the old base and top are taken from it
      // first. The loop then continues with the newest record of the previous block.
      case record_kind::extra_block: {
        const auto* link = static_cast<const extra_block_record*>(record);
        unsigned char* block = block_base_;
        block_base_ = link->previous_base;
        stack_top_ = link->previous_top;
        return_block(block);
        ++spare_blocks_;
        break;
      }
      case record_kind::greedy_single_repeat:
        if (matched) {
          pop(record);
        } else if (unwind_greedy_single(static_cast<single_repeat_record*>(record))) {
          return true;
        }
        break;
      case record_kind::lazy_any_char_slow:
      case record_kind::lazy_any_char_fast:
      case record_kind::lazy_char:
      case record_kind::lazy_byte_set:
      case record_kind::lazy_wide_set:
        if (matched) {
          pop(record);
        } else if (unwind_lazy_single(static_cast<single_repeat_record*>(record))) {
          return true;
        }
        break;
      case record_kind::lazy_general_repeat:
        pop(record);
        if (!matched) {
          const auto* resume = static_cast<const resume_record*>(record);
          state_ = resume->state;
          position_ = resume->position;
          // All newer records are gone, so counters_ is again the counter of the repeat that saved
          // this choice. The iteration now beginning is counted here because run_general_repeat
          // left it uncounted.
          ++counters_->count;
          return true;
        }
        break;
      case record_kind::case_change:
        icase_ = static_cast<const case_record*>(record)->icase;
        pop(record);
        break;
      default:
        // The remaining kinds are handled outside this switch. A true result ends the unwinding,
        // and a null state_ then means that there is nothing to resume.
        if (unwind_extension(record, matched)) return state_ != nullptr;
        matched = recursive_result_;  // an assertion decides how unwinding goes on
        break;
    }
  }
}

}  // namespace re_detail_500

bool search(const char* first, const char* last, match_results& results,
            const regex_object& expression, match_flags flags, const char* text_origin) {
  const re_detail_500::basic_regex_implementation* implementation = expression.implementation();
  // An expression marked as failed simply finds nothing; results is left as it was. An absent,
  // faulty or empty program throws instead.
  if (implementation != nullptr && (implementation->flags & regex_constants::failure_flag))
    return false;
  if (implementation == nullptr || implementation->status != 0 ||
      implementation->first_state() == nullptr)
    throw_without_location(std::invalid_argument("Invalid regular expression object"));
  if ((flags & regex_constants::posix_rules) && (flags & regex_constants::capture_history))
    throw_without_location(std::logic_error(
        "Usage Error: Can't mix regular expression captures with POSIX matching rules"));
  // Clears the results as a failed find would, so the caller sees no difference from a search that
  // ran.
  if (re_detail_500::matcher::rejects_at_once(first, last, *implementation, flags, text_origin)) {
    re_detail_500::match_results_access::clear(results);
    return false;
  }
  // The matcher lives for this one call, and its destructor returns the stack blocks after the
  // result is known or when find throws.
  re_detail_500::matcher machine(first, last, results, *implementation, flags, text_origin);
  return machine.find();
}

bool search(const char* first, const char* last, match_results& results,
            const regex_object& expression, match_flags flags) {
  // The text is taken to begin at first, so the start anchors and word tests do not look at
  // anything before it unless a flag says that a character is there.
  return search(first, last, results, expression, flags, first);
}

}  // namespace vorlix
