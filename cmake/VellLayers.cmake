# A subsystem layer is an OBJECT library: its objects are linked into every
# program whole, so the static class registrations they hold always survive
# (a static archive would let the linker drop them).
function(vell_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPENDS;INCLUDES" ${ARGN})
  add_library(${name} OBJECT ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${L_INCLUDES})
  if(L_DEPENDS)
    target_link_libraries(${name} PUBLIC ${L_DEPENDS})
  endif()
endfunction()

# One GoogleTest binary per library. Its main goes through the engine's own
# entry (tests/support/TestHostMain.cpp), so the tests run the way the
# program does: heap "Common" current, services up, fatal hook installed.
# The host main is compiled once (vell_test_main, tests/CMakeLists.txt) and linked into each.
function(vell_test_binary name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # The entry creates the engine application, so every such program links the whole engine once.
  if(T_DEPENDS)
    list(REMOVE_ITEM T_DEPENDS ${VELL_ENGINE_LAYERS})
  endif()
  target_link_libraries(${name} PRIVATE ${T_DEPENDS} ${VELL_ENGINE_LAYERS} vell_test_main vell_entry vell_test_support
    GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  vell_test_headers(${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()

# GoogleTest's headers cost a test source more than its own code. clang reads a precompiled header
# lazily and saves most of that; GCC maps its whole image (over 100 MB with -g) into every
# compilation, which costs about what it saves, so the g++ build goes without. The header is built
# once, with vell_test_support (tests/CMakeLists.txt), and every test program reuses it.
function(vell_test_headers name)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_precompile_headers(${name} REUSE_FROM vell_test_support)
  endif()
endfunction()
