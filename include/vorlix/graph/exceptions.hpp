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

// A GraphML document whose edges are some directed and some undirected:
// simple_graph's reads (and the file readers) throw the directedness error of
// their second read, its class and text unchanged, as a class that also
// derives from this, which names the first edge (in the order the reader
// takes them) whose directedness differs from the edges before it. Reach it
// with dynamic_cast<const graphml_mixed_edges*>(&error).
class VORLIX_API graphml_mixed_edges {
public:
  graphml_mixed_edges(bool directed, std::uint64_t line, std::uint64_t column, std::string id,
                      std::string source, std::string target);
  graphml_mixed_edges(const graphml_mixed_edges&) = default;
  virtual ~graphml_mixed_edges();
  bool edge_directed() const noexcept { return directed_; }
  // Where the edge element starts: 1-based, in bytes; 0 when unknown.
  std::uint64_t edge_line() const noexcept { return line_; }
  std::uint64_t edge_column() const noexcept { return column_; }
  const std::string& edge_id() const noexcept { return id_; }  // empty when it has none
  const std::string& edge_source() const noexcept { return source_; }
  const std::string& edge_target() const noexcept { return target_; }
  // "a GraphML file mixing directed and undirected edges: the edge from 'b' to
  // 'c' at line 5, column 3 is undirected, the edges before it directed"
  // (the id after the ends when it has one).
  std::string description() const;

private:
  bool directed_;
  std::uint64_t line_;
  std::uint64_t column_;
  std::string id_;
  std::string source_;
  std::string target_;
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
