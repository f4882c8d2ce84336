// A property value as the typed writers (GEXF, CSV) write it: by the class of
// its declared GraphML type, blanks trimmed, booleans as true/false and the
// infinities and NaN as XML Schema spells them (INF, -INF, NaN), which every
// reader of those formats takes. Text of an untyped or string column passes
// unchanged; a blank value of a typed column is missing, not a value.
#ifndef VORLIX_SRC_WRITERS_TYPED_TEXT_HPP
#define VORLIX_SRC_WRITERS_TYPED_TEXT_HPP

#include <string>
#include <string_view>

namespace vorlix::write_detail {

enum class value_class { text, integer, long_integer, real, double_real, boolean };

// int, long, float, double, boolean; anything else (string, none, others) is text.
value_class class_of_type(std::string_view graphml_type) noexcept;

enum class typed_outcome { written, missing, refused };

// Sets out to the written form; refused when the text is not of the class
// (out is then left as it was).
typed_outcome typed_text(value_class kind, std::string_view value, std::string& out);

}  // namespace vorlix::write_detail

#endif
