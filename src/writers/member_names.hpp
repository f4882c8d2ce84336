// Names for properties beside a format's own members (a JSON node's "id", a CSV
// table's "source" column, a GEXF attribute NetworkX overwrites): a taken name
// gets underscores in front until it is free, so nothing is overwritten.
#ifndef VORLIX_SRC_WRITERS_MEMBER_NAMES_HPP
#define VORLIX_SRC_WRITERS_MEMBER_NAMES_HPP

#include <set>
#include <string>

namespace vorlix::write_detail {

std::string unique_member_name(std::string name, const std::set<std::string>& taken);

}  // namespace vorlix::write_detail

#endif
