/*
 * Works on paths as text alone, by locating "/" and "../", and never asks the disk whether
 * anything exists. Resolving takes folders off the end of the base; the opposite direction finds
 * where two texts first differ and climbs from there.
 */
#include "source/RelativePaths.h"

namespace {

constexpr size_t kMaxPathLength = 2048;

}  // namespace

std::string resolveRelativePath(const std::string& base, const std::string& relative) {
  std::string rel = relative;
  for (char& c : rel)
    if (c == '\\') c = '/';

  size_t ups = 0;
  size_t afterLastUp = 0;
  for (size_t pos = rel.find("../"); pos != std::string::npos; pos = rel.find("../", pos + 3)) {
    ++ups;
    afterLastUp = pos + 3;
  }

  std::string kept = base;
  if (ups > 0) {
    size_t cut = std::string::npos;
    size_t searchEnd = base.size();
    for (size_t i = 0; i < ups; ++i) {
      // Searching from searchEnd - 1 steps over the separator found last, and the zero check keeps
      // that subtraction from wrapping. For "/a/b/c" and two steps up, cut is 4, then 2, leaving
      // "/a".
      cut = searchEnd == 0 ? std::string::npos : base.rfind('/', searchEnd - 1);
      if (cut == std::string::npos) break;
      searchEnd = cut;
    }
    kept = cut == std::string::npos ? std::string() : base.substr(0, cut);
  }
  return kept + "/" + rel.substr(afterLastUp);
}

std::string makeRelativePath(const std::string& base, const std::string& target) {
  if (base.size() < 4 || target.size() < 4 || base.size() > kMaxPathLength || target.size() > kMaxPathLength)
    return std::string();
  if (base[0] != target[0]) return target;

  size_t a = 1;
  while (a < base.size() && a < target.size() && base[a] == target[a]) ++a;

  if (a == base.size()) {
    if (a < target.size() && target[a] == '/') return target.substr(a + 1);
    if (base.back() == '/') return target.substr(base.size());
  }

  // One step up for the base's own last component, one for each further folder boundary in its
  // differing part (a trailing separator does not start a folder).
  size_t count = 1;
  for (size_t i = a; i + 1 < base.size(); ++i)
    if (base[i] == '/') ++count;

  // Backs up to the start of the component where the texts part, since they may share its first
  // letters: "/Users/me/scenes" and "/Users/me/sky/a.ies" differ after the "s" and give
  // "../sky/a.ies".
  size_t partStart = target.rfind('/', a - 1);
  partStart = partStart == std::string::npos ? 0 : partStart + 1;
  std::string part = target.substr(partStart);

  if (3 * count + part.size() > kMaxPathLength) return std::string();
  std::string result;
  for (size_t i = 0; i < count; ++i) result += "../";
  return result + part;
}
