# Run with cmake -P -DZV_NM=<nm> -DZV_MODULE=<module>: the module's dynamic symbol table must define c4d_main and
# nothing else, so that the host can bind no other name of the plug-in, nor the plug-in one of the host's.
execute_process(COMMAND ${ZV_NM} -D --defined-only --format=just-symbols ${ZV_MODULE}
                OUTPUT_VARIABLE defined RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${ZV_NM} could not read ${ZV_MODULE}")
endif()
string(STRIP "${defined}" defined)
if(NOT defined STREQUAL "c4d_main")
  message(FATAL_ERROR "${ZV_MODULE} exports more than c4d_main:\n${defined}")
endif()
message(STATUS "exports only c4d_main")
