# The automation script loader.
curbside_fuzz(fuzz_script
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/script.cpp
  LIBS platform_automation)
