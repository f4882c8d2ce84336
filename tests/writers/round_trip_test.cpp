// Every corpus file that reads is written as GraphML and as DOT and read back,
// compared through the canonical dump. In its own format a file keeps all of
// it: properties with types and value kinds, edge ids, ports, subgraphs with
// their attributes and members, vertex parents and hyperedges. Across formats
// it keeps vertices, edges and property values (DOT has no types, edge ids,
// nested graphs or hyperedges; GraphML no value kinds or subgraphs), and a
// GraphML vertex holding a nested graph becomes a DOT cluster of its children.
#include "text_dump.hpp"

#include <vorlix/graph/write.hpp>

#include <vorlix/graph/simple_graph.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vorlix::simple_graph;

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool is_dot_file(const fs::path& path) {
  return path.extension() == ".dot" || path.extension() == ".gv";
}

// Reads text in the format of its name; false when the reader refuses it.
bool read_any(const std::string& text, bool dot, simple_graph& graph) {
  try {
    if (dot) {
      vorlix::read_graphviz(text, graph);
    } else {
      std::istringstream in(text);
      vorlix::read_graphml(in, graph);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string dump(const simple_graph& graph, const vorlix::cli::dump_options& options) {
  std::ostringstream out;
  vorlix::cli::write_text_dump(out, graph, options);
  return out.str();
}

// Empty when equal, else the first line that differs (dumps can be megabytes,
// too large for a full diff).
std::string first_difference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  const std::size_t start = expected.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = start == std::string::npos ? 0 : start + 1;
  const auto line = [&](const std::string& text) {
    return from < text.size() ? text.substr(from, text.find('\n', from) - from) : "<end>";
  };
  return "expected [" + line(expected) + "], got [" + line(actual) + "]";
}

const vorlix::cli::dump_options everything{true, true, true, true};

// The dump with " (string)" after the name of every property line that has
// no type: the name is the line's first JSON string, so its closing quote is
// the first quote after the opening one that no backslash escapes.
std::string untyped_as_string(const std::string& dump) {
  std::istringstream lines(dump);
  std::string result;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t open = line.find('"');
    std::size_t close = open;
    if (open != std::string::npos)
      for (close = open + 1; close < line.size() && line[close] != '"'; ++close)
        if (line[close] == '\\') ++close;
    const bool property = open != std::string::npos && close < line.size() &&
                          line.compare(close + 1, 3, " = ") == 0 &&
                          line.compare(0, 7, "vertex ") != 0;
    if (property) line.insert(close + 1, " (string)");
    result += line + '\n';
  }
  return result;
}
const vorlix::cli::dump_options values_only{false, false, false, false};

// What the corpus exercises, counted over the files that read.
struct tally {
  int files = 0;
  int read = 0;
  int with_subgraphs = 0;
  int with_ports = 0;
  int with_html = 0;
  int with_parents = 0;
  int with_hyperedges = 0;
  int refused_by_graphml = 0;  // texts XML 1.0 cannot hold (Latin-1 DOT files)
};

void count_structure(const simple_graph& graph, tally& counts) {
  bool ports = false;
  for (std::size_t edge = 0; edge < graph.edge_count() && !ports; ++edge)
    ports = graph.edge_has_ports(edge);
  bool html = false;
  const auto scan = [&](const vorlix::property_list& properties) {
    for (const vorlix::property_ref property : properties)
      html = html || property.kind == vorlix::value_kind::html;
  };
  for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex)
    scan(graph.vertex_properties(vertex));
  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) scan(graph.edge_properties(edge));
  for (std::size_t subgraph = 0; subgraph < graph.subgraph_count(); ++subgraph)
    scan(graph.subgraph_properties(subgraph));
  scan(graph.graph_properties());
  counts.with_subgraphs += graph.subgraph_count() > 0;
  counts.with_ports += ports;
  counts.with_html += html;
  counts.with_parents += graph.has_vertex_parents();
  counts.with_hyperedges += graph.hyperedge_count() > 0;
}

