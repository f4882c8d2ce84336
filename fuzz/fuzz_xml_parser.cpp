// The in-place parser in all four modes over the same bytes. Every record must
// point inside the buffer and be zero-terminated there, nesting must stay in
// its bound, and the four modes must agree on everything but texts and
// comments: the outcome, the message and position of an error, and every
// element, attribute and CDATA section.
#include "property_tree/detail/inplace_xml.hpp"

#include "target_checks.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using vorlix_fuzz::check;

namespace xml = vorlix::property_tree::detail::inplace_xml;

struct buffer_span {
  const char* first;
  const char* last;  // the terminator that ends the input
  bool holds(const char* text, std::size_t length) const {
    return text != nullptr && text >= first && length <= static_cast<std::size_t>(last - text);
  }
};

// Elements, attributes and CDATA, in document order; texts and comments differ
// between the modes by design and are left out.
std::string structure(xml::parsed_node document, const buffer_span& span) {
  std::string out;
  std::size_t depth = 0;
  xml::parsed_node node = document.first_child();
  while (node) {
    check(static_cast<bool>(node.parent()), "record without parent");
    switch (node.kind()) {
      case xml::element_node:
        check(span.holds(node.name(), node.name_length()) && node.name_length() != 0, "element name outside buffer");
        check(node.name()[node.name_length()] == 0, "element name not terminated");
        out.append("<").append(node.name(), node.name_length());
        for (xml::parsed_attribute a = node.first_attribute(); a; a = a.next()) {
          check(span.holds(a.name(), a.name_length()) && a.name_length() != 0, "attribute name outside buffer");
          check(a.name()[a.name_length()] == 0, "attribute name not terminated");
          check(span.holds(a.value(), a.value_length()), "attribute value outside buffer");
          check(a.value()[a.value_length()] == 0, "attribute value not terminated");
          out.append(" ").append(a.name(), a.name_length()).append("=").append(a.value(), a.value_length());
        }
        out.append(node.first_child() ? ">" : "></>");
        break;
      case xml::text_node:
      case xml::cdata_node:
      case xml::comment_node:
        check(!node.first_child() && !node.first_attribute(), "leaf with children");
        check(span.holds(node.value(), node.value_length()), "value outside buffer");
        check(node.value()[node.value_length()] == 0, "value not terminated");
        if (node.kind() == xml::cdata_node) out.append("[").append(node.value(), node.value_length()).append("]");
        break;
      default:
        check(false, "unknown record kind");
    }
    if (const xml::parsed_node child = node.first_child()) {
      check(node.kind() == xml::element_node, "children below a leaf");
      check(child.parent() == node, "child parent");
      ++depth;
      check(depth < xml::max_element_depth, "nesting beyond its bound");
      node = child;
      continue;
    }
    while (!node.next()) {
      node = node.parent();
      if (node == document) return out;
      out.append("</>");
      --depth;
    }
    check(node.next().parent() == node.parent(), "sibling links");
    node = node.next();
  }
  return out;
}

struct outcome {
  std::string message;  // empty on success
  std::ptrdiff_t position = -1;
  std::string structure;
  bool operator!=(const outcome& other) const {
    return message != other.message || position != other.position || structure != other.structure;
  }
};

template <bool Collapse, bool KeepComments>
outcome parse_copy(const std::uint8_t* data, std::size_t size) {
  std::vector<char> bytes(data, data + size);
  bytes.push_back(0);
  const buffer_span span{bytes.data(), bytes.data() + std::strlen(bytes.data())};
  outcome result;
  const vorlix_fuzz::heap_peak heap;
  {
    auto document = std::make_unique<xml::parsed_document>();
    try {
      document->parse<Collapse, KeepComments>(bytes.data());
      result.structure = structure(document->root(), span);
    } catch (const xml::parse_error& error) {
      check(error.position() >= span.first && error.position() <= span.last, "error position outside input");
      result.message = error.what();
      result.position = error.position() - span.first;
    }
  }
  // Records only: the 64 KiB pool lives in the document; blocks come after.
  heap.require_at_most(size, 48, 256 << 10, "the parser");
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const outcome reference = parse_copy<true, false>(data, size);
  if (parse_copy<false, false>(data, size) != reference || parse_copy<true, true>(data, size) != reference ||
      parse_copy<false, true>(data, size) != reference) {
    std::fprintf(stderr, "the parse modes disagree: %s @%td [%s]\n", reference.message.c_str(), reference.position, reference.structure.c_str());
    std::abort();
  }
  return 0;
}
