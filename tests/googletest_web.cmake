# GoogleTest for the WebAssembly build, and how its suites run under node.
#
# Debian's libgtest is compiled for the machine; its sources (package
# googletest, which libgtest-dev pulls in) are built here with em++ instead.
# They give the same targets, GTest::gtest and GTest::gtest_main, as
# find_package(GTest). No gmock (no suite uses it) and no threads.

set(KORVEN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
  "GoogleTest's sources, built for WebAssembly")
if(NOT EXISTS ${KORVEN_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${KORVEN_GOOGLETEST_SOURCE}: "
    "install Debian's googletest package (or set KORVEN_GOOGLETEST_SOURCE)")
endif()
set(BUILD_GMOCK OFF)
set(INSTALL_GTEST OFF)
set(gtest_disable_pthreads ON)
add_subdirectory(${KORVEN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest
  EXCLUDE_FROM_ALL)

# korven_web_test(<target>)
#
# Links a suite into one JavaScript file with the WebAssembly inside (node 20
# cannot fetch a separate .wasm by its file name), run by node, the
# toolchain's emulator. The runtime exits with main, so a failed case fails
# the run. The files a suite writes go to the page's own in-memory file
# system, as in a browser; the kept design file is put into it at the path
# the source names. One ctest test per suite: a node start per case (some
# 0.2 s each, with its module compiled again) took the whole run from about
# 20 to about 50 seconds of processor time.
# The objects are those the page is built from; the link's own optimiser
# runs at -O1 (about 1.5 s a suite where -Os takes 7) and changes no
# result.
function(korven_web_test target)
  target_link_options(${target} PRIVATE -O1
    -sSINGLE_FILE=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
    "SHELL:--embed-file ${PROJECT_SOURCE_DIR}/tests/data@${PROJECT_SOURCE_DIR}/tests/data")
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
