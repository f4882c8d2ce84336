// The program's input and output around the readers: output replaced only
// when written whole, standard output with --to, --from, the plain refusals,
// compressed input, escaped bytes in messages, several DOT graphs with
// --graph, and info --json and --stats.
#include "program_fixture.hpp"

#include <sys/resource.h>

#include <csignal>

#if VORLIX_HAVE_ZLIB
#include <zlib.h>
#endif
#if VORLIX_HAVE_BZIP2
#include <bzlib.h>
#endif

namespace {

using namespace program_test;
using namespace std::string_literals;

// Drives whole commands through run() and compares exit status, output and messages to the byte. A
// typical test writes its input into the fixture's fresh folder, runs convert, check, dump or info
// on it, and builds the expected text from the same path. Failures of convert and dump are
// expected on standard error behind the program's name, while check reports on standard output.
// Read times vary, so they are masked before whole info outputs are compared. The compression
// tests depend on which libraries the build has.
const std::string triangle_dot = "graph { a -- b; b -- c; c -- a; a -- a; a -- b; d }\n";

// Directory iteration has no fixed order, so the names are sorted to compare with a plain list.
// Comparing the whole listing also reveals leftover temporary files.
std::vector<std::string> folder_listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(Program, ConvertKeepsAnExistingOutputWhenTheWriteFails) {
  std::string big = "digraph {\n";
  // Each line has at least 11 characters, so the 2000 edges come to over 22000 bytes, far past the
  // 4096-byte limit set below.
  for (int edge = 0; edge < 2000; ++edge) big += "  n" + std::to_string(edge) + " -> n0;\n";
  const std::string input = file("big.dot", big + "}\n");
  // Both files are written before the limit is lowered, since it applies to the whole process,
  // test code included.
  const std::string output = file("out.dot", "old contents\n");
  // A file-size limit makes write(2) fail part way, as a full disk does.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  // Copying the old limit keeps its hard part. Only the soft part is lowered, which an
  // unprivileged process may raise again.
  rlimit small = old_limit;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const outcome result = run({"convert", "-o", output, input});
  // Restored before the checks, so that anything written from here on is free of the limit.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "vorlix-graph: " + output + ": cannot write: File too large\n");
  EXPECT_EQ(contents(output), "old contents\n");
  // Neither a partial output nor a temporary file may remain next to the two originals.
  EXPECT_EQ(folder_listing(folder), (std::vector<std::string>{"big.dot", "out.dot"}));
}

TEST_F(Program, ConvertOverItsOwnInput) {
  const std::string same = file("same.dot", "digraph { b -> a }");
  // Input and output are one file, so the input has to be read to its end before the output
  // replaces it.
  const outcome result = run({"convert", "-o", same, same});
  EXPECT_EQ(result.status, 0) << result.err;
  // Node a is listed before b although b comes first in the input.
  EXPECT_EQ(contents(same), "digraph {\n  a;\n  b;\n  b -> a;\n}\n");
  EXPECT_EQ(folder_listing(folder), (std::vector<std::string>{"same.dot"}));
}

TEST_F(Program, ConvertToStandardOutputNeedsTo) {
  const outcome dot = run({"convert", "--to", "dot", "-o", "-", "-"}, "digraph { b -> a }");
  EXPECT_EQ(dot.status, 0);
  EXPECT_EQ(dot.out, "digraph {\n  a;\n  b;\n  b -> a;\n}\n");
  EXPECT_EQ(dot.err, "");
  // --to wins over the extension.
  const outcome json = run({"convert", "--to=json", "-o", path("x.dot"), "-"}, "graph { a }");
  EXPECT_EQ(json.status, 0);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test that
  // leaves the rest of the JSON open.
  EXPECT_EQ(contents(path("x.dot")).rfind("{\n  \"directed\": false,", 0), 0u);
}

TEST_F(Program, PlainRefusals) {
  const struct {
    const char* name;
    // A std::string rather than a C string, because two rows hold a zero byte that the s suffix
    // keeps. Those rows also split their literals after the first byte: a hex escape takes in
    // every hex digit that follows, so the E of ELF or the 7 of 7zXZ would become part of it.
    std::string text;
    std::string message;
  } cases[] = {
      {"empty.graphml", "", "graph_format_error: empty input: no GraphML or DOT text"},
      {"svg.xml", "<?xml version='1.0'?>\n<svg/>",
       "graph_format_error: XML whose root element is 'svg', not GraphML or DOT"},
      {"junk.bin", "\x7F" "ELF\x02\x01\x01\0"s, "graph_format_error: binary data, not GraphML or DOT text"},
      {"notes.txt", "hello", "graph_format_error: neither GraphML nor DOT: the text starts with 'hello'"},
      {"xz.graphml", "\xFD" "7zXZ\0"s,
       "graph_format_error: xz-compressed data: this reader takes GraphML or DOT text; "
       "decompress it first"},
  };
  for (const auto& c : cases) {
    const std::string input = file(c.name, c.text);
    const outcome result = run({"check", input});
    EXPECT_EQ(result.status, 1) << c.name;
    // The verdict of check goes to standard output with the file name in front and without the
    // program's name, even when the status is 1.
    EXPECT_EQ(result.out, input + ": " + c.message + "\n") << c.name;
  }
}

TEST_F(Program, ContentThatContradictsTheNameIsNoted) {
  const std::string input = file("graph.dot", "<graphml><graph edgedefault='directed'/></graphml>");
  const std::string out = run({"info", input}).out;
  // Cut before the vertex count, so only the heading lines matter here.
  EXPECT_EQ(out.substr(0, out.find("  vertices")),
            input + "\n  format: GraphML\n"
                    "  note: the name says DOT, the content is GraphML; read as GraphML\n"
                    "  directed: yes\n");
  // With --from the content is not consulted: DOT text goes to the XML parser, which fails at its
  // first line.
  const outcome forced = run({"check", "--from", "graphml", file("plain.txt", "graph { a }")});
  EXPECT_EQ(forced.out, path("plain.txt") + ":1: xml_parser_error: expected <\n");
  // Reads the file written just above, this time with the right format forced.
  EXPECT_EQ(run({"check", "--from", "dot", path("plain.txt")}).out, path("plain.txt") + ": ok\n");
}

TEST_F(Program, ControlBytesAndInvalidUtf8AreShownEscaped) {
  const std::string input = file("bad\x01name.dot", "graph {\n  caf\xC3\xA9 -- \x1B[31m }\n");
  const outcome result = run({"dump", input});
  EXPECT_EQ(result.status, 1);
  // The bare UTF-8 name reads; the escape byte after it does not.
  EXPECT_EQ(result.err, "vorlix-graph: " + path("bad\\x01name.dot") +
                            ":2:12: bad_graphviz_syntax: Invalid character (char is '\\x1B')\n");
  const std::string escape = file("escape.dot", "graph { \x1B[31m }");
  EXPECT_EQ(run({"check", escape}).out,
            escape + ":1:9: bad_graphviz_syntax: Invalid character (char is '\\x1B')\n");
  // The lone byte E9 is not valid UTF-8, so it is shown escaped in the file name, while the
  // printable '!' appears as itself.
  EXPECT_EQ(run({"check", file("caf\xE9.dot", "graph { ! }")}).out,
            path("caf\\xE9.dot") + ":1:9: bad_graphviz_syntax: Invalid character (char is '!')\n");
}

// The third graph is broken on purpose. Its error is reported at 4:8, counted from the start of
// the whole text and not from the graph's own first line.
const std::string three_graphs =
    "digraph one { a -> b }\n"
    "graph two { c -- d -- e }\n"
    "digraph three {\n  f -> ;\n}\n";

TEST_F(Program, SeveralDotGraphsGraphByGraph) {
  const std::string input = file("three.gv", three_graphs);
  const outcome check = run({"check", input});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, input + " (graph 0): ok\n" + input + " (graph 1): ok\n" + input +
                           " (graph 2):4:8: bad_graphviz_syntax: Wanted \"subgraph\", \"{\", or "
                           "identifier to start node or subgraph (token is \"<semicolon> ';'\")\n");
  EXPECT_EQ(run({"dump", "--graph", "1", input}).out,
            "undirected\nvertex \"c\"\nvertex \"d\"\nvertex \"e\"\n"
            "edge \"c\" -- \"d\"\nedge \"d\" -- \"e\"\n");
  const outcome whole = run({"dump", input});
  EXPECT_EQ(whole.status, 1);
  EXPECT_EQ(whole.err, "vorlix-graph: " + input +
                           ": graph_format_error: the DOT text holds 3 graphs: choose one by its "
                           "index (0 to 2) with --graph N\n");
  EXPECT_EQ(run({"dump", "--graph=3", input}).err,
            "vorlix-graph: " + input +
                ": graph_format_error: no graph 3: the DOT text holds 3 graphs (the first is 0)\n");
  const std::string out = run({"info", "--graph", "0", input}).out;
  EXPECT_EQ(out.substr(0, out.find("  vertices")),
            input + " (graph 0 of 3)\n  format: DOT\n  directed: yes\n");
}

