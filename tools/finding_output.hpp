// How validate prints findings: one line each, "FILE:LINE:COL: SEVERITY:
// MESSAGE [CODE]" as compilers print, or one JSON object per line. Under
// --strict a note is printed as the warning it then is, and warnings count as
// errors.
#ifndef VORLIX_TOOLS_FINDING_OUTPUT_HPP
#define VORLIX_TOOLS_FINDING_OUTPUT_HPP

#include <vorlix/graph/validate.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace vorlix::cli {

struct finding_style {
  bool json = false;
  bool strict = false;
};

void print_findings(std::ostream& out, const std::string& name, const std::vector<finding>& findings,
                    const finding_style& style);
// The severity a finding is printed with under the style.
finding_severity shown_severity(const finding& found, const finding_style& style);
// Whether any finding makes validate exit with 1.
bool fails(const std::vector<finding>& findings, const finding_style& style);

}  // namespace vorlix::cli

#endif
