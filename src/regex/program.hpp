// Compiled programs: states laid out in one growable byte buffer, the builder
// the parser extends, and the finishing pass (references, start maps, restart
// kind, specialised repeats, lookbehind widths).
//
// Layout contract (read by the matcher):
// - Every state starts at an offset that is a multiple of 8 and begins with
//   program_state {kind, next}. After finishing, `next.state` (and `target.state`
//   of jump, alternative, every repeat kind and recurse_into_group) are direct
//   pointers into the buffer; the last state's next is null. The buffer never
//   moves after finishing, and the program is never written again.
// - The first state is basic_regex_implementation::first_state(); the program
//   ends with a match_found state.
// - literal: `length` characters follow the struct (literal_state::chars()),
//   lower-cased when the literal was built case-insensitive (the matcher
//   lower-cases the text character with traits.translate(c, icase)).
// - byte_set: map[translate(c, icase)] is 1 for a member.
// - wide_set: test membership with match_wide_set() below.
// - alternative and repeats: start_map[c] has first_branch_bit when c can begin
//   the first branch (the state after it, the repeat body) and second_branch_bit
//   when c can begin the second (`target`: the state after the repeat);
//   can_be_null carries the same bits for the end of the range.
// - repeat kinds: min, max (unbounded: unbounded_repeat), id (0, 1, 2, ... in
//   program order), leading, greedy. The body of a general repeat ends with a
//   jump back to the repeat; a specialised repeat's single body state is the
//   state after it (next), and `target` is the state after the jump back.
// - group_start/group_end index: > 0 capturing, otherwise a group_role below.
//   Lookaround and atomic group_starts are followed by a jump whose target is
//   the construct's own group_end.
// - any_char newline_mode: 0 never matches a line separator, 1 as the match
//   flags say, 2 always. case_switch sets the case-insensitivity.
#ifndef VORLIX_SRC_REGEX_PROGRAM_HPP
#define VORLIX_SRC_REGEX_PROGRAM_HPP

#include "regex/traits.hpp"

#include <vorlix/regex.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorlix::re_detail_500 {

enum class state_kind : std::int32_t {
  group_start = 0,
  group_end = 1,
  literal = 2,
  line_start = 3,
  line_end = 4,
  any_char = 5,
  match_found = 6,
  word_boundary_test = 7,
  inside_word_test = 8,
  word_start_test = 9,
  word_end_test = 10,
  text_start = 11,
  text_end = 12,
  backreference = 13,
  wide_set = 14,
  byte_set = 15,
  jump = 16,
  alternative = 17,
  repeat = 18,
  grapheme_cluster = 19,
  text_end_lenient = 20,
  continue_point = 21,
  any_char_repeat = 22,
  char_repeat = 23,
  byte_set_repeat = 24,
  wide_set_repeat = 25,
  step_back = 26,
  condition_test = 27,
  case_switch = 28,
  recurse_into_group = 29,
  fail_verb = 30,
  accept_verb = 31,
  commit_verb = 32,
  then_verb = 33,
};

enum class scan_kind : std::uint8_t {
  scan_any_position = 0,
  scan_word_starts = 1,
  scan_line_starts = 2,
  scan_text_start = 3,
  scan_search_start = 4,
};

constexpr std::uint8_t first_branch_bit = 0x1;
constexpr std::uint8_t second_branch_bit = 0x2;
constexpr std::uint8_t map_ready_bit = 0x4;  // in the entry of character 0
constexpr std::size_t unbounded_repeat = static_cast<std::size_t>(-1);

// The index of a group_start or group_end that does not capture.
namespace group_role {
constexpr std::int32_t plain = 0;  // no capture; also the outermost group and a recursion's wrapper
constexpr std::int32_t assertion = -1;           // lookahead or lookbehind
constexpr std::int32_t negative_assertion = -2;  // negative lookahead or lookbehind
constexpr std::int32_t atomic = -3;
constexpr std::int32_t conditional = -4;
constexpr std::int32_t reset_start = -5;  // \K; group_start only
constexpr std::int32_t then_scope = -6;   // group_start only: an alternation holding (*THEN) begins
}  // namespace group_role

inline bool is_assertion_role(std::int32_t index) noexcept {
  return index == group_role::assertion || index == group_role::negative_assertion;
}

// The condition_test index of (?(DEFINE)...): never true.
constexpr std::int32_t define_condition = 9999;

// Group names hash to this value or above; group numbers stay below it.
constexpr std::int32_t first_name_hash = 0x40000000;

// The recursion marks of a start-map walk, one byte per group.
constexpr std::uint8_t recursion_on_path = 0x1;      // entered by recursion along this walk
constexpr std::uint8_t recursion_caller_walked = 0x2;  // the map after its first caller was added

struct program_state;

// A byte distance while building, a direct reference after finishing.
union state_link {
  std::ptrdiff_t offset;
  program_state* state;
};

struct program_state {
  state_kind kind;
  state_link next;
};

struct group_state : program_state {  // group_start, group_end
  std::int32_t index;
  bool icase;
};

