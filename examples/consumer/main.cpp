// Loads a GraphML or DOT file into the library's ready graph and prints its
// size; an error is caught by its own type. Usage: consumer FILE
#include <vorlix/graph/simple_graph.hpp>

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: consumer FILE\n";
    return 2;
  }
  const std::string path = argv[1];
  std::ifstream in(path, std::ios::binary);
  vorlix::simple_graph graph(true);
  try {
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".dot") == 0) {
      std::stringstream text;
      text << in.rdbuf();
      vorlix::read_graphviz(text.str(), graph);
    } else {
      vorlix::read_graphml(in, graph);
    }
  } catch (const vorlix::property_tree::xml_parser::xml_parser_error& error) {
    std::cerr << path << ":" << error.line_number() << ": " << error.bare_message() << "\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << path << ": " << error.what() << "\n";
    return 1;
  }
  std::cout << (graph.directed() ? "directed" : "undirected") << ", " << graph.vertex_count()
            << " vertices, " << graph.edge_count() << " edges\n";
  return 0;
}
