# Installation data: the files of data/ and the generated ones (animation previews, splash,
# FAQ documents, help pictures) are gathered in the build tree's share/halvane, the folder that
# is installed as share/halvane. A program run from the build tree seeds its program folder from
# there, so it sees the same files as an installed one.
set(HALVANE_STAGED_DATA_DIR "${CMAKE_BINARY_DIR}/share/halvane")

add_custom_target(halvane_stage_data ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/data -DDEST=${HALVANE_STAGED_DATA_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/StageData.cmake
  COMMENT "Gathering the installation data in ${HALVANE_STAGED_DATA_DIR}"
  VERBATIM)

add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/previews.stamp
  COMMAND halvane-make-previews ${CMAKE_SOURCE_DIR}/data ${HALVANE_STAGED_DATA_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/previews.stamp
  DEPENDS halvane-make-previews ${CMAKE_SOURCE_DIR}/data/tiaoping.ini
  COMMENT "Drawing the animation previews"
  VERBATIM)
set(HALVANE_GENERATED_DATA ${CMAKE_BINARY_DIR}/previews.stamp)

if(HALVANE_BUILD_GUI)
  file(GLOB HALVANE_FAQ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/faq/FAQ_*.txt)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/docs.stamp
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:halvane-make-docs> ${CMAKE_SOURCE_DIR}/docs/faq ${HALVANE_STAGED_DATA_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/docs.stamp
    DEPENDS halvane-make-docs ${HALVANE_FAQ_SOURCES}
    COMMENT "Writing the FAQ documents and help pictures"
    VERBATIM)
  list(APPEND HALVANE_GENERATED_DATA ${CMAKE_BINARY_DIR}/docs.stamp)
endif()

add_custom_target(halvane_data ALL DEPENDS ${HALVANE_GENERATED_DATA})
add_dependencies(halvane_data halvane_stage_data)

install(DIRECTORY ${HALVANE_STAGED_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/halvane)
