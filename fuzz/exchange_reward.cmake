# The reward in an exchange network's event text.
curbside_fuzz(fuzz_exchange_reward
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exchange_reward.cpp
  LIBS game)
