// The passes over a scanned GraphML file, in the order of view_loader::load().
#include "graphml/streamed_document.hpp"

#include "graphml/content_parse.hpp"
#include "graphml/document_views.hpp"
#include "graphml/piece_pipeline.hpp"
#include "property_tree/detail/missing_node.hpp"

#include <algorithm>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace vorlix::graphml_detail {

namespace {

using element_node = record_view::node;

// One element read again from the file and parsed as a document of its own:
// a key, a graph's data, or a graph's start tag read as an empty element.
class fragment {
public:
  // The parse works in the buffer itself, so the returned node and the view last only until the
  // next read of this fragment. A range holding no element gives an empty node.
  element_node read(const file_bytes& file, byte_range range, bool keep_data_whitespace, bool start_tag) {
    const auto length = static_cast<std::size_t>(range.end - range.begin);
    // Two bytes beyond the range: one for the slash that may be put in below, one for the
    // terminating zero.
    bytes.assign(length + 2, '\0');
    const std::size_t got = file.read(range.begin, bytes.data(), length);
    bytes.resize(got + 2);
    bytes[got] = 0;
    // A lone start tag would be an unclosed element, so it is closed in place: <graph id="g">
    // becomes <graph id="g"/>. A tag that already ends in /> is left as it is.
    if (start_tag && got >= 2 && bytes[got - 1] == '>' && bytes[got - 2] != '/') {
      bytes[got - 1] = '/';
      bytes[got] = '>';
      bytes[got + 1] = 0;
    }
    if (!document) document = std::make_unique<inplace::parsed_document>();
    parse_fragment(*document, bytes.data(), keep_data_whitespace);
    view.emplace(*document);
    // Nodes of other kinds may stand before the element, so the first child is not taken blindly.
    for (element_node n = document->first_child(); n; n = n.next())
      if (n.kind() == inplace::element_node) return n;
    return element_node();
  }
  record_view& current_view() { return *view; }

private:
  // The document points into these bytes and the view refers to the document, so read() replaces
  // the contents of all three together.
  std::vector<char> bytes;
  std::unique_ptr<inplace::parsed_document> document;
  std::optional<record_view> view;
};

// The graphs as collect_graphs lists them: a graph, then those inside it.
void list_inside(const file_structure& structure, std::size_t graph, std::vector<std::size_t>& listed) {
  // Preorder, without the starting graph, which the caller lists itself: if graph 0 holds 1 and 2,
  // and 1 holds 3, this appends 1, 3, 2.
  for (const std::size_t child : structure.graphs[graph].children) {
    listed.push_back(child);
    list_inside(structure, child, listed);
  }
}

enum class pass_kind { vertices, edges, hyperedges };

// How many elements ahead the vertex table is brought into the cache.
constexpr std::size_t prefetch_distance = 8;

unsigned thread_count(unsigned asked) {
  // hardware_concurrency() may return 0 when the number is unknown, hence the floor of 1.
  return asked == 0 ? std::max(1u, std::thread::hardware_concurrency()) : asked;
}

scan_sizes with_threads(scan_sizes sizes, unsigned threads) {
  sizes.threads = thread_count(threads);
  return sizes;
}

}  // namespace

bool can_stream(const std::string& path) {
  struct stat status {};
  // stat follows symbolic links, so a link to a regular file counts as one. A path that cannot be
  // examined gives false.
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool reads_in_passes(const std::string& path, const stream_settings& settings) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         static_cast<std::uint64_t>(status.st_size) >= settings.in_memory_below;
}

// The scan uses file and keep_data_whitespace, so structure has to stay declared after them in the
// class. Within the initializers, settings is the parameter, not the member.
streamed_document::streamed_document(const std::string& path, unsigned extensions,
                                     const stream_settings& settings)
    : file(path), keep_data_whitespace((extensions & vorlix::keep_data_whitespace) != 0), settings(settings),
      structure(scan_structure(file, keep_data_whitespace, with_threads(settings.sizes, settings.threads),
                               settings.file_name)) {}

// Reads just the start tag again. No graphml element, no graph or no edgedefault gives nullopt; a
// value other than exactly "directed" gives false.
std::optional<bool> streamed_document::first_graph_directed() const {
  if (!structure.has_graphml || structure.top_graphs.empty()) return std::nullopt;
  fragment tag;
  const element_node graph =
      tag.read(file, structure.graphs[structure.top_graphs.front()].tag, keep_data_whitespace, true);
  static const attribute_path edgedefault("edgedefault");
  const std::optional<std::string_view> value = tag.current_view().attribute(graph, edgedefault);
  if (!value) return std::nullopt;
  return *value == "directed";
}

