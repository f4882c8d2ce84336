// The graph error classes shared by both readers, and bad_lexical_cast, the
// error of the DOT reader's value-to-text conversion. what() never throws.
#ifndef VORLIX_GRAPH_EXCEPTIONS_HPP
#define VORLIX_GRAPH_EXCEPTIONS_HPP

#include <vorlix/config.hpp>

#include <cstdint>
#include <exception>
#include <string>
#include <typeinfo>

namespace vorlix {

class VORLIX_API graph_exception : public std::exception {
public:
  ~graph_exception() override;
};

class VORLIX_API parse_error : public graph_exception {
public:
  explicit parse_error(const std::string& message);
  ~parse_error() override;
  const char* what() const noexcept override;

private:
  std::string full_message;
  std::string detail;
};

class VORLIX_API directed_graph_error : public graph_exception {
public:
  ~directed_graph_error() override;
  const char* what() const noexcept override;
};

class VORLIX_API undirected_graph_error : public graph_exception {
public:
  ~undirected_graph_error() override;
  const char* what() const noexcept override;
};

class VORLIX_API bad_parallel_edge : public graph_exception {
public:
  bad_parallel_edge(const std::string& source, const std::string& target);
  ~bad_parallel_edge() override;
  // Builds its text on first use; not to be called from two threads at once.
  const char* what() const noexcept override;

private:
  std::string source_name;
  std::string target_name;
  mutable std::string cached_message;
};

class VORLIX_API bad_graphviz_syntax : public graph_exception {
public:
  explicit bad_graphviz_syntax(const std::string& message, std::uint32_t line = 0,
                               std::uint32_t column = 0);
  ~bad_graphviz_syntax() override;
  const char* what() const noexcept override;
  // Where the offending token or character starts: 1-based, in bytes; 0 when unknown.
  std::uint32_t line() const noexcept { return line_; }
  std::uint32_t column() const noexcept { return column_; }

private:
  std::string message_text;
  std::uint32_t line_;
  std::uint32_t column_;
};

class VORLIX_API bad_lexical_cast : public std::bad_cast {
public:
  bad_lexical_cast(const std::type_info& source, const std::type_info& target) noexcept;
  ~bad_lexical_cast() override;
  const char* what() const noexcept override;
  const std::type_info& source_type() const noexcept { return *source_; }
  const std::type_info& target_type() const noexcept { return *target_; }

private:
  const std::type_info* source_;
  const std::type_info* target_;
};

}  // namespace vorlix

#endif
