# Writes the connector package folder "Connectors" of the application's resources. Run with
# cmake -P and these variables:
#   RESOURCE_DIR       the application's resource folder
#   COMPANION          the built companion executable
#   PLUGIN             the built editor-extension plug-in
#   CONNECTOR_VERSION  the connectors' version (three numbers), the extension's adapter version
#   STRIP              optional: the strip program, run over the copied companion and plug-in
#   PREMIERE_PACKAGE   optional: a Premiere package written before, taken as it is (an archive
#                      written again differs in the times it records)
#
# The folder holds:
#   "Tavlin Final Cut Connector.app"  the companion program folder: Info.plist, the executable in
#                                     bin/, the plug-in in PlugIns/, and "tavlin-digests.json" with
#                                     the SHA-256 of every other file
#   "Tavlin-Premiere.ccx"             the Premiere package: a zip archive of one manifest
#   "ResolveWorkflow"                 the Resolve plug-in folder: its manifest.xml
#   "package-report.json"             the connector versions and the digest of the companion's manifest
# It is assembled beside the old one and moved into place whole.
cmake_minimum_required(VERSION 3.25)

foreach(variable RESOURCE_DIR COMPANION PLUGIN CONNECTOR_VERSION)
  if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
    message(FATAL_ERROR "ConnectorPackages.cmake needs ${variable}")
  endif()
endforeach()
if(NOT CONNECTOR_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "The connector version \"${CONNECTOR_VERSION}\" is not three numbers")
endif()
foreach(built COMPANION PLUGIN)
  if(NOT EXISTS "${${built}}" OR IS_DIRECTORY "${${built}}" OR IS_SYMLINK "${${built}}")
    message(FATAL_ERROR "${${built}} is missing or not a regular file")
  endif()
endforeach()

set(folder "${RESOURCE_DIR}/Connectors")
set(partial "${RESOURCE_DIR}/.Connectors.partial")
set(companion_name "Tavlin Final Cut Connector.app")
set(companion_executable "bin/Tavlin_Final_Cut_Connector")
set(companion_plugin "PlugIns/TavlinFinalCutConnector.so")
set(bundle "${partial}/${companion_name}")

file(REMOVE_RECURSE "${partial}")
file(MAKE_DIRECTORY "${bundle}/bin" "${bundle}/PlugIns")

# The companion.
file(WRITE "${bundle}/Info.plist"
  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
  "<plist version=\"1.0\">\n"
  "<dict>\n"
  "  <key>CFBundleExecutable</key><string>${companion_executable}</string>\n"
  "  <key>CFBundleIdentifier</key><string>pro.tavlin.Tavlin.FinalCutBridge</string>\n"
  "  <key>CFBundleName</key><string>Tavlin Final Cut Connector</string>\n"
  "  <key>CFBundlePackageType</key><string>APPL</string>\n"
  "  <key>CFBundleShortVersionString</key><string>${CONNECTOR_VERSION}</string>\n"
  "</dict>\n"
  "</plist>\n")
file(COPY_FILE "${COMPANION}" "${bundle}/${companion_executable}")
file(COPY_FILE "${PLUGIN}" "${bundle}/${companion_plugin}")
if(STRIP)
  foreach(stripped "${companion_executable}" "${companion_plugin}")
    execute_process(COMMAND "${STRIP}" --strip-unneeded "${bundle}/${stripped}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "Could not strip ${stripped}")
    endif()
  endforeach()
endif()
file(CHMOD "${bundle}/${companion_executable}" PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD "${bundle}/${companion_plugin}" "${bundle}/Info.plist" PERMISSIONS
  OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Every file but the manifest itself, names in ascending byte order.
set(files_json "")
foreach(name Info.plist ${companion_plugin} ${companion_executable})
  file(SHA256 "${bundle}/${name}" digest)
  if(files_json)
    string(APPEND files_json ",")
  endif()
  string(APPEND files_json "\"${name}\":\"${digest}\"")
endforeach()
file(WRITE "${bundle}/tavlin-digests.json" "{\"files\":{${files_json}}}\n")
file(SHA256 "${bundle}/tavlin-digests.json" manifest_digest)

# The Premiere package: what the editor's package installer is handed.
if(PREMIERE_PACKAGE)
  file(COPY_FILE "${PREMIERE_PACKAGE}" "${partial}/Tavlin-Premiere.ccx")
else()
  set(premiere_source "${partial}/.premiere")
  file(MAKE_DIRECTORY "${premiere_source}")
  file(WRITE "${premiere_source}/manifest.json"
    "{\"host\":\"premiere\",\"version\":\"${CONNECTOR_VERSION}\"}\n")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E tar cf "${partial}/Tavlin-Premiere.ccx" --format=zip
      "--mtime=2000-01-01 00:00:00 UTC" manifest.json
    WORKING_DIRECTORY "${premiere_source}"
    RESULT_VARIABLE zipped)
  if(NOT zipped EQUAL 0)
    message(FATAL_ERROR "Could not write Tavlin-Premiere.ccx")
  endif()
  file(REMOVE_RECURSE "${premiere_source}")
endif()

# The Resolve plug-in folder; the installer adds the SDK's node from the editor's own installation.
file(MAKE_DIRECTORY "${partial}/ResolveWorkflow")
file(WRITE "${partial}/ResolveWorkflow/manifest.xml"
  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
  "<BlackmagicDesign>\n"
  "  <Plugin>\n"
  "    <Id>pro.tavlin.resolve</Id>\n"
  "    <Version>${CONNECTOR_VERSION}</Version>\n"
  "  </Plugin>\n"
  "</BlackmagicDesign>\n")

file(WRITE "${partial}/package-report.json"
  "{\"adapterVersions\":{\"finalCut\":\"${CONNECTOR_VERSION}\",\"premiere\":\"${CONNECTOR_VERSION}\","
  "\"resolve\":\"${CONNECTOR_VERSION}\"},\"companionManifestSHA256\":\"${manifest_digest}\","
  "\"protocolVersion\":1}\n")

file(REMOVE_RECURSE "${folder}")
file(RENAME "${partial}" "${folder}")
