// The checks of each format: they read the whole input, walk what was parsed
// and put every finding into the list; none throws for what the input holds
// (a syntax error becomes the "syntax" finding, and the walk stops there).
#ifndef VORLIX_SRC_VALIDATE_FORMAT_CHECKS_HPP
#define VORLIX_SRC_VALIDATE_FORMAT_CHECKS_HPP

#include "validate/finding_list.hpp"

#include <istream>
#include <string>

namespace vorlix::validate_detail {

void check_graphml(std::istream& in, finding_list& findings);
void check_dot(const std::string& text, finding_list& findings);

}  // namespace vorlix::validate_detail

#endif
