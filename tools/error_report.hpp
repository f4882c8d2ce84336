// What the program says about a failed read: the error's class, its own text
// (without the XML layer's file-and-line prefix) and where in the input it is.
#ifndef VORLIX_TOOLS_ERROR_REPORT_HPP
#define VORLIX_TOOLS_ERROR_REPORT_HPP

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vorlix::cli {

// A problem of the program's own (a file that cannot be opened or written),
// reported without an error class.
class input_error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct error_report {
  std::string class_name;
  std::string message;
  std::uint64_t line = 0;    // 0 when unknown
  std::uint64_t column = 0;  // 0 when unknown
};

// Describes the exception being handled; call only inside a catch block.
error_report describe_current_exception();

// "FILE:LINE:COLUMN: CLASS: MESSAGE", LINE and COLUMN only where known, CLASS
// only for the library's errors.
std::string format_report(const std::string& file, const error_report& report);

}  // namespace vorlix::cli

#endif
