# HTTP transport, the process's network session and the runtime identity.
list(APPEND TAVLIN_API_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/HTTPTransport.h
  ${CMAKE_CURRENT_SOURCE_DIR}/HTTPTransport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/NetworkSession.h
  ${CMAKE_CURRENT_SOURCE_DIR}/NetworkSession.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/URLSessionTransport.h
  ${CMAKE_CURRENT_SOURCE_DIR}/URLSessionTransport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TavlinRuntimeIdentity.h
  ${CMAKE_CURRENT_SOURCE_DIR}/TavlinRuntimeIdentity.cpp
)
