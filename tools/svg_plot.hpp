// Log-log scatter plots as inline SVG for the report: decade ticks on both
// axes, one colour per series, a legend when there are several. Points with a
// coordinate of zero or less cannot be shown on a log axis and are left out.
#ifndef VORLIX_TOOLS_SVG_PLOT_HPP
#define VORLIX_TOOLS_SVG_PLOT_HPP

#include <string>
#include <utility>
#include <vector>

namespace vorlix::cli {

struct plot_series {
  std::string label;
  std::string color;  // a CSS colour
  std::vector<std::pair<double, double>> points;
};

std::string log_log_plot(const std::string& x_label, const std::string& y_label,
                         const std::vector<plot_series>& series);

// Text for HTML and SVG: &, <, > and quotes escaped.
std::string html_text(const std::string& text);

}  // namespace vorlix::cli

#endif
