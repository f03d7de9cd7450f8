# Compiler warnings, sanitizers, ccache and the linker for every target of the project.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

# lld links the large test programs in a fraction of the default linker's time.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ORVALE_HAVE_LLD)
if(ORVALE_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

add_library(orvale_options INTERFACE)
target_compile_options(orvale_options INTERFACE -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor)
if(ORVALE_WERROR)
    target_compile_options(orvale_options INTERFACE -Werror)
endif()

if(ORVALE_SANITIZE)
    set(ORVALE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_options(${ORVALE_SANITIZER_FLAGS})
    add_link_options(${ORVALE_SANITIZER_FLAGS})
endif()

# Adds one layer of the program as a static library made of every source below its folder.
# Usage: orvale_add_layer(<target> <folder> [DEPENDS <targets>...])
function(orvale_add_layer target folder)
    cmake_parse_arguments(LAYER "" "" "DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h")
    add_library(${target} STATIC ${sources} ${LAYER_UNPARSED_ARGUMENTS})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${LAYER_DEPENDS} PRIVATE orvale_options)
endfunction()

# Debian's own Python starts fast and has python3-pil; a version manager's shim first on PATH does not.
if(EXISTS /usr/bin/python3 AND NOT DEFINED Python3_EXECUTABLE)
    set(Python3_EXECUTABLE /usr/bin/python3)
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
