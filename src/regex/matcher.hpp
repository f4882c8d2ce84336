// The backtracking machine that runs a finished program over a character range.
// Choices that may be retried are backtrack records on an explicit stack held
// in 4096-byte blocks from the block cache; a failure unwinds that stack to the
// latest choice. Effort, nesting depth and stack blocks are bounded, and every
// record kind and state kind that the lookaround/recursion/verb layer handles
// reaches it through the *_extension hooks.
#ifndef VORLIX_SRC_REGEX_MATCHER_HPP
#define VORLIX_SRC_REGEX_MATCHER_HPP

#include "regex/program.hpp"

#include <vorlix/regex.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace vorlix::re_detail_500 {

// The matcher's door into a result object.
struct match_results_access {
  static std::vector<capture_span>& spans(match_results& results) { return results.spans_; }
  static void set_singular(match_results& results, bool singular) { results.singular_ = singular; }
  // Holds no match: reading it fails (its spans stay allocated for the next search).
  static void clear(match_results& results) { results.singular_ = true; }
  static void set_base(match_results& results, const char* base) { results.base_ = base; }
  static void set_null_span(match_results& results, const char* where) {
    results.null_span_ = capture_span{where, where, false};
  }
  static void set_last_closed_group(match_results& results, int index) {
    results.last_closed_group_ = index;
  }
  static void set_named_groups(match_results& results,
                               const std::shared_ptr<named_group_table>& table) {
    if (results.named_groups_ != table) results.named_groups_ = table;
  }
};

enum class record_kind : std::int32_t {
  end = 0,
  group = 1,
  nesting_stopper = 2,
  assertion = 3,
  alternative = 4,
  repeat_counter = 5,
  extra_block = 6,
  greedy_single_repeat = 7,
  lazy_any_char_slow = 8,
  lazy_any_char_fast = 9,
  lazy_char = 10,
  lazy_byte_set = 11,
  lazy_wide_set = 12,
  lazy_general_repeat = 13,
  recursion_return = 14,
  recursion_exit = 15,
  commit = 16,
  then = 17,
  case_change = 18,
  then_scope = 19,
};
constexpr int record_kind_count = 20;

struct backtrack_record {
  record_kind kind;
};

struct group_record : backtrack_record {
  std::int32_t index;
  capture_span previous;
  const char* previous_open;
};

// alternative and lazy general repeat: where to resume.
struct resume_record : backtrack_record {
  const program_state* state;
  const char* position;
};

struct assertion_record : resume_record {
  bool positive;
};

// Iterations of one general repeat. Counters form a chain, latest first; a
// counter lives inside its record and is unlinked when the record is popped.
struct repeat_counter {
  std::int32_t id;
  std::size_t count;
  const char* start;  // where the latest iteration began
  repeat_counter* previous;
  repeat_counter** head;
};

struct counter_record : backtrack_record {
  repeat_counter counter;
};

struct extra_block_record : backtrack_record {
  unsigned char* previous_base;
  unsigned char* previous_top;
};

// Greedy and lazy single-state repeats: elements taken so far and where the
// run stands now.
struct single_repeat_record : backtrack_record {
  std::size_t count;
  const repeat_state* repeat;
  const char* position;
};

struct case_record : backtrack_record {
  bool icase;
};

// What the groups set inside a matched atomic body held before it, one entry
// per group, kept while the body's records are dropped.
struct kept_group {
  std::int32_t index;
  capture_span previous;
  const char* previous_open;
};

class kept_groups {
public:
  void keep(const group_record& record);
  std::size_t size() const noexcept { return count_; }
  kept_group& operator[](std::size_t i) noexcept {
    return i < inline_capacity ? inline_[i] : more_[i - inline_capacity];
  }

private:
  static constexpr std::size_t inline_capacity = 16;
  kept_group inline_[inline_capacity];
  std::vector<kept_group> more_;  // only for bodies that set more groups
  std::size_t count_ = 0;
};

// Bytes a record of each kind occupies on the stack (multiples of 8).
extern const std::uint8_t record_size[record_kind_count];

template <class Record>
constexpr std::uint8_t stack_bytes() {
  return static_cast<std::uint8_t>((sizeof(Record) + 7) & ~std::size_t(7));
}

