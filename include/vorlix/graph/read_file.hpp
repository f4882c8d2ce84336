// Reading a graph file whose format is not known in advance: from a path or a
// stream, the format taken from the name (.graphml, .xml; .gv, .dot) and the
// content, which wins when it plainly says otherwise. Input that is neither
// format (empty, binary, compressed, other XML) is refused with a plain message.
#ifndef VORLIX_GRAPH_READ_FILE_HPP
#define VORLIX_GRAPH_READ_FILE_HPP

#include <vorlix/config.hpp>
#include <vorlix/graph/exceptions.hpp>
#include <vorlix/graph/simple_graph.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace vorlix {

enum class graph_file_format { graphml, dot };

// The phases a read reports progress for: parsing the text (DOT: bytes of the
// text), then building the graph (GraphML and DOT: records delivered).
enum class graph_read_phase { parsing, building };
// done rises to total within a phase; called about every megabyte of text or
// every few thousand records, and once with done == total at a phase's end.
using graph_progress_callback =
    std::function<void(graph_read_phase phase, std::uint64_t done, std::uint64_t total)>;

// The input is not a graph this reader can read; what() says what it is.
class VORLIX_API graph_format_error : public graph_exception {
public:
  explicit graph_format_error(const std::string& message);
  ~graph_format_error() override;
  const char* what() const noexcept override;

private:
  std::string message_text;
};

struct graph_read_options {
  // Read as this format whatever the name and content say.
  std::optional<graph_file_format> format;
  // GraphML: the graph_index of read_graphml. DOT: the zero-based position of
  // one graph among the graph statements of the text; all_graphs reads a text
  // that holds one (read_each_graph reads every one).
  unsigned long graph_index = all_graphs;
  // Called as the read advances, on the reading thread; empty: not called.
  graph_progress_callback progress;
  // GraphML: threads parsing the file (0: the hardware threads; 1: the
  // calling thread only); the graph is the same whatever the number.
  unsigned threads = 0;
  // GraphML: the attr.name values whose properties are kept (empty: none, the
  // structure only; absent: all). DOT: all are kept.
  std::optional<std::vector<std::string>> properties;
};

struct graph_read_result {
  graph_file_format format = graph_file_format::graphml;
  // Set when the content contradicts the name or is UTF-16 (converted to
  // UTF-8 as it is read), saying how it was read.
  std::string note;
  // DOT: the number of graph statements in the text; GraphML: 1.
  std::size_t graph_count = 1;
};

// The format a name gives, by its last extension (without regard to case;
// .gz and .bz2 are looked through, .graphmlz is GraphML).
VORLIX_API std::optional<graph_file_format> format_of_name(const std::string& name);

// XML errors name the path (or the name given to read_graph) in place of
// "<unspecified file>".
VORLIX_API graph_read_result read_graph_file(const std::string& path, simple_graph& graph,
                                             const graph_read_options& options = {});
// name: the file name the stream came from, for its extension; may be empty.
VORLIX_API graph_read_result read_graph(std::istream& in, const std::string& name,
                                        simple_graph& graph,
                                        const graph_read_options& options = {});

// Reads every graph in turn, as Graphviz's tools do: for a DOT text with
// several graph statements (and graph_index all_graphs) one graph each, for
// anything else the one graph read_graph reads. on_graph gets each graph with
// its position; its graph is cleared before the next read.
using graph_callback =
    std::function<void(const simple_graph& graph, std::size_t index, const graph_read_result&)>;
VORLIX_API graph_read_result read_each_graph(std::istream& in, const std::string& name,
                                             simple_graph& graph,
                                             const graph_read_options& options,
                                             const graph_callback& on_graph);
// The same, a failed graph of a DOT text holding several not ending the read:
// on_failure gets its position, called inside the handler of its error (so
// `throw;` or std::current_exception() reaches the error), and the next graph
// is read. Errors before the graphs are cut apart (and of the one graph of
// any other input) are thrown as above.
using graph_failure_callback = std::function<void(std::size_t index, const graph_read_result&)>;
VORLIX_API graph_read_result read_each_graph(std::istream& in, const std::string& name,
                                             simple_graph& graph,
                                             const graph_read_options& options,
                                             const graph_callback& on_graph,
                                             const graph_failure_callback& on_failure);

// Reading a GraphML file of any size into your own graph: the calls it
// receives, their order and every error are those of read_graphml over the
// same bytes (a selection drops the calls of the properties not named, nothing
// else), all made on the calling thread; working memory does not grow with the
// file's size (see docs/architecture.md for what it does grow with).
struct graphml_read_options {
  unsigned long graph_index = all_graphs;  // as read_graphml's
  unsigned threads = 0;                    // 0: the hardware threads; 1: the calling thread only
  // attr.name values to deliver; empty: structure only; absent: all. A name
  // no key declares selects nothing and is no error.
  std::optional<std::vector<std::string>> properties;
  graph_progress_callback progress;
};

VORLIX_API void read_graphml_file(const std::string& path, mutate_graph& graph,
                                  const graphml_read_options& options = {});
// read_graphml_file with the directedness retry of read_graphml_with_retry
// (<vorlix/graph/directedness.hpp>): restart(declared, false) first, when the
// first graph element declares one; on a mismatch, restart(the other, true)
// and one more read. When that read mismatches too, its error also derives
// from graphml_mixed_edges, naming the edge that mixes both.
VORLIX_API void read_graphml_file_with_retry(const std::string& path, mutate_graph& graph,
                                             const graphml_read_options& options,
                                             const std::function<void(bool directed, bool discard)>& restart);

}  // namespace vorlix

#endif