struct literal_state : program_state {
  std::uint32_t length;
  const char* chars() const noexcept { return reinterpret_cast<const char*>(this + 1); }
  char* chars() noexcept { return reinterpret_cast<char*>(this + 1); }
};

struct any_char_state : program_state {
  std::uint8_t newline_mode;
};

struct backreference_state : program_state {
  std::int32_t index;  // a group number or a name hash (>= first_name_hash)
  bool icase;
};

// Element data follows the struct: NUL-terminated strings, first the singles
// (one or two characters; the NUL character is the empty string), then the
// ranges (low end, high end: sort keys under locale_collation, else the
// characters), then the primary sort keys of the equivalents.
struct wide_set_state : program_state {
  std::uint32_t singles;
  std::uint32_t ranges;
  std::uint32_t equivalents;
  char_class_mask class_mask;
  char_class_mask negated_class_mask;
  bool negated;
  bool single_character;
  const char* data() const noexcept { return reinterpret_cast<const char*>(this + 1); }
};

struct byte_set_state : program_state {
  std::uint8_t map[256];
};

struct jump_state : program_state {
  state_link target;
};

struct alternative_state : jump_state {
  std::uint8_t start_map[256];
  std::uint32_t can_be_null;
};

// repeat, any_char_repeat, char_repeat, byte_set_repeat, wide_set_repeat.
struct repeat_state : alternative_state {
  std::size_t min;
  std::size_t max;
  std::int32_t id;
  bool leading;
  bool greedy;
};

struct step_back_state : program_state {
  std::int32_t width;
};

struct condition_test_state : program_state {
  std::int32_t index;
};

struct case_switch_state : program_state {
  bool icase;
};

// While building, target.offset holds the group number or name hash called.
struct recurse_state : jump_state {
  std::int32_t state_id;
};

struct commit_state : program_state {
  std::int32_t which;  // 0 PRUNE, 1 SKIP, 2 COMMIT
};

struct named_group {
  std::int32_t index;
  std::uint32_t hash;
};

// Sorted by hash; a new entry goes after existing ones with the same hash.
struct named_group_table {
  std::vector<named_group> entries;
  void insert(std::int32_t index, std::uint32_t hash);
  std::int32_t find(std::uint32_t hash) const;  // first group with the hash, -1 when none
};

// Every state starts at a multiple of this.
constexpr std::size_t state_alignment = 8;

// The refusal for a program the parser built wrongly.
inline constexpr char internal_error_text[] =
    "Internal logic failed while compiling the expression, probably you added a repeat to "
    "something non-repeatable!";

// One byte buffer; states start at multiples of state_alignment.
class program_storage {
public:
  program_storage() = default;
  program_storage(const program_storage&) = delete;
  program_storage& operator=(const program_storage&) = delete;
  ~program_storage();

  unsigned char* data() noexcept { return begin_; }
  const unsigned char* data() const noexcept { return begin_; }
  std::size_t size() const noexcept { return size_; }
  void align() { resize(round_up(size_)); }
  // Adds n bytes at the end and returns them.
  unsigned char* extend(std::size_t n);
  // Opens a gap of n bytes at offset and returns it.
  unsigned char* insert(std::size_t offset, std::size_t n);
  void clear() noexcept { size_ = 0; }
  static std::size_t round_up(std::size_t n) noexcept {
    return (n + state_alignment - 1) & ~(state_alignment - 1);
  }

private:
  void resize(std::size_t n);
  void reserve(std::size_t n);
  unsigned char* begin_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

class basic_regex_implementation {
public:
  std::shared_ptr<regex_traits_wrapper> traits;
  syntax_flags flags = 0;
  // perl_rules or posix_rules: what a search that names neither follows.
  match_flags default_rules = 0;
  int status = 0;
  unsigned mark_count = 0;
  program_storage storage;
  const char* expression = nullptr;  // NUL-terminated copy of the pattern inside storage
  std::size_t expression_length = 0;
  // The pattern length without the text that compiled to nothing: the S of
  // the effort bound.
  std::size_t effort_length = 0;
  std::shared_ptr<named_group_table> named_groups = std::make_shared<named_group_table>();
  // With record_group_positions: per capturing group, offsets of "(" and ")".
  std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> group_positions;
  std::uint8_t start_map[256] = {};
  std::uint32_t can_be_null = 0;
  scan_kind restart_kind = scan_kind::scan_any_position;
  char_class_mask word_mask = 0;
  bool has_recursion = false;
  bool forbid_quick_accept = false;
  bool has_backreferences = false;
  // Back-references, conditions or recursion read group spans while matching.
  bool reads_groups = false;

