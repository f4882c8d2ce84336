// Writes a simple_graph as DOT that the DOT reader reads back to the same
// graph: every attribute explicit, values that were HTML strings kept as such.
#ifndef VORLIX_TOOLS_DOT_WRITER_HPP
#define VORLIX_TOOLS_DOT_WRITER_HPP

#include <vorlix/graph/simple_graph.hpp>

#include <ostream>
#include <string>
#include <string_view>

namespace vorlix::cli {

void write_dot(std::ostream& out, const simple_graph& graph);

// A name or value as one DOT token: bare when it is an identifier or a numeral
// the reader takes as it stands, otherwise a quoted string, exposed for tests.
std::string dot_token(std::string_view text);

}  // namespace vorlix::cli

#endif
