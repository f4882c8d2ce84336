// A graph the program drives straight from a GraphML file instead of building
// a simple_graph: it answers graph_is_directed() with the directedness it was
// last given, and restart() drops everything delivered so far, as the
// directedness retry needs. It asks for the extensions simple_graph asks for,
// so that it receives the same calls and the same errors.
#ifndef VORLIX_TOOLS_DRIVEN_GRAPH_HPP
#define VORLIX_TOOLS_DRIVEN_GRAPH_HPP

#include <vorlix/graph/graphml.hpp>

#include <cstddef>
#include <exception>

namespace vorlix::cli {

// Thrown by a driven graph that cannot take the calls as they come.
class not_streamable : public std::exception {
public:
  const char* what() const noexcept override { return "the document cannot be written as it is read"; }
};

class driven_graph : public mutate_graph {
public:
  // data_extensions: keep_data_whitespace and read_yed_graphics as asked for.
  explicit driven_graph(unsigned data_extensions) : data_extensions(data_extensions) {}

  bool graph_is_directed() const final { return directed; }
  unsigned graphml_extensions() const final {
    return read_nested_graphs | read_hyperedges | read_ports | data_extensions;
  }
  // The graph's own name, where the output has a place for it.
  virtual void set_graph_name(std::string) {}
  void restart(bool now_directed) {
    directed = now_directed;
    drop_all();
  }

protected:
  virtual void drop_all() = 0;

  // The vertex number a handle made by vertex_handle holds.
  static std::size_t vertex_of(const any& handle) { return *any_cast<std::size_t>(&handle); }
  static any vertex_handle(std::size_t vertex) { return any(vertex); }

private:
  bool directed = true;
  unsigned data_extensions;
};

// The graphml_extension bits of --keep-whitespace and --graphics.
inline unsigned data_extensions_of(bool keep_whitespace, bool read_graphics) {
  return (keep_whitespace ? keep_data_whitespace : 0u) | (read_graphics ? read_yed_graphics : 0u);
}

}  // namespace vorlix::cli

#endif