// Through DOT, each vertex with children is the subgraph "cluster_NAME" whose
// members are its children (vertices, in index order) and, after each child
// that holds children too, that child's cluster.
void expect_groups_as_clusters(const simple_graph& original, const simple_graph& from_dot,
                               const std::string& name) {
  std::vector<std::vector<std::size_t>> children(original.vertex_count());
  for (std::size_t vertex = 0; vertex < original.vertex_count(); ++vertex)
    if (const std::optional<std::size_t> parent = original.vertex_parent(vertex))
      children[*parent].push_back(vertex);
  std::map<std::string, std::size_t> cluster_by_name;
  for (std::size_t subgraph = 0; subgraph < from_dot.subgraph_count(); ++subgraph)
    cluster_by_name.emplace(from_dot.subgraph_name(subgraph), subgraph);
  std::size_t groups = 0;
  for (std::size_t parent = 0; parent < original.vertex_count(); ++parent) {
    if (children[parent].empty()) continue;
    ++groups;
    std::vector<std::string> expected;
    for (const std::size_t child : children[parent]) {
      const std::string child_name(original.vertex_name(child));
      expected.push_back("vertex " + child_name);
      if (!children[child].empty()) expected.push_back("subgraph cluster_" + child_name);
    }
    const std::string cluster = "cluster_" + std::string(original.vertex_name(parent));
    const auto found = cluster_by_name.find(cluster);
    ASSERT_NE(found, cluster_by_name.end()) << name << ": no " << cluster;
    std::vector<std::string> members;
    for (std::size_t at = 0; at < from_dot.subgraph_member_count(found->second); ++at) {
      const vorlix::subgraph_member member = from_dot.subgraph_member_at(found->second, at);
      members.push_back(member.is_subgraph
                            ? "subgraph " + std::string(from_dot.subgraph_name(member.index))
                            : "vertex " + std::string(from_dot.vertex_name(member.index)));
    }
    EXPECT_EQ(members, expected) << name << ": " << cluster;
  }
  EXPECT_EQ(from_dot.subgraph_count(), groups) << name << ": one subgraph per group";
}

void round_trip_folder(const fs::path& root, bool dot_folder, tally& counts) {
  for (const auto& entry : fs::directory_iterator(root)) {
    const fs::path& path = entry.path();
    if (path.filename().string().rfind("MANIFEST", 0) == 0) continue;
    ++counts.files;
    const std::string name = path.filename().string();
    simple_graph original(true);
    if (!read_any(file_text(path), is_dot_file(path), original)) continue;
    ++counts.read;
    count_structure(original, counts);

    std::ostringstream graphml;
    bool graphml_written = true;
    try {
      vorlix::write_graphml(graphml, original);
    } catch (const std::invalid_argument& refused) {
      // Only text that is not XML: written again with replacements, it is.
      EXPECT_EQ(std::string(refused.what()).rfind("cannot write GraphML: ", 0), 0u) << name;
      ++counts.refused_by_graphml;
      graphml_written = false;
      graphml.str("");
      vorlix::graphml_write_options replacing;
      replacing.replace_invalid_characters = true;
      vorlix::write_graphml(graphml, original, replacing);
    }
    simple_graph from_graphml(true);
    ASSERT_TRUE(read_any(graphml.str(), false, from_graphml)) << name;

    std::ostringstream dot;
    vorlix::write_graphviz(dot, original);
    simple_graph from_dot(true);
    ASSERT_TRUE(read_any(dot.str(), true, from_dot)) << name;

    const simple_graph& same_format = dot_folder ? from_dot : from_graphml;
    const simple_graph& other_format = dot_folder ? from_graphml : from_dot;
    // GraphML output declares an untyped key as "string", GraphML's default.
    const std::string expected = dot_folder ? dump(original, everything)
                                            : untyped_as_string(dump(original, everything));
    if (dot_folder || graphml_written) {
      EXPECT_EQ(first_difference(expected, dump(same_format, everything)), "")
          << name << " in its own format";
    }
    if (graphml_written) {
      EXPECT_EQ(first_difference(dump(original, values_only), dump(other_format, values_only)), "")
          << name << " in the other format";
    }
    if (!dot_folder) expect_groups_as_clusters(original, from_dot, name);
  }
}

void report(const char* folder, const tally& counts) {
  std::cout << folder << ": " << counts.read << " of " << counts.files << " files read; with "
            << "subgraphs " << counts.with_subgraphs << ", ports " << counts.with_ports
            << ", HTML values " << counts.with_html << ", nested graphs " << counts.with_parents
            << ", hyperedges " << counts.with_hyperedges << "; refused by GraphML output "
            << counts.refused_by_graphml << '\n';
}

TEST(RoundTrip, EveryGraphmlFileThatReads) {
  const fs::path root = fs::path(VORLIX_CORPUS_DIR) / "graphml";
  if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << root;
  tally counts;
  round_trip_folder(root, false, counts);
  report("graphml", counts);
  EXPECT_GT(counts.read, counts.files / 2) << counts.read << " of " << counts.files << " read";
  // The corpus holds grouped yEd files, hyperedges and ports: the checks above ran on them.
  EXPECT_GT(counts.with_parents, 5);
  EXPECT_GT(counts.with_hyperedges, 0);
  EXPECT_GT(counts.with_ports, 0);
}

