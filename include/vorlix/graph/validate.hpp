// Checking a graph file the way a compiler checks a source: every finding with
// its line and column (1-based, in bytes; 0 when unknown), a severity and a
// stable code users can filter on. Validation never builds a graph and never
// throws for what is in the file: a syntax error is one more finding.
#ifndef VORLIX_GRAPH_VALIDATE_HPP
#define VORLIX_GRAPH_VALIDATE_HPP

#include <vorlix/config.hpp>
#include <vorlix/graph/read_file.hpp>

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace vorlix {

// note: informational (a warning when the caller is strict, as the program's
// --strict is); warning: the file reads, but likely not as meant; error: the
// file does not read, or breaks a rule of its format.
enum class finding_severity { error, warning, note };

struct finding {
  finding_severity severity = finding_severity::error;
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::string code;     // "undeclared-node", "unknown-attribute", "syntax", ...
  std::string message;  // without position, severity or code
};

// "error", "warning", "note".
VORLIX_API const char* severity_name(finding_severity severity);

struct validate_options {
  // Check as this format whatever the name and content say.
  std::optional<graph_file_format> format;
  // A code met more often in one file is reported this many times, then once
  // as "... and N more" (at the first one left out).
  std::size_t most_per_code = 100;
};

// Sorted by line, then column, then code. Input no reader takes (empty,
// binary, other XML) gives one "format" finding; a file that cannot be opened
// throws std::system_error, as read_graph_file does.
VORLIX_API std::vector<finding> validate_graph_file(const std::string& path,
                                                    const validate_options& options = {});
// name: the file name the stream came from, for its extension; may be empty.
VORLIX_API std::vector<finding> validate_graph(std::istream& in, const std::string& name,
                                               const validate_options& options = {});

}  // namespace vorlix

#endif
