// The no-hook rule over every GraphML file of the corpus: a caller overriding
// every hook but asking for no extension sees the plain calls plus only the
// hook lines; asking for extensions adds exactly the calls they stand for.
// Also counts what the corpus exercises (printed).
#include <vorlix/graph/graphml.hpp>
#include <vorlix/property_tree/xml_parser.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "graphml/recording_graph.hpp"

namespace {

using vorlix::any;
using vorlix_test::recording_graph;
using lines = std::vector<std::string>;

// Starts with a control byte, so no plain call line, which begins with a word such as "vertex" or
// "edge", can be taken for a hook line.
const std::string hook_mark = "\x01hook ";

// A line shorter than the mark compares unequal rather than throwing, because position 0 is valid
// even in an empty string.
bool is_hook_line(const std::string& line) { return line.compare(0, hook_mark.size(), hook_mark) == 0; }

// Every hook overridden; vertices numbered as recording_graph does.
struct every_hook_graph : recording_graph {
  every_hook_graph(bool directed, unsigned asked) : recording_graph(directed), asked(asked) {}
  unsigned graphml_extensions() const override { return asked; }
  // Records the marked line first and then goes through the inherited create_vertex, so the handle
  // and the plain vertex line are those of a graph without the hook. Once the marked line is
  // dropped, the two call lists can be compared directly.
  any create_named_vertex(const std::string& id) override {
    calls.push_back(hook_mark + "named " + id);
    return create_vertex();
  }
  void assign_vertex_parent(any, any) override { calls.push_back(hook_mark + "parent"); }
  void create_hyperedge(const std::vector<std::pair<any, std::string>>&) override {
    calls.push_back(hook_mark + "hyperedge");
  }
  void assign_edge_ports(any, const std::string&, const std::string&) override {
    calls.push_back(hook_mark + "ports");
  }
  void assign_edge_id(any, const std::string& id) override { calls.push_back(hook_mark + "id " + id); }
  unsigned asked;
};

// Vertices named by their ids, so that vertices added by an extension do not
// renumber the others; hook lines marked as above.
struct by_id_graph : vorlix::mutate_graph {
  by_id_graph(bool directed, unsigned asked) : directed(directed), asked(asked) {}
  bool graph_is_directed() const override {
    calls.push_back("directed?");
    return directed;
  }
  // Leaves no line of its own. The handle "?" would show up in any edge or property line if a
  // vertex arrived this way instead of through create_named_vertex.
  any create_vertex() override { return any(std::string("?")); }
  any create_named_vertex(const std::string& id) override {
    calls.push_back("vertex " + id);
    return any(id);
  }
  // The line is written before the counter moves, so text and handle agree: the first edge is
  // recorded as e0 and its handle holds 0. Returning true accepts the edge, parallel ones
  // included.
  std::pair<any, bool> create_edge(any source, any target) override {
    calls.push_back("edge e" + std::to_string(edges) + " " + vertex(source) + " " + vertex(target));
    return {any(edges++), true};
  }
  void assign_graph_property(const std::string& n, const std::string& v, const std::string&) override {
    calls.push_back("graph " + n + "=" + v);
  }
  // The handle is the node id itself, so the line stays the same whatever order the vertices were
  // created in. The type argument is left out of the line.
  void assign_vertex_property(const std::string& n, any x, const std::string& v,
                              const std::string&) override {
    calls.push_back("vertex-property " + vertex(x) + " " + n + "=" + v);
  }
  void assign_edge_property(const std::string& n, any x, const std::string& v,
                            const std::string&) override {
    calls.push_back("edge-property e" + std::to_string(vorlix::any_cast<int>(x)) + " " + n + "=" + v);
  }
  unsigned graphml_extensions() const override { return asked; }
  void assign_vertex_parent(any, any) override { calls.push_back(hook_mark + "parent"); }
  void create_hyperedge(const std::vector<std::pair<any, std::string>>&) override {
    calls.push_back(hook_mark + "hyperedge");
  }
  void assign_edge_ports(any, const std::string&, const std::string&) override {
    calls.push_back(hook_mark + "ports");
  }
  void assign_edge_id(any, const std::string&) override { calls.push_back(hook_mark + "id"); }

