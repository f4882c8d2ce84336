// Texts from the file pass printable() in the line form and json_string() in
// JSON, so neither a terminal nor a JSON reader sees raw control bytes.
#include "finding_output.hpp"

#include "message_text.hpp"

#include "writers/escaping.hpp"

#include <algorithm>

namespace vorlix::cli {

// Writes findings as text lines or JSON objects and decides whether they make the run fail.
// print_findings and fails both take the severity from shown_severity, so the printed word and the
// exit status follow the same rule. The finding itself is left as it was; only its shown severity
// changes.
finding_severity shown_severity(const finding& found, const finding_style& style) {
  if (found.severity == finding_severity::note && style.strict) return finding_severity::warning;
  return found.severity;
}

void print_findings(std::ostream& out, const std::string& name, const std::vector<finding>& findings,
                    const finding_style& style) {
  using write_detail::json_string;
  for (const finding& found : findings) {
    const char* severity = severity_name(shown_severity(found, style));
    if (style.json) {
      out << "{\"file\": " << json_string(name) << ", \"line\": " << found.line << ", \"column\": " << found.column
          << ", \"severity\": \"" << severity << "\", \"code\": " << json_string(found.code)
          << ", \"message\": " << json_string(found.message) << "}\n";
    } else {
      out << printable(name) << ':' << found.line << ':' << found.column << ": " << severity << ": "
          << printable(found.message) << " [" << found.code << "]\n";
    }
  }
}

bool fails(const std::vector<finding>& findings, const finding_style& style) {
  return std::any_of(findings.begin(), findings.end(), [&](const finding& found) {
    const finding_severity shown = shown_severity(found, style);
    // Under strict a lone note has already become a warning here, so it fails the run as a warning
    // does; without strict only an error does. An empty list does not fail.
    return shown == finding_severity::error || (style.strict && shown == finding_severity::warning);
  });
}

}  // namespace vorlix::cli
