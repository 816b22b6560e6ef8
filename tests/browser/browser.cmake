# The report page in a real browser (tests/browser/report_test.js), with its
# screenshots in <build>/artifacts. It skips (code 77) when chromium or the
# npm packages are missing, except under CI=true, where it fails;
# tools/ci_browser.sh installs both.
find_program(TORDUMP_NODE node)
if(TORDUMP_NODE)
  add_test(NAME tordump_report_browser
           COMMAND ${TORDUMP_NODE} ${CMAKE_CURRENT_LIST_DIR}/report_test.js
                   $<TARGET_FILE:tordump> $<TARGET_FILE:torvex> ${CMAKE_BINARY_DIR}/artifacts)
  set_tests_properties(tordump_report_browser PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
elseif("$ENV{CI}" STREQUAL "true")
  add_test(NAME tordump_report_browser COMMAND ${CMAKE_COMMAND} -E echo "browser test: node is not installed")
  set_tests_properties(tordump_report_browser PROPERTIES WILL_FAIL TRUE)
endif()
