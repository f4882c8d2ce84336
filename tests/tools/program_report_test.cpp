// vorlix-graph report: the page holds what it promises (counts, properties,
// findings with their lines, plots, a drawing or a note), is self-contained
// (no script, nothing fetched), and renders in headless Chromium without
// console messages into a screenshot that is not blank. The browser test skips
// with a message where Chromium is absent.
#include "program_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if VORLIX_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

using namespace program_test;

// Each oddity feeds an expectation below: two edges from a to b, a loop at b, a node without
// edges, an edge to an undeclared node, a weight that is no number, and a city with characters
// that HTML must escape.
const std::string small_graph =
    "<graphml>\n"
    "  <key id='w' for='edge' attr.name='weight' attr.type='double'/>\n"
    "  <key id='c' for='node' attr.name='city' attr.type='string'/>\n"
    "  <graph edgedefault='directed'>\n"
    "    <node id='a'><data key='c'>Oslo &amp; &lt;b&gt;</data></node>\n"
    "    <node id='b'><data key='c'>Rome</data></node><node id='lonely'/>\n"
    "    <edge source='a' target='b'><data key='w'>1.5</data></edge>\n"
    "    <edge source='a' target='b'><data key='w'>2</data></edge>\n"
    "    <edge source='b' target='b'><data key='w'>4</data></edge>\n"
    "    <edge source='b' target='ghost'><data key='w'>heavy</data></edge>\n"
    "  </graph>\n"
    "</graphml>\n";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(Program, ReportHoldsCountsPropertiesFindingsAndPlots) {
  const std::string input = file("g.graphml", small_graph);
  const std::string page = path("g.html");
  const outcome result = run({"report", input, "-o", page});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string html = contents(page);
  // Searching backwards from position 0 can only match at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u);
  // The three declared nodes and `ghost`, which exists only as the target of an edge, make four.
  EXPECT_TRUE(contains(html, "<tr><td>Vertices</td><td class=\"number\">4</td></tr>"));
  EXPECT_TRUE(contains(html, "<tr><td>Edges</td><td class=\"number\">4</td></tr>"));
  EXPECT_TRUE(contains(html, "<tr><td>Self-loops</td><td class=\"number\">1</td></tr>"));
  // The two edges from a to b count as one parallel edge: only those beyond the first are counted.
  EXPECT_TRUE(contains(html, "<tr><td>Parallel edges</td><td class=\"number\">1</td></tr>"));
  EXPECT_TRUE(contains(html, "<tr><td>Isolated vertices</td><td class=\"number\">1</td></tr>"));
  // Values are escaped; a column of numbers gets min / median / max only when all are numbers.
  EXPECT_TRUE(contains(html, "<code>Oslo &amp; &lt;b&gt;</code>"));
  // The text stops after the count, so whatever follows in that cell is left open. Only a and b
  // have a city, hence 2 of 4.
  EXPECT_TRUE(contains(html, "<tr><td><code>city</code></td><td>vertex</td><td>string</td><td class=\"number\">2 of 4"));
  EXPECT_TRUE(contains(html, "<td><code>weight</code></td><td>edge</td><td>double</td><td class=\"number\">4 of 4"));
  EXPECT_TRUE(contains(html, "<tr><td class=\"number\">10</td><td class=\"number\">22</td><td class=\"error\">error"
                             "</td><td><code>undeclared-node</code></td>"));
  EXPECT_TRUE(contains(html, "<code>bad-value</code>"));
  // One error is the undeclared node, the other the weight "heavy".
  EXPECT_TRUE(contains(html, "2 errors, 0 warnings, 0 notes"));
  EXPECT_TRUE(contains(html, "aria-label=\"vertices by degree\""));
  EXPECT_TRUE(contains(html, "aria-label=\"components by component size (vertices)\""));
  // Either text passes, so the test also holds on a machine where Graphviz cannot draw the graph.
  EXPECT_TRUE(contains(html, "Laid out by Graphviz") || contains(html, "Not drawn: Graphviz"));
}

