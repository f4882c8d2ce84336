// The window holds the file from the start of the item being parsed; a stretch
// is parsed to the window's end, and where an item runs past it the window
// moves to that item's start (doubling when the item alone fills it) and the
// item is parsed again. The parse of a stretch starts at an item boundary of a
// known element's content, which is all the in-place parser's state there.
#include "graphml/file_structure.hpp"

#include "graphml/content_parse.hpp"
#include "property_tree/detail/xml_document.hpp"

#include <cstring>
#include <memory>

namespace vorlix::graphml_detail {

namespace {

// A parse error this close to the window's end may be the end's doing (a
// reference or a keyword cut short): the item is parsed again in more text.
constexpr std::size_t look_ahead_margin = 64;

class structure_scan {
public:
  structure_scan(const file_bytes& file, bool keep_data_whitespace, const scan_sizes& sizes,
                 const std::string& file_name)
      : file(file), keep(keep_data_whitespace), sizes(sizes), file_name(file_name),
        capacity(sizes.window), document(std::make_unique<inplace::parsed_document>()) {}

  file_structure run();

private:
  enum level_kind { document_level, graphml_level, graph_level };
  struct frame {
    level_kind level;
    std::size_t graph;          // graph_level: its index
    std::uint64_t piece_start;  // graph_level: where its open piece begins
  };

  char* at(std::uint64_t offset) noexcept { return buffer.get() + (offset - window_begin); }
  std::uint64_t offset_of(const char* position) const noexcept {
    return window_begin + static_cast<std::uint64_t>(position - buffer.get());
  }
  bool holds_end_of_file() const noexcept { return window_end == file.size(); }
  void fill(std::uint64_t from);
  void refill_for(std::uint64_t item);
  bool is_final(const inplace::content_stop& stop) const noexcept;
  [[noreturn]] void fail(const char* message, std::uint64_t offset) const {
    property_tree::detail::throw_xml_parse_error(message, file_name, file.line_of(offset));
  }
  void take_units(frame& top);
  void cut_piece(frame& top, std::uint64_t end);
  std::size_t add_graph(const frame& top, byte_range tag);

