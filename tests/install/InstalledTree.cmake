# Installs the build as a user would and starts the installed application's self-check. Run with
# cmake -P and:
#   MODE             prefix: `cmake --install` into an empty prefix;
#                    package: `cpack -G DEB`, then the package unpacked into an empty root
#   BUILD_DIR        the build folder
#   WORK_DIR         a folder of this test's own, emptied first
#   CPACK            the cpack program
#   INSTALL_STRIPS   whether a plain `cmake --install` strips (TAVLIN_INSTALL_STRIP); else --strip is given
#   PACKAGE_NAME, PACKAGE_VERSION  what the package's control file must say
cmake_minimum_required(VERSION 3.25)

# The whole tree is at most this large: the installed programs carry no debug information.
set(largest_tree_bytes 62914560)

function(fail)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR "${text}")
endfunction()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    fail("${command} failed (${status}):\n${output}")
  endif()
endfunction()

function(expect_file path)
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    fail("${path} is missing")
  endif()
endfunction()

# The desktop entry names an icon the hicolor theme holds, and handles "tavlin:" URLs.
function(check_desktop_integration data)
  set(entry "${data}/applications/pro.tavlin.Tavlin.desktop")
  expect_file("${entry}")
  file(READ "${entry}" text)
  if(NOT text MATCHES "\nIcon=([^/\n]+)\n")
    fail("the desktop entry names no themed icon")
  endif()
  expect_file("${data}/icons/hicolor/scalable/apps/${CMAKE_MATCH_1}.svg")
  if(NOT text MATCHES "\nMimeType=([^\n]*;)?x-scheme-handler/tavlin;")
    fail("the desktop entry does not handle tavlin: URLs")
  endif()
  expect_file("${data}/doc/${PACKAGE_NAME}/copyright")
endfunction()

function(check_tree_size root)
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/*")
  set(total 0)
  foreach(file IN LISTS files)
    if(NOT IS_SYMLINK "${file}")
      file(SIZE "${file}" size)
      math(EXPR total "${total} + ${size}")
    endif()
  endforeach()
  math(EXPR megabytes "${total} / 1048576")
  message(STATUS "the installed tree holds ${megabytes} MB")
  if(total GREATER largest_tree_bytes)
    fail("the installed tree holds ${total} bytes, more than ${largest_tree_bytes}")
  endif()
endfunction()

# Every program of ours in the tree is stripped: no symbol table, no debug information.
function(check_stripped application)
  find_program(READELF readelf REQUIRED)
  set(companion "${application}/share/tavlin/Connectors/Tavlin Final Cut Connector.app")
  foreach(program "${application}/bin/Tavlin" "${application}/share/tavlin/engine"
                  "${companion}/bin/Tavlin_Final_Cut_Connector" "${companion}/PlugIns/TavlinFinalCutConnector.so")
    execute_process(COMMAND "${READELF}" -S --wide "${program}" OUTPUT_VARIABLE sections RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      fail("${program} is missing or no ELF file")
    endif()
    if(sections MATCHES "\\.(symtab|debug_[a-z]+)")
      fail("${program} is not stripped: it holds ${CMAKE_MATCH_0}")
    endif()
  endforeach()
endfunction()

# The installed application's own check, in a home of its own and without a display.
macro(run_installation_check executable)
  set(home "${WORK_DIR}/home")
  file(MAKE_DIRECTORY "${home}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "HOME=${home}" "XDG_CONFIG_HOME=${home}/.config"
      "XDG_DATA_HOME=${home}/.local/share" "XDG_CACHE_HOME=${home}/.cache" QT_QPA_PLATFORM=offscreen
      QT_QUICK_BACKEND=software --unset=TAVLIN_ENGINE
      "${executable}" --check-installation
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  message(STATUS "${executable} --check-installation:\n${output}")
endmacro()

function(check_installation executable)
  run_installation_check("${executable}")
  if(NOT status EQUAL 0)
    fail("the installed application's check failed (${status}):\n${output}${errors}")
  endif()
  foreach(item engine help connectors views)
    if(NOT output MATCHES "(^|\n)ok ${item}[ \n]")
      fail("the installed application's check did not pass ${item}")
    endif()
  endforeach()
endfunction()

# The check fails, naming the item, once a file it vouches for has changed.
function(check_installation_refuses executable changed item reason)
  file(APPEND "${changed}" "x")
  run_installation_check("${executable}")
  if(status EQUAL 0 OR NOT output MATCHES "(^|\n)FAILED ${item}: [^\n]*${reason}")
    fail("the check passed ${item} with a changed ${changed} (${status}):\n${output}")
  endif()
endfunction()

foreach(variable MODE BUILD_DIR WORK_DIR)
  if(NOT DEFINED ${variable})
    fail("InstalledTree.cmake needs ${variable}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

if(MODE STREQUAL "prefix")
  set(prefix "${WORK_DIR}/prefix")
  set(strip "")
  if(NOT INSTALL_STRIPS)
    set(strip --strip)
  endif()
  run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}" ${strip})
  check_desktop_integration("${prefix}/share")
  check_tree_size("${prefix}")
  check_stripped("${prefix}")
  check_installation("${prefix}/bin/Tavlin")
  check_installation_refuses("${prefix}/bin/Tavlin"
    "${prefix}/share/tavlin/Connectors/Tavlin Final Cut Connector.app/bin/Tavlin_Final_Cut_Connector"
    connectors "Could not verify the bundled")
  check_installation_refuses("${prefix}/bin/Tavlin" "${prefix}/share/tavlin/engine" engine "hash drifted")
elseif(MODE STREQUAL "package")
  run("${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}/cpack")
  file(GLOB packages "${WORK_DIR}/cpack/*.deb")
  list(LENGTH packages count)
  if(NOT count EQUAL 1)
    fail("cpack made ${count} packages: ${packages}")
  endif()
  execute_process(COMMAND dpkg-deb -f "${packages}" Package Version Depends
    OUTPUT_VARIABLE control RESULT_VARIABLE status)
  message(STATUS "control:\n${control}")
  if(NOT status EQUAL 0 OR NOT control MATCHES "Package: ${PACKAGE_NAME}\n"
     OR NOT control MATCHES "Version: ${PACKAGE_VERSION}\n")
    fail("the package's control file is not of ${PACKAGE_NAME} ${PACKAGE_VERSION}:\n${control}")
  endif()
  # From dpkg-shlibdeps, and what the views load by name.
  foreach(dependency libqt6core6 libqt6quick6 libqt6keychain1 libplist libavformat libxml2 libssl
                     qml6-module-qtquick-controls)
    if(NOT control MATCHES "[ ,]${dependency}")
      fail("the package does not depend on ${dependency}")
    endif()
  endforeach()
  set(root "${WORK_DIR}/root")
  run(dpkg-deb -x "${packages}" "${root}")
  check_desktop_integration("${root}/usr/share")
  check_tree_size("${root}")
  check_stripped("${root}/usr/lib/tavlin")
  check_installation("${root}/usr/bin/Tavlin")
  find_program(LINTIAN lintian)
  if(LINTIAN)
    execute_process(COMMAND "${LINTIAN}" --fail-on error "${packages}"
      RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    message(STATUS "lintian:\n${output}")
    if(NOT status EQUAL 0)
      fail("lintian reports errors:\n${output}")
    endif()
  else()
    message(STATUS "lintian is not installed; the package was not linted")
  endif()
else()
  fail("MODE must be prefix or package")
endif()