TEST_F(Program, ReportIsSelfContained) {
  const std::string page = path("g.html");
  ASSERT_EQ(run({"report", file("g.graphml", small_graph), "-o", page}).status, 0);
  // A copy that can be changed, because the namespace names are cut out of it before the search
  // for addresses.
  std::string html = contents(page);
  for (const char* forbidden : {"<script", "<link", " src=", "url(", "@import", "<iframe", "<object"})
    EXPECT_FALSE(contains(html, forbidden)) << forbidden;
  // The only addresses are the SVG and XLink namespace names, which nothing fetches.
  for (const std::string name : {"http://www.w3.org/2000/svg", "http://www.w3.org/1999/xlink"})
    for (std::size_t at; (at = html.find(name)) != std::string::npos;) html.erase(at, name.size());
  // With the namespace names gone, any address left in the page, even one in plain text, fails.
  EXPECT_FALSE(contains(html, "http:"));
  EXPECT_FALSE(contains(html, "https:"));
}

TEST_F(Program, ReportOfAFileThatDoesNotReadStillHasItsFindings) {
  const std::string page = path("bad.html");
  const outcome result = run({"report", file("bad.gv", "digraph {\n  a -- b\n}\n"), "-o", page});
  // The run fails because "--" does not belong in a digraph, yet the page must still have been
  // written, as the next lines read it.
  EXPECT_EQ(result.status, 1);
  const std::string html = contents(page);
  EXPECT_TRUE(contains(html, "The file does not read"));
  EXPECT_TRUE(contains(html, "<code>syntax</code>"));
  // A missing -o is a mistake in the command line and gives 2, apart from the 1 of a file that
  // does not read.
  EXPECT_EQ(run({"report", file("x.gv", "graph {}")}).status, 2);  // no -o
}

#if VORLIX_HAVE_ZLIB
// The bytes pass through unsigned char because a signed char from 0x80 up would spread its sign
// over the higher bits. For example, 00 00 04 B0 gives 4 * 256 + 176 = 1200. The caller must make
// sure that four bytes are there.
std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  return (std::uint32_t(static_cast<unsigned char>(bytes[at])) << 24) |
         (std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 16) |
         (std::uint32_t(static_cast<unsigned char>(bytes[at + 2])) << 8) |
         std::uint32_t(static_cast<unsigned char>(bytes[at + 3]));
}

