// A minimal caller: its own mutate_graph prints every call the GraphML reader
// makes, in order. Usage: read_example [--directed] FILE.graphml
#include <vorlix/graph/graphml.hpp>

#include <fstream>
#include <iostream>
#include <string>

namespace {

// Handles passed to the reader are plain ints wrapped in any, numbered from 0 separately for
// vertices and edges. The methods that receive a handle cast it back to int, so the stored type
// and these casts must change together.
class printing_graph : public vorlix::mutate_graph {
public:
  explicit printing_graph(bool directed) : directed(directed) {}
  bool graph_is_directed() const override { return directed; }
  vorlix::any create_vertex() override { return vorlix::any(vertices++); }
  // Prints the counter before create_vertex advances it, so the printed number is the one in the
  // returned handle: the first call prints 0, returns 0 and leaves vertices at 1.
  vorlix::any create_named_vertex(const std::string& node_id) override {
    std::cout << "vertex " << vertices << " (" << node_id << ")\n";
    return create_vertex();
  }
  std::pair<vorlix::any, bool> create_edge(vorlix::any source, vorlix::any target) override {
    std::cout << "edge " << edges << ": " << vorlix::any_cast<int>(source) << " -- "
              << vorlix::any_cast<int>(target) << "\n";
    // Each call counts as a new edge, so a repeated pair of ends gets its own number.
    return {vorlix::any(edges++), true};
  }
  void assign_graph_property(const std::string& name, const std::string& value,
                             const std::string& type) override {
    std::cout << "graph " << name << " (" << type << ") = " << value << "\n";
  }
  void assign_vertex_property(const std::string& name, vorlix::any vertex,
                              const std::string& value, const std::string& type) override {
    std::cout << "  vertex " << vorlix::any_cast<int>(vertex) << " " << name << " (" << type
              << ") = " << value << "\n";
  }
  void assign_edge_property(const std::string& name, vorlix::any edge, const std::string& value,
                            const std::string& type) override {
    std::cout << "  edge " << vorlix::any_cast<int>(edge) << " " << name << " (" << type
              << ") = " << value << "\n";
  }

private:
  bool directed;
  int vertices = 0;
  int edges = 0;
};

}  // namespace

int main(int argc, char** argv) {
  // The flag counts only in first place with a file after it; a lone --directed is taken as the
  // file name.
  const bool directed = argc == 3 && std::string(argv[1]) == "--directed";
  if (argc != 2 && !directed) {
    std::cerr << "usage: read_example [--directed] FILE.graphml\n";
    return 2;
  }
  // The file comes last in both accepted forms: argv[1] without the flag, argv[2] with it.
  const char* path = argv[argc - 1];
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "read_example: cannot open " << path << "\n";
    return 1;
  }
  printing_graph graph(directed);
  try {
    // Calls print as they arrive, so lines already written stay on stdout if the reader throws
    // later.
    vorlix::read_graphml(in, graph, vorlix::all_graphs);
  } catch (const std::exception& error) {
    std::cerr << "read_example: " << path << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
