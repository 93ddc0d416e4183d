# The look tests run once under each font family a laboratory's PC may have, each run with a font
# set-up that holds that family alone (FONTCONFIG_FILE), not the machine's. The families' files
# come from their Debian packages (scripts/install-deps.sh).
set(WS_LOOK_FONT_FAMILIES "DejaVu Sans" "Liberation Sans" "Nimbus Sans")
set(WS_LOOK_FONT_SETUPS "")

find_program(WS_FC_LIST fc-list)
foreach(family IN LISTS WS_LOOK_FONT_FAMILIES)
  string(REPLACE " " "" setup "${family}")
  set(folder ${PROJECT_BINARY_DIR}/look-fonts/${setup})
  set(FAMILY "${family}")
  set(FONT_FOLDER ${folder}/files)
  set(CACHE_FOLDER ${folder}/cache)
  # The family's outline files as the machine has them (TrueType or OpenType; not the Type 1
  # copies some packages add), linked into a folder of their own.
  set(files "")
  if(WS_FC_LIST)
    execute_process(COMMAND ${WS_FC_LIST} ":family=${family}" file fontformat
                    OUTPUT_VARIABLE listed OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REPLACE "\n" ";" listed "${listed}")
    foreach(line IN LISTS listed)
      if(line MATCHES "^([^:]+): *:?fontformat=(TrueType|CFF)")
        list(APPEND files ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endif()
  if(NOT files)
    message(WARNING "No font files of ${family}: its look tests are left out (scripts/install-deps.sh installs it).")
    continue()
  endif()
  file(REMOVE_RECURSE ${FONT_FOLDER})
  file(MAKE_DIRECTORY ${FONT_FOLDER} ${CACHE_FOLDER})
  foreach(font IN LISTS files)
    get_filename_component(name ${font} NAME)
    file(CREATE_LINK ${font} ${FONT_FOLDER}/${name} SYMBOLIC)
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/tests/support/fonts/fonts.conf.in ${folder}/fonts.conf @ONLY)
  list(APPEND WS_LOOK_FONT_SETUPS "${setup}=${folder}/fonts.conf")
endforeach()
