# Warnings every target of ours gets; errors in CI.
function(pombalestro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(POMBALESTRO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(POMBALESTRO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
