// One pass over the value with a stack of open elements; the first problem
// ends the check (what follows a broken tag cannot be told apart). Bare '&'
// is left alone, as Graphviz escapes it itself.
#include "validate/html_label_check.hpp"

#include "validate/finding_list.hpp"
#include "validate/value_forms.hpp"

#include <vector>

namespace vorlix::validate_detail {

namespace {

// The elements of Graphviz's HTML-like labels.
constexpr std::string_view known_elements[] = {"table", "tr", "td", "font", "br", "img", "b", "i",
                                               "u",     "o",  "s",  "sub",  "sup", "hr", "vr"};

// Entries of known_elements have to be in lower case, since equals_ignoring_case folds its first
// argument alone.
bool is_known(std::string_view name) {
  for (const std::string_view known : known_elements)
    if (equals_ignoring_case(name, known)) return true;
  return false;
}

// Folds both sides, because the opening and the closing name both come from the label in whatever
// case they were typed; equals_ignoring_case expects its second argument in lower case.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t at = 0; at < a.size(); ++at)
    if (lower(a[at]) != lower(b[at])) return false;
  return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_name_byte(char c) {
  return !is_blank(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\'';
}

// The name is a view into the checked value; offset is that of the tag's '<', where a missing
// closing tag is reported.
struct open_element {
  std::string_view name;
  std::size_t offset;
};

// State of one pass: at is the reading offset, stack holds the elements open at that point,
// problem the first failure. Each step of the loop in run() either moves at forward or sets
// problem, which is what makes it end.
class html_walk {
public:
  explicit html_walk(std::string_view value) : text(value) {}

  std::optional<html_problem> run() {
    constexpr std::string_view cdata_open = "<![CDATA[";
    // Compared from offset 0: here the outer '<' is itself the first byte of the section, so no
    // tags are looked for.
    if (text.substr(0, cdata_open.size()) == cdata_open) return std::nullopt;  // a section alone
    at = 1;
    const std::size_t end = text.size() - 1;  // the outer '>'
    while (at < end && !problem) {
      if (text[at] != '<') {
        // Just blanks may stand between rows or cells. An entity reference counts as text too, as
        // its '&' is not blank.
        if (!is_blank(text[at]) && holds_rows_only()) fail(at, "text directly inside " + tag(stack.back().name));
        ++at;
        continue;
      }
      if (starts_with("<!--")) skip_past("-->", "comment");
      else if (starts_with("<![CDATA[")) skip_past("]]>", "CDATA section");
      else if (starts_with("</")) close_tag(end);
      else open_tag(end);
    }
    // Names the innermost open element: with a b and, inside it, an i both left open, the i is
    // reported at its own '<'.
    if (!problem && !stack.empty())
      fail(stack.back().offset, tag(stack.back().name) + " is not closed");
    return problem;
  }

private:
  static std::string tag(std::string_view name) { return "<" + std::string(name) + ">"; }

  bool starts_with(std::string_view prefix) const { return text.substr(at, prefix.size()) == prefix; }
  bool holds_rows_only() const {
    return !stack.empty() && (equals_ignoring_case(stack.back().name, "table") ||
                              equals_ignoring_case(stack.back().name, "tr"));
  }
  void fail(std::size_t offset, std::string message) {
    // The first problem is kept: open_tag goes on reading after check_placement has failed, and a
    // later failure in the same tag must not replace it.
    if (!problem) problem = html_problem{offset, std::move(message)};
  }
  void skip_past(std::string_view closing, const char* what) {
    const std::size_t found = text.find(closing, at);
    if (found == std::string_view::npos) return fail(at, std::string(what) + " is not closed");
    at = found + closing.size();
  }
  std::string_view name_at(std::size_t& cursor) const {
    // Moves cursor past the name. The result is empty when cursor stands on a delimiter, which the
    // callers report as malformed; '>' is no name byte, so a name cannot run over the outer '>'.
    const std::size_t first = cursor;
    while (cursor < text.size() && is_name_byte(text[cursor])) ++cursor;
    return text.substr(first, cursor - first);
  }
  void skip_blanks(std::size_t end) {
    while (at < end && is_blank(text[at])) ++at;
  }

  void close_tag(std::size_t end) {
    const std::size_t start = at;
    at += 2;
    const std::string_view name = name_at(at);
    skip_blanks(end);
    if (name.empty() || at >= end || text[at] != '>') return fail(start, "malformed closing tag");
    ++at;
    // Tested ahead of stack.back(), which must not be called on an empty stack.
    if (stack.empty()) return fail(start, "</" + std::string(name) + "> closes nothing");
    if (!same_name(stack.back().name, name))
      return fail(start, "</" + std::string(name) + "> closes " + tag(stack.back().name));
    stack.pop_back();
  }

  void open_tag(std::size_t end) {
    const std::size_t start = at;
    ++at;
    const std::string_view name = name_at(at);
    if (name.empty()) return fail(start, "'<' starts no tag (write &lt; for a '<' in text)");
    if (!is_known(name)) return fail(start, "unknown HTML element " + tag(name));
    // Has to run before this element is pushed, while the top of the stack is still its parent.
    check_placement(name, start);
    bool closed_here = false;
    for (;;) {
      skip_blanks(end);
      if (at >= end) return fail(start, tag(name) + " has no closing '>'");
      if (text[at] == '>') {
        ++at;
        break;
      }
      if (text[at] == '/' && at + 1 < text.size() && text[at + 1] == '>') {
        at += 2;
        closed_here = true;
        break;
      }
      const std::size_t attribute_start = at;
      // A '/' without a '>' right after it is no name byte, so it gives an empty name here and is
      // reported as unexpected.
      const std::string_view attribute = name_at(at);
      if (attribute.empty()) return fail(at, "unexpected " + quoted(text.substr(at, 1)) + " in " + tag(name));
      skip_blanks(end);
      if (at >= end || text[at] != '=')
        return fail(attribute_start, "attribute " + quoted(attribute) + " of " + tag(name) + " has no value");
      ++at;
      skip_blanks(end);
      if (at >= end || (text[at] != '"' && text[at] != '\''))
        return fail(attribute_start, "the value of attribute " + quoted(attribute) + " is not quoted");
      // Searches for the same quote character that opened the value, so the other kind, as well as
      // '<' and '>', may stand inside it.
      const std::size_t closing = text.find(text[at], at + 1);
      if (closing == std::string_view::npos || closing >= end)
        return fail(attribute_start, "the value of attribute " + quoted(attribute) + " is not closed");
      at = closing + 1;
    }
    // No element counts as empty by its name: a br or img written without the '/' stays on the
    // stack and needs a closing tag.
    if (!closed_here) stack.push_back({name, start});
  }

  // Rows live in tables, cells in rows, and tables and rows hold nothing else.
  void check_placement(std::string_view name, std::size_t start) {
    // At the top level parent is empty and matches neither word, so tr and td are refused there. A
    // td directly in a table fails as being outside a row, before the test for rows only is
    // reached.
    const std::string_view parent = stack.empty() ? std::string_view() : stack.back().name;
    const bool in_table = equals_ignoring_case(parent, "table");
    const bool in_row = equals_ignoring_case(parent, "tr");
    if (equals_ignoring_case(name, "tr") && !in_table) return fail(start, tag(name) + " outside a <TABLE>");
    if (equals_ignoring_case(name, "td") && !in_row) return fail(start, tag(name) + " outside a <TR>");
    if (in_table && !equals_ignoring_case(name, "tr") && !equals_ignoring_case(name, "hr"))
      return fail(start, tag(name) + " directly inside " + tag(parent) + " (only rows go there)");
    if (in_row && !equals_ignoring_case(name, "td") && !equals_ignoring_case(name, "vr"))
      return fail(start, tag(name) + " directly inside " + tag(parent) + " (only cells go there)");
  }

  std::string_view text;
  std::size_t at = 0;
  std::vector<open_element> stack;
  std::optional<html_problem> problem;
};

}  // namespace

std::optional<html_problem> html_label_problem(std::string_view value) {
  // run() takes the first and last byte as the outer brackets, and for an empty value size() - 1
  // would wrap.
  if (value.size() < 2) return std::nullopt;
  return html_walk(value).run();
}

}  // namespace vorlix::validate_detail
