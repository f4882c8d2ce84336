// read_xml_stream under every flag set over the same bytes. A failure must be
// an xml_parser_error whose line lies within the input and whose text is the
// located message, and must leave the target exactly as it was; the flags may
// change texts and comments but never which elements and attributes are read.
#include <vorlix/property_tree/xml_parser.hpp>

#include "target_checks.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using vorlix_fuzz::check;

using vorlix::property_tree::tree_node;
namespace xml = vorlix::property_tree::xml_parser;

// Element keys and attribute texts in document order, without character data
// and comments, which the flags decide.
void structure(const tree_node& node, std::string& out) {
  for (const auto& child : node) {
    if (child.key == "<xmltext>" || child.key == "<xmlcomment>") continue;
    out.append("<").append(child.key);
    if (child.key == "<xmlattr>") {
      for (const auto& attribute : child.subtree) {
        check(attribute.subtree.empty(), "attribute with children");
        out.append(" ").append(attribute.key).append("=").append(attribute.subtree.text());
      }
    } else {
      structure(child.subtree, out);
    }
    out.append(">");
  }
}

bool untouched(const tree_node& target) {
  return target.text() == "before" && target.size() == 1 && target.begin()->key == "kept" &&
         target.begin()->subtree.text() == "k" && target.begin()->subtree.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t input_end = std::min(text.find('\0'), text.size());
  const auto lines = 1 + static_cast<std::uint64_t>(std::count(text.begin(), text.begin() + input_end, '\n'));
  std::string first_error;
  std::string first_structure;
  for (int flags = 0; flags < 8; ++flags) {
    tree_node target("before");
    target.append_child("kept", tree_node("k"));
    std::string error;
    std::string shape;
    {
      std::istringstream in(text);
      const vorlix_fuzz::heap_peak heap;
      try {
        xml::read_xml_stream(in, target, flags);
        structure(target, shape);
      } catch (const xml::xml_parser_error& failure) {
        check(untouched(target), "target changed by a failed read");
        check(failure.line_number() >= 1 && failure.line_number() <= lines, "line outside the input");
        check(failure.file_name().empty(), "file name invented");
        check(std::string(failure.what()) == "<unspecified file>(" + std::to_string(failure.line_number()) +
                                                 "): " + failure.bare_message(),
              "message not located");
        error = failure.bare_message();
      }
      heap.require_at_most(size, 160, 1 << 20, "read_xml_stream");
    }
    if (flags == 0) {
      first_error = error;
      first_structure = shape;
    } else {
      check(error == first_error, "flags change the outcome");
      check(shape == first_structure, "flags change elements or attributes");
    }
  }
  return 0;
}
