# Extracts the game's texts from src/ into a catalog template.
#   cmake -DSOURCE_DIR=<repo> -DOUTPUT=<file.pot> -P po/extract.cmake
# The texts are the Japanese arguments of Translate and TextToTranslate, and the help texts the
# menu items take (MenuItem's fourth argument, the options screen's ValueActs and HoverValue).
find_program(XGETTEXT xgettext REQUIRED)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
list(SORT sources)
execute_process(
  COMMAND ${XGETTEXT} --from-code=UTF-8 --language=C++ --keyword=Translate
          --keyword=TextToTranslate --keyword=MenuItem:4 --keyword=ValueActs:2
          --keyword=HoverValue:2 --add-location=file --sort-by-file --package-name=pelmarix
          --msgid-bugs-address= -o ${OUTPUT} ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE result
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "xgettext failed: ${errors}")
endif()