TEST(RoundTrip, EveryDotFileThatReads) {
  const fs::path root = fs::path(VORLIX_CORPUS_DIR) / "dot";
  if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << root;
  tally counts;
  round_trip_folder(root, true, counts);
  report("dot", counts);
  EXPECT_GT(counts.read, counts.files / 2) << counts.read << " of " << counts.files << " read";
  EXPECT_GT(counts.with_subgraphs, 10);
  EXPECT_GT(counts.with_ports, 0);
  EXPECT_GT(counts.with_html, 0);
}

// A yEd file whose group n1 holds two groups of two nodes each.
TEST(RoundTrip, YedGroupsBecomeOneClusterEach) {
  const fs::path file = fs::path(VORLIX_CORPUS_DIR) / "graphml" / "networkx_test_yed_groups_nested.graphml";
  if (!fs::exists(file)) GTEST_SKIP() << "no corpus file " << file;
  simple_graph grouped(true);
  ASSERT_TRUE(read_any(file_text(file), false, grouped));
  std::ostringstream dot;
  vorlix::write_graphviz(dot, grouped);
  simple_graph clustered(true);
  ASSERT_TRUE(read_any(dot.str(), true, clustered));
  const std::string text = dump(clustered, everything);
  EXPECT_EQ(text.substr(text.find("subgraph ")),
            "subgraph \"cluster_n1\"\n"
            "  member vertex \"n1::n0\"\n"
            "  member subgraph \"cluster_n1::n0\"\n"
            "  member vertex \"n1::n1\"\n"
            "  member subgraph \"cluster_n1::n1\"\n"
            "subgraph \"cluster_n1::n0\"\n"
            "  member vertex \"n1::n0::n0\"\n"
            "  member vertex \"n1::n0::n1\"\n"
            "subgraph \"cluster_n1::n1\"\n"
            "  member vertex \"n1::n1::n0\"\n"
            "  member vertex \"n1::n1::n1\"\n");
}

// Parents that form cycles (a vertex in its own nested graph, two vertices in
// each other's) are cut where the writers' walk meets them: every vertex is
// written once and the output reads back.
TEST(RoundTrip, CyclesOfParentsAreCut) {
  simple_graph graph(true);
  for (const char* name : {"self", "a", "b", "child"}) graph.add_vertex(name);
  graph.set_vertex_parent(0, 0);
  graph.set_vertex_parent(1, 2);
  graph.set_vertex_parent(2, 1);
  graph.set_vertex_parent(3, 1);
  std::ostringstream graphml;
  vorlix::write_graphml(graphml, graph);
  simple_graph from_graphml(true);
  ASSERT_TRUE(read_any(graphml.str(), false, from_graphml)) << graphml.str();
  EXPECT_EQ(dump(from_graphml, everything),
            "directed\n"
            "vertex \"a\"\n"
            "vertex \"b\"\n"
            "  parent \"a\"\n"
            "vertex \"child\"\n"
            "  parent \"a\"\n"
            "vertex \"self\"\n");
  std::ostringstream dot;
  vorlix::write_graphviz(dot, graph);
  simple_graph from_dot(true);
  ASSERT_TRUE(read_any(dot.str(), true, from_dot)) << dot.str();
  EXPECT_EQ(from_dot.vertex_count(), 4u);
  EXPECT_EQ(from_dot.subgraph_count(), 3u);
}

// A subgraph that is a member of two subgraphs is written once, inside the
// first, and named again in the second with an empty body (graphviz refuses a
// subgraph reference without one).
TEST(RoundTrip, ASubgraphInTwoSubgraphsIsWrittenOnceAndNamedAgain) {
  const std::string text = "graph { subgraph s { a } subgraph t { subgraph s } subgraph u { subgraph s b } }";
  simple_graph graph(false);
  ASSERT_TRUE(read_any(text, true, graph));
  std::ostringstream dot;
  vorlix::write_graphviz(dot, graph);
  EXPECT_EQ(dot.str(),
            "graph {\n"
            "  a;\n"
            "  b;\n"
            "  subgraph t {\n"
            "    subgraph s {\n"
            "      a;\n"
            "    }\n"
            "  }\n"
            "  subgraph u {\n"
            "    subgraph s {};\n"
            "    b;\n"
            "  }\n"
            "}\n");
  simple_graph read_back(false);
  ASSERT_TRUE(read_any(dot.str(), true, read_back));
  EXPECT_EQ(dump(read_back, everything), dump(graph, everything));
}

}  // namespace
