# The remote settings parser: the answer comes from the network, the cache from disk.
# Its source is compiled into the target so that libFuzzer sees its coverage.
curbside_fuzz(fuzz_remote_config
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/remote_config.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/services/RemoteConfigValues.cpp
  LIBS nlohmann_json::nlohmann_json
)
target_include_directories(fuzz_remote_config PRIVATE ${CMAKE_SOURCE_DIR}/src)
