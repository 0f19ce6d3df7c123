# Helpers shared by the folder targets.

# A shared library must say every library it uses: undefined symbols are refused at its link, so
# a folder that reaches one it does not link (a wrong arrow between the folders) fails the build.
# Not with clang's sanitizers or the fuzzer build: clang links the sanitizer runtime into programs
# only, and its shared libraries leave the runtime's symbols to them.
if(SKYHAUL_FUZZ OR (SKYHAUL_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
  set(SKYHAUL_NO_UNDEFINED_LINK "")
else()
  set(SKYHAUL_NO_UNDEFINED_LINK "-Wl,-z,defs")
endif()

# What is installed is built as it is installed, so the same commit built in any folder makes the
# same files: the install RPATH from the start (the build tree keeps the libraries where they
# are installed), and the source and build trees' paths written as "." in the debug information.
set(SKYHAUL_SHIPPED_COMPILE_OPTIONS -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
function(skyhaul_shipped target)
  target_compile_options(${target} PRIVATE ${SKYHAUL_SHIPPED_COMPILE_OPTIONS})
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
endfunction()

# Each top-level folder is one library made of every source file beneath it. The libraries are
# shared: component types register themselves from static initialisers, and a shared library keeps
# every one of them without whole-archive tricks.
# Files named main.cpp are programs, not part of the library.
function(skyhaul_folder_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_options(${name} PRIVATE ${SKYHAUL_NO_UNDEFINED_LINK})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME skyhaul_${name}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${SKYHAUL_LIB_DIR}
    INSTALL_RPATH "$ORIGIN")
  skyhaul_shipped(${name})
  install(TARGETS ${name} LIBRARY DESTINATION ${SKYHAUL_LIB_DIR})
endfunction()
