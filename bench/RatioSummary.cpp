/*
 * Appends ratios to a summary file named by the environment, one line per call, and quietly does
 * nothing when no file is named or it can't be opened.
 */
#include "RatioSummary.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A tab or newline inside a field would split the record into extra columns or lines.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n') c = ' ';
  return text;
}

}  // namespace

void recordRatio(const std::string& program, const std::string& what, const std::string& ratio,
                 const std::string& meaning) {
  const char* path = std::getenv("ZV_BENCH_SUMMARY");
  if (!path || !*path || ratio.empty() || ratio == "-") return;
  std::FILE* file = std::fopen(path, "a");
  if (!file) return;
  std::fprintf(file, "%s\t%s\t%s\t%s\n", oneLine(program).c_str(), oneLine(what).c_str(), oneLine(ratio).c_str(),
               oneLine(meaning).c_str());
  std::fclose(file);
}

void recordRatio(const std::string& program, const std::string& what, double ratio, const std::string& meaning) {
  // Written as a negation so that NaN, which fails every comparison, is turned away too.
  if (!(ratio > 0.0) || !std::isfinite(ratio)) return;
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", ratio);
  recordRatio(program, what, std::string(text), meaning);
}
