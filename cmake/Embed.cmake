# pondglass_embed(OUTPUT NAME FILE [NAME FILE ...])
# Generates OUTPUT, a C++ source that defines, for each NAME, the bytes of FILE
# as `extern const unsigned char g_resNAME[]` and `extern const size_t g_resNAME_size`.
function(pondglass_embed output)
  set(args ${ARGN})
  set(deps)
  set(pairs)
  list(LENGTH args n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET args ${i} name)
    list(GET args ${j} file)
    list(APPEND deps ${file})
    list(APPEND pairs "${name}=${file}")
  endforeach()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} "-DPAIRS=${pairs}"
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedRun.cmake
    DEPENDS ${deps} ${CMAKE_SOURCE_DIR}/cmake/EmbedRun.cmake
    COMMENT "Embedding resources"
    VERBATIM)
endfunction()
