# Turns every .glsl file under a folder into a constant string of the library.
# A file src/shaders/mask_field.glsl becomes `fx::glsl::mask_field`, declared in the
# generated header <embedded_shaders.h>.
function(fx_embed_shaders target)
  file(GLOB_RECURSE _glsl CONFIGURE_DEPENDS ${ARGN})
  set(_out_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(_header ${_out_dir}/embedded_shaders.h)
  set(_source ${_out_dir}/embedded_shaders.cpp)
  add_custom_command(
    OUTPUT ${_header} ${_source}
    COMMAND ${CMAKE_COMMAND} -DOUT_DIR=${_out_dir} "-DFILES=${_glsl}"
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedShadersRun.cmake
    DEPENDS ${_glsl} ${PROJECT_SOURCE_DIR}/cmake/EmbedShadersRun.cmake
    COMMENT "Embedding GLSL sources"
    VERBATIM)
  target_sources(${target} PRIVATE ${_source} ${_header})
  target_include_directories(${target} PUBLIC ${_out_dir})
endfunction()