TEST_F(Program, GraphChoosesAGraphmlGraph) {
  const std::string input = file("two.graphml",
                                 "<graphml><graph edgedefault='directed'><node id='a'/></graph>"
                                 "<graph edgedefault='directed'><node id='b'/><node id='c'/></graph>"
                                 "</graphml>");
  EXPECT_EQ(run({"dump", "--graph", "1", input}).out, "directed\nvertex \"b\"\nvertex \"c\"\n");
  // Unlike DOT, GraphML without --graph gives the nodes of both graphs together.
  EXPECT_EQ(run({"dump", input}).out, "directed\nvertex \"a\"\nvertex \"b\"\nvertex \"c\"\n");
}

// Replaces the read time's figures, which vary.
std::string without_times(std::string text) {
  // The first label belongs to the plain listing, the second to the JSON form.
  for (const char* label : {"  read time: ", "\"seconds\": "})
    for (std::size_t at = 0; (at = text.find(label, at)) != std::string::npos;) {
      // Moving past the label keeps the next search from finding the same one again, which would
      // loop forever.
      at += std::string(label).size();
      // A plain figure ends at the newline, a JSON one at the closing brace, which stays:
      // "seconds": 0.01} becomes "seconds": T}.
      const std::size_t end = text.find_first_of("\n}", at);
      text.replace(at, end - at, "T");
    }
  return text;
}

