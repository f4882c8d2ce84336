// yEd's drawing of a node or an edge: the data element of a key declaring
// yfiles.type "nodegraphics" or "edgegraphics" holds one realizer element
// (y:ShapeNode, y:PolyLineEdge...), read here as the properties a yEd user
// sees: labels, geometry, fill, shape and line. Element names are matched on
// their local part, whatever the prefix.
#ifndef VORLIX_SRC_GRAPHML_YED_GRAPHICS_HPP
#define VORLIX_SRC_GRAPHML_YED_GRAPHICS_HPP

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vorlix::graphml_detail {

// What a key's yfiles.type says its data holds.
enum class yed_graphics_kind { none, node, edge };

yed_graphics_kind yed_graphics_kind_of(std::string_view yfiles_type) noexcept;

// The properties in the order they are delivered.
enum yed_property : std::size_t {
  yed_label,
  yed_x,
  yed_y,
  yed_width,
  yed_height,
  yed_fill,
  yed_shape,
  yed_line_color,
  yed_line_width,
  yed_property_count
};

struct yed_property_name {
  std::string name;
  std::string type;  // the attr.type it is delivered with
};
extern const std::array<yed_property_name, yed_property_count> yed_property_names;

// A bit per yed_property.
using yed_property_set = unsigned;
constexpr yed_property_set all_yed_properties = (1u << yed_property_count) - 1;

// The properties one data element gave; the strings are reused between reads.
struct yed_graphics {
  std::array<std::string, yed_property_count> values;
  yed_property_set present = 0;
};

// Reads the realizer inside `data` into `out` (cleared first). An unknown or
// missing realizer gives nothing. View: record_view or tree_view.
template <class View>
void read_yed_drawing(View& view, typename View::node data, yed_graphics& out);

}  // namespace vorlix::graphml_detail

#endif
