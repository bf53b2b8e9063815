# Warnings are on for every target; CI turns them into errors.
add_compile_options(-Wall -Wextra -Wpedantic)
if(KZP_WERROR)
  add_compile_options(-Werror)
endif()
