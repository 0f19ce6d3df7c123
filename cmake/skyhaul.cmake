# Helpers shared by the folder targets.

# Each top-level folder is one library made of every source file beneath it. The libraries are
# shared: component types register themselves from static initialisers, and a shared library keeps
# every one of them without whole-archive tricks.
# Files named main.cpp are programs, not part of the library.
function(skyhaul_folder_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME skyhaul_${name}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  install(TARGETS ${name} LIBRARY DESTINATION lib/skyhaul)
endfunction()
