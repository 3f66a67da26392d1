# The cross-promotion descriptor: downloaded, and read back from the data folder.
curbside_fuzz(fuzz_cross_promo
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/cross_promo.cpp
    ${CMAKE_SOURCE_DIR}/src/game/promotion/CrossPromoDescriptor.cpp
  LIBS platform_core nlohmann_json::nlohmann_json
)
target_include_directories(fuzz_cross_promo PRIVATE ${CMAKE_SOURCE_DIR}/src)
