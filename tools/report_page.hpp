// The page of `vorlix-graph report`: one self-contained HTML file (inline CSS
// and SVG, no script, nothing fetched) for a person opening an unknown graph
// file: what it is, its properties, its degrees and components, what validate
// found, and a drawing when it is small enough.
#ifndef VORLIX_TOOLS_REPORT_PAGE_HPP
#define VORLIX_TOOLS_REPORT_PAGE_HPP

#include "graph_drawing.hpp"
#include "graph_input.hpp"

#include <vorlix/graph/validate.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace vorlix::cli {

struct report_input {
  std::string name;  // the input's display name
  const loaded_graph& loaded;
  const std::vector<finding>& findings;
  const graph_drawing& drawing;
  std::string read_error;  // why the file did not read (its graph is then empty)
};

void write_report(std::ostream& out, const report_input& input);

}  // namespace vorlix::cli

#endif
