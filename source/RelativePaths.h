// Path texts between absolute and relative forms (texture paths in material files, IES profiles beside a
// scene).
#pragma once

#include <string>

// The relative path (either separator) resolved against the base folder: each "../" drops one trailing
// component of the base; "/a/b/c" with "../x/y.png" gives "/a/b/x/y.png".
std::string resolveRelativePath(const std::string& base, const std::string& relative);

// The target path relative to the base folder ("/Users/me/scenes" and "/Users/me/tex/a.ies" give
// "../tex/a.ies"); the target unchanged when the two have different first characters, and "" when either is
// shorter than 4 or longer than 2048 characters or the result would be longer than 2048.
std::string makeRelativePath(const std::string& base, const std::string& target);
