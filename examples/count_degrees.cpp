// A minimal caller of the DOT reader with its own mutate_graph: it keeps only
// what it needs (each node's degree) and prints it. Usage: count_degrees FILE.dot
#include <vorlix/graph/graphviz.hpp>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

class degree_counter : public vorlix::detail::graph::mutate_graph {
public:
  explicit degree_counter(bool directed) : directed(directed) {}
  bool graph_is_directed() const override { return directed; }
  void create_node(const std::string& name) override { degree[name]; }
  void create_edge(const vorlix::detail::graph::edge_id&, const std::string& source,
                   const std::string& target) override {
    ++degree[source];
    ++degree[target];
  }
  void assign_node_property(const std::string&, const std::string&, const std::string&) override {}
  void assign_edge_property(const std::string&, const vorlix::detail::graph::edge_id&,
                            const std::string&) override {}
  void assign_graph_property(const std::string&, const std::string&) override {}
  void graph_done() override {
    for (const auto& [name, count] : degree) std::cout << name << ": " << count << "\n";
  }

private:
  bool directed;
  std::map<std::string, int> degree;  // nodes arrive in name order anyway
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: count_degrees FILE.dot\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The reader refuses a document of the other kind; try digraph first, then graph.
  for (bool directed : {true, false}) {
    degree_counter counter(directed);
    try {
      vorlix::detail::graph::read_graphviz_new(text.str(), &counter);
      return 0;
    } catch (const vorlix::undirected_graph_error&) {
      continue;
    } catch (const std::exception& error) {
      std::cerr << "count_degrees: " << argv[1] << ": " << error.what() << "\n";
      return 1;
    }
  }
  return 1;
}
