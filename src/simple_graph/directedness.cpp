// What a document declares about its directedness, found by a light scan of
// its beginning (a hint: the reader still decides), and the read-and-retry
// that every caller with its own graph would otherwise write: a GraphML
// document is parsed once and its records loaded again on a retry. The GraphML scan
// skips comments, CDATA, processing instructions and declarations, and reads
// quoted attribute values whole, so a '>' or '<graph' inside them misleads it not.
#include <vorlix/graph/directedness.hpp>

#include "graphml/graphml_loader.hpp"
#include "graphviz/read_graphviz_part.hpp"
#include "simple_graph/directedness_retry.hpp"

#include "property_tree/detail/inplace_xml.hpp"

#include <cctype>
#include <memory>

namespace vorlix {

namespace {

constexpr std::size_t first_peek_chunk = 64 << 10;
constexpr std::size_t npos = std::string_view::npos;

// Where a GraphML scan ended: an answer, or the text ran out first.
struct graphml_scan {
  bool complete;
  std::optional<bool> directed;
  std::size_t tag_begin = 0;  // the first graph start tag, when complete
  std::size_t tag_end = 0;
};

bool is_xml_space(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The position after the '>' that closes the markup starting at `from`, quoted
// values taken whole; npos when the text ends first.
std::size_t tag_end(std::string_view text, std::size_t from) noexcept {
  for (std::size_t at = from; at < text.size(); ++at) {
    if (text[at] == '"' || text[at] == '\'') {
      at = text.find(text[at], at + 1);
      if (at == npos) return npos;
    } else if (text[at] == '>') {
      return at + 1;
    }
  }
  return npos;
}

// A declaration such as DOCTYPE, with its bracketed internal subset whose
// quoted literals and comments are skipped whole.
std::size_t declaration_end(std::string_view text, std::size_t from) noexcept {
  int depth = 0;
  for (std::size_t at = from; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"' || c == '\'') {
      at = text.find(c, at + 1);
      if (at == npos) return npos;
    } else if (text.compare(at, 4, "<!--") == 0) {
      at = text.find("-->", at + 4);
      if (at == npos) return npos;
      at += 2;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      --depth;
    } else if (c == '>' && depth <= 0) {
      return at + 1;
    }
  }
  return npos;
}

// The edgedefault among the attributes of a start tag, `from` just after its
// name and `end` after its '>'.
std::optional<bool> edgedefault_of(std::string_view text, std::size_t from, std::size_t end) {
  std::size_t at = from;
  while (at < end) {
    while (at < end && (is_xml_space(text[at]) || text[at] == '/')) ++at;
    const std::size_t name_start = at;
    while (at < end && text[at] != '=' && text[at] != '>' && !is_xml_space(text[at])) ++at;
    const std::string_view name = text.substr(name_start, at - name_start);
    while (at < end && is_xml_space(text[at])) ++at;
    if (at >= end || text[at] != '=') return std::nullopt;
    ++at;
    while (at < end && is_xml_space(text[at])) ++at;
    if (at >= end || (text[at] != '"' && text[at] != '\'')) return std::nullopt;
    const std::size_t close = text.find(text[at], at + 1);
    if (close == npos || close >= end) return std::nullopt;
    if (name == "edgedefault") return text.substr(at + 1, close - at - 1) == "directed";
    at = close + 1;
  }
  return std::nullopt;
}

graphml_scan scan_graphml(std::string_view text) {
  constexpr graphml_scan incomplete{false, std::nullopt};
  std::size_t at = 0;
  for (;;) {
    const std::size_t open = text.find('<', at);
    if (open == npos) return incomplete;
    const std::string_view rest = text.substr(open);
    std::size_t next;
    if (rest.compare(0, 4, "<!--") == 0) {
      next = text.find("-->", open + 4);
      next = next == npos ? npos : next + 3;
    } else if (rest.compare(0, 9, "<![CDATA[") == 0) {
      next = text.find("]]>", open + 9);
      next = next == npos ? npos : next + 3;
    } else if (rest.compare(0, 2, "<?") == 0) {
      next = text.find("?>", open + 2);
      next = next == npos ? npos : next + 2;
    } else if (rest.compare(0, 2, "<!") == 0) {
      next = declaration_end(text, open + 2);
    } else {
      next = tag_end(text, open + 1);
      std::size_t name_end = open + 1;
      while (name_end < text.size() && !is_xml_space(text[name_end]) && text[name_end] != '>' &&
             text[name_end] != '/')
        ++name_end;
      if (next != npos && text.substr(open + 1, name_end - open - 1) == "graph")
        return graphml_scan{true, edgedefault_of(text, name_end, next), open, next};
    }
    if (next == npos) return incomplete;
    at = next;
  }
}

}  // namespace

std::optional<bool> graphml_declared_directedness(std::string_view document) {
  return scan_graphml(document).directed;
}

namespace {

// Reads the stream up to the end of the first graph start tag, then puts it
// back where it was; what was read is left in `head`.
graphml_scan scan_graphml_stream(std::istream& in, std::string& head) {
  graphml_scan scan{false, std::nullopt};
  if (!in) return scan;
  const std::istream::pos_type start = in.tellg();
  if (start == std::istream::pos_type(-1)) return scan;
  // Doubling pieces: the rescans cost no more than the text once more.
  for (std::size_t piece = first_peek_chunk; !scan.complete && in; piece *= 2) {
    const std::size_t held = head.size();
    head.resize(held + piece);
    in.read(&head[held], static_cast<std::streamsize>(piece));
    head.resize(held + static_cast<std::size_t>(in.gcount()));
    scan = scan_graphml(head);
  }
  in.clear();
  in.seekg(start);
  return scan;
}

}  // namespace

std::optional<bool> graphml_declared_directedness(std::istream& in) {
  std::string head;
  return scan_graphml_stream(in, head).directed;
}

std::optional<std::string> graphml_declared_graph_id(std::istream& in) {
  std::string head;
  const graphml_scan scan = scan_graphml_stream(in, head);
  if (!scan.complete) return std::nullopt;
  // The tag read as an empty element by the XML reader, so that the id's
  // references are expanded as a read expands them.
  std::string tag = head.substr(scan.tag_begin, scan.tag_end - scan.tag_begin);
  if (tag.size() < 2 || tag[tag.size() - 2] != '/') tag.insert(tag.size() - 1, "/");
  const auto document = std::make_unique<property_tree::detail::inplace_xml::parsed_document>();
  try {
    document->parse<true, false>(tag.data());
  } catch (const property_tree::detail::inplace_xml::parse_error&) {
    return std::nullopt;
  }
  const auto element = document->first_child();
  for (auto attribute = element.first_attribute(); attribute; attribute = attribute.next())
    if (std::string_view(attribute.name(), attribute.name_length()) == "id")
      return std::string(attribute.value(), attribute.value_length());
  return std::string();
}

std::optional<bool> graphviz_declared_directedness(std::string_view text) {
  std::size_t at = 0;
  const std::size_t end = text.size();
  const auto byte = [&](std::size_t position) {
    return position < end ? static_cast<unsigned char>(text[position]) : 0u;
  };
  // Lines end where the reader's do: at a line feed, form feed or carriage return.
  const auto is_line_break = [&](std::size_t position) {
    return byte(position) == '\n' || byte(position) == '\f' || byte(position) == '\r';
  };
  const auto skip_line = [&] {
    while (at < end && !is_line_break(at)) ++at;
  };
  // A '#' first in the text or on its line, or after spaces and tabs there.
  const auto starts_hash_line = [&] {
    std::size_t indent = at;
    while (indent > 0 && (text[indent - 1] == ' ' || text[indent - 1] == '\t')) --indent;
    return at == 0 || (indent > 0 && is_line_break(indent - 1));
  };
  const auto skip_blanks_and_comments = [&] {
    for (;;) {
      if (at < end && std::isspace(byte(at))) {
        ++at;
      } else if ((byte(at) == '/' && byte(at + 1) == '/') || (byte(at) == '#' && starts_hash_line())) {
        skip_line();
      } else if (byte(at) == '/' && byte(at + 1) == '*') {
        const std::size_t close = text.find("*/", at + 2);
        at = close == npos ? end : close + 2;
      } else {
        return;
      }
    }
  };
  const auto take_word = [&] {
    std::string word;
    while (at < end && (std::isalnum(byte(at)) || text[at] == '_'))
      word += static_cast<char>(std::tolower(byte(at++)));
    return word;
  };
  skip_blanks_and_comments();
  std::string word = take_word();
  if (word == "strict") {
    skip_blanks_and_comments();
    word = take_word();
  }
  if (word == "digraph") return true;
  if (word == "graph") return false;
  return std::nullopt;
}

// The document is parsed once; a retry loads the parsed records again.
void read_graphml_with_retry(std::istream& in, mutate_graph& graph, unsigned long graph_index,
                             const restart_graph& restart) {
  const graphml_detail::graphml_document document(in, graph.graphml_extensions());
  if (const std::optional<bool> declared = document.first_graph_directed()) restart(*declared, false);
  read_with_retry(restart, [&] { document.load(graph, graph_index); });
}

void read_graphviz_part_with_retry(const std::string& text, const read_graphviz_detail::text_part& part,
                                   detail::graph::mutate_graph& graph, const restart_graph& restart) {
  const std::string_view read = std::string_view(text).substr(part.first, part.last - part.first);
  if (const std::optional<bool> declared = graphviz_declared_directedness(read)) restart(*declared, false);
  read_with_retry(restart, [&] { detail::graph::read_graphviz_part(text, part, &graph); });
}

void read_graphviz_with_retry(const std::string& text, detail::graph::mutate_graph& graph,
                              const restart_graph& restart) {
  read_graphviz_part_with_retry(text, read_graphviz_detail::whole_text(text), graph, restart);
}

}  // namespace vorlix
