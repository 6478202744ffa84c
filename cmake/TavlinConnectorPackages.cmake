# The connector packages in the application's resources (share/tavlin/Connectors), written after
# the companion and the editor extension are built.
file(STRINGS "${PROJECT_SOURCE_DIR}/src/extension/FinalCutRecords.h" _tavlin_adapter_line
  REGEX "adapterVersion = u\"[0-9.]+\"")
string(REGEX REPLACE ".*adapterVersion = u\"([0-9.]+)\".*" "\\1" TAVLIN_CONNECTOR_VERSION "${_tavlin_adapter_line}")
# A new adapter version reconfigures, so the packages never carry the old one.
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/src/extension/FinalCutRecords.h")
if(NOT TAVLIN_CONNECTOR_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "The extension's adapter version could not be read from FinalCutRecords.h")
endif()
# The exchange tests package their own builds of the connector programs with it.
set(TAVLIN_CONNECTOR_VERSION "${TAVLIN_CONNECTOR_VERSION}" PARENT_SCOPE)

set(_tavlin_packages_script "${PROJECT_SOURCE_DIR}/cmake/ConnectorPackages.cmake")
set(_tavlin_package_report "${TAVLIN_RESOURCE_DIR}/Connectors/package-report.json")
add_custom_command(
  OUTPUT "${_tavlin_package_report}"
  COMMAND "${CMAKE_COMMAND}"
    "-DRESOURCE_DIR=${TAVLIN_RESOURCE_DIR}"
    "-DCOMPANION=$<TARGET_FILE:Tavlin_Final_Cut_Connector>"
    "-DPLUGIN=$<TARGET_FILE:TavlinFinalCutConnector>"
    "-DCONNECTOR_VERSION=${TAVLIN_CONNECTOR_VERSION}"
    -P "${_tavlin_packages_script}"
  DEPENDS Tavlin_Final_Cut_Connector TavlinFinalCutConnector "${_tavlin_packages_script}"
    "${PROJECT_SOURCE_DIR}/src/extension/FinalCutRecords.h"
  COMMENT "Writing the connector packages"
  VERBATIM)
add_custom_target(connector-packages ALL DEPENDS "${_tavlin_package_report}")
add_dependencies(Tavlin connector-packages)
# Written again into the installed resources from the built programs, stripped when the install
# strips, so the digests describe the installed files.
tavlin_install_resource_script("${_tavlin_packages_script}" COMPONENT connectors OUTPUTS Connectors
  ARGUMENTS
    "-DCOMPANION=$<TARGET_FILE:Tavlin_Final_Cut_Connector>"
    "-DPLUGIN=$<TARGET_FILE:TavlinFinalCutConnector>"
    "-DCONNECTOR_VERSION=${TAVLIN_CONNECTOR_VERSION}"
    "-DPREMIERE_PACKAGE=${TAVLIN_RESOURCE_DIR}/Connectors/Tavlin-Premiere.ccx")
