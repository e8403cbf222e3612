# Warnings on everywhere; sanitizers on request.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow=local -Wno-missing-field-initializers)
add_compile_definitions(QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)

if(TESSARY_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Our own targets build without a single warning: any warning is an error there. Third-party
# headers come in as system includes and stay quiet.
function(tessary_target target)
  target_compile_options(${target} PRIVATE -Werror)
endfunction()
