# Automation scripts: loaded, then run against a small scene.
curbside_fuzz(fuzz_script
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/script.cpp
  LIBS platform_automation platform_services platform_store platform_ui)