  const program_state* first_state() const noexcept {
    return status == 0 && storage.size() != 0
               ? reinterpret_cast<const program_state*>(storage.data())
               : nullptr;
  }
};

// The membership test of a wide set at position: the position after the
// member that matched, or position itself when none did.
const char* match_wide_set(const wide_set_state& set, const char* position, const char* end,
                           const cpp_regex_traits& traits, bool icase, bool locale_collation);

// A character or a two-character digraph of a set description.
struct set_char {
  char first = 0;
  char second = 0;
  bool pair = false;
};

// What the parser collects between [ and ]; cleared and reused for every set.
struct set_description {
  std::vector<set_char> singles;
  std::vector<std::pair<set_char, set_char>> ranges;
  std::vector<set_char> equivalents;
  char_class_mask class_mask = 0;
  char_class_mask negated_class_mask = 0;
  bool negated = false;
  bool has_digraphs = false;
  void clear() {
    singles.clear();
    ranges.clear();
    equivalents.clear();
    class_mask = negated_class_mask = 0;
    negated = has_digraphs = false;
  }
};

// The builder the pattern parser derives from; it lives for one compile.
class basic_regex_creator {
public:
  explicit basic_regex_creator(basic_regex_implementation& target);

protected:
  program_state* append_state(state_kind kind, std::size_t size);
  program_state* insert_state(std::ptrdiff_t offset, state_kind kind, std::size_t size);
  literal_state* append_literal(char c);
  // Null when the set is refused (a range whose end sorts before its start).
  program_state* append_set(const set_description& set);
  // Called once the pattern parsed without error.
  void finalize(const char* first, const char* last);

  program_state* state_at(std::ptrdiff_t offset) noexcept {
    return reinterpret_cast<program_state*>(data_.storage.data() + offset);
  }
  const program_state* state_at(std::ptrdiff_t offset) const noexcept {
    return reinterpret_cast<const program_state*>(data_.storage.data() + offset);
  }
  std::ptrdiff_t offset_of(const void* state) const noexcept {
    return static_cast<const unsigned char*>(state) - data_.storage.data();
  }
  // Where the next state will start: the end rounded up to the state alignment.
  std::ptrdiff_t program_end() const noexcept {
    return static_cast<std::ptrdiff_t>(program_storage::round_up(data_.storage.size()));
  }
  program_state* last_state() noexcept {
    return last_state_ < 0 ? nullptr : state_at(last_state_);
  }

  basic_regex_implementation& data_;
  const regex_traits_wrapper& traits_;
  bool icase_ = false;
  bool has_backreferences_ = false;
  std::ptrdiff_t last_state_ = -1;
  char_class_mask word_mask_;
  char_class_mask space_mask_;
  char_class_mask lower_mask_;
  char_class_mask upper_mask_;
  char_class_mask alpha_mask_;

private:
  bool fix_references(std::ptrdiff_t program_size);
  void internal_error();
  bool resolve_recursions();
  void bypass_plain_groups();
  bool compute_all_start_maps();
  // Start maps (program.cpp, "start maps").
  struct map_target {
    std::uint8_t* map;  // null: only can_be_null is wanted
    std::uint32_t* can_be_null;
    std::uint8_t mask;
    void mark(int c) const;
    void mark_all() const;
    void mark_null() const { *can_be_null |= mask; }
  };
  class recursion_path_scope;
  void compute_start_map(const program_state* state, std::uint8_t* map, std::uint32_t* can_be_null,
                         std::uint8_t mask);
  void walk_start_map(const program_state* state, const map_target& target);
  void map_first_character(const program_state* state, const map_target& target, bool icase);
  void map_word_test(const program_state* state, const map_target& target);
  void map_branch(const alternative_state* branch, const map_target& target, bool came_by_jump);
  const program_state* map_group_end(const group_state* end, const map_target& target);
  const program_state* map_recursion(const recurse_state* recurse, const map_target& target);
  const recurse_state* first_call_of(std::int32_t group) const;
  // Repeat ids the visited set holds; a later repeat always admits everything.
  static constexpr std::int32_t max_visited_repeats = 64;
  // The fixed width of the states from state to the end of a lookbehind
  // (stop_group group_role::assertion) or of group stop_group, else
  // not_fixed_width.
  int lookbehind_width(const program_state* state, std::int32_t stop_group);
  int called_group_width(const recurse_state* recurse);
  static constexpr int not_fixed_width = -1;
  static constexpr int width_unknown = -2;
  static constexpr std::int64_t max_lookbehind_width = 0x7FFFFFFF;
  void specialise_repeat(repeat_state* repeat);
  void mark_leading_repeat();
  void finishing_error(const char* message);
  char_class_mask widen_for_case(char_class_mask mask) const;
  void fill_byte_set(byte_set_state* set, const set_description& description, bool& refused);
  // Calls visit for every character of the range low-high (in collation
  // order under locale_collation); false when high comes before low.
  template <class Visit>
  bool for_each_in_range(char low, char high, Visit&& visit) const;
  program_state* append_wide_set(const set_description& description);

  bool has_recursion_ = false;
  bool finishing_failed_ = false;
  std::int32_t next_repeat_id_ = 0;
  std::uint64_t visited_repeats_ = 0;
  std::vector<std::uint8_t> recursion_marks_;
  std::vector<int> group_widths_;  // per group, for recursions inside lookbehinds
  std::vector<std::uint8_t> saved_recursion_marks_;  // the path-scoped marks of enclosing walks
  const recurse_state* recursion_return_ = nullptr;  // set while a start-map walk is inside a recursion
};

}  // namespace vorlix::re_detail_500

#endif
