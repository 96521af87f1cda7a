# The browser build with emscripten: Debian's header-only libraries come from the host, seen
# through a folder that holds only them, since the host's /usr/include would shadow emscripten's
# own C library.
set(ASHGROVE_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${ASHGROVE_HOST_HEADERS})
foreach(dir nlohmann glm stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/deps")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${ASHGROVE_HOST_HEADERS}/${dir} SYMBOLIC)
endforeach()

foreach(target nlohmann_json::nlohmann_json glm::glm)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${ASHGROVE_HOST_HEADERS}
    INTERFACE_INCLUDE_DIRECTORIES ${ASHGROVE_HOST_HEADERS})
endforeach()

# Its C++ library names the coroutine header experimental and warns about it (engine/core/Routine.h).
target_compile_options(ashgrove_warnings INTERFACE -Wno-deprecated-experimental-coroutine)

set(ASHGROVE_WEBGL_FLAGS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# The page is downloaded again after every new build, so what runs once at start or seldom is
# optimised for size: the content loader, the services, and every file that registers types or
# builds the meshes. What a frame runs keeps -O3 (at -Os the frame takes half as long again).
set(ENGINE_SIZE_LAYERS engine_assets engine_services)
set(ENGINE_SIZE_FLAGS -Os)

# Marks the start-up files of `targets` (*Types.cpp, Models.cpp, *Recipes.cpp, Runtime.cpp) for
# size.
function(ashgrove_web_size_sources)
  foreach(target ${ARGN})
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      if(source MATCHES "(Types|Models|Recipes|Runtime)\\.cpp$")
        set_source_files_properties(${source} DIRECTORY ${dir} PROPERTIES COMPILE_OPTIONS -Os)
      endif()
    endforeach()
  endforeach()
endfunction()
