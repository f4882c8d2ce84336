// Whether a text is written as a number or a truth value, as the readers'
// typed accessors take them: blanks around it allowed, nothing else.
#ifndef VORLIX_SRC_VALIDATE_VALUE_FORMS_HPP
#define VORLIX_SRC_VALIDATE_VALUE_FORMS_HPP

#include <cstdint>
#include <string_view>

namespace vorlix::validate_detail {

// An integer in [lowest, highest], or for real: a decimal or C hexadecimal
// ("0x1.8p+0") floating-point number, INF or NaN in any letter case.
bool is_integer(std::string_view text, std::int64_t lowest, std::int64_t highest);
bool is_real(std::string_view text);
// "true", "false" in any letter case, "1", "0".
bool is_truth_value(std::string_view text);

bool equals_ignoring_case(std::string_view text, std::string_view lower_word);

}  // namespace vorlix::validate_detail

#endif
