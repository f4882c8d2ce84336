// The in-place parse as the GraphML reader runs it (white space collapsed,
// comments skipped, data texts verbatim when asked), for the streamed reader's
// stretches and fragments.
#ifndef VORLIX_SRC_GRAPHML_CONTENT_PARSE_HPP
#define VORLIX_SRC_GRAPHML_CONTENT_PARSE_HPP

#include "property_tree/detail/inplace_xml.hpp"

#include <vector>

namespace vorlix::graphml_detail {

namespace inplace = property_tree::detail::inplace_xml;

// The element whose texts keep_data_whitespace leaves as written.
inline constexpr char verbatim_data_element[] = "data";

inline inplace::content_stop parse_content(inplace::parsed_document& document, char* text,
                                           const inplace::content_request& request,
                                           std::vector<inplace::unit_span>* spans, bool keep_data_whitespace) {
  if (keep_data_whitespace)
    return document.parse_content<true, false, true>(text, request, spans, verbatim_data_element);
  return document.parse_content<true, false>(text, request, spans);
}

// A whole element on its own (a key, a data element, a start tag made empty).
inline void parse_fragment(inplace::parsed_document& document, char* text, bool keep_data_whitespace) {
  if (keep_data_whitespace) document.parse<true, false, true>(text, verbatim_data_element);
  else document.parse<true, false>(text);
}

}  // namespace vorlix::graphml_detail

#endif
