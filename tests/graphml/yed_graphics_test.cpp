// read_yed_graphics: the data of a key declaring yfiles.type nodegraphics or
// edgegraphics gives yEd's labels, geometry, fill, shape and line as
// properties, on every way through the reader; without the bit, the data's
// empty text as before. A name the file declares for the domain keeps the
// file's own values.
#include <vorlix/graph/simple_graph.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/graphml_documents.hpp"
#include "support/graphml_paths.hpp"

namespace {

using calls = std::vector<std::string>;
using vorlix_test::path_outcome;

// Two labels, every geometry value, prefixes other than
// y: and none, a node label and an edge x declared by the file, bends.
const char* const labels_document =
    "<graphml xmlns:y='http://www.yworks.com/xml/graphml'>"
    "<key id='d0' for='node' attr.name='label' attr.type='string'/>"
    "<key id='d1' for='edge' attr.name='x' attr.type='int'/>"
    "<key id='d6' for='node' yfiles.type='nodegraphics'/>"
    "<key id='d10' for='edge' yfiles.type='edgegraphics'/>"
    "<graph edgedefault='directed'>"
    "<node id='a'><data key='d0'>own</data><data key='d6'><y:ShapeNode>"
    "<y:Geometry height='30.0' width='40.5' x='-1.5' y='2e3'/><y:Fill color='#FFCC00' transparent='false'/>"
    "<y:BorderStyle color='#000000' type='line' width='2.0'/><y:NodeLabel>first</y:NodeLabel>"
    "<y:NodeLabel>second<y:LabelModel><y:SmartNodeLabelModel distance='4.0'/></y:LabelModel></y:NodeLabel>"
    "<y:Shape type='ellipse'/></y:ShapeNode></data></node>"
    "<node id='b'><data key='d6'><yy:GenericNode configuration='x'><yy:Geometry x='1' y='2' width='3' height='4'/>"
    "<yy:NodeLabel hasText='false'/><yy:NodeLabel>  spaced   label </yy:NodeLabel></yy:GenericNode></data></node>"
    "<node id='c'><data key='d6'><ShapeNode><Fill color='#ABCDEF'/></ShapeNode></data></node>"
    "<edge source='a' target='b'><data key='d10'><y:PolyLineEdge><y:Path sx='0' sy='0' tx='0' ty='0'>"
    "<y:Point x='10' y='20'/><y:Point x='30' y='40'/></y:Path><y:LineStyle color='#FF0000' type='dashed' width='3.0'/>"
    "<y:Arrows source='none' target='standard'/><y:EdgeLabel>on edge</y:EdgeLabel><y:BendStyle smoothed='false'/>"
    "</y:PolyLineEdge></data><data key='d1'>7</data></edge>"
    "</graph></graphml>";

// A group node whose closed state comes first, the nodes of its graph, an
// unknown realizer, empty graphics, the other edge realizers, and a fill
// declared for all domains.
const char* const group_document =
    "<graphml><key id='f' for='all' attr.name='fill' attr.type='string'/>"
    "<key id='n' for='node' yfiles.type='nodegraphics'/><key id='e' for='edge' yfiles.type='edgegraphics'/>"
    "<graph edgedefault='directed'>"
    "<node id='g' yfiles.foldertype='group'><data key='n'><y:ProxyAutoBoundsNode><y:Realizers active='1'>"
    "<y:GroupNode><y:Geometry x='5' y='6' width='50' height='60'/><y:Fill color='#111111'/>"
    "<y:BorderStyle color='#222222' width='1.0'/><y:NodeLabel>closed folder</y:NodeLabel>"
    "<y:Shape type='roundrectangle'/><y:State closed='true'/></y:GroupNode>"
    "<y:GroupNode><y:Geometry x='0' y='0' width='500' height='600'/><y:Fill color='#333333'/>"
    "<y:BorderStyle color='#444444' width='2.5'/><y:NodeLabel>open group</y:NodeLabel>"
    "<y:Shape type='rectangle'/><y:State closed='false'/></y:GroupNode>"
    "</y:Realizers></y:ProxyAutoBoundsNode></data>"
    "<graph edgedefault='directed' id='g:'><node id='s'><data key='n'><y:SVGNode>"
    "<y:Geometry x='1' y='1' width='2' height='2'/><y:NodeLabel>svg</y:NodeLabel></y:SVGNode></data></node>"
    "<node id='i'><data key='n'><y:ImageNode><y:Geometry x='3' y='3' width='4' height='4'/></y:ImageNode>"
    "</data></node></graph></node>"
    "<node id='u'><data key='n'><y:UMLNoteNode><y:Geometry x='9' y='9' width='9' height='9'/></y:UMLNoteNode>"
    "</data><data key='f'>mine</data></node>"
    "<node id='z'><data key='n'/></node>"
    "<edge source='g' target='u'><data key='e'><y:BezierEdge><y:Path sx='0' sy='0' tx='0' ty='0'>"
    "<y:Point x='1' y='2'/></y:Path><y:LineStyle color='#555555' width='1.5'/><y:EdgeLabel>curved</y:EdgeLabel>"
    "</y:BezierEdge></data></edge>"
    "<edge source='u' target='z'><data key='e'><y:ArcEdge><y:LineStyle color='#666666'/>"
    "<y:Arc height='10' ratio='1' type='fixedRatio'/></y:ArcEdge></data></edge>"
    "<edge source='z' target='g'><data key='e'><y:GenericEdge configuration='c'><y:LineStyle width='4'/>"
    "<y:EdgeLabel>a</y:EdgeLabel><y:EdgeLabel>b</y:EdgeLabel></y:GenericEdge></data></edge>"
    "</graph></graphml>";

// One document with the property calls expected from it twice, once for each state of the bit.
// Both lists hold the calls as the log words them, "v0 x=1 (double)", with vertices and edges
// numbered in the order the reader makes them.
struct graphics_case {
  const char* name;
  const char* document;
  unsigned extensions;  // asked for besides read_yed_graphics
  // A graphics key has no attr.name, so its data shows up here as an assignment with an empty name
  // and value, "v0 = ()".
  calls plain;          // the property calls without read_yed_graphics
  // The graphics properties take the place of the empty assignment and keep its position: "e0 =
  // ()", "e0 x=7 (int)" becomes label, line_color and line_width, then x=7. Graphics data with
  // nothing to give, like node z's, leaves no call at all.
  calls drawn;          // with it
};
// gtest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// graphics_case. Without it a failing case would be printed as the raw bytes of the struct instead
// of its name.
void PrintTo(const graphics_case& c, std::ostream* out) { *out << c.name; }

// The property assignments of a log, in order.
calls properties_of(const path_outcome& outcome) {
  calls found;
  // An equals sign is what tells an assignment from the calls that make vertices and edges. The
  // empty assignment "v0 = ()" passes too, which the plain lists rely on.
  for (const std::string& call : outcome.calls)
    if (call.find('=') != std::string::npos) found.push_back(call);
  return found;
}

// The test below compares these strings as well as printing them, so calls, their order and the
// error must all be in the text. Leaving one out would weaken the comparison of the paths.
std::string shown(const path_outcome& outcome) {
  std::string text;
  for (const std::string& call : outcome.calls) text += call + "\n";
  return text + "error: " + outcome.error;
}

vorlix::graphml_detail::stream_settings tiny() {
  vorlix::graphml_detail::stream_settings settings;
  settings.sizes.window = 7;
  settings.sizes.piece = 3;
  settings.threads = 2;
  return settings;
}

class YedGraphics : public ::testing::TestWithParam<graphics_case> {};

TEST_P(YedGraphics, PropertiesWithAndWithoutTheBitOnEveryPath) {
  const graphics_case& c = GetParam();
  for (const bool asked : {false, true}) {
    // The case's own extensions stay set in both rounds, so the two expected lists differ by
    // read_yed_graphics alone. The group case needs read_nested_graphs in both, or the nodes
    // inside the group would be missing.
    const unsigned extensions = c.extensions | (asked ? vorlix::read_yed_graphics : 0u);
    const path_outcome records = vorlix_test::through_records(c.document, true, extensions, vorlix::all_graphs);
    EXPECT_EQ(records.error, "");
    // Only this outcome is held against the expected lists. The tree and the streamed reads are
    // compared with it in full, calls and error, so the lists bind them as well.
    EXPECT_EQ(properties_of(records), asked ? c.drawn : c.plain) << shown(records);
    const path_outcome tree = vorlix_test::through_tree(c.document, true, extensions, vorlix::all_graphs);
    EXPECT_EQ(shown(tree), shown(records));
    // The default settings and the tiny ones must both reproduce the log of the in-memory read; a
    // result that depended on them would show here.
    for (const auto& settings : {vorlix::graphml_detail::stream_settings{}, tiny()}) {
      const path_outcome streamed =
          vorlix_test::through_stream(c.document, true, extensions, vorlix::all_graphs, settings);
      EXPECT_EQ(shown(streamed), shown(records));
    }
  }
}

// Graphics properties come in a fixed order, not the document's: label, x, y, width, height, fill,
// shape, line_color, line_width. Names the file declares for the domain are left out, so node a
// keeps label=own while the edge still gets "on edge". Labels marked hasText='false' are passed
// over, the others have their spaces collapsed and are joined by a line feed. Of the group's two
// realizers the one with closed='false' counts, hence width 500 and not 50. Nested nodes follow
// the outer ones: g, u, z are v0 to v2, s and i are v3 and v4.
INSTANTIATE_TEST_SUITE_P(
    Documents, YedGraphics,
    ::testing::Values(
        graphics_case{"labels_and_bends",
                      labels_document,
                      0,
                      {"v0 label=own (string)", "v0 = ()", "v1 = ()", "v2 = ()", "e0 = ()", "e0 x=7 (int)"},
                      {"v0 label=own (string)", "v0 x=-1.5 (double)", "v0 y=2e3 (double)",
                       "v0 width=40.5 (double)", "v0 height=30.0 (double)", "v0 fill=#FFCC00 (string)",
                       "v0 shape=ellipse (string)", "v0 line_color=#000000 (string)",
                       "v0 line_width=2.0 (double)", "v1 x=1 (double)",
                       "v1 y=2 (double)", "v1 width=3 (double)", "v1 height=4 (double)",
                       "v2 fill=#ABCDEF (string)", "e0 label=on edge (string)",
                       "e0 line_color=#FF0000 (string)", "e0 line_width=3.0 (double)", "e0 x=7 (int)"}},
        graphics_case{"labels_joined_by_a_line_feed",
                      "<graphml><key id='k' for='node' yfiles.type='nodegraphics'/><graph edgedefault='directed'>"
                      "<node id='a'><data key='k'><y:ShapeNode><y:NodeLabel>first</y:NodeLabel>"
                      "<y:NodeLabel hasText='false'/><y:NodeLabel>  second   line <y:LabelModel/></y:NodeLabel>"
                      "</y:ShapeNode></data></node>"
                      "</graph></graphml>",
                      0,
                      {"v0 = ()"},
                      {"v0 label=first\nsecond line (string)"}},
        graphics_case{"group_node_open_state",
                      group_document,
                      vorlix::read_nested_graphs,
                      {"v0 = ()", "v1 = ()", "v1 fill=mine (string)", "v2 = ()", "v3 = ()", "v4 = ()", "e0 = ()",
                       "e1 = ()", "e2 = ()"},
                      {"v0 label=open group (string)", "v0 x=0 (double)", "v0 y=0 (double)",
                       "v0 width=500 (double)", "v0 height=600 (double)", "v0 shape=rectangle (string)",
                       "v0 line_color=#444444 (string)", "v0 line_width=2.5 (double)", "v1 fill=mine (string)",
                       "v3 label=svg (string)", "v3 x=1 (double)", "v3 y=1 (double)", "v3 width=2 (double)",
                       "v3 height=2 (double)", "v4 x=3 (double)", "v4 y=3 (double)", "v4 width=4 (double)",
                       "v4 height=4 (double)", "e0 label=curved (string)", "e0 line_color=#555555 (string)",
                       "e0 line_width=1.5 (double)", "e1 line_color=#666666 (string)", "e2 label=a\nb (string)",
                       "e2 line_width=4 (double)"}},
        // Without an open State, the first realizer.
        graphics_case{"group_node_without_states",
                      "<graphml><key id='k' for='node' yfiles.type='nodegraphics'/><graph edgedefault='directed'>"
                      "<node id='a'><data key='k'><y:ProxyAutoBoundsNode><y:Realizers>"
                      "<y:GroupNode><y:Fill color='#010101'/></y:GroupNode>"
                      "<y:GroupNode><y:Fill color='#020202'/></y:GroupNode>"
                      "</y:Realizers></y:ProxyAutoBoundsNode></data></node></graph></graphml>",
                      0,
                      {"v0 = ()"},
                      {"v0 fill=#010101 (string)"}}));

// A selective read takes the graphics properties it names.
TEST(YedGraphicsSelection, OnlyTheSelectedNames) {
  // The selection applies to declared and graphics properties alike: label=own and the edge's x=7
  // come from declared keys, x=-1.5 and "on edge" from the graphics. Node c has only a fill, so it
  // gives no call, and node b's own label stays out because the file declares label for nodes.
  const vorlix::graphml_detail::property_selection selection(std::vector<std::string>{"x", "label"});
  const path_outcome streamed = vorlix_test::through_stream(labels_document, true, vorlix::read_yed_graphics,
                                                            vorlix::all_graphs, {}, selection);
  EXPECT_EQ(properties_of(streamed),
            (calls{"v0 label=own (string)", "v0 x=-1.5 (double)", "v1 x=1 (double)", "e0 label=on edge (string)",
                   "e0 x=7 (int)"}));
}

// simple_graph asks for the bit only when set to.
TEST(YedGraphicsSimpleGraph, ReadGraphicsSetting) {
  for (const bool read_graphics : {false, true}) {
    vorlix::simple_graph graph(true);
    // The setting has to be made before the read, since the loader asks the graph which extensions
    // it wants while reading.
    graph.set_read_graphics(read_graphics);
    EXPECT_EQ(graph.reads_graphics(), read_graphics);
    std::istringstream in(labels_document);
    vorlix::read_graphml(in, graph);
    // Copying must carry the setting along, or a copy would read its next file differently from
    // the graph it came from.
    const vorlix::simple_graph copy(graph);
    EXPECT_EQ(copy.reads_graphics(), read_graphics);
    const vorlix::property_list properties = graph.vertex_properties(0);
    // The fill is a good probe because the file declares no such key: it can come only from the
    // graphics. The label would prove nothing, as node a has a declared one either way.
    EXPECT_EQ(properties.find("fill").has_value(), read_graphics);
    if (read_graphics) {
      EXPECT_EQ(*properties.find("fill"), "#FFCC00");
      // The width must arrive as a typed number, not just as the text "40.5" of the attribute.
      EXPECT_DOUBLE_EQ(properties.find_property("width")->as_double(), 40.5);
      EXPECT_EQ(*properties.find("label"), "own");
    }
  }
}

// The corpus's yEd files (those declaring a nodegraphics key): node realizers
// give their geometry, the same on every way through the reader; without the
// bit no graphics property appears.
TEST(YedGraphicsCorpus, YedFilesGiveGeometryOnEveryPath) {
  // Counts the yEd files that were read without an error; the end of the test uses it to tell a
  // pass from a run that checked nothing.
  int files = 0;
  for (const std::string& name : vorlix_test::graphml_corpus_files()) {
    if (name.empty()) continue;
    std::ifstream in(std::string(VORLIX_CORPUS_DIR) + "/graphml/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string document = text.str();
    // The search is plain text with double quotes, so a file that writes the attribute with single
    // quotes or spaces around the equals sign is not taken for a yEd file.
    if (document.find("yfiles.type=\"nodegraphics\"") == std::string::npos) continue;
    // Nested graphs are read too, since yEd puts the nodes of a group into a graph inside the
    // group's node.
    const unsigned extensions = vorlix::read_nested_graphs | vorlix::read_yed_graphics;
    const path_outcome records = vorlix_test::through_records(document, true, extensions, vorlix::all_graphs);
    if (!records.error.empty()) continue;
    ++files;
    EXPECT_EQ(shown(vorlix_test::through_tree(document, true, extensions, vorlix::all_graphs)), shown(records))
        << name;
    EXPECT_EQ(shown(vorlix_test::through_stream(document, true, extensions, vorlix::all_graphs, {})),
              shown(records))
        << name;
    std::size_t geometries = 0;
    std::size_t widths = 0;
    // Counts each "Geometry " in the text, whatever prefix stands before it. The trailing space
    // keeps out longer element names that merely begin with the word.
    for (std::size_t at = document.find("Geometry "); at != std::string::npos; at = document.find("Geometry ", at + 1))
      ++geometries;
    // The space before width keeps line_width from matching, and "(double)" keeps out a width that
    // the file declares as a string.
    for (const std::string& call : records.calls)
      if (call.find(" width=") != std::string::npos && call.find("(double)") != std::string::npos) ++widths;
    EXPECT_GT(widths, 0u) << name;
    // The count of Geometry elements is only an upper bound. A group with an open and a closed
    // realizer has two of them but gives one width, and an unknown realizer has one and gives
    // none.
    EXPECT_LE(widths, geometries) << name;
    // The same read without the graphics bit, with nested graphs still on, so that the bit is the
    // only difference.
    const path_outcome plain =
        vorlix_test::through_records(document, true, vorlix::read_nested_graphs, vorlix::all_graphs);
    for (const std::string& call : plain.calls) EXPECT_EQ(call.find(" line_width="), std::string::npos) << name;
  }
  // Finding no yEd file is reported as a skip, because a pass would suggest that the paths had
  // been compared.
  if (files == 0) GTEST_SKIP() << "no yEd file in the corpus at " << VORLIX_CORPUS_DIR;
}

// What yEd shows for the first node of a file it wrote.
TEST(YedGraphicsCorpus, FirstNodeOfAYedFile) {
  std::ifstream in(std::string(VORLIX_CORPUS_DIR) + "/graphml/graphinout_yed_gml.graphml", std::ios::binary);
  if (!in) GTEST_SKIP() << "corpus not found at " << VORLIX_CORPUS_DIR;
  std::ostringstream text;
  text << in.rdbuf();
  const calls found = properties_of(
      vorlix_test::through_stream(text.str(), true, vorlix::read_yed_graphics, vorlix::all_graphs, {}));
  // This has to be an ASSERT: the next statement forms iterators up to begin() + 11, which would
  // be undefined behaviour on a shorter list.
  ASSERT_GE(found.size(), 11u);
  // Takes the ten assignments after the first, positions 1 to 10. The description the file leaves
  // empty still gives a call, "v0 description= (string)", and the nine graphics properties follow
  // it in their fixed order.
  EXPECT_EQ(calls(found.begin() + 1, found.begin() + 11),
            (calls{"v0 description= (string)", "v0 label=1 (string)", "v0 x=155.0 (double)", "v0 y=394.0 (double)",
                   "v0 width=30.0 (double)", "v0 height=30.0 (double)", "v0 fill=#FFCC00 (string)",
                   "v0 shape=rectangle (string)", "v0 line_color=#000000 (string)", "v0 line_width=1.0 (double)"}));
}

}  // namespace
