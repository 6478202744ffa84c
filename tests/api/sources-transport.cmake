# HTTP transport (against the stand-in service) and the runtime identity.
list(APPEND TAVLIN_API_TEST_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/URLSessionTransportTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TavlinRuntimeIdentityTest.cpp
  ${PROJECT_SOURCE_DIR}/tests/integration/DevCloudProcess.h
  ${PROJECT_SOURCE_DIR}/tests/integration/DevCloudProcess.cpp
  ${PROJECT_SOURCE_DIR}/tests/integration/SyncHttpClient.h
  ${PROJECT_SOURCE_DIR}/tests/integration/SyncHttpClient.cpp
)
set(TAVLIN_API_TEST_NEEDS_DEVCLOUD ON)
