# Warnings are on for every target; CI turns them into errors.
add_compile_options(-Wall -Wextra -Wpedantic)
if(KZP_WERROR)
  add_compile_options(-Werror)
  # GCC's flow analysis sees uninitialised members in std::variant moves once the sanitizers
  # instrument the code (a known false positive); it stays a warning there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    add_compile_options(-Wno-error=maybe-uninitialized)
  endif()
endif()
