// The seven patterns the DOT tokenizer cuts text with, all anchored at the
// cursor (\A). The scanner compiles them once per read; tests and benchmarks
// of the engine use these same texts.
#ifndef VORLIX_SRC_GRAPHVIZ_DOT_PATTERNS_HPP
#define VORLIX_SRC_GRAPHVIZ_DOT_PATTERNS_HPP

namespace vorlix::read_graphviz_detail::dot_patterns {

// Blanks, // and /* */ comments, # lines (indented ones too) and escaped line
// feeds, in any number.
constexpr const char* skip =
    "\\A(?:"
    "(?:\\s*?[\\n\\f\\r][ \\t]*#.*?$)"
    "|(?:\\s+)"
    "|(?://.*?$)"
    "|(?:/\\*.*?\\*/)"
    "|(?:^#.*?$)"
    "|(?:[\\\\][\\n])"
    ")*";
// Letters, '_', digits and every byte from 128 to 255, whatever the locale
// says of those: UTF-8 and other multi-byte names are written bare.
constexpr const char* identifier = "\\A([[:alpha:]_\\x80-\\xff](?:[\\w\\x80-\\xff]*))";
constexpr const char* punctuation = "\\A([][{};=,:+()@]|[-][>-])";
constexpr const char* number = "\\A([-]?(?:(?:\\.\\d+)|(?:\\d+(?:\\.\\d*)?)))";
constexpr const char* quoted = "\\A(\"(?:[^\"\\\\]|(?:[\\\\].))*\")";
constexpr const char* html_tag = "\\A<(/?)(?:[^!?'\"]|(?:'[^']*?')|(?:\"[^\"]*?\"))*?(/?)>";
constexpr const char* cdata = "\\A\\Q<![CDATA[\\E.*?\\Q]]>\\E";

constexpr const char* all[] = {skip, identifier, punctuation, number, quoted, html_tag, cdata};

}  // namespace vorlix::read_graphviz_detail::dot_patterns

#endif
