// The window holds the file from the start of the item being parsed; a stretch
// is parsed to the window's end, and where an item runs past it the window
// moves to that item's start (doubling when the item alone fills it) and the
// item is parsed again. The parse of a stretch starts at an item boundary of a
// known element's content, which is all the in-place parser's state there.
//
// On several threads, workers parse the file's chunks ahead, each from a
// guessed start (the first '<' and name past the chunk's beginning) as a
// graph's content: runs of element ends. Where the scan, inside a top-level
// graph, stands at an end (or start) of such a run, the parse from there is
// the run's, so the run is taken whole; a guess that was wrong (inside a
// comment, CDATA or an attribute value) only gives runs the scan never
// meets, and the scan parses that stretch itself.
#include "graphml/file_structure.hpp"

#include "graphml/content_parse.hpp"
#include "graphml/ordered_pool.hpp"
#include "property_tree/detail/xml_document.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace vorlix::graphml_detail {

namespace {

// A parse error this close to the window's end may be the end's doing (a
// reference or a keyword cut short): the item is parsed again in more text.
constexpr std::size_t look_ahead_margin = 64;
// The elements open around a top-level graph's content: graphml and graph.
constexpr std::size_t top_graph_depth = 2;
// How far back from a guessed start white space is looked for.
constexpr std::size_t blank_look_back = 256;
constexpr std::size_t chunks_per_worker = 3;
// A worker's window: each parse of it leaves records about four times its size.
constexpr std::size_t speculation_window = std::size_t{256} << 10;
// A worker's window grows to hold one element up to this size, no further.
constexpr std::size_t largest_speculated_element = std::size_t{4} << 20;

// A stretch of the file in memory, zero-terminated, starting at an item.
class moving_window {
public:
  moving_window(const file_bytes& file, std::size_t capacity) : file(file), capacity(capacity) {}

  char* at(std::uint64_t offset) noexcept { return buffer.get() + (offset - begin); }
  std::uint64_t offset_of(const char* position) const noexcept {
    return begin + static_cast<std::uint64_t>(position - buffer.get());
  }
  std::uint64_t end() const noexcept { return finish; }
  std::size_t size() const noexcept { return capacity; }
  std::uint64_t start() const noexcept { return begin; }
  bool holds(std::uint64_t offset) const noexcept {
    return buffer && offset >= begin && (offset < finish || (offset == finish && holds_end_of_file()));
  }
  bool holds_end_of_file() const noexcept { return finish == file.size(); }

