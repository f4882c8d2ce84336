// Underscores in front until the name is not taken.
#include "writers/member_names.hpp"

namespace vorlix::write_detail {

std::string unique_member_name(std::string name, const std::set<std::string>& taken) {
  while (taken.count(name) != 0) name.insert(name.begin(), '_');
  return name;
}

}  // namespace vorlix::write_detail
