// The extended pattern syntax: the "(?" forms other than (?:...), the "(*"
// verbs, the escapes \g \k \K \R, group-name hashing and the POSIX basic
// syntax with its Emacs variant. Errors of a "(?" construct are reported at
// the nearest "(" before the point where they are found (paren_before).
#include "regex/parser.hpp"

#include <cstring>

namespace vorlix::re_detail_500 {

namespace rc = regex_constants;

namespace {

// The largest number accepted for a group. Name hashes start one above it, at 0x40000000, so a
// single integer field can hold either a group number or a name hash and still tell the two apart.
constexpr std::int64_t highest_group_number = 0x3FFFFFFF;

const char* const bad_recursion =
    "An invalid or unterminated recursive sub-expression.";
const char* const bad_recursion_group =
    "The recursive sub-expression refers to an invalid marking group, or is unterminated.";

// Matches the whole span, so a verb such as "FAILS" is not taken for "FAIL". The length test comes
// first and keeps memcmp inside both strings.
bool equals(const char* first, const char* last, const char* word) noexcept {
  const std::size_t length = std::strlen(word);
  return static_cast<std::size_t>(last - first) == length && std::memcmp(first, word, length) == 0;
}

}  // namespace

// Mixes each byte into a 64-bit accumulator. Bytes go through unsigned char, so a name with bytes
// above 0x7F hashes the same whether plain char is signed or not.
std::uint32_t name_hash(const char* first, const char* last) noexcept {
  std::uint64_t h = 0;
  for (; first != last; ++first)
    h ^= (h << 6) + (h >> 2) + static_cast<unsigned char>(*first) + 0x9E3779B9u;
  // The remainder is below 0x7FFFFFFF and the OR sets the bit that lifts it above every group
  // number. The result therefore stays positive as a std::int32_t, which parse_condition relies on
  // when it stores a hash, or its negative, in a signed field.
  return static_cast<std::uint32_t>((h % 0x7FFFFFFF) | static_cast<std::uint32_t>(first_name_hash));
}

// Looks strictly before p, so a caller that wants the character at p included passes p + 1. The
// scan goes by character kind alone. With no "(" to the left it falls back to offset 0.
std::ptrdiff_t basic_regex_parser::paren_before(const char* p) const noexcept {
  while (p != base_) {
    --p;
    if (kind_of(p) == syntax_kind::open_group) return offset(p);
  }
  return 0;
}

bool basic_regex_parser::fail_at_paren(rc::regex_error_code code, const char* detected,
                                       std::string message) {
  return fail(code, paren_before(detected), std::move(message));
}

// (?#...) comments, and with free spacing the white space around them.
void basic_regex_parser::skip_comments() {
  // Loops because comments can follow one another. The length test comes first so that the three
  // look-ahead reads stay inside the pattern.
  while (extensions_allowed() && end_ - position_ >= 3 &&
         kind_of(position_) == syntax_kind::open_group &&
         kind_of(position_ + 1) == syntax_kind::question_repeat &&
         kind_of(position_ + 2) == syntax_kind::hash) {
    const char* const comment = position_;
    position_ += 3;
    while (position_ != end_ && kind_of(position_) != syntax_kind::close_group) ++position_;
    // A comment with no ")" takes the rest of the pattern without an error, so the end has to be
    // tested before stepping past the ")".
    if (position_ != end_) ++position_;
    ignored_length_ += static_cast<std::size_t>(position_ - comment);
    // White space is skipped after each comment, not just once at the end: with free spacing,
    // "(?#a) (?#b)" needs the blank gone before the loop can see the second "(".
    skip_free_space();
  }
}

// ---- "(?" ------------------------------------------------------------------

// position_ is at the "?" after open.
bool basic_regex_parser::parse_extension(const char* open) {
  // Dispatches on the first character after "?": first by its kind in the syntax map, then, for
  // the apostrophe and the letters R, & and P, by the character itself. What neither step claims
  // is read as option letters.
  if (++position_ == end_) return fail_at_paren(rc::bad_extension, position_, error_text(rc::bad_extension));
  const char c = *position_;
  switch (kind_of(position_)) {
    case syntax_kind::hash:
      while (position_ != end_ && kind_of(position_) != syntax_kind::close_group) ++position_;
      if (position_ != end_) ++position_;
      return true;
    case syntax_kind::equals:
      ++position_;
      return parse_lookaround(false, false);
    case syntax_kind::exclamation:
      ++position_;
      return parse_lookaround(true, false);
    // "<" opens both lookbehind and a named group, and the next character decides. When "<" is the
    // last character there is nothing to look at, and parse_named_group reports the unterminated
    // name.
    case syntax_kind::word_start:  // "<"
      if (position_ + 1 != end_) {
        if (kind_of(position_ + 1) == syntax_kind::equals) {
          position_ += 2;
          return parse_lookaround(false, true);
        }
        if (kind_of(position_ + 1) == syntax_kind::exclamation) {
          position_ += 2;
          return parse_lookaround(true, true);
        }
      }
      return parse_named_group(open);
    case syntax_kind::word_end: {  // ">"
      ++position_;
      // No group number is taken: the index carries a role instead, so an atomic group does not
      // shift the numbers of the capturing groups after it.
      group_form form;
      form.index = group_role::atomic;
      form.leading_jump = true;
      return parse_group(form);
    }
    case syntax_kind::bar: {
      ++position_;
      group_form form;
      form.branch_reset = true;
      return parse_group(form);
    }
    case syntax_kind::open_group:
      return parse_conditional(open);
    case syntax_kind::digit:
    case syntax_kind::plus_repeat:
      return parse_recursion(open);
    case syntax_kind::dash:
      // "-" is shared by relative recursion and switched-off options: (?-1) recurses, (?-i) turns
      // a letter off. A digit after it settles the matter.
      if (position_ + 1 != end_ && kind_of(position_ + 1) == syntax_kind::digit)
        return parse_recursion(open);
      return parse_options(open);
    // "(?)" has to be refused here. parse_options would take it as an empty list of letters and
    // accept it as a change of nothing.
    case syntax_kind::close_group:
      return fail_at_paren(rc::bad_extension, position_, error_text(rc::bad_extension));
    default:
      break;
  }
  if (c == '\'') return parse_named_group(open);
  if (c == 'R' || c == '&') return parse_recursion(open);
  if (c == 'P') {
    if (position_ + 1 != end_ && kind_of(position_ + 1) == syntax_kind::word_end) {
      ++position_;  // (?P>name) is (?&name)
      return parse_recursion(open);
    }
    return fail_at_paren(rc::bad_extension, position_ + 1, error_text(rc::bad_extension));
  }
  return parse_options(open);
}

// position_ is after (?= (?! (?<= or (?<!.
bool basic_regex_parser::parse_lookaround(bool negative, bool behind) {
  group_form form;
  form.index = negative ? group_role::negative_assertion : group_role::assertion;
  form.leading_jump = true;
  form.step_back = behind;
  return parse_group(form);
}

// (?<name>...) and (?'name'...); position_ is at "<" or the apostrophe.
bool basic_regex_parser::parse_named_group(const char* open) {
  // The opening delimiter fixes the closing one: "<" needs ">", an apostrophe needs another
  // apostrophe. The other kind may occur inside the name.
  const bool angle = kind_of(position_) == syntax_kind::word_start;
  const char* name = ++position_;
  while (position_ != end_ &&
         !(angle ? kind_of(position_) == syntax_kind::word_end : *position_ == '\''))
    ++position_;
  if (position_ == end_)
    return fail_at_paren(rc::bad_extension, position_, error_text(rc::bad_extension));
  const std::uint32_t hash = name_hash(name, position_);
  ++position_;
  group_form form;
  take_group_number(open, form.index);
  // Registered before the body is parsed, so a reference inside the group already finds the name,
  // as in (?<n>a\k<n>). The number must be taken first, since it is what the hash is mapped to.
  data_.named_groups->insert(form.index, hash);
  return parse_group(form);
}

// (?R) (?0) (?n) (?+n) (?-n) (?&name) (?P>name); position_ is at the first
// character after "(?" ("P>" already reduced to ">").
bool basic_regex_parser::parse_recursion(const char* open) {
  (void)open;
  const auto closed = [this] {
    return position_ != end_ && kind_of(position_) == syntax_kind::close_group;
  };
  // Ends up as a group number, a name hash, or 0 for the whole pattern.
  std::int64_t target = 0;
  const char c = *position_;
  if (c == '&' || kind_of(position_) == syntax_kind::word_end) {
    const char* name = ++position_;
    while (position_ != end_ && kind_of(position_) != syntax_kind::close_group) ++position_;
    if (position_ == end_)
      return fail_at_paren(rc::bad_extension, position_, error_text(rc::bad_extension));
    // The hash is not looked up here, so a recursion may name a group that is defined further
    // right. A \k reference is stricter and needs the name to exist already.
    target = name_hash(name, position_);
  } else if (kind_of(position_) == syntax_kind::plus_repeat) {
    ++position_;
    std::int64_t n = 0;
    if (!read_decimal(n) || n <= 0 || !closed() || mark_count_ + n > highest_group_number)
      return fail_at_paren(rc::bad_extension, position_, bad_recursion);
    // Relative numbers count from the groups numbered so far: with mark_count_ at 2, (?+1) means
    // group 3.
    target = mark_count_ + n;
  } else if (kind_of(position_) == syntax_kind::dash) {
    ++position_;
    std::int64_t n = 0;
    // With mark_count_ at 2, (?-1) gives 2 and (?-2) gives 1. A larger n would give 0 or less, and
    // 0 would silently mean the whole pattern, so it is refused.
    if (!read_decimal(n) || n > mark_count_ || !closed())
      return fail_at_paren(rc::bad_extension, position_, bad_recursion);
    target = mark_count_ - n + 1;
  } else {
    // (?R) leaves target at its initial 0 and so compiles exactly like (?0).
    if (c == 'R')
      ++position_;
    else if (!read_decimal(target) || target > highest_group_number)
      return fail_at_paren(rc::bad_extension, position_, bad_recursion_group);
    if (!closed()) return fail_at_paren(rc::bad_extension, position_, bad_recursion_group);
  }
  ++position_;

  // Emits four states: group start, recursion, case switch, group end. The enclosing group of
  // index 0 makes them one unit.
  auto* start =
      static_cast<group_state*>(append_state(state_kind::group_start, sizeof(group_state)));
  start->index = 0;
  start->icase = icase_;
  // Kept as an offset because more states are appended before it is used, and offsets do not
  // depend on where the program is stored.
  const std::ptrdiff_t start_offset = offset_of(start);
  auto* recurse = static_cast<recurse_state*>(
      append_state(state_kind::recurse_into_group, sizeof(recurse_state)));
  // At this point the field holds the group number or name hash, not a distance in the program.
  recurse->target.offset = static_cast<std::ptrdiff_t>(target);
  recurse->state_id = 0;
  // The group recursed into may have been compiled under another case setting, so the one in force
  // here is set again once the recursion is done.
  auto* restore = static_cast<case_switch_state*>(
      append_state(state_kind::case_switch, sizeof(case_switch_state)));
  restore->icase = icase_;
  auto* finish =
      static_cast<group_state*>(append_state(state_kind::group_end, sizeof(group_state)));
  finish->index = 0;
  finish->icase = icase_;
  group_open_offset_ = start_offset;
  return true;
}

// The letters of (?imsx-imsx) and (?imsx-imsx:...); position_ is at the first.
bool basic_regex_parser::parse_options(const char* open) {
  (void)open;
  // m, s and x are Perl's options; in the POSIX basic syntax their bits mean
  // other things, so there they change nothing.
  const bool perl = perl_syntax();
  // Letters change this copy, not the live flags, which lets the ending decide how far the change
  // reaches. For (?i-s), "i" sets ignore_case, "-" flips the sense, and "s" then sets
  // dot_excludes_newline and clears dot_matches_newline.
  syntax_flags options = data_.flags;
  bool negated = false;
  for (;;) {
    if (position_ == end_) return fail(rc::unmatched_paren, offset(end_));
    const char c = *position_;
    if (c == 'i') {
      options = negated ? options & ~rc::ignore_case : options | rc::ignore_case;
    } else if (c == 'm') {
      // The flag means the opposite of the letter: turning m on clears anchors_at_text_only,
      // turning it off sets it.
      if (perl)
        options = negated ? options | rc::anchors_at_text_only : options & ~rc::anchors_at_text_only;
    } else if (c == 's') {
      if (perl) {
        // Two opposing bits stand behind this one letter. Each direction sets one and clears the
        // other, so that both are not left set together.
        options = negated ? (options | rc::dot_excludes_newline) & ~rc::dot_matches_newline
                          : (options | rc::dot_matches_newline) & ~rc::dot_excludes_newline;
      }
    } else if (c == 'x') {
      if (perl) options = negated ? options & ~rc::free_spacing : options | rc::free_spacing;
    } else if (!negated && kind_of(position_) == syntax_kind::dash) {
      negated = true;
    } else {
      break;
    }
    ++position_;
  }
  // With ")" the options apply from here on within the enclosing body, whose scope saved the
  // earlier flags.
  if (kind_of(position_) == syntax_kind::close_group) {
    ++position_;
    apply_options(options);
    return true;
  }
  // With ":" the live flags stay as they are and the new ones travel in the form, to hold for that
  // body alone. An empty list of letters also gets here, so "(?:" works when it arrives by this
  // route, with the options unchanged.
  if (kind_of(position_) == syntax_kind::class_colon) {
    ++position_;
    group_form form;
    form.set_options = true;
    form.options = options;
    return parse_group(form);
  }
  return fail_at_paren(rc::bad_extension, position_, error_text(rc::bad_extension));
}

// ---- conditionals ------------------------------------------------------------

// The condition of (?(cond)...): position_ is at its "(". Leaves position_
// after the condition's ")" and appends the condition state(s).
bool basic_regex_parser::parse_condition(std::int32_t& value, bool& define) {
  const char* condition_open = position_;
  if (++position_ == end_)
    return fail_at_paren(rc::bad_extension, position_, error_text(rc::bad_extension));
  if (kind_of(position_) == syntax_kind::question_repeat) {
    // An assertion: (?=...) (?!...) (?<=...) (?<!...)
    const char* p = position_ + 1;
    // Looks ahead through p, so position_ moves only once the form is known to be an assertion.
    bool behind = false;
    if (p != end_ && kind_of(p) == syntax_kind::word_start) {
      behind = true;
      ++p;
    }
    if (p != end_ && (kind_of(p) == syntax_kind::equals || kind_of(p) == syntax_kind::exclamation)) {
      const bool negative = kind_of(p) == syntax_kind::exclamation;
      position_ = p + 1;
      value = 0;
      // The parentheses of the condition are those of the assertion itself, so parse_group
      // consumes the ")" and no condition_test state is appended. parse_conditional recognizes the
      // assertion by its group role instead.
      return parse_lookaround(negative, behind);
    }
    return fail_at_paren(rc::bad_extension, p, error_text(rc::bad_extension));
  }
  // Reads up to the closing delimiter and steps past it. False means that the pattern ended first,
  // and hash is then unset.
  const auto read_name = [this](std::uint32_t& hash, bool angle) {
    const char* name = position_;
    while (position_ != end_ &&
           !(angle ? kind_of(position_) == syntax_kind::word_end : *position_ == '\''))
      ++position_;
    if (position_ == end_) return false;
    hash = name_hash(name, position_);
    ++position_;
    return true;
  };
  const char c = *position_;
  std::int64_t number = 0;
  std::uint32_t hash = 0;
  bool valid = true;
  if (kind_of(position_) == syntax_kind::digit) {
    valid = read_decimal(number) && number > 0 && number <= highest_group_number;
    value = static_cast<std::int32_t>(number);
  } else if (kind_of(position_) == syntax_kind::word_start || c == '\'') {
    ++position_;
    if (!read_name(hash, c != '\''))
      return fail_at_paren(rc::bad_extension, position_, "Unterminated named capture.");
    value = static_cast<std::int32_t>(hash);
  } else if (end_ - position_ >= 6 && equals(position_, position_ + 6, "DEFINE")) {
    position_ += 6;
    value = define_condition;
    define = true;
  } else if (c == 'R') {
    ++position_;
    value = 0;
    if (position_ != end_ && *position_ == '&') {
      ++position_;
      const char* name = position_;
      while (position_ != end_ && kind_of(position_) != syntax_kind::close_group) ++position_;
      hash = name_hash(name, position_);
      // Widened to 64 bits before negating, because negating the unsigned hash would wrap. The
      // result fits the signed field, since a hash stays below 0x7FFFFFFF.
      value = static_cast<std::int32_t>(-static_cast<std::int64_t>(hash) - 1);
    } else if (position_ != end_ && kind_of(position_) == syntax_kind::digit) {
      valid = read_decimal(number) && number <= highest_group_number;
      value = static_cast<std::int32_t>(-number - 1);
    }
  } else {
    valid = false;
  }
  // Shared check for every form above: the condition must end right here at ")". The error search
  // starts one past the offending character so that a "(" standing there counts as the nearest; at
  // the end of the pattern there is nothing to step over.
  if (!valid || position_ == end_ || kind_of(position_) != syntax_kind::close_group)
    return fail_at_paren(rc::bad_extension, position_ == end_ ? end_ : position_ + 1,
                         error_text(rc::bad_extension));
  (void)condition_open;
  ++position_;
  auto* test = static_cast<condition_test_state*>(
      append_state(state_kind::condition_test, sizeof(condition_test_state)));
  test->index = value;
  return true;
}

// (?(cond)yes) and (?(cond)yes|no); position_ is at the condition's "(".
bool basic_regex_parser::parse_conditional(const char* open) {
  (void)open;
  auto* start =
      static_cast<group_state*>(append_state(state_kind::group_start, sizeof(group_state)));
  start->index = group_role::conditional;
  start->icase = icase_;
  const std::ptrdiff_t start_offset = offset_of(start);
  const group_scope scope = open_scope(-1, true);
  // The body starts here, so this is where the alternative state must stand once the body is
  // parsed, with the condition right behind it.
  const std::ptrdiff_t condition_offset = program_end();
  std::int32_t value = 0;
  bool define = false;
  if (!parse_condition(value, define)) return false;
  parse_all();
  // The result of parse_all does not tell an error from a normal stop at ")", so the status is
  // what is examined.
  if (data_.status != 0) return false;
  if (position_ == end_) return fail(rc::unmatched_paren, offset(end_));
  ++position_;

  std::size_t bars = 0;
  // Jumps are pushed in program order, so those past start_offset sit at the back of the list and
  // the scan can stop at the first older one. (?(1)a|b) counts 1, and (?(1)a|b|c) counts 2 and is
  // refused below.
  for (auto it = pending_jumps_.rbegin(); it != pending_jumps_.rend() && *it > start_offset; ++it)
    ++bars;
  if (define && bars != 0)
    return fail_at_paren(rc::bad_pattern, position_,
                         "Alternation operators are not allowed inside a DEFINE block.");
  if (bars > 1)
    return fail_at_paren(rc::bad_pattern, position_,
                         "More than one alternation operator | was encountered inside a "
                         "conditional expression.");
  if (bars == 0) {
    // The missing second branch is empty.
    std::ptrdiff_t jump_offset = offset_of(append_state(state_kind::jump, sizeof(jump_state)));
    // The jump is appended first, then the alternative is inserted in front of the condition,
    // which moves everything after it up by its size.
    auto* branch = static_cast<alternative_state*>(
        insert_state(condition_offset, state_kind::alternative, sizeof(alternative_state)));
    // The offset was taken before that insertion, so it is corrected by the same amount. Without
    // this the list would point into the yes branch.
    jump_offset += static_cast<std::ptrdiff_t>(sizeof(alternative_state));
    // The no branch is empty and begins right after the jump, which is the current end of the
    // program. From here on the case looks as if a "|" had been written before the ")".
    branch->target.offset = program_end() - condition_offset;
    pending_jumps_.push_back(jump_offset);
  }
  // The body must still open with an alternative followed directly by the condition. A repeat
  // written after the condition, as in (?(?=a)*b), puts another state in between, and that is what
  // this detects.
  const program_state* branch = state_at(condition_offset);
  const program_state* condition = state_at(condition_offset + branch->next.offset);
  const bool is_condition =
      branch->kind == state_kind::alternative &&
      (condition->kind == state_kind::condition_test ||
       (condition->kind == state_kind::group_start &&
        is_assertion_role(static_cast<const group_state*>(condition)->index)));
  if (!is_condition)
    return fail_at_paren(rc::bad_repeat, position_,
                         "A repetition operator cannot be applied to a zero-width assertion.");
  if (!close_scope(scope, start_offset, false)) return false;
  auto* finish =
      static_cast<group_state*>(append_state(state_kind::group_end, sizeof(group_state)));
  finish->index = group_role::conditional;
  finish->icase = icase_;
  group_open_offset_ = start_offset;
  return true;
}

// ---- "(*" --------------------------------------------------------------------

// position_ is at the "*" after open.
bool basic_regex_parser::parse_verb(const char* open) {
  (void)open;
  const char* name = ++position_;
  while (position_ != end_ && kind_of(position_) != syntax_kind::close_group) ++position_;
  if (position_ == end_)
    return fail_at_paren(rc::bad_extension, position_, error_text(rc::bad_extension));
  const char* name_end = position_;
  ++position_;
  if (equals(name, name_end, "ACCEPT")) {
    append_simple(state_kind::accept_verb);
  } else if (equals(name, name_end, "F") || equals(name, name_end, "FAIL")) {
    append_simple(state_kind::fail_verb);
  } else if (equals(name, name_end, "THEN")) {
    append_simple(state_kind::then_verb);
    // Left for the alternation that encloses the verb: it is marked when that alternation is
    // closed, which has not happened yet.
    then_unbound_ = true;
    data_.forbid_quick_accept = true;
  } else {
    // The three verbs share one state kind and differ just in this number.
    std::int32_t which;
    if (equals(name, name_end, "PRUNE"))
      which = 0;
    else if (equals(name, name_end, "SKIP"))
      which = 1;
    else if (equals(name, name_end, "COMMIT"))
      which = 2;
    else
      return fail_at_paren(rc::bad_extension, name_end, error_text(rc::bad_extension));
    auto* verb =
        static_cast<commit_state*>(append_state(state_kind::commit_verb, sizeof(commit_state)));
    verb->which = which;
    data_.forbid_quick_accept = true;
  }
  return true;
}

// ---- \g \k \K \R ---------------------------------------------------------------

// position_ is at the letter after the backslash.
bool basic_regex_parser::parse_extended_escape(const char* backslash) {
  // Anything that is neither a group reference nor a start reset is treated as \R, so callers must
  // pass on only those kinds of letters.
  switch (kind_of(position_)) {
    case syntax_kind::group_reference:
      return parse_group_reference(backslash);
    case syntax_kind::reset_start: {
      ++position_;
      // A group start with no matching group end: the role alone carries the meaning, and there is
      // no body to enclose.
      auto* mark =
          static_cast<group_state*>(append_state(state_kind::group_start, sizeof(group_state)));
      mark->index = group_role::reset_start;
      mark->icase = icase_;
      return true;
    }
    default:
      return parse_line_ending(backslash);
  }
}

// \g and \k: a number (relative after "-") or, between delimiters, a name.
bool basic_regex_parser::parse_group_reference(const char* backslash) {
  (void)backslash;
  static const char incomplete[] = "Incomplete \\g escape found.";
  if (++position_ == end_) return fail(rc::bad_escape, offset(position_), incomplete);
  // The defaults mean that there is no delimiter, as in \g1 or \g-1. "{" and "<" are closed by
  // their own kinds, an apostrophe by the same character.
  syntax_kind close = syntax_kind::plain;
  char close_char = 0;
  switch (kind_of(position_)) {
    case syntax_kind::open_brace:
      close = syntax_kind::close_brace;
      break;
    case syntax_kind::word_start:
      close = syntax_kind::word_end;
      break;
    default:
      if (*position_ == '\'') close_char = '\'';
      break;
  }
  const bool delimited = close != syntax_kind::plain || close_char != 0;
  const auto at_close = [&](const char* p) {
    return close_char != 0 ? *p == close_char : kind_of(p) == close;
  };
  if (delimited && ++position_ == end_) return fail(rc::bad_escape, offset(position_), incomplete);
  const bool relative = kind_of(position_) == syntax_kind::dash;
  if (relative && ++position_ == end_) return fail(rc::bad_escape, offset(position_), incomplete);

  const char* reference = position_;
  const char* p = position_;
  // Stays -1, and so fails the check below, when what follows is neither a number nor a delimited
  // name, as in \gx or \g{-x}.
  std::int64_t index = -1;
  bool named = false;
  if (kind_of(p) == syntax_kind::digit) {
    index = traits_.parse_integer(p, end_, 10);
    // With mark_count_ at 3, \g{-1} gives 3 and \g{-3} gives 1. \g{-4} gives 0, which the range
    // check rejects.
    if (index >= 0 && relative) index = mark_count_ - index + 1;
  } else if (delimited && !relative) {
    while (p != end_ && !at_close(p)) ++p;
    if (p == end_) return fail(rc::bad_escape, offset(p), incomplete);
    index = name_hash(reference, p);
    named = true;
  }
  // A name must belong to a group already begun, because find answers -1 otherwise. A number is
  // checked only for range at this point.
  const bool valid = named ? data_.named_groups->find(static_cast<std::uint32_t>(index)) != -1
                           : index >= 1 && index <= highest_group_number;
  if (!valid) return fail(rc::bad_backreference, offset(reference));
  position_ = p;
  if (delimited) {
    // A number stops at its first non-digit, so \g{1a} is caught here: the "a" is not the closing
    // delimiter.
    if (position_ == end_ || !at_close(position_))
      return fail(rc::bad_escape, offset(position_), incomplete);
    ++position_;
  }
  auto* state = static_cast<backreference_state*>(
      append_state(state_kind::backreference, sizeof(backreference_state)));
  state->index = static_cast<std::int32_t>(index);
  state->icase = icase_;
  // A hash is larger than any group number and would spoil this maximum, so names are left out.
  if (!named && index > highest_backref_) highest_backref_ = static_cast<std::int32_t>(index);
  return true;
}

// \R: an atomic group of the line endings, parsed from a fixed text in place
// of the escape; position_ is at the "R".
bool basic_regex_parser::parse_line_ending(const char* backslash) {
  static constexpr char text[] = "(?>\\r\\n?|[\\n-\\f\\x85])";
  // Parsing the text nests two sequences, the text itself and the body of its atomic group.
  // Testing for both beforehand reports the limit at the escape in the user's pattern, not at a
  // place inside the fixed text.
  if (nesting_ + 2 > nesting_limit)
    return fail(rc::too_complex, offset(backslash), "Exceeded nested brace limit.");
  const char* const saved_base = base_;
  const char* const saved_end = end_;
  const char* const resume = position_ + 1;
  const syntax_flags saved_flags = data_.flags;
  // The set in the text is written with escapes, which would be read as plain characters if
  // no_escape_in_sets stayed on.
  data_.flags &= ~(rc::free_spacing | rc::no_escape_in_sets);
  // base_ moves along with position_ and end_, because offsets and the backward search for "(" are
  // measured from it. All of them are put back afterwards, with position_ just past the "R".
  base_ = position_ = text;
  end_ = text + sizeof(text) - 1;
  parse_all();
  base_ = saved_base;
  end_ = saved_end;
  position_ = resume;
  data_.flags = saved_flags;
  return true;
}

// ---- POSIX basic ---------------------------------------------------------------

bool basic_regex_parser::parse_posix_basic() {
  const bool emacs = (data_.flags & rc::emacs_extensions) != 0;
  // A repeat operator with nothing to repeat is a literal.
  const auto repeatable = [this] {
    const program_state* last = last_state();
    // Nothing to repeat means that the alternative has no states yet or that the last one is "^".
    // In "*a" and "^*" the star is therefore an ordinary character.
    return program_end() != alternative_start_ && last != nullptr &&
           last->kind != state_kind::line_start;
  };
  switch (kind_of(position_)) {
    case syntax_kind::open_group:
      // With the Emacs extensions a bare "(" is special when "?" or "*" follows. position_ is
      // moved onto that second character, where parse_extension and parse_verb expect it.
      if (emacs && position_ + 1 != end_) {
        const char* open = position_;
        if (kind_of(position_ + 1) == syntax_kind::question_repeat) {
          ++position_;
          return parse_extension(open);
        }
        if (kind_of(position_ + 1) == syntax_kind::star_repeat) {
          ++position_;
          return parse_verb(open);
        }
      }
      return parse_literal();
    case syntax_kind::close_group:
      // A body opened by such an extension ends at a bare ")", while inside \(...\) the same
      // character is a literal. On false, position_ stays at the ")".
      if (paren_closes_) return false;
      return parse_literal();
    case syntax_kind::dollar:
      return append_anchor(state_kind::line_end);
    case syntax_kind::caret:
      return append_anchor(state_kind::line_start);
    case syntax_kind::dot:
      return append_any_char();
    case syntax_kind::star_repeat:
      if (!repeatable()) return parse_literal();
      ++position_;
      return parse_repeat(0, unbounded_repeat);
    case syntax_kind::plus_repeat:
      if (!emacs || !repeatable()) return parse_literal();
      ++position_;
      return parse_repeat(1, unbounded_repeat);
    case syntax_kind::question_repeat:
      if (!emacs || !repeatable()) return parse_literal();
      ++position_;
      return parse_repeat(0, 1);
    case syntax_kind::open_set:
      return parse_set();
    case syntax_kind::newline:
      if (data_.flags & rc::newline_alternation) return parse_alternation();
      return parse_literal();
    case syntax_kind::backslash:
      return parse_posix_escape();
    default:
      return parse_literal();
  }
}

// A break out of the switch means that the escape has no special role under the current flags, and
// the character after the backslash is then taken literally.
bool basic_regex_parser::parse_posix_escape() {
  const char* backslash = position_;
  if (++position_ == end_) return fail(rc::unmatched_paren, offset(end_));
  const bool emacs = (data_.flags & rc::emacs_extensions) != 0;
  const char c = *position_;
  switch (kind_of(position_)) {
    case syntax_kind::open_group: {
      ++position_;
      group_form form;
      take_group_number(backslash, form.index);
      // Makes the body end at "\)", and leaves a bare ")" within it an ordinary character.
      form.paren_closes = false;
      return parse_group(form);
    }
    case syntax_kind::close_group:
      if (paren_closes_)
        return fail(rc::unmatched_paren, offset(backslash),
                    "Found a closing ) with no corresponding opening parenthesis.");
      // Steps back so that the whole "\)" is still there for the code that closes the group.
      position_ = backslash;
      return false;
    case syntax_kind::open_brace:
      if (data_.flags & rc::no_brace_bounds) break;
      return parse_bounded_repeat();
    case syntax_kind::close_brace:
      if (data_.flags & rc::no_brace_bounds) break;
      return fail(rc::unmatched_brace, offset(position_),
                  "Found a closing repetition operator } with no corresponding {.");
    case syntax_kind::digit:
      if (c == '0') break;
      {
        // One digit only: \12 is a reference to group 1 followed by a literal "2". \0 is no
        // reference and falls through to a literal zero.
        const std::int32_t group = c - '0';
        ++position_;
        auto* reference = static_cast<backreference_state*>(
            append_state(state_kind::backreference, sizeof(backreference_state)));
        reference->index = group;
        reference->icase = icase_;
        if (group > highest_backref_) highest_backref_ = group;
        return true;
      }
    case syntax_kind::bar:
      if ((data_.flags & rc::escaped_bar) == 0) break;
      return parse_alternation();
    case syntax_kind::plus_repeat:
      if ((data_.flags & rc::escaped_plus_question) == 0) break;
      ++position_;
      return parse_repeat(1, unbounded_repeat);
    case syntax_kind::question_repeat:
      if ((data_.flags & rc::escaped_plus_question) == 0) break;
      ++position_;
      return parse_repeat(0, 1);
    case syntax_kind::control:
    case syntax_kind::any_unit:
      return fail(rc::bad_escape, offset(backslash),
                  "The \\c and \\C escape sequences are not supported by POSIX basic regular "
                  "expressions: try the Perl syntax instead.");
    case syntax_kind::word_boundary:
      // Without the Emacs extensions this and the next three escapes stand for the bare letter or
      // sign, since position_ is already past the backslash.
      return emacs ? append_anchor(state_kind::word_boundary_test) : parse_literal();
    case syntax_kind::not_word_boundary:
      return emacs ? append_anchor(state_kind::inside_word_test) : parse_literal();
    case syntax_kind::word_start:
      return emacs ? append_anchor(state_kind::word_start_test) : parse_literal();
    case syntax_kind::word_end:
      return emacs ? append_anchor(state_kind::word_end_test) : parse_literal();
    default:
      if (!emacs) break;
      if (c == '`') return append_anchor(state_kind::text_start);
      if (c == '\'') return append_anchor(state_kind::text_end);
      if (c == 'w' || c == 'W') {
        ++position_;
        return append_class(word_mask_, c == 'W');
      }
      if (c == 's' || c == 'S') return parse_syntax_class(c == 'S');
      break;
  }
  append_literal(*position_++);
  return true;
}

// Emacs \sC and \SC; position_ is at the "s" or "S".
bool basic_regex_parser::parse_syntax_class(bool negated) {
  if (++position_ == end_) return fail(rc::bad_escape, offset(end_));
  const char c = *position_;
  // set_ is shared with the bracket parser and may still hold the members of an earlier set.
  set_.clear();
  set_.negated = negated;
  // Adds each character of a terminated string as a single member of its own; a "-" in the list is
  // a plain member and forms no range.
  const auto add = [this](const char* members) {
    for (; *members != '\0'; ++members) {
      set_char member;
      member.first = *members;
      set_.singles.push_back(member);
    }
  };
  switch (c) {
    case ' ':
    case 's':
      set_.class_mask = space_mask_;
      break;
    case 'w':
      set_.class_mask = word_mask_;
      break;
    case '.':
      set_.class_mask = traits_.lookup_class_name("punct");
      break;
    case '(':
      add("([{");
      break;
    case ')':
      add(")]}");
      break;
    case '"':
    case '\'':
      add("\"'`");
      break;
    case '<':
      add(";");
      break;
    case '>':
      add("\n\f");
      break;
    case '_':
      add("$&*+-_<>");
      break;
    default:
      return fail(rc::bad_class_or_range, offset(position_));
  }
  ++position_;
  append_set(set_);
  return true;
}

}  // namespace vorlix::re_detail_500
