// A parsed XML document held as the in-place parser leaves it: the working
// buffer and the records pointing into it, with no tree built. Both the tree
// conversion and readers that walk the records directly start here, and take
// an element's text from element_text(), so the two cannot differ.
#ifndef VORLIX_PROPERTY_TREE_DETAIL_XML_DOCUMENT_HPP
#define VORLIX_PROPERTY_TREE_DETAIL_XML_DOCUMENT_HPP

#include "property_tree/detail/inplace_xml.hpp"
#include "property_tree/detail/working_buffer.hpp"

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace vorlix::property_tree::detail {

class xml_document {
public:
  xml_document();
  xml_document(const xml_document&) = delete;
  xml_document& operator=(const xml_document&) = delete;
  ~xml_document();

  // Reads the whole stream and parses it with the xml_parser flags (texts
  // directly inside elements named `verbatim_element`, when not null, kept as
  // they are). Throws xml_parser_error as read_xml_internal does.
  void read(std::istream& stream, int flags, const std::string& file_name,
            const char* verbatim_element);

  const inplace_xml::parsed_document& records() const noexcept { return *parsed; }

  // Where a byte of the buffer (a record's name or value, a parse error's
  // position) lay in the input: 1-based line and column, in bytes.
  struct text_position {
    std::uint64_t line;
    std::uint64_t column;
  };
  text_position position_of(const char* at) const noexcept {
    return {buffer.line_of(at), buffer.column_of(at)};
  }
  // Where the last read's parse failed; null when it did not.
  const char* failure() const noexcept { return failed_at; }

private:
  working_buffer buffer;
  const char* failed_at = nullptr;
  // On the heap: its inline record area is 64 KiB, a lot for a small stack.
  std::unique_ptr<inplace_xml::parsed_document> parsed;
};

// The reader's error for a parse error at `line` of the input (the line a
// streamed reader counts must match the working buffer's line_of).
[[noreturn]] void throw_xml_parse_error(const char* message, const std::string& file_name, std::uint64_t line);

// The text an element holds, as the tree keeps it without xml_separate_text:
// the values of its text and CDATA children, in order. One such child's value
// is returned where it lies; several are joined in `joined`.
std::string_view element_text(inplace_xml::parsed_node element, std::string& joined);

}  // namespace vorlix::property_tree::detail

#endif
