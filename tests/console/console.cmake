# The console tests' programs. Each layout/*.bas is translated once and
# used twice: linked into test_console, which runs it in-process on a page
# as a window would show it, and built as a console program
# (console_layout_<name>) that the test runs in a pipe. Each programs/*.bas
# is built as a console program (console_program_<name>) for the script
# tests of pipes and terminals.
set(CONSOLE_TEST_DIR ${PROJECT_SOURCE_DIR}/tests/console)
file(GLOB CONSOLE_LAYOUT_PROGRAMS CONFIGURE_DEPENDS ${CONSOLE_TEST_DIR}/layout/*.bas)
set(LAYOUT_DECLARATIONS "")
set(LAYOUT_ENTRIES "")
foreach(program ${CONSOLE_LAYOUT_PROGRAMS})
  get_filename_component(name ${program} NAME_WE)
  set(output ${PROJECT_BINARY_DIR}/generated/console_layout_${name}.cpp)
  ferix_translate(${output} ${program} CONSOLE_LAYOUT_${name})
  target_sources(test_console PRIVATE ${output})
  string(APPEND LAYOUT_DECLARATIONS "extern const TranslatedProgram CONSOLE_LAYOUT_${name};\n")
  string(APPEND LAYOUT_ENTRIES "    {\"${name}\", &CONSOLE_LAYOUT_${name}},\n")
  add_executable(console_layout_${name} ${CONSOLE_TEST_DIR}/support/console_main.cpp ${output})
  target_compile_definitions(console_layout_${name} PRIVATE CONSOLE_PROGRAM=CONSOLE_LAYOUT_${name})
  target_link_libraries(console_layout_${name} PRIVATE ferix_runtime)
  add_dependencies(test_console console_layout_${name})
endforeach()
set(LAYOUT_REGISTRY ${PROJECT_BINARY_DIR}/generated/console_layout_registry.cpp)
file(CONFIGURE OUTPUT ${LAYOUT_REGISTRY} CONTENT
"// The layout programs linked into test_console.
#include \"tests/console/layout_registry.h\"

@LAYOUT_DECLARATIONS@
const LayoutProgram LAYOUT_PROGRAMS[] = {
@LAYOUT_ENTRIES@    {nullptr, nullptr},
};
" @ONLY)
target_sources(test_console PRIVATE ${LAYOUT_REGISTRY})
target_compile_definitions(test_console PRIVATE CONSOLE_BUILD_DIR="${PROJECT_BINARY_DIR}")
# The harness learns from END's prompt that a program is done.
target_link_options(test_console PRIVATE -Wl,--wrap=_Z15end_show_promptv)

file(GLOB CONSOLE_PROGRAMS CONFIGURE_DEPENDS ${CONSOLE_TEST_DIR}/programs/*.bas)
foreach(program ${CONSOLE_PROGRAMS})
  get_filename_component(name ${program} NAME_WE)
  set(output ${PROJECT_BINARY_DIR}/generated/console_program_${name}.cpp)
  ferix_translate(${output} ${program} CONSOLE_PROGRAM_${name})
  add_executable(console_program_${name} ${CONSOLE_TEST_DIR}/support/console_main.cpp ${output})
  target_compile_definitions(console_program_${name} PRIVATE CONSOLE_PROGRAM=CONSOLE_PROGRAM_${name}
                             CONSOLE_SOURCE_NAME="${name}.bas")
  target_link_libraries(console_program_${name} PRIVATE ferix_runtime)
  add_dependencies(test_console console_program_${name})
endforeach()

# The full-screen form runs in a real terminal emulator (tmux): end to end
# as well. (The script tests are made after this file is read.)
function(console_terminal_labels)
  file(GLOB TERMINAL_TESTS ${PROJECT_SOURCE_DIR}/tests/console/test_terminal_*.sh)
  foreach(script ${TERMINAL_TESTS})
    get_filename_component(name ${script} NAME_WE)
    set_tests_properties(console.${name} PROPERTIES LABELS "console;e2e" SKIP_RETURN_CODE 77)
  endforeach()
endfunction()
cmake_language(DEFER CALL console_terminal_labels)
