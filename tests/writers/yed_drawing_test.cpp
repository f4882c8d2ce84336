// write_graphml's yed_graphics option: the properties yEd shows are written as
// yEd's drawing, which read_yed_graphics reads back as the same properties;
// the other properties keep keys of their own.
#include <vorlix/graph/simple_graph.hpp>
#include <vorlix/graph/write.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using vorlix::simple_graph;
using properties = std::vector<std::pair<std::string, std::string>>;

// The graph both tests share. Vertex a mixes properties yEd draws with one it does not, b sets
// only a label and a shape so that its position and size must be filled in, and c has no
// properties at all.
simple_graph drawn_graph() {
  simple_graph graph(true);
  const std::size_t a = graph.add_vertex("a");
  const std::size_t b = graph.add_vertex("b");
  graph.add_vertex("c");
  // The double space, the line break and the markup characters would suffer from trimming or
  // missing escapes; the expected text below carries them in CDATA.
  graph.set_vertex_property(a, "label", "two  lines\n<&>", "string");
  graph.set_vertex_property(a, "x", "12.5", "double");
  graph.set_vertex_property(a, "y", "-3", "double");
  graph.set_vertex_property(a, "fill", "#FFCC00", "string");
  // Not part of a drawing, so it needs a key. It is the fifth vertex property name set, and its
  // key is n4 below: the drawn properties leave gaps in the numbering.
  graph.set_vertex_property(a, "weight", "7", "int");
  graph.set_vertex_property(b, "label", "B", "string");
  graph.set_vertex_property(b, "shape", "ellipse", "string");
  const std::size_t e = graph.add_edge(a, b);
  graph.set_edge_property(e, "label", "to b", "string");
  graph.set_edge_property(e, "line_width", "2", "double");
  graph.set_edge_property(e, "x", "edge x", "string");  // an edge has no x in yEd: a key of its own
  return graph;
}

// Writes with yed_graphics on and the other options at their defaults.
std::string written(const simple_graph& graph) {
  vorlix::graphml_write_options options;
  options.yed_graphics = true;
  std::ostringstream out;
  vorlix::write_graphml(out, graph, options);
  return out.str();
}

// Copies a property list into pairs that can be compared with ==, which makes the order of the
// properties count as well as their values.
properties of(const vorlix::property_list& list) {
  properties found;
  for (const vorlix::property_ref property : list) found.emplace_back(property.name(), std::string(property.value));
  return found;
}

// Compares the whole document, so key ids, element order and filled-in values are all fixed.
// Vertex a has x and y but no size and gets 30.0 by 30.0; b has no position either and gets 0.0,
// 0.0; c gets no drawing. The edge's line type and arrows are written although no property sets
// them.
TEST(YedDrawingWriter, WritesTheDrawingYedReads) {
  EXPECT_EQ(written(drawn_graph()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\" xmlns:y=\"http://www.yworks.com/xml/graphml\">\n"
            "  <key id=\"n4\" for=\"node\" attr.name=\"weight\" attr.type=\"int\"/>\n"
            "  <key id=\"e2\" for=\"edge\" attr.name=\"x\" attr.type=\"string\"/>\n"
            "  <key id=\"yn\" for=\"node\" yfiles.type=\"nodegraphics\"/>\n"
            "  <key id=\"ye\" for=\"edge\" yfiles.type=\"edgegraphics\"/>\n"
            "  <graph edgedefault=\"directed\">\n"
            "    <node id=\"a\">\n"
            "      <data key=\"n4\">7</data>\n"
            "      <data key=\"yn\"><y:ShapeNode><y:Geometry x=\"12.5\" y=\"-3\" width=\"30.0\" height=\"30.0\"/>"
            "<y:Fill color=\"#FFCC00\" transparent=\"false\"/><y:NodeLabel><![CDATA[two  lines\n<&>]]></y:NodeLabel>"
            "</y:ShapeNode></data>\n"
            "    </node>\n"
            "    <node id=\"b\">\n"
            "      <data key=\"yn\"><y:ShapeNode><y:Geometry x=\"0.0\" y=\"0.0\" width=\"30.0\" height=\"30.0\"/>"
            "<y:NodeLabel>B</y:NodeLabel><y:Shape type=\"ellipse\"/></y:ShapeNode></data>\n"
            "    </node>\n"
            "    <node id=\"c\"/>\n"
            "    <edge source=\"a\" target=\"b\">\n"
            "      <data key=\"e2\">edge x</data>\n"
            "      <data key=\"ye\"><y:PolyLineEdge><y:LineStyle type=\"line\" width=\"2\"/>"
            "<y:Arrows source=\"none\" target=\"standard\"/><y:EdgeLabel>to b</y:EdgeLabel></y:PolyLineEdge></data>\n"
            "    </edge>\n"
            "  </graph>\n"
            "</graphml>\n");
}

// The values filled in by the writer come back as properties: a gains width and height, b gains x
// and y as well. What had its own key comes first, because its data element stands before the
// drawing.
TEST(YedDrawingWriter, ReadBackGivesTheSameProperties) {
  simple_graph back(true);
  // Reading the drawing is a setting of the graph, so it has to be made before read_graphml fills
  // it.
  back.set_read_graphics(true);
  std::istringstream in(written(drawn_graph()));
  vorlix::read_graphml(in, back);
  // An ASSERT, because the lines below index vertices 0 to 2 and must not run on a shorter graph.
  ASSERT_EQ(back.vertex_count(), 3u);
  EXPECT_EQ(of(back.vertex_properties(0)), (properties{{"weight", "7"},
                                                       {"label", "two  lines\n<&>"},
                                                       {"x", "12.5"},
                                                       {"y", "-3"},
                                                       {"width", "30.0"},
                                                       {"height", "30.0"},
                                                       {"fill", "#FFCC00"}}));
  EXPECT_EQ(of(back.vertex_properties(1)), (properties{{"label", "B"},
                                                       {"x", "0.0"},
                                                       {"y", "0.0"},
                                                       {"width", "30.0"},
                                                       {"height", "30.0"},
                                                       {"shape", "ellipse"}}));
  // No drawing was written for c, so no default position or size may appear here.
  EXPECT_EQ(of(back.vertex_properties(2)), properties{});
  // The edge's x keeps its text edge x, since it went through key e2 and was not taken for a
  // coordinate.
  EXPECT_EQ(of(back.edge_properties(0)), (properties{{"x", "edge x"}, {"label", "to b"}, {"line_width", "2"}}));
}

}  // namespace
