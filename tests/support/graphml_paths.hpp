// The two ways through the GraphML reader: read_graphml (the loader over the
// parsed records) and the tree path (the XML read into a property tree as
// read_graphml would, then the loader over the tree). Each gives a log of
// every call, hooks included, and the error that ended the read (class,
// what(), throw location, path value, line). For the differential test and
// the fuzz target that runs both paths on every input.
#ifndef VORLIX_TESTS_SUPPORT_GRAPHML_PATHS_HPP
#define VORLIX_TESTS_SUPPORT_GRAPHML_PATHS_HPP

#include <vorlix/graph/graphml.hpp>
#include <vorlix/property_tree/xml_parser.hpp>

#include "graph_file/graphml_file_reader.hpp"
#include "graphml/graphml_loader.hpp"
#include "graphml/recording_graph.hpp"
#include "property_tree/detail/read_tree.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <unistd.h>

namespace vorlix_test {

// The recording graph with every hook logged as well.
class logging_graph : public recording_graph {
public:
  logging_graph(bool directed, unsigned extensions) : recording_graph(directed), extensions(extensions) {}

  vorlix::any create_named_vertex(const std::string& id) override {
    calls.push_back("named " + id);
    return create_vertex();
  }
  unsigned graphml_extensions() const override { return extensions; }
  void assign_vertex_parent(vorlix::any vertex, vorlix::any parent) override {
    calls.push_back("parent " + name(vertex, "v") + " " + name(parent, "v"));
  }
  void create_hyperedge(const std::vector<std::pair<vorlix::any, std::string>>& ends) override {
    std::string line = "hyperedge";
    for (const auto& [vertex, port] : ends) line += " " + name(vertex, "v") + ":" + port;
    calls.push_back(line);
  }
  void assign_edge_ports(vorlix::any edge, const std::string& source_port,
                         const std::string& target_port) override {
    calls.push_back("ports " + name(edge, "e") + " " + source_port + "|" + target_port);
  }
  void assign_edge_id(vorlix::any edge, const std::string& id) override {
    calls.push_back("id " + name(edge, "e") + " " + id);
  }

private:
  unsigned extensions;
};

struct path_outcome {
  std::vector<std::string> calls;
  std::string error;  // empty when the read succeeded
};

inline bool operator==(const path_outcome& a, const path_outcome& b) {
  return a.calls == b.calls && a.error == b.error;
}

// Everything an error shows a caller, as one line.
inline std::string describe(const std::exception& error) {
  std::string text = std::string(typeid(error).name()) + " | " + error.what();
  if (const auto* where = dynamic_cast<const vorlix::exception*>(&error))
    text += " | " + std::string(where->thrown_in_file() ? where->thrown_in_file() : "?") + " " +
            (where->thrown_in_function() ? where->thrown_in_function() : "?") + ":" +
            std::to_string(where->thrown_at_line());
  if (const auto* bad_path = dynamic_cast<const vorlix::property_tree::ptree_bad_path*>(&error)) {
    const auto* path = vorlix::any_cast<vorlix::property_tree::string_path>(&bad_path->bad_path_value());
    text += " | path " + (path ? path->full_text() : std::string("<not a path>"));
  }
  if (const auto* located = dynamic_cast<const vorlix::property_tree::file_parser_error*>(&error))
    text += " | line " + std::to_string(located->line_number());
  return text;
}

template <class Read>
path_outcome run_path(bool directed, unsigned extensions, const Read& read) {
  logging_graph graph(directed, extensions);
  path_outcome outcome;
  try {
    read(graph);
  } catch (const std::exception& error) {
    outcome.error = describe(error);
  }
  outcome.calls = std::move(graph.calls);
  return outcome;
}

inline path_outcome through_records(const std::string& text, bool directed, unsigned extensions,
                                    unsigned long graph_index) {
  return run_path(directed, extensions, [&](logging_graph& graph) {
    std::istringstream in(text);
    vorlix::read_graphml(in, graph, graph_index);
  });
}

inline path_outcome through_tree(const std::string& text, bool directed, unsigned extensions,
                                 unsigned long graph_index) {
  return run_path(directed, extensions, [&](logging_graph& graph) {
    std::istringstream in(text);
    vorlix::property_tree::tree_node document;
    vorlix::property_tree::detail::read_xml_tree(in, document, vorlix::graphml_detail::graphml_xml_flags(),
                                                 std::string(),
                                                 (extensions & vorlix::keep_data_whitespace) ? "data" : nullptr,
                                                 vorlix::property_tree::detail::text_joining::as_records);
    vorlix::graphml_detail::graphml_loader(graph).load(document, graph_index);
  });
}

// A file holding a text for the life of the object, removed after.
class temporary_file {
public:
  explicit temporary_file(const std::string& text) {
    char name[] = "/tmp/vorlix-test-XXXXXX";
    const int descriptor = mkstemp(name);
    if (descriptor >= 0) close(descriptor);
    path = name;
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  temporary_file(const temporary_file&) = delete;
  temporary_file& operator=(const temporary_file&) = delete;
  ~temporary_file() { std::remove(path.c_str()); }
  std::string path;
};

// The streamed file reader, with its window, piece size and threads chosen.
inline path_outcome through_stream(const std::string& text, bool directed, unsigned extensions,
                                   unsigned long graph_index, const vorlix::graphml_detail::stream_settings& settings,
                                   const vorlix::graphml_detail::property_selection& selection = std::nullopt) {
  const temporary_file file(text);
  return run_path(directed, extensions, [&](logging_graph& graph) {
    vorlix::graph_file_detail::read_graphml_path(file.path, graph, graph_index, selection, settings);
  });
}

// The extension sets both paths are compared under: none, each alone, all.
inline const std::vector<unsigned>& compared_extensions() {
  static const std::vector<unsigned> sets{0u,
                                          vorlix::read_nested_graphs,
                                          vorlix::read_hyperedges,
                                          vorlix::read_ports,
                                          vorlix::keep_data_whitespace,
                                          vorlix::read_yed_graphics,
                                          vorlix::read_nested_graphs | vorlix::read_hyperedges |
                                              vorlix::read_ports | vorlix::keep_data_whitespace |
                                              vorlix::read_yed_graphics};
  return sets;
}

}  // namespace vorlix_test

#endif
