#pragma once
// Reads the numbers of text model files (OBJ lines, ascii PLY values). Each function reads exactly what
// Parser::parseFloat or Parser::parseDouble would read at the same position, with the same value and the same end
// position, but takes a short exact path for the plain decimals that make up nearly all model files
// ("-12.345678") and leaves everything else (exponents, long digit runs, odd forms) to Parser.
#include <cstdint>

namespace ModelNumberParser {

// On success out is the value and pos is past the number (and past one 'f' or 'F' right after it); on failure
// both are left as they were.
bool parseFloat(const char* text, uint32_t size, uint32_t& pos, float& out);
bool parseDouble(const char* text, uint32_t size, uint32_t& pos, double& out);

}  // namespace ModelNumberParser
