// Structure lines (nested vertices, hyperedges, subgraphs) appear only where
// there is some, in the text and in the JSON alike; the JSON has the same
// figures under snake_case names, one object per line.
#include "info_report.hpp"

#include "graph_stats.hpp"
#include "input_format.hpp"
#include "writers/escaping.hpp"

#include <cstdio>
#include <optional>

namespace vorlix::cli {

namespace {

using write_detail::json_string;

// The format must hold exactly one conversion for a double; snprintf cuts the result at 63
// characters rather than overrun the buffer.
std::string fixed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// 2.5, 3: no trailing zeros.
std::string short_number(double value) { return fixed("%g", value); }

// Names are quoted through json_string while types are written bare, giving for example: "label"
// (string), "weight". A column without a type gets no parentheses.
void print_columns(std::ostream& out, const char* label, const std::vector<property_key>& keys) {
  out << "  " << label << ':';
  if (keys.empty()) out << " none";
  const char* separator = " ";
  for (const property_key& key : keys) {
    out << separator << json_string(key.name);
    if (!key.type.empty()) out << " (" << key.type << ')';
    separator = ", ";
  }
  out << '\n';
}

// Writes the name flush left and each figure on an indented line below it. When options.stats is
// set, graph must carry its edge ends, because the statistics are computed here from them.
void print_text(std::ostream& out, const std::string& name, const loaded_graph& loaded,
                const graph_summary& graph, const info_options& options) {
  out << name;
  if (loaded.count > 1) out << " (graph " << loaded.index << " of " << loaded.count << ')';
  out << '\n' << "  format: " << format_name(loaded.format);
  if (loaded.compressed != compression::none) out << " (" << compression_name(loaded.compressed) << ')';
  out << '\n';
  if (!loaded.note.empty()) out << "  note: " << loaded.note << '\n';
  out << "  directed: " << (graph.directed ? "yes" : "no") << '\n'
      << "  vertices: " << graph.vertices << '\n'
      << "  edges: " << graph.edges << '\n';
  if (graph.nested != 0) out << "  vertices in nested graphs: " << graph.nested << '\n';
  if (graph.hyperedges != 0) out << "  hyperedges: " << graph.hyperedges << '\n';
  if (graph.subgraphs != 0) out << "  subgraphs: " << graph.subgraphs << '\n';
  print_columns(out, "graph properties", graph.keys_of(property_domain::graph));
  print_columns(out, "vertex properties", graph.keys_of(property_domain::vertex));
  print_columns(out, "edge properties", graph.keys_of(property_domain::edge));
  // Unlike the three lines above, which say "none" when empty, this one is left out when there are
  // no subgraph columns.
  if (!graph.keys_of(property_domain::subgraph).empty())
    print_columns(out, "subgraph properties", graph.keys_of(property_domain::subgraph));
  if (options.stats) {
    const graph_stats stats = compute_stats(graph);
    if (graph.directed)
      out << "  weakly connected components: " << stats.components << '\n'
          << "  strongly connected components: " << stats.strong_components << '\n';
    else
      out << "  connected components: " << stats.components << '\n';
    out << "  degree: min " << stats.degree_min << ", median " << short_number(stats.degree_median)
        << ", max " << stats.degree_max << '\n'
        << "  self-loops: " << stats.self_loops << '\n'
        << "  parallel edges: " << stats.parallel_edges << '\n'
        << "  isolated vertices: " << stats.isolated << '\n';
  }
  out << "  bytes: " << loaded.bytes;
  if (loaded.compressed != compression::none) out << " (" << loaded.text_bytes << " decompressed)";
  out << '\n';
  // The rate is taken from the decompressed size in units of a million bytes: 50,000,000 bytes
  // read in 0.5 s show as 100.0 MB/s, however small the compressed file was.
  const double megabytes = static_cast<double>(loaded.text_bytes) / 1e6;
  out << "  read time: " << fixed("%.3f s", loaded.seconds);
  // A read too short for the clock to measure has no rate, and this avoids dividing by zero.
  if (loaded.seconds > 0) out << ", " << fixed("%.1f MB/s", megabytes / loaded.seconds);
  out << '\n';
}

// Brings its own leading comma, so some member must already have been written. No columns give an
// empty array, and a column without a type still gets a "type" member holding an empty string.
void print_json_columns(std::ostream& out, const char* member, const std::vector<property_key>& keys) {
  out << ", \"" << member << "\": [";
  const char* separator = "";
  for (const property_key& key : keys) {
    out << separator << "{\"name\": " << json_string(key.name)
        << ", \"type\": " << json_string(key.type) << '}';
    separator = ", ";
  }
  out << ']';
}

// The file member comes first and is always written, which lets each later member, optional or
// not, begin with a comma. The members are written by hand, so every string value has to pass
// through json_string to stay valid JSON.
void print_json(std::ostream& out, const std::string& name, const loaded_graph& loaded,
                const graph_summary& graph, const info_options& options) {
  out << "{\"file\": " << json_string(name);
  if (loaded.count > 1) out << ", \"graph\": " << loaded.index;
  out << ", \"format\": " << json_string(format_name(loaded.format));
  if (loaded.compressed != compression::none)
    out << ", \"compression\": " << json_string(compression_name(loaded.compressed));
  if (!loaded.note.empty()) out << ", \"note\": " << json_string(loaded.note);
  out << ", \"directed\": " << (graph.directed ? "true" : "false")
      << ", \"vertices\": " << graph.vertices << ", \"edges\": " << graph.edges;
  // Consumers have to read a missing member as zero for these three.
  if (graph.nested != 0) out << ", \"vertices_in_nested_graphs\": " << graph.nested;
  if (graph.hyperedges != 0) out << ", \"hyperedges\": " << graph.hyperedges;
  if (graph.subgraphs != 0) out << ", \"subgraphs\": " << graph.subgraphs;
  print_json_columns(out, "graph_properties", graph.keys_of(property_domain::graph));
  print_json_columns(out, "vertex_properties", graph.keys_of(property_domain::vertex));
  print_json_columns(out, "edge_properties", graph.keys_of(property_domain::edge));
  if (!graph.keys_of(property_domain::subgraph).empty())
    print_json_columns(out, "subgraph_properties", graph.keys_of(property_domain::subgraph));
  if (options.stats) {
    // As in the text report, this needs the edge ends in graph. The member names for components
    // depend on directedness, so an undirected graph has no strongly connected figure at all.
    const graph_stats stats = compute_stats(graph);
    out << ", \"stats\": {";
    if (graph.directed)
      out << "\"weakly_connected_components\": " << stats.components
          << ", \"strongly_connected_components\": " << stats.strong_components;
    else
      out << "\"connected_components\": " << stats.components;
    out << ", \"degree_min\": " << stats.degree_min
        << ", \"degree_median\": " << short_number(stats.degree_median)
        << ", \"degree_max\": " << stats.degree_max << ", \"self_loops\": " << stats.self_loops
        << ", \"parallel_edges\": " << stats.parallel_edges
        << ", \"isolated_vertices\": " << stats.isolated << '}';
  }
  // This is the stored size; the decompressed size follows only for compressed input.
  out << ", \"bytes\": " << loaded.bytes;
  if (loaded.compressed != compression::none) out << ", \"decompressed_bytes\": " << loaded.text_bytes;
  // Closes the object and ends the line, so reports for several graphs can follow one another on
  // the same stream. A read under half a millisecond shows as 0.000.
  out << ", \"seconds\": " << fixed("%.3f", loaded.seconds) << "}\n";
}

}  // namespace

// Expects either loaded.graph or loaded.summary to be set. A summary that was counted during the
// read must already hold the edge ends when options.stats is on, since they cannot be gathered
// here afterwards.
void print_info(std::ostream& out, const std::string& name, const loaded_graph& loaded,
                const info_options& options) {
  // A graph read whole (DOT) is summarised here; a GraphML file was counted as it was read.
  std::optional<graph_summary> taken;
  // Edge ends are copied only when the statistics will use them, which spares the memory
  // otherwise.
  if (loaded.graph != nullptr) taken = summarize(*loaded.graph, options.stats);
  // Binds to whichever summary exists without copying it; taken is declared outside the condition
  // so that it outlives the printing below.
  const graph_summary& summary = taken ? *taken : *loaded.summary;
  if (options.json) print_json(out, name, loaded, summary, options);
  else print_text(out, name, loaded, summary, options);
}

}  // namespace vorlix::cli
