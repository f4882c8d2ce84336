/*
 * Turns ordinary vertex and edge properties into yEd's XML graphics elements. At construction each
 * column of a domain is matched by name to a drawn property, giving a table from column to slot;
 * the vertex and edge writers use that table to gather an element's values into one optional view
 * per slot, then print the XML from them. The query for drawn columns reads the same tables, so it
 * agrees with what is written. Escaping is left to the two functions the caller passes in.
 */
#include "writers/yed_drawing.hpp"

#include "graphml/yed_graphics.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

namespace vorlix::write_detail {

namespace {

using namespace graphml_detail;

const char* const vertex_key = "yn";
const char* const edge_key = "ye";
// yEd's own defaults for a node without a geometry value.
const char* const default_position = "0.0";
const char* const default_size = "30.0";
// The properties an edge's drawing holds; a node's holds all.
constexpr yed_property edge_properties[] = {yed_label, yed_line_color, yed_line_width};

// Returns one entry per column: the index of the drawn property with the same name, or -1. The
// columns' types are not compared.
std::vector<int> slots_of(const std::vector<property_key>& keys, bool for_edges) {
  std::vector<int> slots(keys.size(), -1);
  for (std::size_t column = 0; column < keys.size(); ++column)
    for (std::size_t p = 0; p < yed_property_count; ++p) {
      if (keys[column].name != yed_property_names[p].name) continue;
      // An edge column may carry the name of a node property, such as the fill. It then keeps -1,
      // so it is not drawn and draws() answers false for it.
      const bool on_edges = std::find(std::begin(edge_properties), std::end(edge_properties), p) !=
                            std::end(edge_properties);
      if (!for_edges || on_edges) slots[column] = static_cast<int>(p);
    }
  // Two columns of one name (two types): the first one is drawn.
  std::array<bool, yed_property_count> taken{};
  for (int& slot : slots) {
    if (slot < 0) continue;
    // If both columns kept the slot, values_of would let the later value replace the earlier one,
    // and draws() would claim both columns.
    if (taken[static_cast<std::size_t>(slot)]) slot = -1;
    else taken[static_cast<std::size_t>(slot)] = true;
  }
  return slots;
}

using drawn_values = std::array<std::optional<std::string_view>, yed_property_count>;

// The result holds views of the properties' values, so it must not outlive them. The flag any
// tells the caller whether there is something to draw at all.
drawn_values values_of(const property_list& properties, const std::vector<int>& slots, bool& any) {
  drawn_values values;
  any = false;
  for (const property_ref property : properties) {
    // The bounds check covers a column that the table, built at construction, does not know: it
    // counts as not drawn.
    const int slot = property.column < slots.size() ? slots[property.column] : -1;
    if (slot < 0) continue;
    values[static_cast<std::size_t>(slot)] = property.value;
    any = true;
  }
  return values;
}

// A node's BorderStyle or an edge's LineStyle, when either value is there.
void write_line(std::ostream& out, const char* style, const drawn_values& values, const text_writer& attribute) {
  if (!values[yed_line_color] && !values[yed_line_width]) return;
  out << "<y:" << style;
  if (values[yed_line_color]) out << " color=\"" << attribute(*values[yed_line_color]) << '"';
  out << " type=\"line\"";
  if (values[yed_line_width]) out << " width=\"" << attribute(*values[yed_line_width]) << '"';
  out << "/>";
}

}  // namespace

// The tables and the directedness are taken here and the graph itself is not kept, so later
// changes to its columns do not show in the drawing.
yed_drawing::yed_drawing(const simple_graph& graph, text_writer attribute, text_writer element)
    : vertex_slots(slots_of(graph.keys(property_domain::vertex), false)),
      edge_slots(slots_of(graph.keys(property_domain::edge), true)),
      directed(graph.directed()),
      attribute(std::move(attribute)),
      element(std::move(element)) {}

const char* yed_drawing::namespace_attribute() noexcept { return " xmlns:y=\"http://www.yworks.com/xml/graphml\""; }

void yed_drawing::write_keys(std::ostream& out) {
  out << "  <key id=\"" << vertex_key << "\" for=\"node\" yfiles.type=\"nodegraphics\"/>\n"
      << "  <key id=\"" << edge_key << "\" for=\"edge\" yfiles.type=\"edgegraphics\"/>\n";
}

bool yed_drawing::draws(property_domain domain, std::uint32_t column) const {
  // The graph's own properties have no table, so for that domain the answer is false.
  const std::vector<int>* slots = domain == property_domain::vertex ? &vertex_slots
                                  : domain == property_domain::edge ? &edge_slots
                                                                    : nullptr;
  return slots != nullptr && column < slots->size() && (*slots)[column] >= 0;
}

void yed_drawing::write_vertex(std::ostream& out, const std::string& indent, const property_list& properties) const {
  bool any = false;
  const drawn_values values = values_of(properties, vertex_slots, any);
  if (!any) return;
  // A missing value is replaced by its default before escaping. The geometry is therefore complete
  // for each drawn node: one with just a label gets x and y 0.0, width and height 30.0.
  const auto value = [&](yed_property p, const char* fallback) {
    return attribute(values[p].value_or(std::string_view(fallback)));
  };
  out << indent << "<data key=\"" << vertex_key << "\"><y:ShapeNode>"
      << "<y:Geometry x=\"" << value(yed_x, default_position) << "\" y=\"" << value(yed_y, default_position)
      << "\" width=\"" << value(yed_width, default_size) << "\" height=\"" << value(yed_height, default_size)
      << "\"/>";
  // Fill, border, label and shape have no defaults here: without a value the element is left out.
  if (values[yed_fill]) out << "<y:Fill color=\"" << attribute(*values[yed_fill]) << "\" transparent=\"false\"/>";
  write_line(out, "BorderStyle", values, attribute);
  if (values[yed_label]) out << "<y:NodeLabel>" << element(*values[yed_label]) << "</y:NodeLabel>";
  if (values[yed_shape]) out << "<y:Shape type=\"" << attribute(*values[yed_shape]) << "\"/>";
  out << "</y:ShapeNode></data>\n";
}

void yed_drawing::write_edge(std::ostream& out, const std::string& indent, const property_list& properties) const {
  bool any = false;
  const drawn_values values = values_of(properties, edge_slots, any);
  if (!any) return;
  out << indent << "<data key=\"" << edge_key << "\"><y:PolyLineEdge>";
  write_line(out, "LineStyle", values, attribute);
  // The arrow head comes from the directedness of the graph, not from a property, so each drawn
  // edge gets the same one.
  out << "<y:Arrows source=\"none\" target=\"" << (directed ? "standard" : "none") << "\"/>";
  if (values[yed_label]) out << "<y:EdgeLabel>" << element(*values[yed_label]) << "</y:EdgeLabel>";
  out << "</y:PolyLineEdge></data>\n";
}

}  // namespace vorlix::write_detail
