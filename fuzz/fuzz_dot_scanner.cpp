// The DOT scanner alone over arbitrary bytes: it cuts tokens until the end of
// the text or a lexical error. Tokens must start inside the text in rising
// order, each must consume at least one byte, the end of the text must repeat
// once reached, and a failure must be a bad_graphviz_syntax whose position
// lies inside the text. The scanner's patterns never reach the engine's
// effort or stack bounds, so a regex_error is a finding too.
#include "graphviz/dot_scanner.hpp"

#include "target_checks.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using vorlix::read_graphviz_detail::dot_scanner;
using vorlix::read_graphviz_detail::token;
using vorlix::read_graphviz_detail::token_kind;
using vorlix_fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const vorlix_fuzz::heap_peak heap;
  {
    dot_scanner scanner(text);
    std::size_t tokens = 0;
    std::size_t previous_offset = 0;
    try {
      for (;;) {
        const token next = scanner.next_token();
        check(next.offset <= size, "token outside the text");
        check(tokens == 0 || next.offset > previous_offset || next.kind == token_kind::eof,
              "token without progress");
        check(static_cast<std::int32_t>(next.kind) >= 0 && next.kind <= token_kind::eof &&
                  next.kind != token_kind::quoted_string,
              "kind the parser never gets");
        check(next.text.size() <= size, "token longer than the text");
        if (next.kind == token_kind::eof) {
          check(next.text.empty(), "end of text with text");
          check(scanner.next_token().kind == token_kind::eof, "end of text does not repeat");
          break;
        }
        previous_offset = next.offset;
        ++tokens;
        check(tokens <= size, "more tokens than bytes");
      }
    } catch (const vorlix::bad_graphviz_syntax& error) {
      const std::string message = error.what();
      check(!message.empty(), "empty message");
      check(error.line() >= 1 && error.column() >= 1, "error without position");
    }
  }
  heap.require_at_most(size, 16, 1 << 20, "the DOT scanner");
  return 0;
}