struct matcher_layer;  // the lookaround, recursion and verb layer's steps

class matcher {
public:
  matcher(const char* first, const char* last, match_results& results,
          const basic_regex_implementation& expression, match_flags flags,
          const char* text_origin);
  matcher(const matcher&) = delete;
  matcher& operator=(const matcher&) = delete;
  ~matcher();

  bool find();
  // A search allowed a single attempt whose start the start map refuses
  // fails before a matcher is built.
  static bool rejects_at_once(const char* first, const char* last,
                              const basic_regex_implementation& expression, match_flags flags,
                              const char* text_origin) noexcept;
  // The bound on executed states (and characters scanned by repeats and
  // back-references) for a text of text_length characters and a pattern of
  // pattern_length characters that compile to states; never above effort_cap.
  static std::uint64_t effort_bound_for(std::ptrdiff_t text_length, std::size_t pattern_length);
  // About three seconds of matching on a current machine.
  static constexpr std::uint64_t effort_cap = 1000000000;

  // Figures for tests: the effort bound and the steps the search took.
  std::uint64_t effort_bound() const noexcept {
    return effort_bound_for(range_end_ - range_start_, expression_.effort_length);
  }
  std::uint64_t steps_taken() const noexcept { return steps_taken_; }

  static constexpr int max_nesting = 80;
  static constexpr unsigned max_extra_blocks = 1024;

private:
  // The search: the stack set up, the restart strategy's scan, the result.
  void prepare_stack();
  void start_search();
  bool scan(scan_kind strategy);
  bool scan_any_position();
  bool scan_word_starts();
  bool scan_line_starts();
  bool try_here(const char*& position);
  bool admits(const char* position) const;  // the start map admits the character there
  bool end_admits() const;                  // a match may start at the end of the range
  void publish_match();
  const char* next_candidate(const char* position);
  bool attempt_at(const char* position);
  bool run_machine();
  bool step(const program_state*& state, const char*& position, std::uint64_t& steps);
  bool unwind(bool matched);
  bool run_single_repeat(const repeat_state* repeat);
  bool run_general_repeat(const repeat_state* repeat);
  bool run_atomic_group(const group_state* group);
  bool unwind_greedy_single(single_repeat_record* record);
  bool unwind_lazy_single(single_repeat_record* record);
  bool element_matches(const repeat_state* repeat, const char* position) const;
  bool test_backreference(const backreference_state* state);
  bool is_word(char c) const { return traits_.is_class(c, word_mask_); }
  bool word_boundary_at(const char* position) const;
  char translate(char c) const { return icase_ ? traits_.to_lower(c) : c; }
  bool any_char_matches(std::uint8_t newline_mode, char c) const;

  // The hooks of the lookaround, conditional, recursion and verb layer.
  // execute_extension runs the current state (as step() does), the unwinder
  // returns whether unwinding stops (state_ then tells whether to go on).
  bool execute_extension();
  bool unwind_extension(backtrack_record* record, bool matched);
  bool match_found_extension();
  bool start_continued_search();
  // After each attempt once the layer's state exists, or with allow_partial.
  void finish_attempt();
  // Where a literal longer than the rest of the text leaves position: the
  // end when the rest begins the literal (a partial match).
  const char* partial_literal(const literal_state* literal, const char* position) const;
  // (*ACCEPT): closes the groups met from `from` on and continues where the
  // match (or the called group, or an assertion or atomic body) ends.
  bool continue_accept(const program_state* from);
  // The counter search of push_counter met a recursion marker: the marker
  // that opened the recursion it closes (the search goes on before it), or
  // null when the marker opened the current recursion (the search stops).
  const repeat_counter* skip_recursion(const repeat_counter* marker) const;

public:
  // The lookaround, recursion, verb and POSIX state of a search, made when
  // first needed (matcher_extensions.hpp).
  struct extension_state;

private:
  friend struct matcher_layer;
  extension_state& extensions();

