# Makes the Debian package from the build, unpacks it into a temporary root as dpkg would lay it
# out, checks what a desktop needs is in place, and starts the unpacked game headless with a
# playtest: it must find its content beside itself, not in the source tree.
#   cmake -DCPACK=... -DBUILD=... -DSCRIPT=... -DWORK=... -P run_package_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${CPACK}" -G DEB --config "${BUILD}/CPackConfig.cmake" -B "${WORK}/pkg"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed (${rc}):\n${out}")
endif()
file(GLOB debs "${WORK}/pkg/*.deb")
list(LENGTH debs n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${WORK}/pkg, found: ${debs}")
endif()

execute_process(COMMAND dpkg-deb --field "${debs}" Package Depends Section
                OUTPUT_VARIABLE fields RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT fields MATCHES "Package: stuntcab" OR NOT fields MATCHES "libsdl2")
  message(FATAL_ERROR "package fields are wrong:\n${fields}")
endif()

set(root "${WORK}/root")
execute_process(COMMAND dpkg-deb -x "${debs}" "${root}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed")
endif()
set(id org.stuntcab.StuntCab)
foreach(f usr/bin/stuntcab
          usr/share/stuntcab/content/scenes/build.json
          usr/share/applications/${id}.desktop
          usr/share/metainfo/${id}.metainfo.xml
          usr/share/icons/hicolor/48x48/apps/${id}.png
          usr/share/icons/hicolor/256x256/apps/${id}.png)
  if(NOT EXISTS "${root}/${f}")
    message(FATAL_ERROR "the package lacks ${f}")
  endif()
endforeach()

find_program(DESKTOP_VALIDATE desktop-file-validate)
if(DESKTOP_VALIDATE)
  execute_process(COMMAND "${DESKTOP_VALIDATE}" "${root}/usr/share/applications/${id}.desktop"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "desktop entry:\n${out}")
  endif()
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net --explain "${root}/usr/share/metainfo/${id}.metainfo.xml"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "AppStream metadata:\n${out}")
  endif()
endif()

# The unpacked game, from a folder that is not the build tree, with no hint where its content is.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=STUNTCAB_CONTENT_DIR "HOME=${WORK}"
                        "${root}/usr/bin/stuntcab" --headless --script "${SCRIPT}"
                WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed (${rc}):\n${out}\n${err}")
endif()
message(STATUS "${out}")
file(REMOVE_RECURSE "${WORK}")
