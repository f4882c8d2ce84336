// yEd's drawing of vertices and edges in GraphML output: the properties yEd
// shows (label, geometry, fill, shape, line) written as the realizer a
// nodegraphics or edgegraphics data element holds, for the write option
// yed_graphics; read_yed_graphics reads them back.
#ifndef VORLIX_SRC_WRITERS_YED_DRAWING_HPP
#define VORLIX_SRC_WRITERS_YED_DRAWING_HPP

#include <vorlix/graph/simple_graph.hpp>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::write_detail {

// How a text is written in an attribute value or between tags.
using text_writer = std::function<std::string(std::string_view)>;

class yed_drawing {
public:
  yed_drawing(const simple_graph& graph, text_writer attribute, text_writer element);

  // The graphml element's declaration of the "y" prefix.
  static const char* namespace_attribute() noexcept;
  // The nodegraphics and edgegraphics keys.
  static void write_keys(std::ostream& out);
  // Whether the column is written as part of the drawing (its key is not declared).
  bool draws(property_domain domain, std::uint32_t column) const;
  // The data element drawing the vertex or edge; nothing when none of its
  // properties is drawn.
  void write_vertex(std::ostream& out, const std::string& indent, const property_list& properties) const;
  void write_edge(std::ostream& out, const std::string& indent, const property_list& properties) const;

private:
  // The yed_property each column of a domain stands for; -1: none.
  std::vector<int> vertex_slots;
  std::vector<int> edge_slots;
  bool directed;
  text_writer attribute;
  text_writer element;
};

}  // namespace vorlix::write_detail

#endif
