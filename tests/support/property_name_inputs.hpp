// Documents whose cost lies in property names rather than in elements: many
// distinct names on one element or spread over many, and defaults that give
// every element many values. A graph that looked its columns or an element's
// values up by scanning would take quadratic time on each; tests check what
// they build and the bounds benchmark fits their time.
#ifndef VORLIX_TESTS_SUPPORT_PROPERTY_NAME_INPUTS_HPP
#define VORLIX_TESTS_SUPPORT_PROPERTY_NAME_INPUTS_HPP

#include <cstddef>
#include <string>

namespace vorlix_test {

// digraph{n[a0=1,a1=1,...]}: one node with `count` distinct attributes.
inline std::string dot_names_on_one_node(std::size_t count) {
  std::string text = "digraph{n[";
  for (std::size_t i = 0; i < count; ++i) text += "a" + std::to_string(i) + "=1,";
  return text + "]}";
}

// digraph{n0[a0=1];n1[a1=1];...}: `count` nodes, each with a name of its own.
inline std::string dot_names_on_many_nodes(std::size_t count) {
  std::string text = "digraph{";
  for (std::size_t i = 0; i < count; ++i) {
    const std::string number = std::to_string(i);
    text += "n" + number + "[a" + number + "=1];";
  }
  return text + "}";
}

// node [x0=1]; n0; node [x1=1]; n1; ...: node i has i + 1 attributes.
inline std::string dot_growing_node_defaults(std::size_t count) {
  std::string text = "digraph{";
  for (std::size_t i = 0; i < count; ++i) {
    const std::string number = std::to_string(i);
    text += "node[x" + number + "=1];n" + number + ";";
  }
  return text + "}";
}

// `count` node keys k0.. named a0.., and one node with a data element for each.
inline std::string graphml_keys_on_one_node(std::size_t count) {
  std::string text = "<graphml>";
  for (std::size_t i = 0; i < count; ++i) {
    const std::string number = std::to_string(i);
    text += "<key id='k" + number + "' for='node' attr.name='a" + number + "' attr.type='int'/>";
  }
  text += "<graph edgedefault='directed'><node id='n'>";
  for (std::size_t i = 0; i < count; ++i)
    text += "<data key='k" + std::to_string(i) + "'>" + std::to_string(i) + "</data>";
  return text + "</node></graph></graphml>";
}

// `keys` node keys with a default each, over `nodes` nodes without data: every
// node gets every default.
inline std::string graphml_defaults_over_nodes(std::size_t keys, std::size_t nodes) {
  std::string text = "<graphml>";
  for (std::size_t i = 0; i < keys; ++i) {
    const std::string number = std::to_string(i);
    text += "<key id='k" + number + "' for='node' attr.name='a" + number +
            "' attr.type='int'><default>" + number + "</default></key>";
  }
  text += "<graph edgedefault='directed'>";
  for (std::size_t i = 0; i < nodes; ++i) text += "<node id='n" + std::to_string(i) + "'/>";
  return text + "</graph></graphml>";
}

}  // namespace vorlix_test

#endif