  // The handle must hold a std::string, as both vertex-creating methods here return; edge handles
  // hold an int.
  static std::string vertex(const any& handle) { return vorlix::any_cast<std::string>(handle); }
  bool directed;
  unsigned asked;
  int edges = 0;
  // Mutable because graph_is_directed is const and still has to record its line.
  mutable lines calls;
};

// Binary mode keeps line endings and odd bytes as stored. The text is kept in memory because each
// file is read several times, each time through a fresh stream.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The calls without hook lines, then the error text if the read failed.
template <class Graph>
lines outcome(const std::string& text, Graph& graph, std::string& error, std::size_t& hook_lines) {
  // The callers reuse one string over many reads, so a message left from an earlier file would
  // look like a failure of this one.
  error.clear();
  try {
    std::istringstream in(text);
    vorlix::read_graphml(in, graph, vorlix::all_graphs);
  } catch (const std::exception& failure) {
    // The calls made before the exception are still in the graph and are returned below, so
    // partial reads are compared too.
    error = failure.what();
  }
  lines kept;
  hook_lines = 0;
  for (const std::string& line : graph.calls) {
    if (is_hook_line(line)) {
      ++hook_lines;
    } else {
      kept.push_back(line);
    }
  }
  return kept;
}

// Tells whether the lines part[part_from, part_to) stand in all beginning at from. The index from
// must not exceed all.size(), since the subtraction is unsigned.
bool starts_with(const lines& all, std::size_t from, const lines& part, std::size_t part_from,
                 std::size_t part_to) {
  // std::equal with three iterators does not check the end of the second range. With 5 lines, from
  // = 2 and a part of 4 lines, 3 < 4 gives false before anything is read past the end.
  if (all.size() - from < part_to - part_from) return false;
  return std::equal(part.begin() + part_from, part.begin() + part_to, all.begin() + from);
}

// The loader asks for directedness just before it creates an edge, so the first such line
// separates the vertex phase from the edge phase. Without edges the result is calls.size(), and
// the whole list counts as vertex phase.
std::size_t first_edge_line(const lines& calls) {
  return std::find(calls.begin(), calls.end(), "directed?") - calls.begin();
}

// Also matches "vertex-property" lines, which is needed because an added vertex brings its
// defaults and data along.
bool vertex_line(const std::string& line) { return line.compare(0, 6, "vertex") == 0; }

lines without_vertex_lines(const lines& calls, std::size_t from) {
  lines kept;
  for (std::size_t i = from; i < calls.size(); ++i)
    if (!vertex_line(calls[i])) kept.push_back(calls[i]);
  return kept;
}

// What the corpus exercises, from the element trees themselves.
struct exercised {
  bool nested = false, hyperedges = false, ports = false;
};

// A graph counts as nested just when its direct parent is a node element, which in_node carries
// down one level; hyperedges and edge ports count at any depth.
void look_for_structure(const vorlix::property_tree::tree_node& element, bool in_node,
                        exercised& found) {
  for (const auto& child : element) {
    if (child.key == "graph" && in_node) found.nested = true;
    if (child.key == "hyperedge") found.hyperedges = true;
    if (child.key == "edge" && (child.subtree.try_get_child({"<xmlattr>/sourceport", '/'}) ||
                                child.subtree.try_get_child({"<xmlattr>/targetport", '/'})))
      found.ports = true;
    look_for_structure(child.subtree, child.key == "node", found);
  }
}

TEST(NoHookRule, HoldsForEveryGraphmlCorpusFile) {
  const std::filesystem::path folder = std::filesystem::path(VORLIX_CORPUS_DIR) / "graphml";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no GraphML corpus at " << folder;
  // Only the bits that add calls. keep_data_whitespace changes the texts of existing calls, so it
  // has no place in a comparison of added lines.
  const unsigned every = vorlix::read_nested_graphs | vorlix::read_hyperedges | vorlix::read_ports;
  std::size_t files = 0, nested = 0, hyperedges = 0, ports = 0, outcome_changed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename() == "MANIFEST.tsv") continue;
    ++files;
    const std::string name = entry.path().filename().string();
    const std::string text = read_file(entry.path());
    std::string plain_error, error;
    std::size_t hook_lines = 0;
    // Builds a new graph for each attempt, so calls recorded before a directedness error do not
    // leak into the second attempt.
    const auto read_plain = [&](bool directed) {
      recording_graph plain(directed);
      return outcome(text, plain, plain_error, hook_lines);
    };
    // The directedness that reads the file, when one does.
    bool directed = true;
    lines expected = read_plain(directed);
    // Only this message leads to a second try. A file mixing directed and undirected edges fails
    // both ways, and then the calls and error of the second read become the expected outcome.
    if (plain_error.rfind("read_graphviz: Tried to read an undirected", 0) == 0) {
      directed = false;
      expected = read_plain(directed);
    }

