# Helpers that keep the per-folder CMakeLists files to a line or two.

# kartovo_core_module(<name> [DEPS <module>...] [LIBS <target>...])
# Builds src/core/<name> (every .cpp/.h in the folder) as the static library core_<name>.
# Each module is its own library so that one unfinished module never breaks another's build.
function(kartovo_core_module name)
  cmake_parse_arguments(M "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(core_${name} STATIC ${_src})
  target_include_directories(core_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src/core)
  target_link_libraries(core_${name} PUBLIC Qt6::Core Qt6::Gui ${M_LIBS})
  foreach(d IN LISTS M_DEPS)
    target_link_libraries(core_${name} PUBLIC core_${d})
  endforeach()
  set_target_properties(core_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  set_property(GLOBAL APPEND PROPERTY KARTOVO_CORE_MODULES core_${name})
endfunction()

# kartovo_tests(LIBS <target>... [GUI])
# Every tst_*.cpp of the calling folder becomes one QtTest executable and one CTest test.
function(kartovo_tests)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB _support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support_*.h)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _prefix "${_rel}")
  foreach(t IN LISTS _tests)
    get_filename_component(_name ${t} NAME_WE)
    set(_target ${_prefix}_${_name})
    add_executable(${_target} ${t} ${_support})
    target_link_libraries(${_target} PRIVATE Qt6::Test ${T_LIBS})
    target_include_directories(${_target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    # Tests stay out of bin/, which is the program folder of the built programs.
    set_target_properties(${_target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    add_test(NAME ${_target} COMMAND ${_target})
    # The programs' language follows the locale; the tests expect the default, Chinese, on
    # every desktop (a test of another language sets its own). What the programs keep per
    # user (window places) goes to a folder of each test, never to the tester's own.
    set_tests_properties(${_target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KARTOVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};LANG=C.UTF-8;LC_ALL=;LC_MESSAGES=;LANGUAGE=;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${_target}"
      TIMEOUT 600
      LABELS "${_prefix}")
  endforeach()
endfunction()
