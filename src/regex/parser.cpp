// The core Perl-style syntax and the literal syntax: groups, alternation,
// repeats, sets, escapes, back-references and quoting. States are emitted as
// the pattern is read; a repeat or an alternative is inserted in front of what
// it covers, so pending jump offsets always lie before any later insertion.
#include "regex/parser.hpp"

#include <vorlix/exception/wrapexcept.hpp>

#include <algorithm>

namespace vorlix::re_detail_500 {

namespace rc = regex_constants;

namespace {

// Number of pattern characters quoted on either side of the error position in a message. An error
// at offset 15 of a 30-character pattern quotes offsets 5 to 25.
constexpr std::ptrdiff_t fragment_radius = 10;

}  // namespace

// Falls back on the stock text for the code, then shares the path of the overload below.
bool basic_regex_parser::fail(rc::regex_error_code code, std::ptrdiff_t position) {
  return fail(code, position, error_text(code));
}

// Central error path. Without exceptions it returns false, so callers can write "return
// fail(...)". Moving position_ to end_ is what stops the parsing loops, so nothing that runs after
// a failure may rely on position_ still marking the faulty text.
bool basic_regex_parser::fail(rc::regex_error_code code, std::ptrdiff_t position,
                              std::string message) {
  // Only the first error is kept. Outer calls may fail again while they unwind, for instance
  // because position_ now equals end_, and must not hide the real cause.
  if (data_.status == 0) data_.status = code;
  position_ = end_;
  const std::ptrdiff_t length = end_ - base_;
  // The clamp keeps the fragment arithmetic below inside the pattern, whatever offset the caller
  // computed.
  position = std::clamp<std::ptrdiff_t>(position, 0, length);
  if (code != rc::empty_expression) {
    // With a 12-character pattern and position 6, start is 0 and stop is 12, so the whole pattern
    // is quoted and the word "fragment" is left out of the message.
    const std::ptrdiff_t start = std::max<std::ptrdiff_t>(0, position - fragment_radius);
    const std::ptrdiff_t stop = std::min(length, position + fragment_radius);
    message += start != 0 || stop != length
                   ? "  The error occurred while parsing the regular expression fragment: '"
                   : "  The error occurred while parsing the regular expression: '";
    if (start != stop) {
      message.append(base_ + start, base_ + position);
      message += ">>>HERE>>>";
      message.append(base_ + position, base_ + stop);
    }
    message += "'.";
  }
  // The status is already stored here, so both modes leave it set; the flag decides only whether
  // the caller also sees an exception.
  if ((data_.flags & rc::no_exceptions) == 0)
    throw_without_location(regex_error(message, code, position));
  return false;
}

// Sets up the syntax, emits the program through parse_all, closes the outermost alternation, then
// checks what can be known only at the end: stray closing parentheses and references to groups
// that do not exist. finalize runs only if all of that succeeded.
void basic_regex_parser::parse(const char* first, const char* last, syntax_flags flags) {
  data_.flags = flags;
  icase_ = (flags & rc::ignore_case) != 0;
  base_ = position_ = first;
  end_ = last;
  paren_closes_ = (flags & rc::syntax_mask) == rc::syntax_perl;

  // An empty pattern is accepted only in Perl syntax, and there only while empty alternatives are
  // allowed.
  if (first == last && ((flags & rc::syntax_mask) != rc::syntax_perl ||
                        (flags & rc::reject_empty_alternatives) != 0)) {
    fail(rc::empty_expression, 0);
    return;
  }
  switch (flags & rc::syntax_mask) {
    case rc::syntax_perl: {
      dispatch_ = &basic_regex_parser::parse_perl;
      auto* outer = static_cast<group_state*>(
          append_state(state_kind::group_start, sizeof(group_state)));
      // Group 0 stands for the whole match. Its state sits at offset 0, so the jumps of top-level
      // alternatives lie above 0, as the "> sequence_start" tests require.
      outer->index = 0;
      outer->icase = icase_;
      break;
    }
    case rc::syntax_posix_basic:
      dispatch_ = &basic_regex_parser::parse_posix_basic;
      break;
    case rc::syntax_literal:
      dispatch_ = &basic_regex_parser::parse_literal_syntax;
      break;
    default:
      fail(rc::unknown_error, 0,
           "An invalid combination of regular expression syntax flags was used.");
      return;
  }
  // Taken after the outer group_start was emitted, so that states inserted later for a top-level
  // alternation land behind it and not in front.
  body_start_ = branch_insert_offset_ = alternative_start_ = program_end();

  // False without a stored error means that parse_perl stopped at a ")" which no parse_group was
  // waiting for.
  const bool complete = parse_all();
  close_alternation(0, true, (flags & rc::ignore_case) != 0);
  // Options set inside the pattern change data_.flags while parsing; the finished program reports
  // the flags the caller passed.
  data_.flags = flags;
  const syntax_flags syntax = flags & rc::syntax_mask;
  const bool perl = (syntax == rc::syntax_perl && (flags & rc::no_extensions) == 0) ||
                    syntax == rc::syntax_literal ||
                    (syntax == rc::syntax_posix_basic && (flags & rc::emacs_extensions));
  data_.default_rules = perl ? rc::perl_rules : rc::posix_rules;
  if (!complete && data_.status == 0) {
    fail(rc::unmatched_paren, offset(position_),
         "Found a closing ) with no corresponding opening parenthesis.");
    return;
  }
  if (data_.status != 0) return;
  data_.mark_count = static_cast<unsigned>(1 + mark_count_);
  const std::size_t length = static_cast<std::size_t>(last - first);
  // Ignored text is subtracted, with a floor of 1: a 10-character pattern with 4 ignored
  // characters gives 6, and one made only of ignored text gives 1.
  data_.effort_length = ignored_length_ < length ? length - ignored_length_ : 1;
  // Checked after the whole pattern is read because a reference may come before its group: "\1(a)"
  // passes, while "\2(a)" fails with one group counted.
  if (highest_backref_ > mark_count_) {
    fail(rc::bad_backreference, offset(position_),
         "Found a backreference to a non-existant sub-expression.");
    return;
  }
  finalize(first, last);
}

// Runs the syntax's step function until the text ends or a step returns false. parse_group calls
// it again for each body, so nesting_ counts the open levels. A false result covers both an
// unconsumed ")" and a failure; data_.status tells them apart.
bool basic_regex_parser::parse_all() {
  // Bounds the recursion parse_all, parse_group, parse_all, so that deeply nested input ends in an
  // error and not in an exhausted stack. The true returned here is harmless to callers because
  // they look at data_.status.
  if (nesting_ + 1 > nesting_limit) {
    fail(rc::too_complex, offset(position_), "Exceeded nested brace limit.");
    return true;
  }
  ++nesting_;
  bool result = true;
  while (result && position_ != end_) {
    // Text that adds nothing to the program (comments, free space, options
    // already in force) does not count towards the pattern's size.
    // A step that adds states may still skip such text (after a repeat).
    const char* const before = position_;
    const std::size_t program_size = data_.storage.size();
    const std::size_t ignored_before = ignored_length_;
    result = (this->*dispatch_)();
    // Assigns from the saved count and does not add, since skip_free_space may already have
    // counted part of the same text. The status test matters because a failed step has moved
    // position_ to end_, which would count the rest of the pattern as ignored.
    if (data_.storage.size() == program_size && data_.status == 0)
      ignored_length_ = ignored_before + static_cast<std::size_t>(position_ - before);
  }
  --nesting_;
  return result;
}

void basic_regex_parser::append_simple(state_kind kind) {
  append_state(kind, sizeof(program_state));
}

bool basic_regex_parser::append_anchor(state_kind kind) {
  ++position_;
  append_simple(kind);
  return true;
}

// Also used for the any_unit escape. When both dot options are set, dot_excludes_newline is tested
// first and wins.
bool basic_regex_parser::append_any_char() {
  ++position_;
  auto* state = static_cast<any_char_state*>(
      append_state(state_kind::any_char, sizeof(any_char_state)));
  // The dot options are Perl's; the same bits mean other things elsewhere.
  if (!perl_syntax())
    state->newline_mode = 1;
  else if (data_.flags & rc::dot_excludes_newline)
    state->newline_mode = 0;
  else if (data_.flags & rc::dot_matches_newline)
    state->newline_mode = 2;
  else
    state->newline_mode = 1;
  return true;
}

void basic_regex_parser::skip_free_space() {
  if (!free_spacing()) return;
  const char* const before = position_;
  while (position_ != end_ && traits_.is_class(*position_, space_mask_)) ++position_;
  ignored_length_ += static_cast<std::size_t>(position_ - before);
}

// Free space, "(?#...)" comments and, with free spacing, "#" line comments,
// in any order: none of them compiles to a state.
void basic_regex_parser::skip_ignorable_text() {
  const char* before;
  // Repeats until a whole pass moves nothing, because a comment may be followed by space and that
  // by another comment.
  do {
    before = position_;
    skip_free_space();
    skip_comments();
    if (free_spacing() && position_ != end_ && kind_of(position_) == syntax_kind::hash) {
      const char* const comment = position_;
      while (position_ != end_ && !ends_line_comment(*position_)) ++position_;
      // The line end belongs to the comment, so it is consumed too, unless the comment runs to the
      // end of the pattern.
      if (position_ != end_) ++position_;
      ignored_length_ += static_cast<std::size_t>(position_ - comment);
    }
  } while (position_ != before);
}

// Performs one step on the character at position_, which must not be end_. A closing parenthesis
// is left unconsumed and reported with a plain false, so parse_group can take it or parse can
// report it.
bool basic_regex_parser::parse_perl() {
  switch (kind_of(position_)) {
    case syntax_kind::open_group:
      return parse_open_paren();
    case syntax_kind::close_group:
      return false;
    case syntax_kind::dollar:
      return append_anchor((data_.flags & rc::anchors_at_text_only) ? state_kind::text_end
                                                                     : state_kind::line_end);
    case syntax_kind::caret:
      return append_anchor((data_.flags & rc::anchors_at_text_only) ? state_kind::text_start
                                                                     : state_kind::line_start);
    case syntax_kind::dot:
      return append_any_char();
    case syntax_kind::star_repeat:
      // This catches an operator at the very start, where a specific message helps. Later
      // misplaced operators, as in "(*" without extensions or "a|*", are refused by parse_repeat
      // from the kind of the last state.
      if (position_ == base_)
        return fail(rc::bad_repeat, 0,
                    "The repeat operator \"*\" cannot start a regular expression.");
      ++position_;
      return parse_repeat(0, unbounded_repeat);
    case syntax_kind::plus_repeat:
      if (position_ == base_)
        return fail(rc::bad_repeat, 0,
                    "The repeat operator \"+\" cannot start a regular expression.");
      ++position_;
      return parse_repeat(1, unbounded_repeat);
    case syntax_kind::question_repeat:
      if (position_ == base_)
        return fail(rc::bad_repeat, 0,
                    "The repeat operator \"?\" cannot start a regular expression.");
      ++position_;
      return parse_repeat(0, 1);
    case syntax_kind::open_brace:
      return parse_bounded_repeat();
    case syntax_kind::close_brace:
      if (data_.flags & rc::no_extensions)
        return fail(rc::unmatched_brace, offset(position_),
                    "Found a closing repetition operator } with no corresponding {.");
      return parse_literal();
    case syntax_kind::open_set:
      return parse_set();
    case syntax_kind::bar:
      return parse_alternation();
    case syntax_kind::backslash:
      return parse_escape();
    case syntax_kind::hash:
      if (!free_spacing()) return parse_literal();
      // Consumes the line end as well. No state is added, so parse_all counts the comment as
      // ignored text.
      while (position_ != end_) {
        if (ends_line_comment(*position_++)) break;
      }
      return true;
    case syntax_kind::newline:
      if (data_.flags & rc::newline_alternation) return parse_alternation();
      return parse_literal();
    default:
      return parse_literal();
  }
}

bool basic_regex_parser::parse_literal_syntax() {
  while (position_ != end_) append_literal(*position_++);
  return true;
}

// With free spacing, white space is stepped over without a state. position_ advances either way,
// which parse_all needs to make progress.
bool basic_regex_parser::parse_literal() {
  if (!(free_spacing() && traits_.is_class(*position_, space_mask_))) append_literal(*position_);
  ++position_;
  return true;
}

// Tells the group forms apart after "(". With extensions allowed, "(?:" is handled here without
// taking a number, other "(?" forms go to parse_extension and "(*" to parse_verb. Anything else is
// a plain group, whose number is taken before its body is read, so numbers follow the order of the
// opening parentheses.
bool basic_regex_parser::parse_open_paren() {
  const char* open = position_;
  if (++position_ == end_) return fail(rc::unmatched_paren, offset(end_));
  if (extensions_allowed()) {
    if (kind_of(position_) == syntax_kind::question_repeat) {
      if (position_ + 1 != end_ && kind_of(position_ + 1) == syntax_kind::class_colon) {
        position_ += 2;
        return parse_group(group_form{});
      }
      return parse_extension(open);
    }
    if (kind_of(position_) == syntax_kind::star_repeat) return parse_verb(open);
  }
  group_form form;
  take_group_number(open, form.index);
  return parse_group(form);
}

// The next group number (0 with no_subexpressions), its "(" recorded.
bool basic_regex_parser::take_group_number(const char* open, std::int32_t& index) {
  index = 0;
  if (data_.flags & rc::no_subexpressions) return false;
  index = ++mark_count_;
  // The list is indexed by number minus one, and the end stays -1 until parse_group sees the
  // close. It grows only when needed because a branch reset can hand out a number a second time;
  // the later group then overwrites the entry.
  if (data_.flags & rc::record_group_positions) {
    if (data_.group_positions.size() < static_cast<std::size_t>(index))
      data_.group_positions.resize(static_cast<std::size_t>(index), {-1, -1});
    data_.group_positions[static_cast<std::size_t>(index - 1)].first = offset(open);
  }
  return true;
}

// Saves the state of the enclosing body and starts a fresh one at the current end of the program.
// The initialisers must keep the order of group_scope's fields. A reset_base of -1 means that
// alternatives do not restart the group numbers. Pair it with close_scope.
basic_regex_parser::group_scope basic_regex_parser::open_scope(std::int32_t reset_base,
                                                               bool paren_closes) {
  const group_scope scope{body_start_,        branch_insert_offset_, alternative_start_,
                          case_switched_,     branch_reset_base_,    data_.flags,
                          icase_,             paren_closes_,         then_unbound_};
  body_start_ = branch_insert_offset_ = alternative_start_ = program_end();
  then_unbound_ = false;
  case_switched_ = false;
  branch_reset_base_ = reset_base;
  paren_closes_ = paren_closes;
  return scope;
}

// Ends a body and puts the enclosing one back. The alternation must be closed first, while
// body_start_ and alternative_start_ still describe the inner body.
bool basic_regex_parser::close_scope(const group_scope& scope, std::ptrdiff_t start_offset,
                                     bool alternation_binds_then) {
  if (!close_alternation(start_offset, alternation_binds_then, scope.icase)) return false;
  // Emitted after the alternatives are closed, so their jumps, which target the old end of the
  // program, land on this state. Whichever alternative matched then passes through the switch back
  // to the outer case setting.
  if (case_switched_) {
    auto* back = static_cast<case_switch_state*>(
        append_state(state_kind::case_switch, sizeof(case_switch_state)));
    back->icase = scope.icase;
  }
  data_.flags = scope.flags;
  icase_ = scope.icase;
  branch_insert_offset_ = scope.insert_offset;
  alternative_start_ = scope.alternative_start;
  case_switched_ = scope.case_switched;
  branch_reset_base_ = scope.reset_base;
  paren_closes_ = scope.paren_closes;
  // A (*THEN) in a body without alternation acts on the enclosing one.
  then_unbound_ = then_unbound_ || scope.then_unbound;
  body_start_ = scope.body_start;
  return data_.status == 0;
}

bool basic_regex_parser::close_alternation(std::ptrdiff_t sequence_start,
                                           bool alternation_binds_then, bool icase) {
  // Must be read before close_alternatives, which removes the pending jumps this test looks at.
  const bool has_alternatives = !pending_jumps_.empty() && pending_jumps_.back() > sequence_start;
  if (!close_alternatives(sequence_start)) return false;
  if (!(then_unbound_ && has_alternatives && alternation_binds_then)) return true;
  then_unbound_ = false;
  // Inserted only after the jumps are resolved, because pending_jumps_ holds absolute offsets that
  // an earlier insertion would make stale. The resolved targets are relative, so a jump and its
  // target inside the body move together.
  auto* mark = static_cast<group_state*>(
      insert_state(body_start_, state_kind::group_start, sizeof(group_state)));
  mark->index = group_role::then_scope;
  mark->icase = icase;
  return true;
}

// New options for the rest of the current body; a change of case
// sensitivity is a state, switched back where the body ends.
void basic_regex_parser::apply_options(syntax_flags options) {
  const bool icase = (options & rc::ignore_case) != 0;
  data_.flags = options;
  if (icase == icase_) return;
  icase_ = icase;
  auto* change = static_cast<case_switch_state*>(
      append_state(state_kind::case_switch, sizeof(case_switch_state)));
  change->icase = icase;
  case_switched_ = true;
}

// Emits group_start, the optional jump and step-back states, the body and group_end, then consumes
// the closing parenthesis. Positions are kept as offsets and not as pointers, since appending may
// move the program's storage.
bool basic_regex_parser::parse_group(const group_form& form) {
  auto* start =
      static_cast<group_state*>(append_state(state_kind::group_start, sizeof(group_state)));
  start->index = form.index;
  start->icase = icase_;
  const std::ptrdiff_t start_offset = offset_of(start);
  std::ptrdiff_t jump_offset = -1;
  // Reserves a jump in front of the body whose target is filled in once group_end exists, giving
  // the matcher a way from the start of the group to its end.
  if (form.leading_jump) jump_offset = offset_of(append_state(state_kind::jump, sizeof(jump_state)));
  if (form.step_back) append_state(state_kind::step_back, sizeof(step_back_state));

  // Opened before the options are applied, so that the saved flags and case setting are the outer
  // ones and come back when the group closes.
  const group_scope scope = open_scope(form.branch_reset ? mark_count_ : -1, form.paren_closes);
  if (form.set_options) {
    apply_options(form.options);
    // Moves the insertion point behind any case switch just emitted. For "(?i:a|b)" the
    // alternative state then follows the switch, and both branches run after it.
    branch_insert_offset_ = alternative_start_ = program_end();
  }
  // Measured after the option states, so a case switch alone does not make an assertion's body
  // count as non-empty.
  const std::ptrdiff_t body_start = program_end();
  // The result is not needed: a failure shows in the status that close_scope returns, and a
  // missing ")" shows as position_ == end_ below.
  parse_all();
  const bool empty_body = program_end() == body_start;
  if (!close_scope(scope, start_offset)) return false;
  // Numbering goes on after the largest branch. In "(?|(a)(b)|(c))(d)" the first branch uses 1 and
  // 2, the second uses 1 again, and mark_count_ is raised from 1 to 2, so "(d)" becomes group 3.
  if (form.branch_reset && mark_count_ < highest_group_before_reset_)
    mark_count_ = highest_group_before_reset_;

  if (position_ == end_) return fail(rc::unmatched_paren, offset(end_));
  if (form.index == group_role::assertion && empty_body)
    return fail_at_paren(rc::bad_extension, position_, "Invalid or empty zero width assertion.");
  if (form.index > 0 && (data_.flags & rc::record_group_positions))
    data_.group_positions[static_cast<std::size_t>(form.index - 1)].second = offset(position_);
  // POSIX basic groups close with "\)".
  position_ += perl_syntax() || form.paren_closes ? 1 : 2;
  auto* finish =
      static_cast<group_state*>(append_state(state_kind::group_end, sizeof(group_state)));
  finish->index = form.index;
  finish->icase = icase_;
  if (jump_offset >= 0)
    static_cast<jump_state*>(state_at(jump_offset))->target.offset = offset_of(finish) - jump_offset;
  // Stored last, after nested groups have stored theirs, so a repeat that follows finds the start
  // of this group.
  group_open_offset_ = start_offset;
  return true;
}

// Turns the branch just read into an alternative. For "a|b" the program becomes alternative, a,
// jump, b: the alternative's target is b, and the jump waits in pending_jumps_ until the end of
// the alternation is known.
bool basic_regex_parser::parse_alternation() {
  // Nothing emitted since alternative_start_ means an empty left branch, as in "|a" or "a||b".
  // Perl syntax allows it unless the flag forbids it.
  if ((!perl_syntax() || (data_.flags & rc::reject_empty_alternatives)) &&
      program_end() == alternative_start_)
    return fail(rc::empty_expression, offset(position_),
                "A regular expression cannot start with the alternation operator |.");
  ++position_;
  // The highest number has to be remembered before the branch reset winds mark_count_ back, or
  // parse_group could not restore it.
  if (mark_count_ > highest_group_before_reset_) highest_group_before_reset_ = mark_count_;
  if (branch_reset_base_ >= 0) mark_count_ = branch_reset_base_;

  if (pending_jumps_.capacity() == 0) pending_jumps_.reserve(16);
  std::ptrdiff_t jump_offset = offset_of(append_state(state_kind::jump, sizeof(jump_state)));
  auto* branch = static_cast<alternative_state*>(
      insert_state(branch_insert_offset_, state_kind::alternative, sizeof(alternative_state)));
  // The jump was appended behind the insertion point, so inserting the alternative state has
  // pushed it back by exactly that size.
  jump_offset += static_cast<std::ptrdiff_t>(sizeof(alternative_state));
  branch->target.offset = program_end() - branch_insert_offset_;
  pending_jumps_.push_back(jump_offset);
  // The next "|" inserts its alternative here, in front of the second branch. That lies behind the
  // jump just recorded, so its offset stays valid.
  branch_insert_offset_ = program_end();
  // In "a(?i)b|c" the first switch sits inside the first branch, and going straight to c would
  // skip it. Repeating the switch at the head of the new branch keeps the option in force there.
  if (case_switched_) {
    auto* again = static_cast<case_switch_state*>(
        append_state(state_kind::case_switch, sizeof(case_switch_state)));
    again->icase = icase_;
  }
  alternative_start_ = program_end();
  return true;
}

// Resolves the jumps of the alternation being closed, so that its branches all continue at the
// current end of the program. Jumps of enclosing groups have offsets below sequence_start and stay
// on the stack.
bool basic_regex_parser::close_alternatives(std::ptrdiff_t sequence_start) {
  const bool has_pending = !pending_jumps_.empty() && pending_jumps_.back() > sequence_start;
  // An empty last branch, as in "a|", is refused under the same conditions as an empty earlier
  // one.
  if (has_pending && program_end() == alternative_start_ &&
      (!perl_syntax() || (data_.flags & rc::reject_empty_alternatives)))
    return fail(rc::empty_expression, offset(position_),
                "Can't terminate a sub-expression with an alternation operator |.");
  while (!pending_jumps_.empty() && pending_jumps_.back() > sequence_start) {
    const std::ptrdiff_t jump_offset = pending_jumps_.back();
    pending_jumps_.pop_back();
    program_state* jump = state_at(jump_offset);
    if (jump->kind != state_kind::jump)
      return fail(rc::unknown_error, offset(position_), internal_error_text);
    static_cast<jump_state*>(jump)->target.offset = program_end() - jump_offset;
  }
  return true;
}

// Wraps the last item in a repeat, with position_ just past the operator. The item is found from
// the last emitted state, so the result depends on last_state_ and group_open_offset_ being
// current.
bool basic_regex_parser::parse_repeat(std::size_t min, std::size_t max) {
  bool greedy = true;
  bool possessive = false;
  if (perl_syntax()) {
    skip_free_space();
    // "a*?" turns greedy off and "a*+" makes the repeat possessive. Free space is allowed before
    // the first suffix, but not between two.
    if (position_ != end_ && kind_of(position_) == syntax_kind::question_repeat) {
      greedy = false;
      ++position_;
    }
    if (position_ != end_ && kind_of(position_) == syntax_kind::plus_repeat) {
      possessive = true;
      ++position_;
    }
  }
  program_state* last = last_state();
  if (last == nullptr) return fail(rc::bad_repeat, offset(position_), "Nothing to repeat.");

  std::ptrdiff_t insert_point = last_state_;
  switch (last->kind) {
    case state_kind::group_end:
      // After a closed group the repeat has to go in front of its group_start, so that it covers
      // the whole group.
      insert_point = group_open_offset_;
      break;
    case state_kind::literal: {
      auto* literal = static_cast<literal_state*>(last);
      // For "abc*" the literal "abc" is cut to "ab" and a new one-character literal "c" is
      // appended, which alone is repeated. The tail is read before the append, which may move the
      // storage the old pointer refers to.
      if (literal->length > 1) {
        // The repeat covers the literal's last character only.
        const char tail = literal->chars()[--literal->length];
        auto* single = static_cast<literal_state*>(
            append_state(state_kind::literal, sizeof(literal_state) + 1));
        single->length = 1;
        single->chars()[0] = tail;
        insert_point = last_state_;
      }
      break;
    }
    case state_kind::group_start:
    case state_kind::line_start:
    case state_kind::line_end:
    case state_kind::word_boundary_test:
    case state_kind::inside_word_test:
    case state_kind::word_start_test:
    case state_kind::word_end_test:
    case state_kind::text_start:
    case state_kind::text_end:
    case state_kind::text_end_lenient:
    case state_kind::continue_point:
    case state_kind::jump:
    case state_kind::alternative:
    case state_kind::step_back:
    case state_kind::case_switch:
      // Besides anchors, this refuses a doubled operator such as "a**": the first repeat ends in a
      // jump, so the last state is then a jump.
      return fail(rc::bad_repeat, offset(position_));
    default:
      break;
  }

  auto* repeat = static_cast<repeat_state*>(
      insert_state(insert_point, state_kind::repeat, sizeof(repeat_state)));
  repeat->min = min;
  repeat->max = max;
  repeat->greedy = greedy;
  repeat->leading = false;
  repeat->id = 0;
  // The layout is repeat, item, jump. The jump's offset is negative and leads back to the repeat,
  // whose own target is the state after the jump, where matching goes on once the repeat is done.
  auto* back = static_cast<jump_state*>(append_state(state_kind::jump, sizeof(jump_state)));
  back->target.offset = insert_point - offset_of(back);
  static_cast<repeat_state*>(state_at(insert_point))->target.offset = program_end() - insert_point;

  if (!possessive) return true;
  skip_ignorable_text();
  // A possessive repeat ends in group_end, which the switch above would accept as repeatable. A
  // following operator therefore has to be refused here by looking ahead, past comments and free
  // space.
  if (position_ != end_) {
    switch (kind_of(position_)) {
      case syntax_kind::star_repeat:
      case syntax_kind::plus_repeat:
      case syntax_kind::question_repeat:
      case syntax_kind::open_brace:
        return fail(rc::bad_repeat, offset(position_));
      default:
        break;
    }
  }
  // A possessive repeat is an atomic group around the repeat.
  auto* atomic = static_cast<group_state*>(
      insert_state(insert_point, state_kind::group_start, sizeof(group_state)));
  atomic->index = group_role::atomic;
  atomic->icase = icase_;
  // The final layout is group_start, jump, repeat, item, jump back, group_end. The repeat's
  // offsets are relative, so they survive both insertions, and the leading jump gets its target
  // only after group_end is in place.
  const std::ptrdiff_t jump_at = insert_point + static_cast<std::ptrdiff_t>(sizeof(group_state));
  insert_state(jump_at, state_kind::jump, sizeof(jump_state));
  auto* close = static_cast<group_state*>(append_state(state_kind::group_end, sizeof(group_state)));
  close->index = group_role::atomic;
  close->icase = icase_;
  static_cast<jump_state*>(state_at(jump_at))->target.offset = offset_of(close) - jump_at;
  // A repeat that still reaches this group covers all of it, as after "(?>...)".
  group_open_offset_ = insert_point;
  return true;
}

// Moves position_ only on success. On failure value may have been overwritten with a negative
// number, so callers must go by the result.
bool basic_regex_parser::read_decimal(std::int64_t& value) {
  if (position_ == end_ || kind_of(position_) != syntax_kind::digit) return false;
  const char* p = position_;
  value = traits_.parse_integer(p, end_, 10);
  if (value < 0) return false;
  position_ = p;
  return true;
}

// Reads "{n}", "{n,}" or "{n,m}". In lenient Perl syntax a brace that does not form an interval is
// plain text: for "a{x}" or "a{,3}" position_ returns to the brace, which becomes a literal, and
// the rest is read again as ordinary pattern.
bool basic_regex_parser::parse_bounded_repeat() {
  const char* brace = position_;
  const bool strict = !perl_syntax() || (data_.flags & rc::no_extensions) != 0;
  const auto literal_brace = [this, brace] {
    position_ = brace;
    return parse_literal();
  };
  const auto missing = [this] {
    return fail(rc::unmatched_brace, offset(position_), "Missing } in quantified repetition.");
  };

  ++position_;
  skip_free_space();
  std::int64_t min = 0;
  if (!read_decimal(min)) {
    if (strict) return missing();
    return literal_brace();
  }
  skip_free_space();
  if (position_ == end_) return strict ? missing() : literal_brace();
  // "{3}" leaves max equal to min, meaning exactly three. "{3,}" clears bounded, and max is then
  // not used.
  std::int64_t max = min;
  bool bounded = true;
  const char* max_start = nullptr;
  if (kind_of(position_) == syntax_kind::interval_comma) {
    ++position_;
    skip_free_space();
    if (position_ == end_) return strict ? missing() : literal_brace();
    max_start = position_;
    bounded = read_decimal(max);
    skip_free_space();
    if (position_ == end_) return strict ? missing() : literal_brace();
  }
  // POSIX basic syntax closes the interval with "\}", so the backslash is stepped over before the
  // brace is tested.
  if ((data_.flags & rc::syntax_mask) == rc::syntax_posix_basic) {
    if (kind_of(position_) != syntax_kind::backslash) return literal_brace();
    if (++position_ == end_) return missing();
  }
  if (kind_of(position_) != syntax_kind::close_brace) return literal_brace();
  ++position_;
  // "{3,2}" is refused, with the error placed on the upper number. bounded can be true with max
  // below min only after a comma, so max_start is set here.
  if (bounded && min > max) return fail(rc::bad_brace_content, offset(max_start));
  return parse_repeat(static_cast<std::size_t>(min),
                      bounded ? static_cast<std::size_t>(max) : unbounded_repeat);
}

// Reads a set from its "[" to the closing "]" into the shared set_, which append_set then turns
// into a state. set_ is cleared first because it still holds the previous set or class.
bool basic_regex_parser::parse_set() {
  static constexpr char word_start_form[] = "[:<:]]";
  static constexpr char word_end_form[] = "[:>:]]";
  ++position_;
  if (position_ == end_)
    return fail(rc::unmatched_bracket, offset(position_),
                "Character set declaration starting with [ terminated prematurely - either no ] "
                "was found or the set had no content.");
  if (end_ - position_ >= 6) {
    // position_ is already past the first "[", so the comparison needs six characters: "[[:<:]]"
    // as a whole is a word-start test and not a set.
    if (std::equal(word_start_form, word_start_form + 6, position_)) {
      position_ += 6;
      append_simple(state_kind::word_start_test);
      return true;
    }
    if (std::equal(word_end_form, word_end_form + 6, position_)) {
      position_ += 6;
      append_simple(state_kind::word_end_test);
      return true;
    }
  }
  set_.clear();
  if (set_.singles.capacity() == 0) {
    // One block each for every set of this compile.
    set_.singles.reserve(32);
    set_.ranges.reserve(8);
  }
  if (kind_of(position_) == syntax_kind::caret) {
    set_.negated = true;
    ++position_;
  }
  // Noted after any "^", so that the "-" in "[^-a]" still counts as leading and is an ordinary
  // member.
  set_first_ = position_;
  // "[]a]" holds "]" and "a". Without this step the loop below would take the first "]" as the end
  // of the set.
  if (position_ != end_ && kind_of(position_) == syntax_kind::close_set) {
    // A leading ] is a member; it may begin a range.
    if (!parse_set_member()) return false;
  }
  while (position_ != end_ && kind_of(position_) != syntax_kind::close_set) {
    if (!parse_set_member()) return false;
  }
  if (position_ == end_) return fail(rc::unmatched_bracket, offset(position_));
  ++position_;
  if (append_set(set_) == nullptr) return fail(rc::bad_class_or_range, offset(position_));
  return true;
}

// Adds one member: a class, a single character or a range. A dash begins a range only if something
// other than the closing "]" follows, so "[a-]" holds "a" and "-". That test also guarantees a
// character to read for the upper end.
bool basic_regex_parser::parse_set_member() {
  set_element low;
  if (!parse_set_element(low)) return false;
  const auto dash_begins_range = [this] {
    return position_ != end_ && kind_of(position_) == syntax_kind::dash &&
           position_ + 1 != end_ && kind_of(position_ + 1) != syntax_kind::close_set;
  };
  if (!low.is_character) {
    // A class has no single value to start a range with, so a class escape followed by "-z" is an
    // error.
    if (dash_begins_range()) return fail(rc::bad_range, offset(position_));
    return true;
  }
  if (!dash_begins_range()) {
    set_.singles.push_back(low.value);
    if (low.value.pair) set_.has_digraphs = true;
    return true;
  }
  ++position_;
  const char* high_position = position_;
  set_element high;
  if (!parse_set_element(high)) return false;
  if (!high.is_character) return fail(rc::bad_range, offset(high_position));
  set_.ranges.emplace_back(low.value, high.value);
  if (low.value.pair || high.value.pair) set_.has_digraphs = true;
  // The upper end of a range cannot begin another one: "[a-c-e]" is refused.
  if (dash_begins_range()) return fail(rc::bad_range, offset(position_ + 1));
  return true;
}

bool basic_regex_parser::parse_set_element(set_element& element) {
  element = set_element{};
  const char c = *position_;
  switch (kind_of(position_)) {
    case syntax_kind::open_set:
      if (position_ + 1 != end_) {
        switch (kind_of(position_ + 1)) {
          case syntax_kind::class_colon:
            if (perl_syntax() || (data_.flags & rc::no_bracket_classes) == 0)
              return parse_set_bracket_form(element);
            break;
          case syntax_kind::equals:
          case syntax_kind::dot:
            return parse_set_bracket_form(element);
          default:
            break;
        }
      }
      break;
    case syntax_kind::backslash: {
      if (data_.flags & rc::no_escape_in_sets) break;
      const char* backslash = position_;
      if (++position_ == end_)
        return fail(rc::bad_escape, offset(end_), "Escape sequence terminated prematurely.");
      const syntax_kind escaped = kind_of(position_);
      // The letter names the class, and its syntax kind decides whether the mask goes with the
      // plain or the negated classes. A letter that names no class falls through to the character
      // escapes.
      if (escaped == syntax_kind::class_escape || escaped == syntax_kind::negated_class_escape) {
        if (const char_class_mask mask = traits_.lookup_class_name(position_, position_ + 1)) {
          (escaped == syntax_kind::class_escape ? set_.class_mask : set_.negated_class_mask) |=
              mask;
          ++position_;
          element.is_character = false;
          return true;
        }
      }
      return parse_character_escape(element.value.first, backslash);
    }
    case syntax_kind::dash:
      // A dash stands for itself at the start of the set or right before "]". Elsewhere it is an
      // error, unless parse_set_member has already consumed it as the sign of a range.
      if (position_ != set_first_ &&
          !(position_ + 1 != end_ && kind_of(position_ + 1) == syntax_kind::close_set)) {
        if (position_ + 1 == end_) return fail(rc::unmatched_bracket, offset(end_));
        return fail(rc::bad_range, offset(position_));
      }
      break;
    default:
      break;
  }
  element.value.first = c;
  ++position_;
  return true;
}

// [:name:], [:^name:], [=name=] and [.name.] inside a set.
bool basic_regex_parser::parse_set_bracket_form(set_element& element) {
  const syntax_kind form = kind_of(position_ + 1);
  const char* name = position_ + 2;
  bool negated_class = false;
  if (form == syntax_kind::class_colon && name != end_ && kind_of(name) == syntax_kind::caret) {
    negated_class = true;
    ++name;
  }
  // The name runs to the next character of the opening kind, which must be followed directly by
  // "]": in "[:alpha:]" the search stops at the second colon.
  const char* close = name;
  while (close != end_ && kind_of(close) != form) ++close;
  const bool terminated =
      close != end_ && close + 1 != end_ && kind_of(close + 1) == syntax_kind::close_set;
  static const char unterminated_class[] =
      "Character class declaration starting with [ terminated prematurely - either no ] was "
      "found or the set had no content.";
  if (form == syntax_kind::class_colon) {
    if (!terminated) return fail(rc::unmatched_bracket, offset(close), unterminated_class);
    const char_class_mask mask = traits_.lookup_class_name(name, close);
    if (mask == 0) return fail(rc::bad_class_or_range, offset(name));
    (negated_class ? set_.negated_class_mask : set_.class_mask) |= mask;
    element.is_character = false;
  } else {
    if (!terminated) {
      if (form == syntax_kind::equals)
        return fail(rc::unmatched_bracket, offset(close), unterminated_class);
      return fail(rc::bad_collating_element, offset(close));
    }
    const std::string value = traits_.lookup_collating_name(name, close);
    // A collating name may stand for one character or for two; two are kept as a pair and treated
    // as a single member.
    if (value.empty() || value.size() > 2) return fail(rc::bad_collating_element, offset(name));
    set_char member;
    member.first = value[0];
    if (value.size() == 2) {
      member.second = value[1];
      member.pair = true;
    }
    // "[=x=]" goes into the equivalents and cannot start or end a range. "[.x.]" is returned as a
    // character, so "[[.a.]-c]" is a valid range.
    if (form == syntax_kind::equals) {
      set_.equivalents.push_back(member);
      if (member.pair) set_.has_digraphs = true;
      element.is_character = false;
    } else {
      element.value = member;
    }
  }
  position_ = close + 2;
  return true;
}

// Decodes the escape whose letter is at position_ and leaves position_ behind it. One-character
// forms break out to the shared step at the end; forms of variable length set position_ themselves
// and return. backslash serves only to place errors.
bool basic_regex_parser::parse_character_escape(char& value, const char* backslash) {
  const auto code = [](std::int64_t v) { return static_cast<char>(v); };
  const auto is_hex = [this](const char* p) {
    return traits_.is_class(*p, traits_.lookup_class_name("xdigit"));
  };
  switch (kind_of(position_)) {
    case syntax_kind::bell:
      value = '\a';
      break;
    case syntax_kind::word_boundary:
      value = '\b';
      break;
    case syntax_kind::escape_char:
      value = 27;
      break;
    case syntax_kind::form_feed:
      value = '\f';
      break;
    case syntax_kind::line_feed:
      value = '\n';
      break;
    case syntax_kind::carriage_return:
      value = '\r';
      break;
    case syntax_kind::tab:
      value = '\t';
      break;
    case syntax_kind::vertical_tab:
      value = '\v';
      break;
    case syntax_kind::control:
      if (++position_ == end_)
        return fail(rc::bad_escape, offset(backslash),
                    "ASCII escape sequence terminated prematurely.");
      // The remainder drops the case bits of a letter: "A" (65) and "a" (97) both give 1.
      value = code(static_cast<unsigned char>(*position_) % 32);
      break;
    case syntax_kind::hex: {
      if (++position_ == end_)
        return fail(rc::bad_escape, offset(backslash),
                    "Hexadecimal escape sequence terminated prematurely.");
      if (kind_of(position_) == syntax_kind::open_brace) {
        if (++position_ == end_)
          return fail(rc::bad_escape, offset(backslash), "Missing } in hexadecimal escape sequence.");
        const char* p = position_;
        const std::int64_t v = is_hex(p) ? traits_.parse_integer(p, end_, 16) : -1;
        // The value must fit one byte and the digits must run up to the "}". Testing p against
        // end_ first keeps kind_of from reading past the pattern.
        if (v < 0 || v > 255 || p == end_ || kind_of(p) != syntax_kind::close_brace)
          return fail(rc::bad_brace_content, offset(backslash),
                      "Hexadecimal escape sequence was invalid.");
        position_ = p + 1;
        value = code(v);
        return true;
      }
      const char* p = position_;
      // Without braces at most two digits are read, so "\x414" is the character 0x41 followed by a
      // literal "4".
      const char* stop = std::min(end_, position_ + 2);
      const std::int64_t v = is_hex(p) ? traits_.parse_integer(p, stop, 16) : -1;
      if (v < 0)
        return fail(rc::bad_escape, offset(backslash),
                    "Escape sequence did not encode a valid character.");
      position_ = p;
      value = code(v);
      return true;
    }
    case syntax_kind::digit: {
      // Nonzero digits arrive here from sets or when back-references are off; octal needs the
      // leading zero.
      if (*position_ != '0')
        return fail(rc::bad_escape, offset(backslash), "Invalid octal escape sequence.");
      const char* p = position_;
      // Reads the zero and up to three more digits: "\0101" is 64 + 1 = 65, while "\0777" is 511
      // and is refused.
      const std::int64_t v = traits_.parse_integer(p, std::min(end_, position_ + 4), 8);
      if (v < 0 || v > 255)
        return fail(rc::bad_escape, offset(backslash), "Octal escape sequence is invalid.");
      position_ = p;
      value = code(v);
      return true;
    }
    case syntax_kind::named_char_escape: {
      if (++position_ == end_ || kind_of(position_) != syntax_kind::open_brace)
        return fail(rc::bad_escape, offset(backslash));
      const char* name = ++position_;
      const char* close = name;
      while (close != end_ && kind_of(close) != syntax_kind::close_brace) ++close;
      if (close == end_) return fail(rc::bad_escape, offset(backslash));
      const std::string found = traits_.lookup_collating_name(name, close);
      if (found.empty()) return fail(rc::bad_collating_element, offset(backslash));
      // A name for a two-character element is valid in a set's "[.name.]" form, but not here,
      // where the escape must yield one char.
      if (found.size() != 1) return fail(rc::bad_escape, offset(backslash));
      position_ = close + 1;
      value = found[0];
      return true;
    }
    default:
      value = *position_;
      break;
  }
  ++position_;
  return true;
}

// Overwrites the shared set_, so it must not be called while parse_set is still collecting
// members.
bool basic_regex_parser::append_class(char_class_mask mask, bool negated) {
  set_.clear();
  set_.class_mask = mask;
  set_.negated = negated;
  append_set(set_);
  return true;
}

bool basic_regex_parser::parse_escape() {
  const char* backslash = position_;
  if (++position_ == end_)
    return fail(rc::bad_escape, offset(end_), "Incomplete escape sequence found.");
  const syntax_kind escaped = kind_of(position_);
  const bool extensions = extensions_allowed();
  switch (escaped) {
    case syntax_kind::digit:
      // One digit is taken, so "\12" is a reference to group 1 followed by a literal "2". With
      // no_backrefs, or for "\0", the digit goes on to parse_character_escape.
      if (*position_ != '0' && (data_.flags & rc::no_backrefs) == 0) {
        const std::int32_t group = *position_ - '0';
        ++position_;
        auto* reference = static_cast<backreference_state*>(
            append_state(state_kind::backreference, sizeof(backreference_state)));
        reference->index = group;
        reference->icase = icase_;
        highest_backref_ = std::max(highest_backref_, group);
        return true;
      }
      break;
    case syntax_kind::word_boundary:
      return append_anchor(state_kind::word_boundary_test);
    case syntax_kind::not_word_boundary:
      return append_anchor(state_kind::inside_word_test);
    case syntax_kind::word_start:
      return append_anchor(state_kind::word_start_test);
    case syntax_kind::word_end:
      return append_anchor(state_kind::word_end_test);
    case syntax_kind::text_start_escape:
      return append_anchor(state_kind::text_start);
    case syntax_kind::text_end_escape:
      return append_anchor(state_kind::text_end);
    case syntax_kind::lenient_text_end:
      return append_anchor(state_kind::text_end_lenient);
    case syntax_kind::match_continue:
      return append_anchor(state_kind::continue_point);
    case syntax_kind::grapheme:
      return append_anchor(state_kind::grapheme_cluster);
    case syntax_kind::any_unit:
      return append_any_char();
    case syntax_kind::vertical_tab:
      // Without extensions this letter is no class, and parse_character_escape turns it into the
      // vertical tab character.
      if (data_.flags & rc::no_extensions) break;
      ++position_;
      return append_class(traits_.lookup_class_name("v"), false);
    case syntax_kind::quote_start:
      return parse_quoted();
    case syntax_kind::property:
    case syntax_kind::not_property:
      return parse_property();
    case syntax_kind::group_reference:
    case syntax_kind::reset_start:
    case syntax_kind::line_ending_escape:
      // When extensions are off these letters are tried as class names and, failing that, stand
      // for themselves.
      if (extensions) return parse_extended_escape(backslash);
      [[fallthrough]];
    case syntax_kind::class_escape:
    case syntax_kind::negated_class_escape:
      if (const char_class_mask mask = traits_.lookup_class_name(position_, position_ + 1)) {
        ++position_;
        return append_class(mask, escaped == syntax_kind::negated_class_escape);
      }
      append_literal(*position_++);
      return true;
    default:
      break;
  }
  char value = 0;
  if (!parse_character_escape(value, backslash)) return false;
  append_literal(value);
  return true;
}

// Adds text straight to the literal, so operators, white space under free spacing and "#" lose
// their meaning up to "\E". A missing "\E" is accepted and quotes to the end of the pattern; a
// lone backslash as the last character is an error.
bool basic_regex_parser::parse_quoted() {
  ++position_;  // past Q
  while (position_ != end_) {
    if (kind_of(position_) == syntax_kind::backslash) {
      if (position_ + 1 == end_)
        return fail(rc::bad_escape, offset(end_), "Unterminated \\Q...\\E sequence.");
      if (kind_of(position_ + 1) == syntax_kind::quote_end) {
        position_ += 2;
        return true;
      }
      append_literal(position_[0]);
      append_literal(position_[1]);
      position_ += 2;
      continue;
    }
    append_literal(*position_++);
  }
  return true;
}

// Accepts a one-letter name directly after the escape or a longer one in braces. Both are looked
// up as class names, and the result becomes a set with that single class, negated for the
// not_property form.
bool basic_regex_parser::parse_property() {
  const bool negated = kind_of(position_) == syntax_kind::not_property;
  if (++position_ == end_)
    return fail(rc::bad_escape, offset(end_), "Incomplete property escape found.");
  const char* name = position_;
  const char* name_end = position_ + 1;
  if (kind_of(position_) == syntax_kind::open_brace) {
    name = position_ + 1;
    name_end = name;
    while (name_end != end_ && kind_of(name_end) != syntax_kind::close_brace) ++name_end;
    if (name_end == end_)
      return fail(rc::bad_escape, offset(end_), "Closing } missing from property escape sequence.");
    position_ = name_end + 1;
  } else {
    ++position_;
  }
  const char_class_mask mask = traits_.lookup_class_name(name, name_end);
  if (mask == 0)
    return fail(rc::bad_class_or_range, offset(position_),
                "Escape sequence was neither a valid property nor a valid character class name.");
  return append_class(mask, negated);
}

}  // namespace vorlix::re_detail_500
