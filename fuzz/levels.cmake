# The level file parser: level files are outside input to the game.
# Its sources are compiled into the target so that libFuzzer sees their coverage.
curbside_fuzz(fuzz_levels
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/levels.cpp
    ${CMAKE_SOURCE_DIR}/src/game/content/JsonFields.cpp
    ${CMAKE_SOURCE_DIR}/src/game/content/LevelFile.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/core/JsonReader.cpp
  LIBS nlohmann_json::nlohmann_json fmt::fmt glm::glm
)
target_include_directories(fuzz_levels PRIVATE ${CMAKE_SOURCE_DIR}/src)
