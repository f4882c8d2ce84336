// Every text from the file passes html_text() (after printable(), so control
// bytes show as \xHH); the figures come from compute_stats, the findings from
// validate, the drawing from Graphviz, whose SVG holds only what we gave it.
#include "report_page.hpp"

#include "graph_stats.hpp"
#include "input_format.hpp"
#include "message_text.hpp"
#include "svg_plot.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

namespace vorlix::cli {

namespace {

// Writes one graph's report as a single HTML page. write_report computes the statistics once, then
// streams the sections in page order: overview table, findings, properties, plots and drawing. The
// property table is built in two steps: summarize folds the values of one domain into a
// column_summary per declared key, and write_property_rows turns those into rows. The plots take
// histograms of degrees and component sizes. The helpers share no mutable state; each appends to
// the same stream, so the order of calls is the order on the page.
constexpr std::size_t example_count = 3;
constexpr std::size_t longest_example = 40;

// Placed inside the page's own style element, so the report needs no separate style sheet. The
// class names must match those the writers below put out, such as number, muted, overview, plots
// and drawing.
const char* const style_sheet = R"(
body { font-family: system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", sans-serif; margin: 2em auto;
       max-width: 1100px; padding: 0 1.5em; color: #1d2329; background: #fcfcfd; line-height: 1.45; }
h1 { font-size: 1.6em; margin-bottom: 0.2em; word-break: break-all; }
h2 { font-size: 1.2em; margin-top: 2em; border-bottom: 1px solid #d5dbe1; padding-bottom: 0.2em; }
.subtitle { color: #5b6670; margin-top: 0; }
table { border-collapse: collapse; margin: 0.6em 0; font-size: 0.92em; }
th, td { text-align: left; padding: 0.3em 0.8em; border-bottom: 1px solid #e4e8ec; vertical-align: top; }
th { background: #eef2f6; font-weight: 600; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
.overview td:first-child { color: #5b6670; }
.error { color: #b3261e; font-weight: 600; }
.warning { color: #9a6700; font-weight: 600; }
.note { color: #3d6fa6; font-weight: 600; }
code { font-family: ui-monospace, "DejaVu Sans Mono", monospace; font-size: 0.95em; background: #f1f3f5;
       padding: 0 0.25em; border-radius: 3px; word-break: break-all; }
.plots { display: flex; flex-wrap: wrap; gap: 2em; }
.plots figure { margin: 0; flex: 1 1 460px; max-width: 540px; }
figcaption { color: #5b6670; font-size: 0.9em; }
svg.plot { width: 100%; height: auto; font-size: 11px; fill: #1d2329; }
svg.plot .frame { fill: white; stroke: #9aa5b1; }
svg.plot .grid { stroke: #e4e8ec; }
svg.plot .label { font-size: 12px; }
.drawing { border: 1px solid #d5dbe1; background: white; padding: 0.5em; overflow: auto; max-height: 900px; }
.drawing svg { max-width: 100%; height: auto; }
.muted { color: #5b6670; }
)";

// printable runs first, so html_text receives valid UTF-8 without control bytes other than tab. A
// line break inside a value therefore shows as \x0A instead of collapsing into a space in the
// browser.
std::string shown(std::string_view text) { return html_text(printable(text)); }

// Six significant digits without trailing zeros: 2.50 gives "2.5" and 1234567 gives "1.23457e+06".
// The longest result, with sign and a three-digit exponent, fits well within the 32 bytes.
std::string figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// What the report says about one property column.
struct column_summary {
  // Counts every value met, including those that add no example.
  std::size_t carried = 0;
  std::vector<std::string> examples;
  // Complete only while all_numbers holds; after the first value that is not a number, nothing
  // more is added.
  std::vector<double> numbers;
  // Starts true and is never set back once false. A column without values keeps it true, so
  // readers must also check that numbers is not empty.
  bool all_numbers = true;
};

// Accepts a value only if the whole of it is one number, apart from spaces and tabs around it. "
// +3.5 " is trimmed to "3.5" and read; "12px" fails because parsing stops before the end, and a
// number too large for a double fails through the error code.
bool read_number(std::string_view text, double& number) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // std::from_chars takes no leading plus sign, so it is removed here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

void take_value(column_summary& summary, std::string_view value) {
  ++summary.carried;
  if (summary.examples.size() < example_count) {
    // The limit counts bytes. A value of 40 bytes is kept whole; one of 45 becomes its first 40
    // followed by "...".
    std::string example(value.substr(0, longest_example));
    if (value.size() > longest_example) example += "...";
    // Compared after shortening, so two long values with the same first 40 bytes give a single
    // example.
    if (std::find(summary.examples.begin(), summary.examples.end(), example) == summary.examples.end())
      summary.examples.push_back(example);
  }
  double number = 0;
  // An empty value does not read as a number, so one is enough to leave the column without min,
  // median and max.
  if (summary.all_numbers && read_number(value, number)) summary.numbers.push_back(number);
  else summary.all_numbers = false;
}

// Works for all four domains: properties_of maps an element's index to its properties, and
// elements says how many indices to visit.
template <class PropertiesOf>
std::vector<column_summary> summarize(const simple_graph& graph, property_domain domain, std::size_t elements,
                                      const PropertiesOf& properties_of) {
  // One summary per declared key, in the order of graph.keys(domain). write_property_rows relies
  // on this when it uses the same index for both vectors.
  std::vector<column_summary> columns(graph.keys(domain).size());
  for (std::size_t element = 0; element < elements; ++element)
    for (const property_ref property : properties_of(element))
      if (property.column < columns.size()) take_value(columns[property.column], property.value);
  return columns;
}

const char* domain_word(property_domain domain) {
  switch (domain) {
    case property_domain::graph: return "graph";
    case property_domain::vertex: return "vertex";
    case property_domain::edge: return "edge";
    case property_domain::subgraph: return "subgraph";
  }
  // Reached only by a value outside the enumerators. Without a default label, a compiler that
  // checks switches can point out a case left out.
  return "";
}

// columns must come from summarize for the same graph and domain, and elements must be the count
// given to it, or "carried of elements" would not add up.
void write_property_rows(std::ostream& out, const simple_graph& graph, property_domain domain,
                         const std::vector<column_summary>& columns, std::size_t elements) {
  const std::vector<property_key>& keys = graph.keys(domain);
  for (std::size_t column = 0; column < keys.size(); ++column) {
    // A copy, because the numbers are sorted below while columns is const.
    column_summary summary = columns[column];
    out << "<tr><td><code>" << shown(keys[column].name) << "</code></td><td>" << domain_word(domain) << "</td><td>"
        << (keys[column].type.empty() ? "<span class=\"muted\">none</span>" : shown(keys[column].type))
        << "</td><td class=\"number\">" << summary.carried << " of " << elements << "</td><td>";
    for (std::size_t i = 0; i < summary.examples.size(); ++i)
      out << (i ? " " : "") << "<code>" << shown(summary.examples[i]) << "</code>";
    out << "</td><td class=\"number\">";
    // Also leaves the cell blank for a key that no element carries, where front() and back() would
    // have nothing to return.
    if (summary.all_numbers && !summary.numbers.empty()) {
      std::vector<double>& numbers = summary.numbers;
      std::sort(numbers.begin(), numbers.end());
      // For 1, 2, 4, 10 middle is 2, so the median is (2 + 4) / 2 = 3; for 1, 2, 4 middle is 1 and
      // the median is 2.
      const std::size_t middle = numbers.size() / 2;
      const double median =
          numbers.size() % 2 == 1 ? numbers[middle] : (numbers[middle - 1] + numbers[middle]) / 2;
      out << figure(numbers.front()) << " / " << figure(median) << " / " << figure(numbers.back());
    }
    out << "</td></tr>\n";
  }
}

void write_properties(std::ostream& out, const simple_graph& graph) {
  out << "<h2>Properties</h2>\n";
  // Counts declared keys, not values, so a key that is declared but never used still gets a row,
  // reading "0 of" the number of elements.
  std::size_t total = 0;
  for (const property_domain domain :
       {property_domain::graph, property_domain::vertex, property_domain::edge, property_domain::subgraph})
    total += graph.keys(domain).size();
  if (total == 0) {
    out << "<p class=\"muted\">The file gives no properties.</p>\n";
    return;
  }
  out << "<table><tr><th>Name</th><th>Domain</th><th>Declared type</th><th>Carried by</th><th>Examples</th>"
         "<th>Min / median / max</th></tr>\n";
  // The graph itself counts as one element, so its accessor ignores the index.
  write_property_rows(out, graph, property_domain::graph,
                      summarize(graph, property_domain::graph, 1, [&](std::size_t) { return graph.graph_properties(); }),
                      1);
  write_property_rows(out, graph, property_domain::vertex,
                      summarize(graph, property_domain::vertex, graph.vertex_count(),
                                [&](std::size_t v) { return graph.vertex_properties(v); }),
                      graph.vertex_count());
  write_property_rows(out, graph, property_domain::edge,
                      summarize(graph, property_domain::edge, graph.edge_count(),
                                [&](std::size_t e) { return graph.edge_properties(e); }),
                      graph.edge_count());
  write_property_rows(out, graph, property_domain::subgraph,
                      summarize(graph, property_domain::subgraph, graph.subgraph_count(),
                                [&](std::size_t s) { return graph.subgraph_properties(s); }),
                      graph.subgraph_count());
  out << "</table>\n";
}

// (value, how many) of each value met, for a log-log plot.
std::vector<std::pair<double, double>> histogram(const std::vector<std::size_t>& values) {
  // Being ordered, the map yields the points by rising value: 3, 1, 1 gives (1, 2) and (3, 1).
  std::map<std::size_t, std::size_t> counts;
  for (const std::size_t value : values) ++counts[value];
  std::vector<std::pair<double, double>> points;
  for (const auto& [value, count] : counts) points.emplace_back(double(value), double(count));
  return points;
}

void write_overview(std::ostream& out, const report_input& input, const graph_stats& stats) {
  const simple_graph& graph = *input.loaded.graph;
  // The value goes out unescaped, so pass only fixed words and formatted figures; text from the
  // file, like the note below the table, must go through shown().
  const auto row = [&](const char* what, const std::string& value) {
    out << "<tr><td>" << what << "</td><td class=\"number\">" << value << "</td></tr>\n";
  };
  out << "<table class=\"overview\">\n";
  row("Format", format_name(input.loaded.format));
  row("Directed", graph.directed() ? "yes" : "no");
  row("Vertices", std::to_string(graph.vertex_count()));
  row("Edges", std::to_string(graph.edge_count()));
  row("Bytes", std::to_string(input.loaded.bytes));
  row("Self-loops", std::to_string(stats.self_loops));
  row("Parallel edges", std::to_string(stats.parallel_edges));
  row("Isolated vertices", std::to_string(stats.isolated));
  row(graph.directed() ? "Weakly connected components" : "Connected components", std::to_string(stats.components));
  // Written for directed graphs only; the row above then counts components with edge direction
  // ignored.
  if (graph.directed()) row("Strongly connected components", std::to_string(stats.strong_components));
  row("Degree min / median / max", std::to_string(stats.degree_min) + " / " + figure(stats.degree_median) + " / " +
                                        std::to_string(stats.degree_max));
  if (graph.subgraph_count() != 0) row("Subgraphs", std::to_string(graph.subgraph_count()));
  if (graph.hyperedge_count() != 0) row("Hyperedges", std::to_string(graph.hyperedge_count()));
  out << "</table>\n";
  if (!input.loaded.note.empty()) out << "<p class=\"muted\">" << shown(input.loaded.note) << "</p>\n";
}

void write_findings(std::ostream& out, const std::vector<finding>& findings) {
  // Indexed by the severity's numeric value. The enumerators must stay 0, 1, 2 in the order error,
  // warning, note, since the summary sentence puts those words beside the counts by position.
  std::size_t counts[3] = {0, 0, 0};
  for (const finding& f : findings) ++counts[static_cast<int>(f.severity)];
  out << "<h2>Findings</h2>\n";
  if (findings.empty()) {
    out << "<p>validate finds nothing to remark on.</p>\n";
    return;
  }
  out << "<p>" << counts[0] << (counts[0] == 1 ? " error, " : " errors, ") << counts[1]
      << (counts[1] == 1 ? " warning, " : " warnings, ") << counts[2] << (counts[2] == 1 ? " note" : " notes")
      << " (as <code>vorlix-graph validate</code> reports them).</p>\n";
  out << "<table><tr><th>Line</th><th>Column</th><th>Severity</th><th>Code</th><th>Message</th></tr>\n";
  for (const finding& f : findings) {
    // The word serves both as the visible text and as the CSS class, so it has to match a class in
    // style_sheet to get its colour.
    const char* severity = severity_name(f.severity);
    out << "<tr><td class=\"number\">" << f.line << "</td><td class=\"number\">" << f.column << "</td><td class=\""
        << severity << "\">" << severity << "</td><td><code>" << shown(f.code) << "</code></td><td>"
        << shown(f.message) << "</td></tr>\n";
  }
  out << "</table>\n";
}

void write_plots(std::ostream& out, const simple_graph& graph) {
  const std::vector<std::size_t> sizes = connected_component_sizes(graph);
  out << "<h2>Degrees and components</h2>\n<div class=\"plots\">\n";
  std::vector<plot_series> degrees;
  // The histograms keep their point for degree 0; this count lets the caption tell how many
  // vertices the log axis leaves out.
  std::size_t zero_degree = 0;
  if (graph.directed()) {
    std::vector<std::size_t> in(graph.vertex_count()), out_degrees(graph.vertex_count());
    for (std::size_t v = 0; v < graph.vertex_count(); ++v) {
      in[v] = graph.in_degree(v);
      out_degrees[v] = graph.out_degree(v);
    }
    degrees.push_back({"in-degree", "#c0392b", histogram(in)});
    degrees.push_back({"out-degree", "#2e6da4", histogram(out_degrees)});
    // For a directed graph only in-degree 0 is counted, as the caption says; vertices of
    // out-degree 0 are not mentioned.
    zero_degree = static_cast<std::size_t>(std::count(in.begin(), in.end(), 0));
  } else {
    std::vector<std::size_t> all(graph.vertex_count());
    for (std::size_t v = 0; v < graph.vertex_count(); ++v) all[v] = graph.degree(v);
    degrees.push_back({"degree", "#2e6da4", histogram(all)});
    zero_degree = static_cast<std::size_t>(std::count(all.begin(), all.end(), 0));
  }
  out << "<figure>" << log_log_plot("degree", "vertices", degrees) << "<figcaption>Degree distribution"
      << (graph.directed() ? " (in and out)" : "") << ", log-log; a log axis has no 0, so the " << zero_degree
      << (graph.directed() ? " vertices of in-degree 0" : " vertices of degree 0") << " are not shown.</figcaption></figure>\n";
  const std::vector<plot_series> components{{"components", "#1e8449", histogram(sizes)}};
  out << "<figure>" << log_log_plot("component size (vertices)", "components", components)
      << "<figcaption>Sizes of the " << (graph.directed() ? "weakly " : "") << "connected components, log-log";
  if (!sizes.empty()) {
    out << "; the largest:";
    constexpr std::size_t largest_listed = 5;
    // Takes the first entries without sorting, so "the largest" depends on
    // connected_component_sizes returning its sizes in descending order. With fewer than five
    // components, all are listed.
    for (std::size_t i = 0; i < std::min(largest_listed, sizes.size()); ++i)
      out << ' ' << sizes[i];
  }
  out << ".</figcaption></figure>\n</div>\n";
}

}  // namespace

// input.loaded.graph must point to a graph even when the input could not be read: it is
// dereferenced at once, and the error paragraph presents the figures as those of an empty graph.
void write_report(std::ostream& out, const report_input& input) {
  const simple_graph& graph = *input.loaded.graph;
  const graph_stats stats = compute_stats(graph);
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      << "<title>" << shown(input.name) << " - vorlix-graph report</title>\n<style>" << style_sheet
      << "</style>\n</head>\n<body>\n<h1>" << shown(input.name) << "</h1>\n<p class=\"subtitle\">"
      << format_name(input.loaded.format) << ", " << (graph.directed() ? "directed" : "undirected") << ", "
      << graph.vertex_count() << " vertices, " << graph.edge_count() << " edges</p>\n";
  // A read error doesn't end the report; the sections after it are still written, and the findings
  // among them.
  if (!input.read_error.empty())
    out << "<p class=\"error\">The file does not read: " << shown(input.read_error)
        << ". The figures below are of an empty graph; the findings say more.</p>\n";
  write_overview(out, input, stats);
  write_findings(out, input.findings);
  write_properties(out, graph);
  write_plots(out, graph);
  out << "<h2>Drawing</h2>\n";
  // The SVG is inserted as markup, since escaping it would show its source instead of the picture.
  // If it is empty the frame is left out, but the note is written either way.
  if (!input.drawing.svg.empty()) out << "<div class=\"drawing\">" << input.drawing.svg << "</div>\n";
  out << "<p class=\"muted\">" << html_text(input.drawing.note) << "</p>\n";
  out << "<p class=\"muted\">Written by vorlix-graph report.</p>\n</body>\n</html>\n";
}

}  // namespace vorlix::cli
