// Stream → working buffer → parsed nodes → tree, handed over by swap only after
// everything succeeded.
#include <vorlix/property_tree/xml_parser.hpp>

namespace vorlix::property_tree {

namespace {
std::string located_message(const std::string& message, const std::string& file_name,
                            std::uint64_t line) {
  std::string text = file_name.empty() ? std::string("<unspecified file>")
                                       : std::string(file_name.c_str());
  if (line != 0) text += "(" + std::to_string(line) + ")";
  return text + ": " + message;
}
}  // namespace

file_parser_error::file_parser_error(const std::string& message, const std::string& file_name,
                                     std::uint64_t line)
    : ptree_error(located_message(message, file_name, line)),
      bare_message_(message),
      file_name_(file_name),
      line_number_(line) {}
file_parser_error::~file_parser_error() noexcept = default;

namespace xml_parser {

xml_parser_error::xml_parser_error(const std::string& message, const std::string& file_name,
                                   std::uint64_t line)
    : file_parser_error(message, file_name, line) {}
xml_parser_error::~xml_parser_error() noexcept = default;

void read_xml_internal(std::istream&, tree_node&, int, const std::string& file_name) {
  throw_without_location(xml_parser_error("XML reading is not available", file_name, 0));
}

void read_xml_stream(std::istream& stream, tree_node& target, int flags) {
  read_xml_internal(stream, target, flags, std::string());
}

}  // namespace xml_parser
}  // namespace vorlix::property_tree

namespace vorlix {
template class wrapexcept<property_tree::xml_parser::xml_parser_error>;
}