TEST_F(Program, InfoStats) {
  const std::string input = file("triangle.dot", triangle_dot);
  // In triangle_dot a has degree 5, as its self-loop counts twice, b has 3, c has 2 and d has 0.
  // The median is (2 + 3) / 2 = 2.5, and the second a -- b is the one parallel edge.
  const outcome result = run({"info", "--stats", input});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(without_times(result.out),
            input + "\n"
                    "  format: DOT\n"
                    "  directed: no\n"
                    "  vertices: 4\n"
                    "  edges: 5\n"
                    "  graph properties: none\n"
                    "  vertex properties: none\n"
                    "  edge properties: none\n"
                    "  connected components: 2\n"
                    "  degree: min 0, median 2.5, max 5\n"
                    "  self-loops: 1\n"
                    "  parallel edges: 1\n"
                    "  isolated vertices: 1\n"
                    "  bytes: " + std::to_string(triangle_dot.size()) + "\n"
                    "  read time: T\n");
  // Directed: a -> b -> c -> a is one strong component, d -> a and e alone are two more.
  const std::string directed = file("cycle.dot", "digraph { a -> b -> c -> a; d -> a; e; b -> c }");
  // The repeated b -> c gives a, b and c degree 3 each; d has 1 and e has 0. Sorted as 0, 1, 3, 3,
  // 3 the median is 3.
  const std::string out = run({"info", "--stats", directed}).out;
  EXPECT_EQ(out.substr(out.find("  weakly"), out.find("  bytes") - out.find("  weakly")),
            "  weakly connected components: 2\n"
            "  strongly connected components: 3\n"
            "  degree: min 0, median 3, max 3\n"
            "  self-loops: 0\n"
            "  parallel edges: 1\n"
            "  isolated vertices: 1\n");
}

TEST_F(Program, InfoJson) {
  const std::string input = file("triangle.dot", triangle_dot);
  const std::string graphml = file("typed.graphml",
                                   "<graphml><key id='k' for='node' attr.name='w' attr.type='int'/>"
                                   "<graph edgedefault='directed'><node id='a'><data key='k'>3</data></node></graph></graphml>");
  // Two files give two JSON objects, one per line. The undirected one has a single component
  // count, the directed one a weak and a strong count.
  const outcome result = run({"info", "--json", "--stats", input, graphml});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(without_times(result.out),
            "{\"file\": \"" + input + "\", \"format\": \"DOT\", \"directed\": false, \"vertices\": 4, "
            "\"edges\": 5, \"graph_properties\": [], \"vertex_properties\": [], \"edge_properties\": [], "
            "\"stats\": {\"connected_components\": 2, \"degree_min\": 0, \"degree_median\": 2.5, "
            "\"degree_max\": 5, \"self_loops\": 1, \"parallel_edges\": 1, \"isolated_vertices\": 1}, "
            "\"bytes\": " + std::to_string(triangle_dot.size()) + ", \"seconds\": T}\n"
            "{\"file\": \"" + graphml + "\", \"format\": \"GraphML\", \"directed\": true, "
            "\"vertices\": 1, \"edges\": 0, \"graph_properties\": [], \"vertex_properties\": "
            "[{\"name\": \"w\", \"type\": \"int\"}], \"edge_properties\": [], \"stats\": "
            "{\"weakly_connected_components\": 1, \"strongly_connected_components\": 1, "
            "\"degree_min\": 0, \"degree_median\": 0, \"degree_max\": 0, \"self_loops\": 0, "
            "\"parallel_edges\": 0, \"isolated_vertices\": 1}, \"bytes\": " +
            std::to_string(fs::file_size(graphml)) + ", \"seconds\": T}\n");
}

