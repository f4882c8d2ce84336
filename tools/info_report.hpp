// What info prints about one graph: the text block, or one line of JSON, with
// the figures of --stats when asked for.
#ifndef VORLIX_TOOLS_INFO_REPORT_HPP
#define VORLIX_TOOLS_INFO_REPORT_HPP

#include "graph_input.hpp"

#include <ostream>
#include <string>

namespace vorlix::cli {

struct info_options {
  bool json = false;
  bool stats = false;
};

// name: the input's display name; a graph of a DOT file holding several is
// named with its position.
void print_info(std::ostream& out, const std::string& name, const loaded_graph& loaded,
                const info_options& options);

}  // namespace vorlix::cli

#endif
