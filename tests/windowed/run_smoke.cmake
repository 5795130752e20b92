# Runs the windowed smoke playtest under a virtual display and checks its pictures.
file(REMOVE smoke_menu.png smoke_garage.png smoke_level.png)
execute_process(COMMAND xvfb-run -a -s "-screen 0 1280x720x24" "${BIN}" --script "${SCRIPT}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the windowed run ended with ${rc}\n${err}")
endif()
execute_process(COMMAND "${CHECK}" smoke_menu.png smoke_garage.png smoke_level.png
                RESULT_VARIABLE rc2 OUTPUT_VARIABLE out2)
message("${out2}")
if(NOT rc2 EQUAL 0)
  message(FATAL_ERROR "a picture of the windowed run is blank or unchanged")
endif()
