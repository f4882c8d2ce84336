// The graph error classes with their fixed texts, and bad_lexical_cast.
#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/graph/exceptions.hpp>

namespace vorlix {

// Supplies the what() texts of the graph errors and of the failed lexical cast. A text is either a
// literal, a string stored by the constructor, or, for a parallel edge, one put together on the
// first call. Pointers into stored strings last only as long as the exception object, so a handler
// that keeps the text must copy it.
graph_exception::~graph_exception() = default;

// The prefixed text is joined here because what() is noexcept and can then just hand out a
// pointer; message "x" gives "parse error: x", while detail keeps the bare "x".
parse_error::parse_error(const std::string& message)
    : full_message("parse error: " + message), detail(message) {}
parse_error::~parse_error() = default;
const char* parse_error::what() const noexcept { return full_message.c_str(); }

directed_graph_error::~directed_graph_error() = default;
const char* directed_graph_error::what() const noexcept {
  return "read_graphviz: Tried to read a directed graph into an undirected graph.";
}

undirected_graph_error::~undirected_graph_error() = default;
const char* undirected_graph_error::what() const noexcept {
  return "read_graphviz: Tried to read an undirected graph into a directed graph.";
}

bad_parallel_edge::bad_parallel_edge(const std::string& source, const std::string& target)
    : source_name(source), target_name(target) {}
bad_parallel_edge::~bad_parallel_edge() = default;
const char* bad_parallel_edge::what() const noexcept {
  // Empty means not built yet, since the finished text never is. Names "a" and "b" give "Failed to
  // add parallel edge: (a,b)" and a line feed.
  if (cached_message.empty()) {
    try {
      cached_message = "Failed to add parallel edge: (" + source_name + "," + target_name + ")\n";
    } catch (...) {
      // An exception leaving a noexcept function would end the program. The cache stays empty, so
      // a later call tries again.
      return "Failed to add parallel edge";  // no memory for the text
    }
  }
  return cached_message.c_str();
}

// Line and column are kept apart from the message; what() returns the message without adding them.
bad_graphviz_syntax::bad_graphviz_syntax(const std::string& message, std::uint32_t line,
                                         std::uint32_t column)
    : message_text(message), line_(line), column_(column) {}
bad_graphviz_syntax::~bad_graphviz_syntax() = default;
const char* bad_graphviz_syntax::what() const noexcept { return message_text.c_str(); }

// Keeping addresses is enough, as type_info objects live until the program ends, and it cannot
// throw.
bad_lexical_cast::bad_lexical_cast(const std::type_info& source,
                                   const std::type_info& target) noexcept
    : source_(&source), target_(&target) {}
bad_lexical_cast::~bad_lexical_cast() = default;
const char* bad_lexical_cast::what() const noexcept {
  return "bad lexical cast: source type value could not be interpreted as target";
}

// The wrapper instances the library throws, emitted and exported from here.
template class wrapexcept<parse_error>;
template class wrapexcept<directed_graph_error>;
template class wrapexcept<undirected_graph_error>;
template class wrapexcept<bad_parallel_edge>;
template class wrapexcept<bad_graphviz_syntax>;
template class wrapexcept<bad_lexical_cast>;

}  // namespace vorlix
