# Adds each listed sub-folder of PARENT. A folder without a CMakeLists.txt
# stops the configure step: a misspelt name would otherwise build (and test)
# nothing without a word.
function(zq_add_subdirs parent)
  foreach(dir IN LISTS ARGN)
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${parent}/${dir}/CMakeLists.txt")
      message(FATAL_ERROR "zq_add_subdirs: ${CMAKE_CURRENT_SOURCE_DIR}/${parent}/${dir} has no CMakeLists.txt")
    endif()
    add_subdirectory(${parent}/${dir})
  endforeach()
endfunction()

# A GoogleTest executable registered with CTest.
function(zq_add_gtest name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# A Qt Test executable run on the offscreen platform.
function(zq_add_qtest name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FONT_DPI=96")
endfunction()
