# tessaly_test(<name> LIBS ... [LOCK <resource>]): one executable from every
# *.cpp of the folder, registered with ctest as one test per GoogleTest case.
# LOCK serialises the executable's tests that share a server-wide resource.
include(GoogleTest)
# Test code is compiled for speed of compiling: -Og takes about half the time
# of -O2 on these files (GoogleTest's and QTest's macros are most of them),
# and a test spends its time in the optimised libraries, the database and the
# windows, not in its own lines. -Og keeps __OPTIMIZE__ defined, so the shared
# precompiled header, made at -O2, still fits.
set(TESSALY_TEST_OPTIMIZE "-Og" CACHE STRING "Optimisation of the test programs' own code")
function(tessaly_test name)
  cmake_parse_arguments(ARG "" "LOCK" "LIBS" ${ARGN})
  file(GLOB SRC CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${SRC})
  target_link_libraries(${name} PRIVATE tessaly_test_support ${ARG_LIBS} GTest::gtest Qt6::Test)
  target_precompile_headers(${name} REUSE_FROM tessaly_pch)
  target_compile_options(${name} PRIVATE ${TESSALY_TEST_OPTIMIZE})
  set(props TIMEOUT 600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_LOCK)
    list(APPEND props RESOURCE_LOCK ${ARG_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES ${props})
endfunction()
