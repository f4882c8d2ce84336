// Stream → working buffer → records, with parse errors told as the input's
// line; and the one rule for an element's text.
#include "property_tree/detail/xml_document.hpp"

#include <vorlix/property_tree/xml_parser.hpp>

namespace vorlix::property_tree::detail {

namespace {

namespace inplace = inplace_xml;

const char* const reader_file = "property_tree/detail/xml_parser_read_inplace";

// The parser takes its options as template arguments, so the run-time flags pick one of six
// instantiations here. A verbatim element counts only when whitespace is collapsed; without that
// flag it is ignored.
void parse(inplace::parsed_document& document, char* text, int flags, const char* verbatim_element) {
  const bool collapse = (flags & xml_parser::xml_collapse_whitespace) != 0;
  const bool keep_comments = (flags & xml_parser::xml_skip_comments) == 0;
  if (collapse && verbatim_element != nullptr) {
    if (keep_comments) document.parse<true, true, true>(text, verbatim_element);
    else document.parse<true, false, true>(text, verbatim_element);
  } else if (collapse) {
    if (keep_comments) document.parse<true, true>(text);
    else document.parse<true, false>(text);
  } else {
    if (keep_comments) document.parse<false, true>(text);
    else document.parse<false, false>(text);
  }
}

bool holds_text(inplace::parsed_node node) noexcept {
  const inplace::node_kind kind = node.kind();
  return kind == inplace::text_node || kind == inplace::cdata_node;
}

}  // namespace

xml_document::xml_document() : parsed(std::make_unique<inplace::parsed_document>()) {}
xml_document::~xml_document() = default;

// Refilling the buffer overwrites or replaces the bytes that an earlier read's records and texts
// point into, so none of those may be used after a second call.
void xml_document::read(std::istream& stream, int flags, const std::string& file_name,
                        const char* verbatim_element) {
  using xml_parser::xml_parser_error;
  stream.unsetf(std::ios_base::skipws);
  // A stream without a buffer has badbit set, so it skips the fill and ends in the read error
  // below. The fill sets no stream state, so that check sees the state the stream came with.
  if (std::streambuf* source = stream.rdbuf()) buffer.fill(*source);
  if (!stream.good())
    throw_with_location(xml_parser_error("read error", file_name, 0),
                        throw_location{reader_file, "read_xml_internal", __LINE__, 0});
  failed_at = nullptr;
  try {
    parse(*parsed, buffer.data(), flags, verbatim_element);
  } catch (const inplace::parse_error& error) {
    // Kept before the throw, so that failure() can still give the position once the exception has
    // left.
    failed_at = error.position();
    throw_xml_parse_error(error.what(), file_name, buffer.line_of(error.position()));
  }
}

void throw_xml_parse_error(const char* message, const std::string& file_name, std::uint64_t line) {
  throw_with_location(xml_parser::xml_parser_error(message, file_name, line),
                      throw_location{reader_file, "read_xml_internal", __LINE__, 0});
}

// Text "a", a comment and CDATA "b" give "ab", viewed in `joined`, which must then outlive the
// result unchanged. With one piece or none `joined` is left untouched, so callers must use the
// returned view.
std::string_view element_text(inplace::parsed_node element, std::string& joined) {
  inplace::parsed_node first = element.first_child();
  while (first && !holds_text(first)) first = first.next();
  if (!first) return {};
  inplace::parsed_node second = first.next();
  while (second && !holds_text(second)) second = second.next();
  if (!second) return {first.value(), first.value_length()};
  joined.assign(first.value(), first.value_length());
  // Other kinds of node may lie between later pieces, so each one is tested again.
  for (inplace::parsed_node part = second; part; part = part.next())
    if (holds_text(part)) joined.append(part.value(), part.value_length());
  return joined;
}

}  // namespace vorlix::property_tree::detail