  template <class Record>
  Record* push(record_kind kind);
  void pop(const backtrack_record* record) noexcept {
    stack_top_ += record_size[static_cast<int>(record->kind)];
  }
  backtrack_record* top() const noexcept {
    return reinterpret_cast<backtrack_record*>(stack_top_);
  }
  void grow_stack();
  void push_group(std::int32_t index);
  void push_counter(const repeat_state* repeat);
  // Pushes again the group records a matched body dropped, so that later
  // backtracking past the body still restores what its groups held.
  void push_kept(kept_groups& kept);
  void return_extra_blocks() noexcept;
  void release_stack() noexcept;
  void discard_records() noexcept;
  void check_effort();
  [[noreturn]] static void raise_too_complex();

  // The range and the positions of the search.
  const char* range_start_;
  const char* range_end_;
  const char* text_origin_;
  const char* search_base_;
  const char* position_;
  const char* attempt_origin_;
  const char* next_start_from_;

  const program_state* state_ = nullptr;
  match_flags flags_;
  const cpp_regex_traits& traits_;
  const basic_regex_implementation& expression_;
  match_results& results_;
  capture_span* spans_ = nullptr;  // group i at spans_[i]; -1 prefix, -2 suffix

  std::uint64_t steps_taken_ = 0;
  std::uint64_t effort_bound_ = 100001;  // the smallest bound, until the real one is needed
  unsigned spare_blocks_ = max_extra_blocks;
  int nesting_depth_ = 0;

  bool icase_ = false;
  bool inside_atomic_ = false;
  bool found_match_ = false;
  bool partial_match_ = false;
  bool recursive_result_ = false;
  bool unwound_lookahead_ = false;
  bool posix_rules_ = false;
  bool in_recursion_ = false;  // set by the recursion layer while a group is called
  bool accepting_ = false;     // (*ACCEPT) ended an atomic body: the walk goes on after it
  bool then_search_ = false;   // a failed (*THEN) unwinds to the start of its alternation
  bool reads_groups_ = false;  // the expression's reads_groups
  std::uint8_t newline_mask_ = 3;
  char_class_mask word_mask_;
  unsigned group_count_ = 1;  // spans the search fills: 1 + groups
  int last_closed_group_ = 0;
  int single_start_ = -2;  // the one character the start map admits, -1 none, -2 not known yet

  repeat_counter* counters_ = nullptr;
  kept_groups* kept_groups_ = nullptr;  // while the body of an atomic group runs
  const char* attempt_start_ = nullptr;
  std::unique_ptr<extension_state> extensions_;

  // A group's span changes only when the group closes, so a back-reference
  // inside a repeated group still sees the previous iteration's text; where
  // the open group began is kept apart meanwhile.
  const char** open_starts_ = nullptr;
  std::vector<const char*> many_open_starts_;

  unsigned char* first_block_ = nullptr;
  unsigned char* first_stack_base_ = nullptr;  // below it: open_starts_
  unsigned char* block_base_ = nullptr;
  unsigned char* stack_top_ = nullptr;
};

template <class Record>
inline Record* matcher::push(record_kind kind) {
  constexpr std::size_t bytes = stack_bytes<Record>();
  if (static_cast<std::size_t>(stack_top_ - block_base_) < bytes) grow_stack();
  stack_top_ -= bytes;
  auto* record = new (stack_top_) Record;
  record->kind = kind;
  return record;
}

inline bool is_own_group_record(const backtrack_record* record, std::int32_t index) {
  return record->kind == record_kind::group &&
         static_cast<const group_record*>(record)->index == index;
}

inline void matcher::push_group(std::int32_t index) {
  auto* record = push<group_record>(record_kind::group);
  record->index = index;
  record->previous = spans_[index];
  record->previous_open = open_starts_[index];
}

// Inline: it runs at the start of every search.
inline void matcher::start_search() {
  auto& spans = match_results_access::spans(results_);
  attempt_origin_ = position_ = range_start_;
  const std::size_t count = group_count_ + 2;
  if (spans.size() != count) spans.resize(count);
  capture_span* span = spans.data();
  span[0] = capture_span{range_end_, range_end_, false};
  span[1] = capture_span{range_start_, range_start_, false};
  for (std::size_t i = 2; i != count; ++i) span[i] = capture_span{range_end_, range_end_, false};
  flags_ |= regex_constants::continued_search;
}

}  // namespace vorlix::re_detail_500

#endif
