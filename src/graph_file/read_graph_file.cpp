// The file reader: the first bytes are taken from the stream and classified,
// then served again ahead of the rest, so that GraphML streams into its
// reader without a second copy of the input. DOT text is taken whole and cut
// into its graph statements when it holds several.
#include "graph_file/dot_graph_spans.hpp"
#include "graph_file/format_detection.hpp"
#include "graph_file/input_head.hpp"
#include "graph_file/utf16_text.hpp"
#include "progress/read_progress.hpp"
#include "graphml/streamed_document.hpp"
#include "simple_graph/reader_access.hpp"

#include <vorlix/exception/wrapexcept.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <streambuf>
#include <system_error>
#include <vector>

namespace vorlix {

graph_format_error::graph_format_error(const std::string& message) : message_text(message) {}
graph_format_error::~graph_format_error() = default;
const char* graph_format_error::what() const noexcept { return message_text.c_str(); }

template class wrapexcept<graph_format_error>;

namespace {

using namespace graph_file_detail;

// The DOT graphs of a text: graph_index chooses one, all_graphs every one.
// each: every graph in turn when there are several; otherwise several graphs
// and all_graphs is an error.
template <class OnGraph, class OnFailure>
void read_dot_graphs(const std::string& text, simple_graph& graph, const graph_read_options& options,
                     bool each, graph_read_result& result, const OnGraph& on_graph,
                     const OnFailure& on_failure) {
  const std::vector<text_part> spans = dot_graph_spans(text);
  result.graph_count = spans.size();
  // With no index chosen and at most one graph, the reader gets the whole text, even when no span
  // was found; graph is not cleared on this path, unlike in read_span.
  if (spans.size() <= 1 && options.graph_index == all_graphs) {
    read_graphviz(text, graph);
    on_graph(0);
    return;
  }
  // At least two spans are left at this point, so the upper index in the message cannot wrap below
  // zero.
  if (!each && options.graph_index == all_graphs)
    throw_without_location(graph_format_error(
        "the DOT text holds " + std::to_string(spans.size()) +
        " graphs: choose one by its index (0 to " + std::to_string(spans.size() - 1) + ")"));
  // Clearing first keeps the graph read before, or the remains of a failed read, out of this one.
  // The progress sink exists only when the caller asked for progress, hence the null test.
  const auto read_span = [&](std::size_t index) {
    graph.clear();
    if (auto* sink = progress_detail::read_progress_sink::current()) sink->restart();
    simple_graph::reader_access::read_graphviz(text, spans[index], graph);
    on_graph(index);
  };
  // A chosen index is read alone even when each is set, and its failure reaches the caller
  // directly: on_failure serves only the loop below.
  if (options.graph_index != all_graphs) {
    if (options.graph_index >= spans.size())
      throw_without_location(graph_format_error(
          "no graph " + std::to_string(options.graph_index) + ": the DOT text holds " +
          std::to_string(spans.size()) + (spans.size() == 1 ? " graph" : " graphs") +
          " (the first is 0)"));
    read_span(static_cast<std::size_t>(options.graph_index));
    return;
  }
  for (std::size_t index = 0; index < spans.size(); ++index) {
    if (!on_failure) {
      read_span(index);
      continue;
    }
    // on_graph runs inside read_span, so an exception from the caller's own callback counts as a
    // failure of that graph too.
    try {
      read_span(index);
    } catch (...) {
      // Called within the handler, so the callback can get at the error with
      // std::current_exception; the loop then goes on to the next graph, unless the callback
      // itself throws.
      on_failure(index);
    }
  }
}

// on_failure: empty, or the caller's graph_failure_callback.
// streamable: the input is the regular file `name`, which a GraphML read may
// take in passes instead of holding it.
template <class OnGraph>
graph_read_result read_stream(std::istream& in, const std::string& name, simple_graph& graph,
                              const graph_read_options& options, bool each,
                              const OnGraph& on_graph, const graph_failure_callback& on_failure = {},
                              bool streamable = false) {
  // Declared before the scope that points to it, so that the scope ends first; without a progress
  // callback the scope gets a null pointer.
  std::optional<progress_detail::read_progress_sink> sink;
  if (options.progress) sink.emplace(options.progress);
  const progress_detail::read_progress_scope scope(sink ? &*sink : nullptr);
  std::streambuf* source = in.rdbuf();
  bool complete = false;
  std::string head = take_head(*source, complete);
  content_class content = classify_content(head, complete);
  // UTF-16 is converted as it is read, and the converted text classified.
  std::optional<prefixed_buffer> encoded;
  // Both buffers live at function level because source points to the converter, which in turn
  // reads from encoded, until the last byte is taken.
  std::optional<utf16_to_utf8_buffer> converted;
  std::string encoding;
  if (content.kind == content_kind::utf16) {
    encoding = content.detail;
    encoded.emplace(std::move(head), *source, rest_bytes::encoded);
    converted.emplace(*encoded, encoding);
    source = &*converted;
    // The second head is counted in UTF-8 bytes, and complete now speaks of the converted text;
    // from here on, head and *source together are that text.
    head = take_head(*source, complete);
    content = classify_content(head, complete);
    // Text is converted once only: a result that looks like UTF-16 again is passed on as binary
    // data.
    if (content.kind == content_kind::utf16) content.kind = content_kind::binary;
  }
  // A refusal throws here, before graph has been touched.
  const format_decision decision = decide_format(content, format_of_name(name), options.format);
  graph_read_result result;
  result.format = decision.format;
  result.note = decision.note;
  // An earlier note is kept and joined with "; ", so "x" becomes "x; the text is UTF-16LE,
  // converted to UTF-8".
  if (!encoding.empty())
    result.note += (result.note.empty() ? "" : "; ") + ("the text is " + encoding + ", converted to UTF-8");
  if (decision.format == graph_file_format::dot) {
    const std::string text = complete ? std::move(head) : take_rest(std::move(head), *source);
    // Stays empty when the caller gave no callback, which read_dot_graphs tests to let errors
    // through. Both lambdas hold result by reference, so callbacks see the graph_count that
    // read_dot_graphs sets before its first graph.
    const std::function<void(std::size_t)> failed =
        on_failure ? std::function<void(std::size_t)>([&](std::size_t index) { on_failure(index, result); })
                   : std::function<void(std::size_t)>();
    read_dot_graphs(text, graph, options, each, result, [&](std::size_t index) { on_graph(index, result); },
                    failed);
    return result;
  }
  // The passes open the file by name and ignore the head already taken, so converted input is kept
  // out: they would meet the UTF-16 bytes again.
  if (streamable && encoding.empty() && graphml_detail::reads_in_passes(name, graphml_detail::stream_settings{})) {
    in.setstate(std::ios::eofbit);  // the file is read by offset from here
    simple_graph::reader_access::read_graphml_file(name, graph, options.graph_index, options.properties,
                                                   options.threads);
    on_graph(0, result);
    return result;
  }
  // The head goes back in front of *source, which is the converter for UTF-16 input, so the reader
  // sees the text from its first byte. As in the branch above, on_graph gets index 0 whatever
  // graph_index was chosen, and errors go to the caller, not to on_failure.
  prefixed_buffer buffer(std::move(head), *source);
  std::istream stream(&buffer);
  simple_graph::reader_access::read_graphml(stream, graph, options.graph_index, options.properties, name);
  on_graph(0, result);
  return result;
}

}  // namespace

// Tells the format from the file name's endings alone, or gives nullopt. "/data/Net.GraphML.gz" is
// cut to "net.graphml.gz", loses ".gz" and ends in ".graphml", so it is GraphML; "net.txt.gz"
// gives nullopt.
std::optional<graph_file_format> format_of_name(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  std::string base = name.substr(slash == std::string::npos ? 0 : slash + 1);
  for (char& c : base) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  // Removes the suffix from base when it matches, so later tests see the shorter name. Something
  // must stand before the suffix: a file called just ".dot" does not match.
  const auto strip = [&](const char* suffix) {
    const std::size_t length = std::strlen(suffix);
    if (base.size() > length && base.compare(base.size() - length, length, suffix) == 0) {
      base.resize(base.size() - length);
      return true;
    }
    return false;
  };
  if (strip(".graphmlz")) return graph_file_format::graphml;
  // One compression ending at most is removed: "a.dot.gz.bz2" becomes "a.dot.gz" and matches
  // nothing below.
  if (!strip(".gz")) strip(".bz2");
  if (strip(".graphml") || strip(".xml")) return graph_file_format::graphml;
  if (strip(".gv") || strip(".dot")) return graph_file_format::dot;
  return std::nullopt;
}

graph_read_result read_graph(std::istream& in, const std::string& name, simple_graph& graph,
                             const graph_read_options& options) {
  return read_stream(in, name, graph, options, false, [](std::size_t, const graph_read_result&) {});
}

graph_read_result read_each_graph(std::istream& in, const std::string& name, simple_graph& graph,
                                  const graph_read_options& options,
                                  const graph_callback& on_graph) {
  return read_stream(in, name, graph, options, true,
                     [&](std::size_t index, const graph_read_result& result) {
                       on_graph(graph, index, result);
                     });
}

graph_read_result read_each_graph(std::istream& in, const std::string& name, simple_graph& graph,
                                  const graph_read_options& options, const graph_callback& on_graph,
                                  const graph_failure_callback& on_failure) {
  return read_stream(
      in, name, graph, options, true,
      [&](std::size_t index, const graph_read_result& result) { on_graph(graph, index, result); },
      on_failure);
}

graph_read_result read_graph_file(const std::string& path, simple_graph& graph,
                                  const graph_read_options& options) {
  std::error_code ignored;
  // Tested first because opening a directory for reading can succeed on some platforms and fail
  // only at the first read. An error in the test itself, such as a missing path, is ignored:
  // opening the file then reports it.
  if (std::filesystem::is_directory(path, ignored))
    throw_without_location(std::system_error(EISDIR, std::generic_category(), path));
  std::ifstream in(path, std::ios::binary);
  if (!in) throw_without_location(std::system_error(errno, std::generic_category(), path));
  // The one call that sets streamable, since here the name is the path just opened; for the stream
  // overloads it may be a mere label.
  return read_stream(in, path, graph, options, false, [](std::size_t, const graph_read_result&) {}, {}, true);
}

}  // namespace vorlix
