// The run's summary of side-by-side ratios. Every benchmark program that prints a ratio also records it here;
// when ZV_BENCH_SUMMARY names a file, each record is appended to it as one tab-separated line (program, what was
// measured, the ratio, its meaning and target), so that `./dev bench` ends with one table of every ratio.
#pragma once

#include <string>

// ratio is the text printed in the program's own table; "-" or empty records nothing.
void recordRatio(const std::string& program, const std::string& what, const std::string& ratio,
                 const std::string& meaning);
// The same for a number, printed with three decimals; a ratio that is not positive and finite records nothing.
void recordRatio(const std::string& program, const std::string& what, double ratio, const std::string& meaning);