    every_hook_graph hooked(directed, 0);
    EXPECT_EQ(outcome(text, hooked, error, hook_lines), expected) << name;
    EXPECT_EQ(error, plain_error) << name;

    exercised found;
    {
      std::istringstream in(text);
      vorlix::property_tree::tree_node tree;
      try {
        // If the XML does not parse, found stays all false and the file takes the strict path
        // below, where asking for the extensions must change nothing.
        vorlix::property_tree::xml_parser::read_xml_stream(in, tree, 0);
        look_for_structure(tree, false, found);
      } catch (const std::exception&) {
      }
    }
    nested += found.nested;
    hyperedges += found.hyperedges;
    ports += found.ports;

    // Against the same caller asking for nothing: each extension adds only its
    // calls, and nothing at all to a file without that structure.
    by_id_graph base_graph(directed, 0);
    std::string base_error;
    const lines base = outcome(text, base_graph, base_error, hook_lines);
    if (!found.nested && !found.hyperedges && !found.ports) {
      by_id_graph asking(directed, every);
      EXPECT_EQ(outcome(text, asking, error, hook_lines), base) << name;
      EXPECT_EQ(error, base_error) << name;
      continue;
    }
    // Each bit is tried alone before all three together, so that a failure points to one
    // extension.
    for (unsigned asked : {unsigned{vorlix::read_ports}, unsigned{vorlix::read_hyperedges},
                           unsigned{vorlix::read_nested_graphs}, every}) {
      by_id_graph asking(directed, asked);
      const lines got = outcome(text, asking, error, hook_lines);
      // An extension reads elements that a plain read passes over and can meet an error there,
      // such as a hyperedge endpoint without a node. The call lists are then not comparable.
      if (error != base_error) {
        // Counted just in the pass with all three bits, so a file adds at most 1.
        outcome_changed += asked == every;
        continue;
      }
      if (asked == vorlix::read_ports) {
        // Port calls are marked lines, which outcome has already dropped, so nothing else may
        // differ.
        EXPECT_EQ(got, base) << name << " asking for ports";
        continue;
      }
      // Vertices of nested graphs join the vertex phase's end (so an edge end
      // may exist before its edge), their edges and the hyperedges' new ends
      // the edge phase's end.
      const std::size_t base_split = first_edge_line(base), split = first_edge_line(got);
      // Fatal, because the checks below take the shared vertex part for granted when they index
      // from base_split.
      ASSERT_TRUE(starts_with(got, 0, base, 0, base_split)) << name << " asking for " << asked;
      for (std::size_t i = base_split; i < split; ++i)
        EXPECT_TRUE(vertex_line(got[i])) << name << ": " << got[i];
      if (asked == vorlix::read_hyperedges) {
        // New hyperedge ends are created after the edges, so the vertex phase must not grow.
        EXPECT_EQ(split, base_split) << name;
        EXPECT_TRUE(starts_with(got, split, base, base_split, base.size())) << name;
        for (std::size_t i = split + base.size() - base_split; i < got.size(); ++i)
          EXPECT_TRUE(vertex_line(got[i])) << name << ": " << got[i];
      } else {
        // A vertex that the base created as an edge end may now exist earlier, as a node of a
        // nested graph. Its lines then move out of the edge phase, so vertex lines are removed
        // from both sides before the order of the rest is compared.
        const lines base_edges = without_vertex_lines(base, base_split);
        EXPECT_TRUE(starts_with(without_vertex_lines(got, split), 0, base_edges, 0, base_edges.size()))
            << name << " asking for " << asked;
      }
    }
  }
  // An empty folder would otherwise pass without checking anything.
  EXPECT_GT(files, 0u);
  std::cout << "GraphML corpus: " << files << " files; with graphs in nodes " << nested
            << ", with hyperedges " << hyperedges << ", with edge ports " << ports
            << "; error outcome changed by asking for every extension: " << outcome_changed << "\n";
}

}  // namespace