TEST_F(Program, KeepWhitespaceKeepsDataTextsAsWritten) {
  const std::string input = file("spaces.graphml",
                                 "<graphml><key id='k' for='node' attr.name='note'/>"
                                 "<graph edgedefault='directed'><node id='a'><data key='k'>"
                                 "  two  spaces\n</data></node></graph></graphml>");
  EXPECT_EQ(run({"dump", input}).out, "directed\nvertex \"a\"\n  \"note\" = \"two spaces\"\n");
  EXPECT_EQ(run({"dump", "--keep-whitespace", input}).out,
            "directed\nvertex \"a\"\n  \"note\" = \"  two  spaces\\n\"\n");
}

// --graphics reads yEd's drawing as properties, into the graph (dump), the
// streamed conversion and the summary alike.
TEST_F(Program, GraphicsReadsYedDrawings) {
  const std::string input =
      file("drawn.graphml",
           "<graphml><key id='n' for='node' yfiles.type='nodegraphics'/>"
           "<key id='e' for='edge' yfiles.type='edgegraphics'/><graph edgedefault='directed'>"
           "<node id='a'><data key='n'><y:ShapeNode><y:Geometry x='1.5' y='2' width='3' height='4'/>"
           "<y:NodeLabel>A</y:NodeLabel></y:ShapeNode></data></node><node id='b'/><edge source='a' target='b'>"
           "<data key='e'><y:PolyLineEdge><y:LineStyle color='#FF0000' width='2'/></y:PolyLineEdge></data></edge>"
           "</graph></graphml>");
  EXPECT_EQ(run({"dump", input}).out,
            "directed\nvertex \"a\"\n  \"\" = \"\"\nvertex \"b\"\nedge \"a\" -> \"b\"\n  \"\" = \"\"\n");
  EXPECT_EQ(run({"dump", "--graphics", input}).out,
            "directed\nvertex \"a\"\n  \"height\" (double) = \"4\"\n  \"label\" (string) = \"A\"\n"
            "  \"width\" (double) = \"3\"\n  \"x\" (double) = \"1.5\"\n  \"y\" (double) = \"2\"\nvertex \"b\"\n"
            "edge \"a\" -> \"b\"\n  \"line_color\" (string) = \"#FF0000\"\n  \"line_width\" (double) = \"2\"\n");
  EXPECT_EQ(run({"convert", "--graphics", "--to", "dot", input, "-o", "-"}).out,
            "digraph {\n  a [label=\"A\", x=\"1.5\", y=\"2\", width=\"3\", height=\"4\"];\n  b;\n"
            "  a -> b [line_color=\"#FF0000\", line_width=\"2\"];\n}\n");
  const std::string summary = run({"info", "--graphics", input}).out;
  EXPECT_NE(summary.find("  vertex properties: \"label\" (string), \"x\" (double), \"y\" (double), "
                         "\"width\" (double), \"height\" (double)\n  edge properties: \"line_color\" (string), "
                         "\"line_width\" (double)\n"),
            std::string::npos)
      << summary;
  // Written back as yEd's drawing, read again as the same properties.
  const std::string copy = path("copy.graphml");
  ASSERT_EQ(run({"convert", "--graphics", input, "-o", copy}).status, 0);
  EXPECT_NE(contents(copy).find("<y:ShapeNode>"), std::string::npos);
  EXPECT_EQ(run({"dump", "--graphics", copy}).out, run({"dump", "--graphics", input}).out);
}

