// Both axes run from the decade at or below the smallest value to the decade
// at or above the largest, so every point lies inside and ticks fall on
// powers of ten.
#include "svg_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vorlix::cli {

namespace {

// In viewBox units, 540 by 365 with the margins. The svg element gets no width or height, so the
// page decides the size and the drawing scales.
constexpr double plot_width = 460;
constexpr double plot_height = 300;
constexpr double left_margin = 60;
constexpr double right_margin = 20;
constexpr double top_margin = 20;
constexpr double bottom_margin = 45;
constexpr double point_radius = 3;

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// Exponents 0 to 6 are written out, 3 as 1000; the others are short, 7 as 1e7 and -2 as 1e-2.
std::string power_label(int exponent) {
  if (exponent >= 0 && exponent <= 6) {
    std::string text = "1";
    text.append(static_cast<std::size_t>(exponent), '0');
    return text;
  }
  return "1e" + std::to_string(exponent);
}

struct log_axis {
  int low;
  int high;
  double length;
  // Gives the distance from the low end: on an axis from 1 to 100 (low 0, high 2) of length 460,
  // the value 10 lies at 230. The value must be above zero.
  double position(double value) const {
    return (std::log10(value) - low) / std::max(1, high - low) * length;
  }
};

// Rounds outward to whole decades: 3 to 250 gives low 0 and high 3. A lone value on a power of
// ten, such as 10, would give 1 and 1, so high is raised to 2 and the axis still spans a decade.
log_axis axis_over(double smallest, double largest, double length) {
  const int low = static_cast<int>(std::floor(std::log10(smallest)));
  int high = static_cast<int>(std::ceil(std::log10(largest)));
  if (high <= low) high = low + 1;
  return {low, high, length};
}

}  // namespace

// Works in one pass over the input, so the ampersand of an inserted entity is not escaped again.
// Quotes are covered because log_log_plot puts results inside attributes too. Bytes of multi-byte
// UTF-8 characters match no case and pass unchanged.
std::string html_text(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string log_log_plot(const std::string& x_label, const std::string& y_label,
                         const std::vector<plot_series>& series) {
  // The highs start at 0 and points at or below zero are skipped, so x_high still at 0 after the
  // loops means there is nothing to draw.
  double x_low = INFINITY, x_high = 0, y_low = INFINITY, y_high = 0;
  for (const plot_series& s : series)
    for (const auto& [x, y] : s.points) {
      if (x <= 0 || y <= 0) continue;
      x_low = std::min(x_low, x);
      x_high = std::max(x_high, x);
      y_low = std::min(y_low, y);
      y_high = std::max(y_high, y);
    }
  const double width = left_margin + plot_width + right_margin;
  const double height = top_margin + plot_height + bottom_margin;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plot\" viewBox=\"0 0 " + number(width) +
                    " " + number(height) + "\" role=\"img\" aria-label=\"" + html_text(y_label + " by " + x_label) +
                    "\">\n";
  if (x_high == 0) {
    svg += "<text x=\"" + number(width / 2) + "\" y=\"" + number(height / 2) +
           "\" text-anchor=\"middle\" class=\"empty\">nothing to plot</text>\n</svg>\n";
    return svg;
  }
  const log_axis x_axis = axis_over(x_low, x_high, plot_width);
  const log_axis y_axis = axis_over(y_low, y_high, plot_height);
  const auto x_of = [&](double x) { return left_margin + x_axis.position(x); };
  // SVG counts y downwards, so the distance is taken from the bottom edge: the lowest decade is
  // drawn at 320, the highest at 20.
  const auto y_of = [&](double y) { return top_margin + plot_height - y_axis.position(y); };
  svg += "<rect x=\"" + number(left_margin) + "\" y=\"" + number(top_margin) + "\" width=\"" + number(plot_width) +
         "\" height=\"" + number(plot_height) + "\" class=\"frame\"/>\n";
  // Both ends are included, so the frame's edges carry labels too. Ticks go through x_of like the
  // points and therefore line up with them.
  for (int e = x_axis.low; e <= x_axis.high; ++e) {
    const double x = x_of(std::pow(10.0, e));
    svg += "<line x1=\"" + number(x) + "\" y1=\"" + number(top_margin) + "\" x2=\"" + number(x) + "\" y2=\"" +
           number(top_margin + plot_height) + "\" class=\"grid\"/>\n";
    svg += "<text x=\"" + number(x) + "\" y=\"" + number(top_margin + plot_height + 16) +
           "\" text-anchor=\"middle\">" + power_label(e) + "</text>\n";
  }
  for (int e = y_axis.low; e <= y_axis.high; ++e) {
    const double y = y_of(std::pow(10.0, e));
    svg += "<line x1=\"" + number(left_margin) + "\" y1=\"" + number(y) + "\" x2=\"" +
           number(left_margin + plot_width) + "\" y2=\"" + number(y) + "\" class=\"grid\"/>\n";
    svg += "<text x=\"" + number(left_margin - 6) + "\" y=\"" + number(y + 4) + "\" text-anchor=\"end\">" +
           power_label(e) + "</text>\n";
  }
  svg += "<text x=\"" + number(left_margin + plot_width / 2) + "\" y=\"" + number(height - 6) +
         "\" text-anchor=\"middle\" class=\"label\">" + html_text(x_label) + "</text>\n";
  svg += "<text x=\"14\" y=\"" + number(top_margin + plot_height / 2) + "\" text-anchor=\"middle\" transform=\"rotate(-90 14 " +
         number(top_margin + plot_height / 2) + ")\" class=\"label\">" + html_text(y_label) + "</text>\n";
  for (const plot_series& s : series) {
    svg += "<g fill=\"" + html_text(s.color) + "\" fill-opacity=\"0.75\">\n";
    // Repeats the filter of the range pass, as zero or less has no finite logarithm to place on
    // the axis.
    for (const auto& [x, y] : s.points)
      if (x > 0 && y > 0)
        svg += "<circle cx=\"" + number(x_of(x)) + "\" cy=\"" + number(y_of(y)) + "\" r=\"" + number(point_radius) +
               "\"/>\n";
    svg += "</g>\n";
  }
  // The legend lies inside the frame at the top right, one row every 18 units: text at y 34, then
  // 52.
  if (series.size() > 1) {
    double y = top_margin + 14;
    for (const plot_series& s : series) {
      const double x = left_margin + plot_width - 90;
      svg += "<circle cx=\"" + number(x) + "\" cy=\"" + number(y - 4) + "\" r=\"4\" fill=\"" + html_text(s.color) +
             "\"/><text x=\"" + number(x + 10) + "\" y=\"" + number(y) + "\">" + html_text(s.label) + "</text>\n";
      y += 18;
    }
  }
  return svg + "</svg>\n";
}

}  // namespace vorlix::cli
