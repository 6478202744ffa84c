# Install rules shared by the folders that put files into the application's resources.
#
# The installed tree works from any prefix: the application finds its resources at
# <prefix>/bin/../share/tavlin. No target needs a library of ours at run time, so none carries a
# run path, and `cmake --install` copies executables as built (or strips them with --strip).

# An install is a release: its programs carry no debug information, as with --strip. The build
# tree keeps it for the local run and the tests.
option(TAVLIN_INSTALL_STRIP "cmake --install strips the installed programs even without --strip" ON)
if(TAVLIN_INSTALL_STRIP)
  install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)" ALL_COMPONENTS)
endif()

# tavlin_install_resource_script(<script> [COMPONENT <component>] OUTPUTS <names>... [ARGUMENTS <-D...>...])
#
# Runs `cmake -P <script>` at install time with RESOURCE_DIR set to the installed resource folder
# (below DESTDIR), STRIP set to the strip program when the install strips, and the ARGUMENTS
# (generator expressions allowed). The script writes what it makes from the files already
# installed, so digests it records are those of the installed files. OUTPUTS, files or folders
# relative to the resource folder, go into the install manifest.
function(tavlin_install_resource_script script)
  cmake_parse_arguments(S "" "COMPONENT" "OUTPUTS;ARGUMENTS" ${ARGN})
  set(arguments "")
  foreach(argument IN LISTS S_ARGUMENTS)
    string(APPEND arguments " [==[${argument}]==]")
  endforeach()
  set(outputs "")
  foreach(output IN LISTS S_OUTPUTS)
    string(APPEND outputs " [==[${output}]==]")
  endforeach()
  set(code [=[
set(_tavlin_resources "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@TAVLIN_RESOURCE_SUBDIR@")
set(_tavlin_strip "")
if(CMAKE_INSTALL_DO_STRIP)
  set(_tavlin_strip "-DSTRIP=@CMAKE_STRIP@")
endif()
message(STATUS "Writing in ${_tavlin_resources}: @S_OUTPUTS@")
execute_process(
  COMMAND "@CMAKE_COMMAND@" "-DRESOURCE_DIR=${_tavlin_resources}" ${_tavlin_strip}@arguments@
    -P [==[@script@]==]
  RESULT_VARIABLE _tavlin_status)
if(NOT _tavlin_status EQUAL 0)
  message(FATAL_ERROR "@script@ failed at install time")
endif()
foreach(_tavlin_output IN ITEMS@outputs@)
  set(_tavlin_output "${_tavlin_resources}/${_tavlin_output}")
  if(IS_DIRECTORY "${_tavlin_output}")
    file(GLOB_RECURSE _tavlin_files LIST_DIRECTORIES false "${_tavlin_output}/*")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${_tavlin_files})
  else()
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_tavlin_output}")
  endif()
endforeach()
]=])
  string(CONFIGURE "${code}" code @ONLY)
  if(S_COMPONENT)
    install(CODE "${code}" COMPONENT "${S_COMPONENT}")
  else()
    install(CODE "${code}")
  endif()
endfunction()
