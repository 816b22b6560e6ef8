# The area-block disassembler and its tests, until the dump tool's own
# build file takes them over.
file(GLOB TORDUMP_DISASM_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(tordump_lib STATIC ${TORDUMP_DISASM_SOURCES})
target_link_libraries(tordump_lib PUBLIC bgl_common)

if(TORVEX_TESTS)
  file(GLOB TORDUMP_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/dump/*.cpp ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_executable(tordump_tests ${TORDUMP_TESTS})
  target_link_libraries(tordump_tests PRIVATE tordump_lib torvex_lib GTest::gtest_main)
  target_include_directories(tordump_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  gtest_discover_tests(tordump_tests DISCOVERY_TIMEOUT 60)
endif()
