// Reading a whole XML document from a stream into a property tree. Elements
// become children keyed by tag name, attributes gather under "<xmlattr>",
// character data goes into the element's text (or "<xmltext>" children), kept
// comments become "<xmlcomment>" children. The target changes only on success.
#ifndef VORLIX_PROPERTY_TREE_XML_PARSER_HPP
#define VORLIX_PROPERTY_TREE_XML_PARSER_HPP

#include <vorlix/config.hpp>
#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/property_tree/ptree.hpp>

#include <cstdint>
#include <istream>
#include <string>

namespace vorlix::property_tree {

class VORLIX_API file_parser_error : public ptree_error {
public:
  file_parser_error(const std::string& message, const std::string& file_name, std::uint64_t line);
  ~file_parser_error() noexcept override;
  const std::string& bare_message() const noexcept { return bare_message_; }
  const std::string& file_name() const noexcept { return file_name_; }
  std::uint64_t line_number() const noexcept { return line_number_; }

private:
  std::string bare_message_;
  std::string file_name_;
  std::uint64_t line_number_;
};

namespace xml_parser {

constexpr int xml_separate_text = 1;
constexpr int xml_skip_comments = 2;
constexpr int xml_collapse_whitespace = 4;

class VORLIX_API xml_parser_error : public file_parser_error {
public:
  xml_parser_error(const std::string& message, const std::string& file_name, std::uint64_t line);
  ~xml_parser_error() noexcept override;
};

VORLIX_API void read_xml_internal(std::istream& stream, tree_node& target, int flags,
                                  const std::string& file_name);
VORLIX_API void read_xml_stream(std::istream& stream, tree_node& target, int flags);

}  // namespace xml_parser
}  // namespace vorlix::property_tree

#endif
