# Shared build settings for Trio's targets.

function(trio_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(TRIO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# trio_library(NAME FOLDERS folder... [SOURCES files...] [LINKS libs...]): a static
# library of the game made of folders of src/ ("board", "engine/core"): every .cpp
# in them, or the SOURCES given. Its include folder in the build tree holds only
# links to its own folders, so a source sees the headers of its library and of
# the libraries it links, and an include of a library above fails to build.
# The include lines stay as they read in src/: "board/Player.h".
function(trio_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;SOURCES;LINKS" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})
  set(sources ${ARG_SOURCES})
  foreach(folder IN LISTS ARG_FOLDERS)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    if(NOT ARG_SOURCES)
      file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
      list(APPEND sources ${found})
    endif()
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  trio_warnings(${name})
endfunction()

# trio_test(NAME SOURCES... [LINKS libs...] [LABELS labels...] [PROPERTIES name value...]):
# one GoogleTest executable, its cases registered with CTest one by one, with
# the given test properties besides.
function(trio_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TRIO_CONTENT_DIR="${TRIO_CONTENT_DIR}"
    TRIO_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    TRIO_BINARY="$<TARGET_FILE:trio>")
  trio_warnings(${name})
  # Tests never touch the player's own settings and progress: unless a test
  # chooses a folder of its own, the game's data folder is one in the build tree.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "TRIO_DATA_DIR=${PROJECT_BINARY_DIR}/test-data" ${ARG_PROPERTIES})
endfunction()

# trio_bench(NAME SOURCES... [LINKS libs...]): one Google Benchmark executable.
function(trio_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  trio_warnings(${name})
endfunction()
