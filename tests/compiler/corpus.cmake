# The corpus: each tests/compiler/corpus/*.bas is translated by ferixc and
# linked into test_compiler under its own symbol; a registry lists them.
file(GLOB CORPUS_PROGRAMS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/compiler/corpus/*.bas)
set(CORPUS_REGISTRY ${PROJECT_BINARY_DIR}/generated/corpus_registry.cpp)
set(CORPUS_DECLARATIONS "")
set(CORPUS_ENTRIES "")
foreach(program ${CORPUS_PROGRAMS})
  get_filename_component(name ${program} NAME_WE)
  set(symbol CORPUS_${name})
  set(output ${PROJECT_BINARY_DIR}/generated/corpus_${name}.cpp)
  ferix_translate(${output} ${program} ${symbol})
  target_sources(test_compiler PRIVATE ${output})
  string(APPEND CORPUS_DECLARATIONS "extern const TranslatedProgram ${symbol};\n")
  string(APPEND CORPUS_ENTRIES "    {\"${name}\", &${symbol}},\n")
endforeach()
file(CONFIGURE OUTPUT ${CORPUS_REGISTRY} CONTENT
"// The corpus programs linked into this test binary.
#include \"tests/compiler/corpus_registry.h\"

@CORPUS_DECLARATIONS@
const CorpusProgram CORPUS_PROGRAMS[] = {
@CORPUS_ENTRIES@    {nullptr, nullptr},
};
" @ONLY)
target_sources(test_compiler PRIVATE ${CORPUS_REGISTRY})
target_link_libraries(test_compiler PRIVATE ferixc_library)
target_compile_definitions(test_compiler PRIVATE CORPUS_DIR="${PROJECT_SOURCE_DIR}/tests/compiler/corpus"
                           FERIXC_PATH="$<TARGET_FILE:ferixc>" PROJECT_SOURCE="${PROJECT_SOURCE_DIR}")

# The translator's fuzz driver (tests/compiler/test_fuzz_translate.sh runs it).
add_executable(ferixc_fuzz ${PROJECT_SOURCE_DIR}/tests/compiler/fuzz/translate_fuzz.cpp
                           ${PROJECT_SOURCE_DIR}/tests/compiler/fuzz/mutate_driver.cpp)
target_link_libraries(ferixc_fuzz PRIVATE ferixc_library)
add_dependencies(test_compiler ferixc_fuzz)

# The corpus programs that only PRINT, built again as console programs:
# tests/compiler/test_console_corpus.sh runs each in a pipe and compares
# what it writes with its '> lines.
set(CONSOLE_CORPUS arithmetic extended_precision jumps arrays clear declarations def_fn errors for_loops procedures records
                   resume select_case static_arrays strings control conditions system_statement float_overflow
                   args_by_value read_data swap_records syntax_forms includes bom)
foreach(name ${CONSOLE_CORPUS})
  add_executable(console_corpus_${name} ${PROJECT_SOURCE_DIR}/tests/compiler/console/console_main.cpp
                                        ${PROJECT_BINARY_DIR}/generated/corpus_${name}.cpp)
  target_compile_definitions(console_corpus_${name} PRIVATE CONSOLE_PROGRAM=CORPUS_${name})
  target_link_libraries(console_corpus_${name} PRIVATE ferix_runtime)
  add_dependencies(test_compiler console_corpus_${name})
endforeach()

# Some of them again with the main module cut into parts of two statements
# (ferixc --part-statements 2): every jump, GOSUB, RETURN and RESUME then
# goes from one part to another. test_console_corpus.sh runs them too.
set(PARTS_CORPUS control errors resume procedures conditions clear jumps)
foreach(name ${PARTS_CORPUS})
  set(program ${PROJECT_SOURCE_DIR}/tests/compiler/corpus/${name}.bas)
  set(output ${PROJECT_BINARY_DIR}/generated/corpus_parts_${name}.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ferixc --name CORPUS_PARTS_${name} --part-statements 2 ${program} -o ${output}
    DEPENDS ferixc ${program}
    COMMENT "Translating ${program} in small parts")
  add_executable(console_corpus_${name}_in_parts ${PROJECT_SOURCE_DIR}/tests/compiler/console/console_main.cpp ${output})
  target_compile_definitions(console_corpus_${name}_in_parts PRIVATE CONSOLE_PROGRAM=CORPUS_PARTS_${name})
  target_link_libraries(console_corpus_${name}_in_parts PRIVATE ferix_runtime)
  add_dependencies(test_compiler console_corpus_${name}_in_parts)
endforeach()