  void fill(std::uint64_t from) {
    if (!buffer) buffer.reset(new char[capacity + 1]);
    const std::size_t got = file.read(from, buffer.get(), capacity);
    buffer[got] = 0;
    begin = from;
    finish = from + got;
  }
  // The item at `item` ran into the window's end: it is read again from its
  // start, in a window twice as large when it already started the window.
  void refill_for(std::uint64_t item) {
    if (item == begin) {
      capacity *= 2;
      buffer.reset(new char[capacity + 1]);
    }
    fill(item);
  }
  // Whether a stop is what the whole file gives, not the window's end.
  bool is_final(const inplace::content_stop& stop) const noexcept {
    if (stop.kind == inplace::content_stop::end_of_text) return offset_of(stop.at) != finish || holds_end_of_file();
    if (stop.kind != inplace::content_stop::failed || holds_end_of_file()) return true;
    if (offset_of(stop.at) + look_ahead_margin >= finish) return false;
    // A character reference's value is decided by every digit it has.
    if (std::strcmp(stop.message, "invalid numeric character entity") == 0) {
      const char* digit = stop.at + 2;
      if (*digit == 'x') ++digit;
      while (inplace::digit_values[static_cast<unsigned char>(*digit)] < 16) ++digit;
      return *digit != 0 || offset_of(digit) < finish;
    }
    return true;
  }

private:
  const file_bytes& file;
  std::size_t capacity;
  std::unique_ptr<char[]> buffer;
  std::uint64_t begin = 0;
  std::uint64_t finish = 0;
};

enum unit_kind : std::uint8_t { other_unit, node_unit, data_unit };

unit_kind kind_of(std::string_view name) noexcept {
  return name == "node" ? node_unit : name == "data" ? data_unit : other_unit;
}

// Whether a node element holds a graph element.
bool holds_graph(inplace::parsed_node node) noexcept {
  for (inplace::parsed_node child = node.first_child(); child; child = child.next())
    if (child.kind() == inplace::element_node && std::string_view(child.name(), child.name_length()) == "graph")
      return true;
  return false;
}

// Elements parsed from a guessed start as a top-level graph's content.
struct speculative_run {
  std::uint64_t blanks = 0;  // where the white space before `start` begins
  std::uint64_t start = 0;
  std::vector<std::uint64_t> ends;  // each element's end, in order
  std::vector<unit_kind> kinds;
  std::vector<std::pair<std::size_t, byte_range>> data;  // data elements: number, range
  std::vector<std::size_t> nesting;  // the numbers of node elements holding a graph
  bool clean = false;  // its last end is past the chunk's end; otherwise it met a stop
};

// A worker's result, with the window and records it parses in, kept from job
// to job: fresh memory costs more than the parse on these sizes.
struct speculative_chunk {
  std::vector<speculative_run> runs;
  std::optional<moving_window> window;
  std::unique_ptr<inplace::parsed_document> document;
  std::vector<inplace::unit_span> spans;
};

// The first '<' with a name after it at or past `from`, and the white space
// before it; none within the chunk.
std::optional<std::pair<std::uint64_t, std::uint64_t>> guess_start(const file_bytes& file, std::uint64_t from,
                                                                   std::uint64_t limit) {
  constexpr std::size_t block = 4096;
  char bytes[block + blank_look_back];
  const std::uint64_t back = std::min<std::uint64_t>(from, blank_look_back);
  for (std::uint64_t at = from; at < limit; at += block) {
    const std::uint64_t first = at - (at == from ? back : 0);
    const std::size_t got = file.read(first, bytes, static_cast<std::size_t>(at + block - first));
    for (std::size_t i = static_cast<std::size_t>(at - first); i + 1 < got; ++i) {
      if (bytes[i] != '<' || !inplace::element_name_bytes[static_cast<unsigned char>(bytes[i + 1])]) continue;
      std::size_t blank = i;
      while (blank > 0 && inplace::whitespace_bytes[static_cast<unsigned char>(bytes[blank - 1])]) --blank;
      return std::make_pair(first + blank, first + i);
    }
    if (got < at + block - first) break;
  }
  return std::nullopt;
}

void speculate(const file_bytes& file, bool keep, const scan_sizes& sizes, std::size_t chunk,
               speculative_chunk& result) {
  result.runs.clear();
  if (chunk == 0) return;  // the prologue: the scan's own
  const std::uint64_t from = chunk * static_cast<std::uint64_t>(sizes.chunk);
  const std::uint64_t limit = std::min<std::uint64_t>(from + sizes.chunk, file.size());
  const auto guessed = guess_start(file, from, limit);
  if (!guessed) return;
  if (!result.window) result.window.emplace(file, std::min(sizes.window, speculation_window));
  if (!result.document) result.document = std::make_unique<inplace::parsed_document>();
  moving_window& window = *result.window;
  inplace::parsed_document& document = *result.document;
  std::vector<inplace::unit_span>& spans = result.spans;
  inplace::content_request request;
  request.depth_above = top_graph_depth;
  request.stop_name = "graph";
  std::uint64_t position = guessed->second;
  speculative_run run;
  run.blanks = guessed->first;
  run.start = position;
  for (;;) {
    if (!window.holds(position)) window.fill(position);
    const inplace::content_stop stop = parse_content(document, window.at(position), request, &spans, keep);
    for (const inplace::unit_span& span : spans) {
      const inplace::parsed_node unit = document.node(span.record);
      const unit_kind kind = kind_of(std::string_view(unit.name(), unit.name_length()));
      const std::uint64_t end = window.offset_of(span.end);
      if (kind == data_unit) run.data.emplace_back(run.ends.size(), byte_range{window.offset_of(span.begin), end});
      if (kind == node_unit && holds_graph(unit)) run.nesting.push_back(run.ends.size());
      run.ends.push_back(end);
      run.kinds.push_back(kind);
      if (end >= limit) {
        run.clean = true;
        result.runs.push_back(std::move(run));
        return;
      }
    }
    const std::uint64_t item = window.offset_of(stop.item);
    if (!window.is_final(stop)) {
      // An element larger than a few windows is the scan's to parse: a guess
      // that took a whole graph for one element stops here.
      if (item == window.start() && window.size() >= largest_speculated_element) {
        result.runs.push_back(std::move(run));
        return;
      }
      window.refill_for(item);
      position = item;
      continue;
    }
    result.runs.push_back(std::move(run));
    if (stop.kind != inplace::content_stop::closing_tag) return;
    // Past an end tag the guess was inside an element: the parse goes on one level up.
    position = window.offset_of(stop.at);
    if (position >= limit) return;
    run = speculative_run();
    run.blanks = run.start = position;
  }
}

class structure_scan {
public:
  structure_scan(const file_bytes& file, bool keep_data_whitespace, const scan_sizes& sizes,
                 const std::string& file_name)
      : file(file), keep(keep_data_whitespace), sizes(sizes), file_name(file_name), window(file, sizes.window),
        document(std::make_unique<inplace::parsed_document>()) {
    const std::uint64_t chunks = sizes.chunk == 0 ? 0 : (file.size() + sizes.chunk - 1) / sizes.chunk;
    if (sizes.threads > 1 && chunks > 2)
      ahead.emplace(static_cast<std::size_t>(chunks), sizes.threads - 1, chunks_per_worker,
                    [this](std::size_t chunk, speculative_chunk& result) {
                      speculate(this->file, keep, this->sizes, chunk, result);
                    });
  }

  file_structure run();

private:
  enum level_kind { document_level, graphml_level, graph_level };
  struct frame {
    level_kind level;
    std::size_t graph;          // graph_level: its index
    std::uint64_t piece_start;  // graph_level: where its open piece begins
  };