// The share of pixels of a PNG (8-bit RGB or RGBA, not interlaced) whose
// colour differs from the top-left pixel's; -1 when it cannot be decoded.
double share_not_background(const std::string& png) {
  // A signature of 8 bytes and a header chunk of 25 (length 4, type 4, data 13, checksum 4) make
  // 33, so the fixed offsets read below, up to 28, lie inside the string.
  if (png.size() < 33 || png.compare(1, 3, "PNG") != 0) return -1;
  const std::uint32_t width = big_endian(png, 16);
  const std::uint32_t height = big_endian(png, 20);
  const int depth = static_cast<unsigned char>(png[24]);
  const int color_type = static_cast<unsigned char>(png[25]);
  // Colour type 2 is RGB and 6 is RGBA; byte 28 is the interlace method. Other layouts would need
  // a different unpacking, so they are turned away here.
  if (depth != 8 || (color_type != 2 && color_type != 6) || png[28] != 0) return -1;
  const std::size_t channels = color_type == 6 ? 4 : 3;
  std::string compressed;
  // A chunk is a length, a type, its data and a checksum, hence the step of 12 + length. The IDAT
  // chunks are pieces of one zlib stream and must be joined before unpacking. Checksums are not
  // compared.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::uint32_t length = big_endian(png, at);
    if (png.compare(at + 4, 4, "IDAT") == 0) compressed += png.substr(at + 8, length);
    at += 12 + length;
  }
  const std::size_t stride = width * channels;
  // Each row is preceded by one byte naming its filter. A row of 1200 RGB pixels thus takes 3601
  // bytes, not 3600.
  std::vector<unsigned char> raw((stride + 1) * height);
  // Goes in as the room available and comes back as the size unpacked; data that needs more room
  // makes uncompress fail.
  uLongf raw_size = raw.size();
  if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(compressed.data()), compressed.size()) != Z_OK)
    return -1;
  // PNG takes the row above the first as all zeros, which is how `previous` starts.
  std::vector<unsigned char> pixels(stride * height), previous(stride, 0);
  for (std::uint32_t row = 0; row < height; ++row) {
    const unsigned char filter = raw[row * (stride + 1)];
    const unsigned char* in = &raw[row * (stride + 1) + 1];
    unsigned char* out = &pixels[row * stride];
    for (std::size_t i = 0; i < stride; ++i) {
      // The neighbour is the same channel one pixel back, taken from the decoded output and not
      // from the filtered input. The first pixel of a row has none and uses 0.
      const int left = i >= channels ? out[i - channels] : 0;
      const int up = previous[i];
      const int up_left = i >= channels ? previous[i - channels] : 0;
      int predicted = 0;
      switch (filter) {
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        case 3: predicted = (left + up) / 2; break;
        case 4: {
          // The Paeth filter picks the neighbour closest to left + up - up_left. With 10, 20 and
          // 15 that is 15, at distances 5, 5 and 0, so up_left wins. Ties go to left, then up;
          // another order would decode wrong colours.
          const int p = left + up - up_left;
          const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - up_left);
          predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : up_left;
          break;
        }
        default: break;
      }
      // The sum wraps modulo 256, as the filters require: 250 + 10 gives 4.
      out[i] = static_cast<unsigned char>(in[i] + predicted);
    }
    // The next row is predicted from decoded values, so this must wait until the whole row is
    // done.
    previous.assign(out, out + stride);
  }
  std::size_t different = 0;
  for (std::size_t pixel = 0; pixel < std::size_t(width) * height; ++pixel)
    for (std::size_t c = 0; c < channels; ++c)
      if (pixels[pixel * channels + c] != pixels[c]) {
        // Leaving the loop at the first channel that differs counts a pixel once, however many of
        // its channels differ.
        ++different;
        break;
      }
  return double(different) / (double(width) * height);
}
#endif

TEST_F(Program, ReportRendersInChromium) {
  const char* const browser = "/usr/bin/chromium";
  if (!fs::exists(browser)) GTEST_SKIP() << "chromium not installed (Debian: chromium): the page is not rendered";
#if !VORLIX_HAVE_ZLIB
  GTEST_SKIP() << "built without zlib: the screenshot cannot be decoded";
#else
  const std::string page = path("g.html");
  ASSERT_EQ(run({"report", file("g.graphml", small_graph), "-o", page}).status, 0);
  const std::string shot = path("shot.png");
  const std::string log = path("chromium.log");
  // Paths are the test's own temporary folder; the profile lives there too.
  const std::string command = std::string(browser) +
                              " --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run"
                              " --enable-logging=stderr --v=0 --window-size=1200,1600 --user-data-dir='" +
                              path("profile") + "' --screenshot='" + shot + "' 'file://" + page + "' > '" + log +
                              "' 2>&1";
  // Chromium logs to standard error, which the command sends to the log file along with its
  // output. That is what lets the console messages be searched below.
  ASSERT_EQ(std::system(command.c_str()), 0) << contents(log);
  const std::string messages = contents(log);
  EXPECT_FALSE(contains(messages, ":CONSOLE")) << messages;
  const double share = share_not_background(contents(shot));
  // Checked on its own first, so that a screenshot that could not be decoded (-1) is not reported
  // as a blank one.
  ASSERT_GE(share, 0) << "the screenshot is no PNG this test decodes";
  // In a window of 1200 by 1600 this asks for more than 38,400 pixels that differ from the
  // corner's colour.
  EXPECT_GT(share, 0.02) << "the screenshot is (nearly) blank";
#endif
}

}  // namespace
