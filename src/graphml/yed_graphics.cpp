/*
 * Extracts the drawing properties that yEd nests inside a GraphML data element, such as position,
 * size, colours and label text. A search goes down from the data element to one realizer, choosing
 * a single state if it meets a group, and then copies that realizer's child elements into the
 * caller's yed_graphics. Element names are compared without their namespace prefix. A value counts
 * only if its bit in the present mask is set, since the mask is reset for each drawing while the
 * strings are kept. The same code serves both document views through a template.
 */
#include "graphml/yed_graphics.hpp"

#include "graphml/document_views.hpp"

#include <algorithm>
#include <iterator>
#include <optional>

namespace vorlix::graphml_detail {

const std::array<yed_property_name, yed_property_count> yed_property_names{{{"label", "string"},
                                                                           {"x", "double"},
                                                                           {"y", "double"},
                                                                           {"width", "double"},
                                                                           {"height", "double"},
                                                                           {"fill", "string"},
                                                                           {"shape", "string"},
                                                                           {"line_color", "string"},
                                                                           {"line_width", "double"}}};

namespace {

// Compared with names whose prefix is already cut off, so these are written without one.
constexpr std::string_view node_realizers[] = {"ShapeNode", "GenericNode", "SVGNode", "ImageNode"};
constexpr std::string_view edge_realizers[] = {"PolyLineEdge", "BezierEdge", "ArcEdge", "GenericEdge"};
// A group node: its realizers, one per state, inside a "Realizers" element.
constexpr std::string_view group_realizer = "ProxyAutoBoundsNode";
// yEd writes the line of a node as BorderStyle, that of an edge as LineStyle.
constexpr std::string_view line_styles[] = {"BorderStyle", "LineStyle"};
constexpr char line_feed = '\n';

struct graphics_names {
  attribute_path x{"x"};
  attribute_path y{"y"};
  attribute_path width{"width"};
  attribute_path height{"height"};
  attribute_path color{"color"};
  attribute_path type{"type"};
  attribute_path closed{"closed"};
};

// Built on the first call and shared from then on; the language makes that initialization safe
// between threads.
const graphics_names& names() {
  static const graphics_names instance;
  return instance;
}

// "y:ShapeNode" → "ShapeNode".
std::string_view local_name(std::string_view name) noexcept {
  // A name without a colon stays whole, which the "<xmlattr>" test in read_group relies on.
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

template <std::size_t N>
bool is_one_of(std::string_view name, const std::string_view (&names)[N]) noexcept {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

template <class View>
class realizer_reader {
public:
  using node = typename View::node;

  realizer_reader(View& view, yed_graphics& out) : view(view), out(out) {}

  // The first child that is a known realizer or group decides and ends the search; other children
  // are passed over. With none of them, nothing is marked present.
  void read_data(node data) {
    for (const auto child : view.children(data)) {
      const std::string_view name = local_name(child.name);
      if (is_one_of(name, node_realizers) || is_one_of(name, edge_realizers)) return read_realizer(child.content);
      if (name == group_realizer) return read_group(child.content);
    }
  }

private:
  // The open state's realizer: the one whose State is not closed="true", else
  // the first.
  void read_group(node group) {
    for (const auto child : view.children(group)) {
      if (local_name(child.name) != "Realizers") continue;
      std::optional<node> first;
      for (const auto realizer : view.children(child.content)) {
        // The attributes may be listed as a child of this name, which must not be taken for the
        // first realizer.
        if (local_name(realizer.name) == "<xmlattr>") continue;
        if (!first) first = realizer.content;
        // With a closed realizer followed by an open one the second is read; with two closed ones
        // the loop runs out and the first is read.
        if (is_open(realizer.content)) return read_realizer(realizer.content);
      }
      if (first) read_realizer(*first);
      // Only the first Realizers element is looked at, even when it is empty.
      return;
    }
  }

  bool is_open(node realizer) {
    // The first State child decides. A missing closed attribute compares unequal to "true", so it
    // counts as open, as does a realizer without a State.
    for (const auto child : view.children(realizer))
      if (local_name(child.name) == "State") return view.attribute(child.content, names().closed) != "true";
    return true;
  }

  // A repeated Geometry, Fill or Shape overwrites what came before, line styles count once, and
  // labels add up.
  void read_realizer(node realizer) {
    const graphics_names& n = names();
    bool line_read = false;
    for (const auto child : view.children(realizer)) {
      const std::string_view name = local_name(child.name);
      if (name == "Geometry") {
        take(yed_x, child.content, n.x);
        take(yed_y, child.content, n.y);
        take(yed_width, child.content, n.width);
        take(yed_height, child.content, n.height);
      } else if (name == "Fill") {
        take(yed_fill, child.content, n.color);
      } else if (name == "Shape") {
        take(yed_shape, child.content, n.type);
      } else if (!line_read && is_one_of(name, line_styles)) {
        // Set even if the element lacks an attribute, so a second line style does not fill the
        // gaps of the first.
        line_read = true;
        take(yed_line_color, child.content, n.color);
        take(yed_line_width, child.content, n.width);
      } else if (name == "NodeLabel" || name == "EdgeLabel") {
        add_label(view.text(child.content));
      }
    }
  }

  // A missing attribute changes neither the string nor the bit, so an earlier value stays.
  void take(yed_property property, node element, const attribute_path& attribute) {
    if (const std::optional<std::string_view> value = view.attribute(element, attribute)) {
      out.values[property].assign(*value);
      out.present |= 1u << property;
    }
  }

  void add_label(std::string_view text) {
    if (text.empty()) return;
    std::string& label = out.values[yed_label];
    // The bit, not the string, tells whether this drawing already has a label, as the string may
    // hold text from the one before. Labels "A" and "B" become two lines in one value; empty ones
    // add no line.
    if (out.present & (1u << yed_label)) label += line_feed;
    else label.clear();
    label += text;
    out.present |= 1u << yed_label;
  }

  View& view;
  yed_graphics& out;
};

}  // namespace

yed_graphics_kind yed_graphics_kind_of(std::string_view yfiles_type) noexcept {
  if (yfiles_type == "nodegraphics") return yed_graphics_kind::node;
  if (yfiles_type == "edgegraphics") return yed_graphics_kind::edge;
  return yed_graphics_kind::none;
}

template <class View>
void read_yed_drawing(View& view, typename View::node data, yed_graphics& out) {
  // Clears the mask only; strings of properties not found this time keep their old text.
  out.present = 0;
  realizer_reader<View>(view, out).read_data(data);
}

// The template is defined in this source file, so each view type used elsewhere needs its
// instantiation here.
template void read_yed_drawing<record_view>(record_view&, record_view::node, yed_graphics&);
template void read_yed_drawing<tree_view>(tree_view&, tree_view::node, yed_graphics&);

}  // namespace vorlix::graphml_detail
