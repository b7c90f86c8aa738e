# Fails when a text the sources mark for translation has no translation in a catalog, so a new
# help line or message cannot ship in Japanese alone.
#   cmake -DSOURCE_DIR=<repo> -DWORK_DIR=<dir> -DLANGUAGES="en" -P check_catalogs.cmake
find_program(MSGCMP msgcmp REQUIRED)
set(template ${WORK_DIR}/sources.pot)
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DOUTPUT=${template}
                        -P ${SOURCE_DIR}/po/extract.cmake
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the texts could not be extracted")
endif()
foreach(language ${LANGUAGES})
  execute_process(COMMAND ${MSGCMP} ${SOURCE_DIR}/po/${language}.po ${template}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "po/${language}.po lacks translations (see above); "
                        "run the update-po target and translate the new entries")
  endif()
endforeach()
