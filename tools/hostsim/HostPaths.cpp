#include "tools/hostsim/HostPaths.h"

#include <filesystem>
#include <system_error>

#include "utils/StringUtils.h"

std::string absoluteFromCurrentFolder(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

std::string pathTheHostCannotTake(const std::string& what, const std::string& path) {
  const std::string absolute = absoluteFromCurrentFolder(path);
  if (StringUtils::isUtf8(absolute)) return std::string();
  return what + " '" + absolute +
         "' is named with bytes that are not UTF-8 text: the host takes file names only as text, and no scene could "
         "name it.";
}