void streamed_document::load(mutate_graph& builder, unsigned long graph_index, unsigned extensions,
                             const property_selection& selection, mismatched_edge* mismatch) const {
  deliver(builder, graph_index, extensions, selection, nullptr, mismatch);
}

std::string streamed_document::graph_id(unsigned long graph_index) const {
  if (!structure.has_graphml || structure.top_graphs.empty()) return {};
  // all_graphs stands for the first top-level graph here. An index past the last one gives an
  // empty string, as does a graph without an id.
  const std::size_t position = graph_index == all_graphs ? 0 : static_cast<std::size_t>(graph_index);
  if (position >= structure.top_graphs.size()) return {};
  fragment tag;
  const element_node graph =
      tag.read(file, structure.graphs[structure.top_graphs[position]].tag, keep_data_whitespace, true);
  static const attribute_path id("id");
  // Copied into a string because the attribute's text lies in the local fragment's buffer.
  return std::string(tag.current_view().attribute(graph, id).value_or(std::string_view()));
}

void streamed_document::load_edges(mutate_graph& builder, unsigned long graph_index, byte_range window,
                                   unsigned extensions, const property_selection& selection) const {
  deliver(builder, graph_index, extensions, selection, &window, nullptr);
}

// edge_window: only the edges whose start tag begins there, with neither
// vertex nor graph properties; null: the whole read.
void streamed_document::deliver(mutate_graph& builder, unsigned long graph_index, unsigned extensions,
                                const property_selection& selection, const byte_range* edge_window,
                                mismatched_edge* mismatch) const {
  if (!structure.has_graphml) property_tree::detail::throw_no_such_node(property_tree::string_path("graphml", '/'));
  fragment part;
  // Optional because the loader needs a view to be constructed, and the first view exists only
  // after the first fragment is parsed.
  std::optional<view_loader<record_view>> loader;
  // The piece being delivered, for the position of a mismatching edge.
  const parsed_piece* current = nullptr;
  const auto use = [&](record_view& view) {
    if (loader) return loader->use(view);
    loader.emplace(builder, view, extensions, selection);
    // The buffers that ids are read from are reused for later pieces, so the loader must keep its
    // own copies of them.
    loader->copy_vertex_ids();
    if (mismatch != nullptr)
      loader->describe_mismatch_in(mismatch, [&](const char* markup, mismatched_edge& edge) {
        if (current == nullptr) return;
        // A position in the parsed piece is turned into one in the file: markup 40 bytes into a
        // piece that starts at offset 1000 lies at 1040.
        const std::uint64_t offset = current->offset + static_cast<std::uint64_t>(markup - current->base);
        edge.line = file.line_of(offset);
        edge.column = file.column_of(offset);
      });
  };
  for (const byte_range key : structure.keys) {
    const element_node element = part.read(file, key, keep_data_whitespace, false);
    use(part.current_view());
    loader->read_key(element);
  }
  if (!loader) {  // no key: the loader needs a view all the same, an empty one serves
    part.read(file, byte_range{}, keep_data_whitespace, false);
    use(part.current_view());
  }
  loader->finish_keys(edge_window == nullptr);
  if (edge_window) loader->drop_vertex_defaults();

  std::vector<std::size_t> graphs;
  // Counts top-level graphs only; a nested graph has no index of its own and comes along with the
  // one around it.
  unsigned long counter = 0;
  bool first_graph = true;
  for (const std::size_t graph : structure.top_graphs) {
    if (graph_index == all_graphs || graph_index == counter) {
      graphs.push_back(graph);
      // Graph data is taken from the first selected top-level graph alone, not from later ones or
      // nested graphs.
      if (first_graph && !edge_window) {
        for (const byte_range data : structure.graphs[graph].data) {
          const element_node element = part.read(file, data, keep_data_whitespace, false);
          loader->use(part.current_view());
          loader->read_graph_data(element);
        }
      }
      list_inside(structure, graph, graphs);
      first_graph = false;
      // One index selects one graph, so the search ends. An index that matches none leaves the
      // list empty, and the passes then deliver nothing.
      if (graph_index != all_graphs) break;
    }
    ++counter;
  }

  std::uint64_t elements = 0;
  for (const std::size_t graph : graphs) elements += structure.graphs[graph].elements;
  loader->start_building(elements);

  std::uint64_t nodes = 0;
  for (const std::size_t graph : graphs) nodes += structure.graphs[graph].nodes;
  loader->expect_vertices(static_cast<std::size_t>(nodes));

  const unsigned threads = thread_count(settings.threads);
  const auto run_pass = [&](pass_kind pass) {
    // With an edge window, the pieces that overlap it.
    const auto wanted = [&](const byte_range& piece) {
      // Both ranges are half-open: for the window 100 to 200, a piece from 150 to 250 overlaps,
      // one from 200 to 300 does not.
      return !edge_window || (piece.end > edge_window->begin && piece.begin < edge_window->end);
    };
    std::vector<piece_job> jobs;
    // The jobs must be queued in the order, and with the filter, that the delivery loop below
    // uses, since pipeline.next() is matched to pieces by position alone.
    for (const std::size_t graph : graphs)
      for (const byte_range piece : structure.graphs[graph].pieces)
        if (wanted(piece)) jobs.push_back(piece_job{piece, structure.graphs[graph].depth});
    const hashed_ids hashed = pass == pass_kind::vertices ? hashed_ids::node_ids
                              : pass == pass_kind::edges  ? hashed_ids::edge_ends
                                                          : hashed_ids::none;
    piece_pipeline pipeline(file, std::move(jobs), keep_data_whitespace, threads, settings.file_name, hashed);
    for (const std::size_t graph : graphs) {
      const std::vector<byte_range>& pieces = structure.graphs[graph].pieces;
      // Spares reading the start tag of a graph that has no piece in the window.
      if (edge_window && std::none_of(pieces.begin(), pieces.end(), wanted)) continue;
      bool directed = false;
      if (pass == pass_kind::edges) {
        // This moves the loader to the tag's view. Only the bool is kept, as each piece switches
        // the loader to its own view afterwards.
        const element_node tag = part.read(file, structure.graphs[graph].tag, keep_data_whitespace, true);
        loader->use(part.current_view());
        directed = loader->directed_by_default(tag);
      }
      for (const byte_range& range : pieces) {
        if (!wanted(range)) continue;
        // Not null, because there is one job for each wanted piece. Its bytes, records and hashes
        // are valid only until the next call.
        const parsed_piece& piece = *pipeline.next();
        current = &piece;
        record_view view(*piece.document);
        loader->use(view);
        const std::vector<std::uint64_t>& hashes = *piece.hashes;
        std::size_t element = 0;
        for (const auto child : view.children(view.root())) {
          // Advances for each child, even one skipped below, because the workers store two hashes
          // per child: the third child's are at 4 and 5.
          const std::size_t at = 2 * element++;
          // This pass asks for no hashes, so it has to branch off before the code that indexes
          // them.
          if (pass == pass_kind::hyperedges) {
            if (child.name == "hyperedge") loader->read_hyperedge(child.content);
            continue;
          }
          loader->step_building();
          // The table slots of a few elements ahead, while this one is delivered.
          if (at + 2 * prefetch_distance + 1 < hashes.size()) {
            loader->prefetch_vertex(hashes[at + 2 * prefetch_distance]);
            if (pass == pass_kind::edges) loader->prefetch_vertex(hashes[at + 2 * prefetch_distance + 1]);
          }
          if (pass == pass_kind::vertices) {
            if (child.name != "node") continue;
            // The hint belongs to the element read next, so it comes right before that read.
            loader->hint_hashes(&hashes[at]);
            loader->read_vertex(child.content, element_node());
          } else if (child.name == "edge") {
            if (edge_window) {
              // name() points just behind the opening bracket, hence the 1 taken off: a name 41
              // bytes into a piece at offset 1000 gives 1040. As the window is half-open,
              // adjoining windows never both deliver an edge.
              const std::uint64_t start = piece.offset + static_cast<std::uint64_t>(child.content.name() - piece.base) - 1;
              if (start < edge_window->begin || start >= edge_window->end) continue;
            }
            loader->hint_hashes(&hashes[at]);
            loader->read_edge(child.content, directed);
          }
        }
      }
    }
  };
  // A window read ends here, without the vertex pass and without finish_building().
  if (edge_window) return run_pass(pass_kind::edges);
  // The vertices of all selected graphs come first, so an edge may name a node that stands later
  // in the file or in another graph.
  run_pass(pass_kind::vertices);
  run_pass(pass_kind::edges);
  loader->finish_building();
  if (extensions & read_hyperedges) run_pass(pass_kind::hyperedges);
}

}  // namespace vorlix::graphml_detail
