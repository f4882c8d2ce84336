// validate_graph: the format is decided as read_graph decides it (name, then
// content), then the format's checks run; input neither reader takes is one
// "format" finding rather than an exception.
#include <vorlix/graph/validate.hpp>

#include "graph_file/format_detection.hpp"
#include "graph_file/input_head.hpp"
#include "validate/format_checks.hpp"

#include <vorlix/exception/wrapexcept.hpp>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace vorlix {

std::vector<finding> validate_graph(std::istream& in, const std::string& name, const validate_options& options) {
  using namespace graph_file_detail;
  validate_detail::finding_list findings(options.most_per_code);
  // The input is read from the stream's buffer directly, so in must have one.
  std::streambuf& source = *in.rdbuf();
  bool complete = false;
  std::string head = take_head(source, complete);
  format_decision decision;
  try {
    decision = decide_format(classify_content(head, complete), format_of_name(name), options.format);
  } catch (const graph_format_error& refused) {
    findings.add(finding_severity::error, {1, 1}, "format", refused.what());
    return findings.take();
  }
  if (decision.format == graph_file_format::dot) {
    // The DOT check wants the whole text in one string: head by itself when it already holds the
    // complete input, otherwise head joined with what is left in source.
    validate_detail::check_dot(complete ? head : take_rest(std::move(head), source), findings);
  } else {
    // The bytes in head are already gone from source; this buffer puts them in front again, so
    // that parsing and its positions start at the first byte. It is declared before stream, which
    // reads from it.
    prefixed_buffer buffer(std::move(head), source);
    std::istream stream(&buffer);
    validate_detail::check_graphml(stream, findings);
  }
  return findings.take();
}

std::vector<finding> validate_graph_file(const std::string& path, const validate_options& options) {
  // A failed query is dropped on purpose: is_directory then returns false, and opening the file
  // reports the cause through errno. Directories are sorted out first because on some platforms
  // opening one for reading succeeds.
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored))
    throw_without_location(std::system_error(EISDIR, std::generic_category(), path));
  std::ifstream in(path, std::ios::binary);
  if (!in) throw_without_location(std::system_error(errno, std::generic_category(), path));
  return validate_graph(in, path, options);
}

}  // namespace vorlix
