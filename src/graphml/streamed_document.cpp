// The passes over a scanned GraphML file, in the order of view_loader::load().
#include "graphml/streamed_document.hpp"

#include "graphml/content_parse.hpp"
#include "graphml/document_views.hpp"
#include "graphml/piece_pipeline.hpp"
#include "property_tree/detail/missing_node.hpp"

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
  element_node read(const file_bytes& file, byte_range range, bool keep_data_whitespace, bool start_tag) {
    const auto length = static_cast<std::size_t>(range.end - range.begin);
    bytes.assign(length + 2, '\0');
    const std::size_t got = file.read(range.begin, bytes.data(), length);
    bytes.resize(got + 2);
    bytes[got] = 0;
    if (start_tag && got >= 2 && bytes[got - 1] == '>' && bytes[got - 2] != '/') {
      bytes[got - 1] = '/';
      bytes[got] = '>';
      bytes[got + 1] = 0;
    }
    if (!document) document = std::make_unique<inplace::parsed_document>();
    parse_fragment(*document, bytes.data(), keep_data_whitespace);
    view.emplace(*document);
    for (element_node n = document->first_child(); n; n = n.next())
      if (n.kind() == inplace::element_node) return n;
    return element_node();
  }
  record_view& current_view() { return *view; }

private:
  std::vector<char> bytes;
  std::unique_ptr<inplace::parsed_document> document;
  std::optional<record_view> view;
};

// The graphs as collect_graphs lists them: a graph, then those inside it.
void list_inside(const file_structure& structure, std::size_t graph, std::vector<std::size_t>& listed) {
  for (const std::size_t child : structure.graphs[graph].children) {
    listed.push_back(child);
    list_inside(structure, child, listed);
  }
}

enum class pass_kind { vertices, edges, hyperedges };

}  // namespace

bool can_stream(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

streamed_document::streamed_document(const std::string& path, unsigned extensions,
                                     const stream_settings& settings)
    : file(path), keep_data_whitespace((extensions & vorlix::keep_data_whitespace) != 0), settings(settings),
      structure(scan_structure(file, keep_data_whitespace, settings.sizes, settings.file_name)) {}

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
                             const property_selection& selection) const {
  if (!structure.has_graphml) property_tree::detail::throw_no_such_node(property_tree::string_path("graphml", '/'));
  fragment part;
  std::optional<view_loader<record_view>> loader;
  const auto use = [&](record_view& view) {
    if (loader) return loader->use(view);
    loader.emplace(builder, view, extensions, selection);
    loader->copy_vertex_ids();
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
  loader->finish_keys();

  std::vector<std::size_t> graphs;
  unsigned long counter = 0;
  bool first_graph = true;
  for (const std::size_t graph : structure.top_graphs) {
    if (graph_index == all_graphs || graph_index == counter) {
      graphs.push_back(graph);
      if (first_graph) {
        for (const byte_range data : structure.graphs[graph].data) {
          const element_node element = part.read(file, data, keep_data_whitespace, false);
          loader->use(part.current_view());
          loader->read_graph_data(element);
        }
      }
      list_inside(structure, graph, graphs);
      first_graph = false;
      if (graph_index != all_graphs) break;
    }
    ++counter;
  }

  std::uint64_t elements = 0;
  for (const std::size_t graph : graphs) elements += structure.graphs[graph].elements;
  loader->start_building(elements);

  const unsigned threads = settings.threads == 0 ? std::max(1u, std::thread::hardware_concurrency())
                                                 : settings.threads;
  const auto run_pass = [&](pass_kind pass) {
    std::vector<piece_job> jobs;
    for (const std::size_t graph : graphs)
      for (const byte_range piece : structure.graphs[graph].pieces)
        jobs.push_back(piece_job{piece, structure.graphs[graph].depth});
    piece_pipeline pipeline(file, std::move(jobs), keep_data_whitespace, threads, settings.file_name);
    for (const std::size_t graph : graphs) {
      bool directed = false;
      if (pass == pass_kind::edges) {
        const element_node tag = part.read(file, structure.graphs[graph].tag, keep_data_whitespace, true);
        loader->use(part.current_view());
        directed = loader->directed_by_default(tag);
      }
      for (std::size_t i = 0; i < structure.graphs[graph].pieces.size(); ++i) {
        const inplace::parsed_document* piece = pipeline.next();
        record_view view(*piece);
        loader->use(view);
        for (const auto child : view.children(view.root())) {
          if (pass != pass_kind::hyperedges) loader->step_building();
          if (pass == pass_kind::vertices) {
            if (child.name == "node") loader->read_vertex(child.content, element_node());
          } else if (pass == pass_kind::edges) {
            if (child.name == "edge") loader->read_edge(child.content, directed);
          } else if (child.name == "hyperedge") {
            loader->read_hyperedge(child.content);
          }
        }
      }
    }
  };
  run_pass(pass_kind::vertices);
  run_pass(pass_kind::edges);
  loader->finish_building();
  if (extensions & read_hyperedges) run_pass(pass_kind::hyperedges);
}

}  // namespace vorlix::graphml_detail
