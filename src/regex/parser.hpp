// The pattern parser: one left-to-right pass over a pattern that emits program
// states through the builder it extends. Every character's role comes from
// the traits' syntax map; every error goes through fail(), which composes the
// message with the quoted fragment and stops the pass. Every construct with a
// body (groups, lookaround, conditionals, option groups) saves and restores
// the same parser fields around it (group_scope).
#ifndef VORLIX_SRC_REGEX_PARSER_HPP
#define VORLIX_SRC_REGEX_PARSER_HPP

#include "regex/program.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorlix::re_detail_500 {

// The hash of a group name; every hash is at least 0x40000000, above every
// group number.
std::uint32_t name_hash(const char* first, const char* last) noexcept;

class basic_regex_parser : public basic_regex_creator {
public:
  explicit basic_regex_parser(basic_regex_implementation& target)
      : basic_regex_creator(target) {}
  // Sequences (the top level, every body) nest at most this deep.
  static constexpr unsigned nesting_limit = 400;
  // Compiles [first, last) into the implementation; throws regex_error unless
  // no_exceptions is set, in which case the implementation's status tells.
  void parse(const char* first, const char* last, syntax_flags flags);

private:
  using dispatch_function = bool (basic_regex_parser::*)();

  // One element of a [ ] set: a character (or digraph) that may end a range,
  // or a class or equivalence already added to the set.
  struct set_element {
    bool is_character = true;
    set_char value;
  };

  bool parse_all();
  bool parse_perl();
  bool parse_literal_syntax();
  bool parse_literal();
  // How a construct with a body is laid out around it.
  struct group_form {
    std::int32_t index = 0;
    bool leading_jump = false;    // lookaround and atomic groups: a jump to the group end
    bool step_back = false;       // lookbehind
    bool branch_reset = false;    // (?|...)
    bool paren_closes = true;     // POSIX basic: ")" ends the body, not "\)"
    bool set_options = false;     // (?imsx-imsx:...): the body runs with `options`
    syntax_flags options = 0;
  };
  // The parser fields saved around a body.
  struct group_scope {
    std::ptrdiff_t body_start;
    std::ptrdiff_t insert_offset;
    std::ptrdiff_t alternative_start;
    bool case_switched;
    std::int32_t reset_base;
    syntax_flags flags;
    bool icase;
    bool paren_closes;
    bool then_unbound;
  };

  bool parse_open_paren();
  bool parse_group(const group_form& form);
  group_scope open_scope(std::int32_t reset_base, bool paren_closes);
  // A body whose alternation is a conditional's branches binds no (*THEN).
  bool close_scope(const group_scope& scope, std::ptrdiff_t start_offset,
                   bool alternation_binds_then = true);
  // Ends the alternatives of the sequence begun at body_start_; a (*THEN) in
  // them acts on this alternation, which a then-scope mark then begins.
  // icase is the case-insensitivity where the body begins.
  bool close_alternation(std::ptrdiff_t sequence_start, bool alternation_binds_then, bool icase);
  void apply_options(syntax_flags options);
  bool take_group_number(const char* open, std::int32_t& index);
  bool parse_alternation();
  bool close_alternatives(std::ptrdiff_t sequence_start);
  bool parse_repeat(std::size_t min, std::size_t max);
  bool parse_bounded_repeat();
  // A decimal number at position_ (which it passes), false when there is none.
  bool read_decimal(std::int64_t& value);
  bool parse_set();
  bool parse_set_member();
  bool parse_set_element(set_element& element);
  bool parse_set_bracket_form(set_element& element);
  bool parse_escape();
  bool parse_character_escape(char& value, const char* backslash);
  bool parse_quoted();
  bool parse_property();
  bool append_class(char_class_mask mask, bool negated);
  void append_simple(state_kind kind);
  // Appends a state of no fields for the escape letter at position_, past it.
  bool append_anchor(state_kind kind);
  bool append_any_char();  // for the "." or escape letter at position_, past it

  // The extended syntax (its own source file).
  bool parse_extension(const char* open);
  bool parse_verb(const char* open);
  bool parse_posix_basic();
  bool parse_posix_escape();
  bool parse_extended_escape(const char* backslash);
  bool parse_named_group(const char* open);
  bool parse_lookaround(bool negative, bool behind);
  bool parse_recursion(const char* open);
  bool parse_conditional(const char* open);
  bool parse_condition(std::int32_t& value, bool& define);
  bool parse_options(const char* open);
  bool parse_group_reference(const char* backslash);
  bool parse_line_ending(const char* backslash);
  bool parse_syntax_class(bool negated);
  void skip_comments();
  void skip_ignorable_text();
  static bool ends_line_comment(char c) noexcept { return c == '\n' || c == '\f' || c == '\r'; }
  // The nearest "(" before p: where errors of a construct are reported.
  std::ptrdiff_t paren_before(const char* p) const noexcept;
  bool fail_at_paren(regex_constants::regex_error_code code, const char* detected,
                     std::string message);

  bool fail(regex_constants::regex_error_code code, std::ptrdiff_t position);
  bool fail(regex_constants::regex_error_code code, std::ptrdiff_t position,
            std::string message);

  syntax_kind kind_of(const char* p) const noexcept { return traits_.syntax_kind_of(*p); }
  bool perl_syntax() const noexcept {
    return (data_.flags & regex_constants::syntax_mask) == regex_constants::syntax_perl;
  }
  bool extensions_allowed() const noexcept {
    return perl_syntax() && (data_.flags & regex_constants::no_extensions) == 0;
  }
  bool free_spacing() const noexcept {
    return extensions_allowed() && (data_.flags & regex_constants::free_spacing) != 0;
  }
  void skip_free_space();
  std::ptrdiff_t offset(const char* p) const noexcept { return p - base_; }

  const char* base_ = nullptr;
  const char* position_ = nullptr;
  const char* end_ = nullptr;
  dispatch_function dispatch_ = nullptr;
  std::int32_t mark_count_ = 0;
  std::int32_t highest_group_before_reset_ = 0;
  std::int32_t branch_reset_base_ = -1;
  std::int32_t highest_backref_ = 0;
  std::ptrdiff_t branch_insert_offset_ = 0;
  std::ptrdiff_t alternative_start_ = 0;  // where the current alternative's states begin
  std::ptrdiff_t body_start_ = 0;         // where the current body's states begin
  bool then_unbound_ = false;  // a (*THEN) of this body waits for the alternation it acts on
  std::vector<std::ptrdiff_t> pending_jumps_;
  std::ptrdiff_t group_open_offset_ = -1;
  bool case_switched_ = false;
  bool paren_closes_ = true;  // POSIX basic: the current body ends at ")" (an extension)
  unsigned nesting_ = 0;
  std::size_t ignored_length_ = 0;  // pattern bytes that compiled to nothing
  const char* set_first_ = nullptr;  // the first member position of the set being read
  set_description set_;
};

}  // namespace vorlix::re_detail_500

#endif
