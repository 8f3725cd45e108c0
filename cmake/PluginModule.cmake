# How the plug-in's code is linked into a module the host loads: nothing but the host's entry point, c4d_main, is
# visible from outside. The host resolves only that name; any other symbol a module exports could be bound to a
# definition of the same name in the host or in another plug-in, and a host program's function of a hidden
# name's spelling would be called from the plug-in's own code.

# Compiles the given libraries' code with hidden symbols (inline functions and templates too), so that what goes
# into the module is local to it from the start and calls within it bind directly.
function(zv_hide_symbols)
  foreach(library ${ARGN})
    set_target_properties(${library} PROPERTIES CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden
                                                VISIBILITY_INLINES_HIDDEN ON)
  endforeach()
endfunction()

# Links the module so that it exports only c4d_main: whatever the static libraries and the C++ library's templates
# instantiated in it would otherwise export stays local to it.
function(zv_export_only_entry target)
  zv_hide_symbols(${target})
  if(APPLE)
    target_link_options(${target} PRIVATE "LINKER:-exported_symbol,_c4d_main")
  else()
    target_link_options(${target} PRIVATE "LINKER:--version-script=${ZV_INCLUDE_ROOT}/cmake/plugin-exports.map"
                        "LINKER:--exclude-libs,ALL")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ZV_INCLUDE_ROOT}/cmake/plugin-exports.map)
  endif()
endfunction()