  [[noreturn]] void fail(const char* message, std::uint64_t offset) const {
    property_tree::detail::throw_xml_parse_error(message, file_name, file.line_of(offset));
  }
  void take_units(frame& top);
  void note_graph_child(frame& top, unit_kind kind, byte_range range);
  void cut_piece(frame& top, std::uint64_t end);
  std::size_t add_graph(const frame& top, byte_range tag);
  bool take_speculated(frame& top, std::uint64_t& position);

  const file_bytes& file;
  const bool keep;
  const scan_sizes sizes;
  const std::string& file_name;
  moving_window window;
  std::unique_ptr<inplace::parsed_document> document;
  std::vector<inplace::unit_span> spans;
  std::optional<ordered_pool<speculative_chunk>> ahead;
  std::size_t next_chunk = 1;  // chunk 0 holds the prologue: never speculated
  file_structure result;
};

void structure_scan::cut_piece(frame& top, std::uint64_t end) {
  if (end > top.piece_start) result.graphs[top.graph].pieces.push_back({top.piece_start, end});
  top.piece_start = end;
}

void structure_scan::note_graph_child(frame& top, unit_kind kind, byte_range range) {
  spine_graph& graph = result.graphs[top.graph];
  ++graph.elements;
  if (kind == data_unit) graph.data.push_back(range);
  else if (kind == node_unit) ++graph.nodes;
  if (range.end - top.piece_start >= sizes.piece) cut_piece(top, range.end);
}

void structure_scan::take_units(frame& top) {
  for (const inplace::unit_span& span : spans) {
    const inplace::parsed_node unit = document->node(span.record);
    const std::string_view name(unit.name(), unit.name_length());
    const byte_range range{window.offset_of(span.begin), window.offset_of(span.end)};
    if (top.level == graphml_level) {
      if (name == "key") result.keys.push_back(range);
    } else if (top.level == graph_level) {
      const unit_kind kind = kind_of(name);
      if (kind == node_unit && holds_graph(unit)) result.nested_graphs = true;
      note_graph_child(top, kind, range);
    }
  }
}

// Takes the runs parsed ahead from `position` on, for as long as they reach
// their chunk's end; false when none starts or passes through `position`.
bool structure_scan::take_speculated(frame& top, std::uint64_t& position) {
  bool taken = false;
  for (;;) {
    const std::size_t chunk = static_cast<std::size_t>(position / sizes.chunk);
    if (chunk < next_chunk || position >= file.size()) return taken;
    next_chunk = chunk;
    const speculative_chunk& parsed = ahead->get(chunk);
    const speculative_run* found = nullptr;
    std::size_t first = 0;  // the first element after `position`
    for (const speculative_run& run : parsed.runs) {
      if (position >= run.blanks && position <= run.start) {
        found = &run;
        break;
      }
      const auto end = std::lower_bound(run.ends.begin(), run.ends.end(), position);
      if (end != run.ends.end() && *end == position) {
        found = &run;
        first = static_cast<std::size_t>(end - run.ends.begin()) + 1;
        break;
      }
    }
    if (found == nullptr || first == found->ends.size()) return taken;
    auto data = std::lower_bound(found->data.begin(), found->data.end(), first,
                                 [](const auto& entry, std::size_t number) { return entry.first < number; });
    if (!found->nesting.empty() && found->nesting.back() >= first) result.nested_graphs = true;
    for (std::size_t i = first; i < found->ends.size(); ++i) {
      byte_range range{i == 0 ? found->start : found->ends[i - 1], found->ends[i]};
      if (data != found->data.end() && data->first == i) range = (data++)->second;
      note_graph_child(top, found->kinds[i], range);
    }
    position = found->ends.back();
    taken = true;
    if (!found->clean) return taken;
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
  for (;;) {
    frame& top = levels.back();
    if (ahead && top.level == graph_level && levels.size() == top_graph_depth + 1)
      take_speculated(top, position);
    if (!window.holds(position)) window.fill(position);
    inplace::content_request request;
    request.depth_above = levels.size() - 1;
    request.document_level = top.level == document_level;
    request.stop_name = top.level != document_level ? "graph" : result.has_graphml ? nullptr : "graphml";
    const inplace::content_stop stop = parse_content(*document, window.at(position), request, &spans, keep);
    take_units(top);
    const std::uint64_t item = window.offset_of(stop.item);
    if (!window.is_final(stop)) {
      window.refill_for(item);
      position = item;
      continue;
    }
    switch (stop.kind) {
      case inplace::content_stop::end_of_text:
        if (top.level == document_level) return std::move(result);
        fail("unexpected end of data", window.offset_of(stop.at));
      case inplace::content_stop::failed:
        fail(stop.message, window.offset_of(stop.at));
      case inplace::content_stop::closing_tag:
        if (top.level == graph_level) cut_piece(top, item);
        position = window.offset_of(stop.at);
        levels.pop_back();
        if (levels.back().level == graph_level) levels.back().piece_start = position;
        continue;
      case inplace::content_stop::named_start: {
        const byte_range tag{window.offset_of(stop.tag), window.offset_of(stop.at)};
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
