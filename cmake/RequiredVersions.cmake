# The oldest versions of the tools and libraries the build can use, each with what needs it, so that a machine
# with an older one is told so when the build is configured rather than by a compiler error later.

# Stops the configuration when found is older than needed.
function(zv_require_version what found needed reason)
  if(found VERSION_LESS needed)
    message(FATAL_ERROR "${what} ${found} is too old: the build needs ${what} ${needed} or later (${reason}).")
  endif()
endfunction()

# Checks the compiler and the libraries found so far (zlib through find_package(ZLIB)).
function(zv_check_required_versions)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    zv_require_version("GCC" "${CMAKE_CXX_COMPILER_VERSION}" 12 "the C++20 library parts the sources use")
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    zv_require_version("Clang" "${CMAKE_CXX_COMPILER_VERSION}" 14 "the C++20 library parts the sources use")
  endif()
  zv_require_version("zlib" "${ZLIB_VERSION_STRING}" 1.2.12 "crc32_combine_gen64, which joins the checksums of pieces")
endfunction()
