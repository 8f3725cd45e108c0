# Run with cmake -P: the version checks given an older compiler and zlib than the build needs; each must stop the
# configuration with a message that names the tool, its version and the version needed.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/RequiredVersions.cmake)

set(CMAKE_CXX_COMPILER_ID "${ZV_COMPILER_ID}")
set(CMAKE_CXX_COMPILER_VERSION "${ZV_COMPILER_VERSION}")
set(ZLIB_VERSION_STRING "${ZV_ZLIB_VERSION}")
zv_check_required_versions()
message(STATUS "accepted")
