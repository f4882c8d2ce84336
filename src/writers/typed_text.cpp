// The conversions are the graph's own typed readings (property_ref::as_int and
// the others), so a value the writers refuse is one the typed accessors refuse.
#include "writers/typed_text.hpp"

#include "simple_graph/blank_trim.hpp"

#include <vorlix/graph/simple_graph.hpp>

#include <cmath>
#include <stdexcept>

namespace vorlix::write_detail {

// The comparison is exact, so "Int" or " int" falls through to text, and a column of that class
// has its values copied as they are.
value_class class_of_type(std::string_view graphml_type) noexcept {
  if (graphml_type == "int") return value_class::integer;
  if (graphml_type == "long") return value_class::long_integer;
  if (graphml_type == "float") return value_class::real;
  if (graphml_type == "double") return value_class::double_real;
  if (graphml_type == "boolean") return value_class::boolean;
  return value_class::text;
}

typed_outcome typed_text(value_class kind, std::string_view value, std::string& out) {
  if (kind == value_class::text) {
    out.assign(value);
    return typed_outcome::written;
  }
  // The trimmed view points into value, so a number that converts is later written without its
  // blanks.
  const std::string_view text = detail::without_blanks(value);
  if (text.empty()) return typed_outcome::missing;
  // property_ref takes the key by address; a static one can be shared by every call, and its empty
  // name has no part in the conversion.
  static const property_key unnamed;
  const property_ref property{0, &unnamed, text, value_kind::quoted};
  try {
    switch (kind) {
      case value_class::integer:
      case value_class::long_integer:
        // The number is thrown away: the call is there to throw when the text is no integer, and
        // the text itself is then written.
        property.as_int();
        out.assign(text);
        break;
      case value_class::real:
      case value_class::double_real: {
        const double number = property.as_double();
        // Respelling is for the non-finite values; a finite number keeps its own digits instead of
        // being reprinted from the double.
        if (std::isnan(number)) out = "NaN";
        else if (std::isinf(number)) out = number < 0 ? "-INF" : "INF";
        else out.assign(text);
        break;
      }
      case value_class::boolean: out = property.as_bool() ? "true" : "false"; break;
      case value_class::text: break;
    }
  } catch (const std::invalid_argument&) {
    // The conversion throws before out is assigned, which is how a refused value leaves out as it
    // was.
    return typed_outcome::refused;
  }
  return typed_outcome::written;
}

}  // namespace vorlix::write_detail
