// Directedness before and during a read, for callers with their own graph: a
// look at what a document declares (the first graph element's edgedefault,
// the DOT header), and reads that, when the reader reports a mismatch anyway,
// restart the caller's graph with the other directedness and read once more,
// as simple_graph's own reading functions do.
#ifndef VORLIX_GRAPH_DIRECTEDNESS_HPP
#define VORLIX_GRAPH_DIRECTEDNESS_HPP

#include <vorlix/config.hpp>
#include <vorlix/graph/graphml.hpp>
#include <vorlix/graph/graphviz.hpp>

#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix {

// The edgedefault of the first graph element of a GraphML text: true for
// "directed", false for any other value, none when the text (or as much of it
// as is given) holds no graph start tag or the tag has no edgedefault.
VORLIX_API std::optional<bool> graphml_declared_directedness(std::string_view document);
// The same from a stream, which is read up to the end of the first graph start
// tag and then put back where it was; none, reading nothing, when it cannot seek.
VORLIX_API std::optional<bool> graphml_declared_directedness(std::istream& in);
// The id of the same first graph start tag ("" when it has none; none when
// there is no such tag or the stream cannot seek), read the same way.
VORLIX_API std::optional<std::string> graphml_declared_graph_id(std::istream& in);
// The DOT header after blanks and comments: "digraph" (true) or "graph"
// (false) in any case, optionally after "strict"; none for anything else.
VORLIX_API std::optional<bool> graphviz_declared_directedness(std::string_view text);

// Makes the caller's graph ready for a read: from now on graph_is_directed()
// answers `directed`; when `discard` is true a read has already run and what
// it added must be dropped.
using restart_graph = std::function<void(bool directed, bool discard)>;

// Read with the document's declared directedness (restart(declared, false)
// first, when it declares one); on directed_graph_error or
// undirected_graph_error, restart(the other directedness, true) and read once
// more, that second read's error being final. The GraphML document is parsed
// once (restart's declared directedness is the parsed first graph element's)
// and loaded again on a retry.
VORLIX_API void read_graphml_with_retry(std::istream& in, mutate_graph& graph,
                                        unsigned long graph_index, const restart_graph& restart);
VORLIX_API void read_graphviz_with_retry(const std::string& text,
                                         detail::graph::mutate_graph& graph,
                                         const restart_graph& restart);

}  // namespace vorlix

#endif