  const file_bytes& file;
  const bool keep;
  const scan_sizes sizes;
  const std::string& file_name;
  std::size_t capacity;
  std::unique_ptr<char[]> buffer;
  std::uint64_t window_begin = 0;
  std::uint64_t window_end = 0;
  std::unique_ptr<inplace::parsed_document> document;
  std::vector<inplace::unit_span> spans;
  file_structure result;
};

void structure_scan::fill(std::uint64_t from) {
  if (!buffer) buffer.reset(new char[capacity + 1]);
  const std::size_t got = file.read(from, buffer.get(), capacity);
  buffer[got] = 0;
  window_begin = from;
  window_end = from + got;
}

// The item at `item` ran into the window's end: it is read again from its
// start, in a window twice as large when it already started the window.
void structure_scan::refill_for(std::uint64_t item) {
  if (item == window_begin) {
    capacity *= 2;
    buffer.reset(new char[capacity + 1]);
  }
  fill(item);
}

bool structure_scan::is_final(const inplace::content_stop& stop) const noexcept {
  if (holds_end_of_file()) return true;
  const std::uint64_t where = offset_of(stop.at);
  if (where + look_ahead_margin >= window_end) return false;
  // A character reference's value is decided by every digit it has.
  if (std::strcmp(stop.message, "invalid numeric character entity") == 0) {
    const char* digit = stop.at + 2;
    if (*digit == 'x') ++digit;
    while (inplace::digit_values[static_cast<unsigned char>(*digit)] < 16) ++digit;
    return *digit != 0 || offset_of(digit) < window_end;
  }
  return true;
}

void structure_scan::cut_piece(frame& top, std::uint64_t end) {
  if (end > top.piece_start) result.graphs[top.graph].pieces.push_back({top.piece_start, end});
  top.piece_start = end;
}

void structure_scan::take_units(frame& top) {
  for (const inplace::unit_span& span : spans) {
    const inplace::parsed_node unit = document->node(span.record);
    const std::string_view name(unit.name(), unit.name_length());
    const byte_range range{offset_of(span.begin), offset_of(span.end)};
    if (top.level == graphml_level) {
      if (name == "key") result.keys.push_back(range);
    } else if (top.level == graph_level) {
      spine_graph& graph = result.graphs[top.graph];
      ++graph.elements;
      if (name == "data") graph.data.push_back(range);
      else if (name == "node") ++graph.nodes;
      if (range.end - top.piece_start >= sizes.piece) cut_piece(top, range.end);
    }
  }
}

std::size_t structure_scan::add_graph(const frame& top, byte_range tag) {
  const std::size_t index = result.graphs.size();
  result.graphs.emplace_back();
  result.graphs.back().tag = tag;
  if (top.level == graph_level) result.graphs[top.graph].children.push_back(index);
  else result.top_graphs.push_back(index);
  return index;
}

file_structure structure_scan::run() {
  std::vector<frame> levels{frame{document_level, 0, 0}};
  // A UTF-8 byte order mark is skipped, as the whole-document parse skips it.
  constexpr unsigned char byte_order_mark[] = {0xEF, 0xBB, 0xBF};
  char first[sizeof byte_order_mark] = {};
  const bool marked = file.read(0, first, sizeof first) == sizeof first &&
                      std::memcmp(first, byte_order_mark, sizeof first) == 0;
  std::uint64_t position = marked ? sizeof byte_order_mark : 0;
  fill(position);
  for (;;) {
    if (position < window_begin || position > window_end || (position == window_end && !holds_end_of_file()))
      fill(position);
    frame& top = levels.back();
    inplace::content_request request;
    request.depth_above = levels.size() - 1;
    request.document_level = top.level == document_level;
    request.stop_name = top.level != document_level ? "graph" : result.has_graphml ? nullptr : "graphml";
    const inplace::content_stop stop = parse_content(*document, at(position), request, &spans, keep);
    take_units(top);
    const std::uint64_t item = offset_of(stop.item);
    switch (stop.kind) {
      case inplace::content_stop::end_of_text:
        if (offset_of(stop.at) == window_end && !holds_end_of_file()) {
          refill_for(item);
          position = item;
          continue;
        }
        if (top.level == document_level) return std::move(result);
        fail("unexpected end of data", offset_of(stop.at));
      case inplace::content_stop::failed:
        if (!is_final(stop)) {
          refill_for(item);
          position = item;
          continue;
        }
        fail(stop.message, offset_of(stop.at));
      case inplace::content_stop::closing_tag:
        if (top.level == graph_level) cut_piece(top, item);
        position = offset_of(stop.at);
        levels.pop_back();
        if (levels.back().level == graph_level) levels.back().piece_start = position;
        continue;
      case inplace::content_stop::named_start: {
        const byte_range tag{offset_of(stop.tag), offset_of(stop.at)};
        position = tag.end;
        if (top.level == document_level) {
          result.has_graphml = true;
          if (!stop.self_closed) levels.push_back(frame{graphml_level, 0, 0});
          continue;
        }
        if (top.level == graph_level) cut_piece(top, item);
        const std::size_t graph = add_graph(top, tag);
        result.graphs[graph].depth = levels.size();
        if (!stop.self_closed) levels.push_back(frame{graph_level, graph, position});
        else if (top.level == graph_level) top.piece_start = position;
        continue;
      }
    }
  }
}

}  // namespace

file_structure scan_structure(const file_bytes& file, bool keep_data_whitespace, const scan_sizes& sizes,
                              const std::string& file_name) {
  return structure_scan(file, keep_data_whitespace, sizes, file_name).run();
}

}  // namespace vorlix::graphml_detail
