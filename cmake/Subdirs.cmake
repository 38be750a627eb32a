# Adds each listed sub-folder of PARENT that has a CMakeLists.txt, so a
# subsystem joins the build by adding its own file and nothing else.
function(zq_add_subdirs parent)
  foreach(dir IN LISTS ARGN)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${parent}/${dir}/CMakeLists.txt")
      add_subdirectory(${parent}/${dir})
    endif()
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
