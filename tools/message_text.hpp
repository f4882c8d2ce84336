// Text for the terminal: a file name or an error message as it is printed,
// with control bytes and bytes that are not valid UTF-8 shown as \xHH, so that
// a binary file cannot send escape sequences to the terminal. The texts
// themselves (the library's messages) are not changed.
#ifndef VORLIX_TOOLS_MESSAGE_TEXT_HPP
#define VORLIX_TOOLS_MESSAGE_TEXT_HPP

#include <string>
#include <string_view>

namespace vorlix::cli {

std::string printable(std::string_view text);

}  // namespace vorlix::cli

#endif
