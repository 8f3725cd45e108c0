# The build on the host's own platform, macOS: the plug-in module as the host loads it, a Mach-O bundle of source/,
# sdk/ and utils/ compiled together with the host SDK's own API sources, which bring the entry glue (c4d_main) and
# reach the host through the table it hands over at start. The stand-ins, hostsim, the tests and the benchmarks are
# built on Linux only. This file has not been run: there is no Apple toolchain here (README, "Building for the real
# host").

set(ZV_HOST_SDK "" CACHE PATH "The host's R11.5 plug-in SDK: the folder of its API sources and headers")
set(ZV_HOST_SDK_INCLUDE_DIRS "" CACHE STRING "Further folders of the SDK's headers the plug-in includes (a list)")
if(NOT IS_DIRECTORY "${ZV_HOST_SDK}")
  message(FATAL_ERROR "The plug-in for the host is built against the host's SDK: configure with "
                      "-DZV_HOST_SDK=<the SDK folder>.")
endif()
# The bundle's name as the host looks for it in the plug-in folder.
set(ZV_HOST_MODULE_SUFFIX ".dylib" CACHE STRING "The file name ending of the host's plug-in modules")

# The SDK's API sources, built as the host's plug-ins build them: every source of the folder, every folder of
# headers on the include path. The plug-in's code includes the SDK's headers, never the stand-in's.
file(GLOB_RECURSE ZV_HOST_SDK_SOURCES CONFIGURE_DEPENDS ${ZV_HOST_SDK}/*.cpp)
file(GLOB_RECURSE ZV_HOST_SDK_HEADERS CONFIGURE_DEPENDS ${ZV_HOST_SDK}/*.h)
set(ZV_HOST_SDK_INCLUDES)
foreach(header ${ZV_HOST_SDK_HEADERS})
  get_filename_component(folder ${header} DIRECTORY)
  list(APPEND ZV_HOST_SDK_INCLUDES ${folder})
endforeach()
list(REMOVE_DUPLICATES ZV_HOST_SDK_INCLUDES)
add_library(zv_host_api STATIC ${ZV_HOST_SDK_SOURCES})
target_include_directories(zv_host_api PUBLIC ${ZV_INCLUDE_ROOT} ${ZV_HOST_SDK_INCLUDES} ${ZV_HOST_SDK_INCLUDE_DIRS})
# Code the host's SDK is, not ours: its warnings are not this project's to mend. Its visibility stays its own (its
# entry glue defines c4d_main); the bundle's link exports that name alone.
target_compile_options(zv_host_api PRIVATE -w)
# The module's side of the host, which the stand-in keeps apart, is in the SDK's API sources.
add_library(zv_host_module INTERFACE)
target_link_libraries(zv_host_module INTERFACE zv_host_api)

# zv_add_plugin_module(<target> OUTPUT_DIRECTORY <dir> SOURCES <files...>): the bundle, exporting c4d_main only.
function(zv_add_plugin_module target)
  cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY" "SOURCES" ${ARGN})
  # A MODULE library on Apple is a Mach-O bundle (-bundle).
  add_library(${target} MODULE ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE $<LINK_LIBRARY:WHOLE_ARCHIVE,zv_host_api>)
  zv_export_only_entry(${target})
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX "${ZV_HOST_MODULE_SUFFIX}"
                                             LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
endfunction()