#if VORLIX_HAVE_ZLIB
std::string gzip_of(const std::string& text) {
  z_stream stream{};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, text.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

TEST_F(Program, GzipInputByContent) {
  const std::string text = "<graphml><graph edgedefault='undirected'><node id='a'/></graph></graphml>";
  const std::string packed = gzip_of(text.substr(0, 30)) + gzip_of(text.substr(30));  // two members
  const std::string input = file("g.graphml.gz", packed);
  const std::string out = without_times(run({"info", input}).out);
  EXPECT_EQ(out.substr(0, out.find("  directed")), input + "\n  format: GraphML (gzip)\n");
  EXPECT_EQ(out.substr(out.find("  bytes")), "  bytes: " + std::to_string(packed.size()) + " (" +
                                                 std::to_string(text.size()) +
                                                 " decompressed)\n  read time: T\n");
  // By content alone, from standard input.
  EXPECT_EQ(run({"dump", "-"}, gzip_of("digraph { a -> b }")).out,
            "directed\nvertex \"a\"\nvertex \"b\"\nedge \"a\" -> \"b\"\n");
  const outcome truncated = run({"check", file("cut.gz", packed.substr(0, packed.size() / 2))});
  EXPECT_EQ(truncated.out, path("cut.gz") + ": cannot decompress: the gzip data ends early\n");
}

// As gzip -dc takes them: zero bytes after the last member are padding.
TEST_F(Program, GzipZeroPaddingIsSkipped) {
  const std::string packed = gzip_of("graph { a -- b }");
  const std::string padded = file("padded.dot.gz", packed + std::string(300000, '\0'));
  EXPECT_EQ(run({"check", padded}).out, padded + ": ok\n");
  const std::string then_more = file("more.dot.gz", packed + std::string(10, '\0') + "x");
  EXPECT_EQ(run({"check", then_more}).out,
            then_more + ": cannot decompress: not valid gzip data (bytes after the zero padding)\n");
}

// --max-input-bytes bounds the text a read takes, decompressed or not.
TEST_F(Program, MaxInputBytesRefusesLongerTexts) {
  std::string text = "<graphml><graph edgedefault='directed'>";
  for (int index = 0; index < 100000; ++index) text += "<x/>";
  text += "</graph></graphml>";
  const std::string size = std::to_string(text.size());
  const std::string smaller = std::to_string(text.size() - 1);
  const std::string packed = file("bomb.graphml.gz", gzip_of(text));
  const outcome refused = run({"check", "--max-input-bytes", smaller, packed});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, packed + ": more than " + smaller + " bytes after gzip decompression "
                                  "(--max-input-bytes " + smaller + ")\n");
  EXPECT_EQ(run({"check", "--max-input-bytes=" + size, packed}).out, packed + ": ok\n");
  const outcome plain = run({"info", "--max-input-bytes", "10", "-"}, "graph { a -- b }");
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.err, "vorlix-graph: <stdin>: more than 10 bytes (--max-input-bytes 10)\n");
  for (const char* bad : {"0", "x", "-5", "1e9"}) {
    const outcome usage = run({"check", "--max-input-bytes", bad, packed});
    EXPECT_EQ(usage.status, 2) << bad;
    EXPECT_EQ(usage.err.substr(0, usage.err.find('\n')),
              std::string("vorlix-graph: --max-input-bytes takes a number of bytes above 0, not '") +
                  bad + "'")
        << bad;
  }
}
#else
// Built without zlib: the library says what the data is.
TEST_F(Program, GzipWithoutZlibIsRefusedPlainly) {
  const std::string input = file("g.graphml.gz", "\x1F\x8B\x08\x00\x00\x00\x00\x00"s);
  EXPECT_EQ(run({"check", input}).out,
            input + ": graph_format_error: gzip-compressed data: this reader takes GraphML or DOT "
                    "text; decompress it first\n");
}
#endif

#if VORLIX_HAVE_BZIP2
TEST_F(Program, Bzip2InputByContent) {
  std::string text = "graph { a -- b }";
  std::vector<char> packed(text.size() + 600);
  unsigned size = static_cast<unsigned>(packed.size());
  ASSERT_EQ(BZ2_bzBuffToBuffCompress(packed.data(), &size, text.data(),
                                     static_cast<unsigned>(text.size()), 9, 0, 0),
            BZ_OK);
  const std::string input = file("g.dot.bz2", std::string(packed.data(), size));
  EXPECT_EQ(run({"dump", input}).out, "undirected\nvertex \"a\"\nvertex \"b\"\nedge \"a\" -- \"b\"\n");
  EXPECT_EQ(run({"check", file("bad.bz2", "BZh9" + std::string(40, 'x'))}).out,
            path("bad.bz2") + ": cannot decompress: not valid bzip2 data\n");
}
#endif

}  // namespace
