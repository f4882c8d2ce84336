// Where the extended pattern syntax plugs into the parser: the "(?" forms
// other than (?:...), the "(*" verbs, the escapes \g \k \K \R and the POSIX
// basic syntax. Until they are built each is refused with its error code.
#include "regex/parser.hpp"

namespace vorlix::re_detail_500 {

namespace rc = regex_constants;

bool basic_regex_parser::parse_extension(const char* open) {
  return fail(rc::bad_extension, offset(open));
}

bool basic_regex_parser::parse_verb(const char* open) {
  return fail(rc::bad_extension, offset(open));
}

bool basic_regex_parser::parse_extended_escape(const char* backslash) {
  return fail(rc::bad_extension, offset(backslash));
}

bool basic_regex_parser::parse_posix_basic() {
  return fail(rc::unknown_error, 0);
}

}  // namespace vorlix::re_detail_500
