# Request URLs, text checks, errors and results, Content-Disposition file names, server texts.
list(APPEND TAVLIN_API_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/Locale.h
  ${CMAKE_CURRENT_SOURCE_DIR}/APIError.h
  ${CMAKE_CURRENT_SOURCE_DIR}/APIError.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/APIExecutionResult.h
  ${CMAKE_CURRENT_SOURCE_DIR}/APIStructuredResponseError.h
  ${CMAKE_CURRENT_SOURCE_DIR}/PortableXMLMetadataFailure.h
  ${CMAKE_CURRENT_SOURCE_DIR}/PortableXMLMetadataFailure.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TextPredicates.h
  ${CMAKE_CURRENT_SOURCE_DIR}/TextPredicates.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/APIRequestBuilder.h
  ${CMAKE_CURRENT_SOURCE_DIR}/APIRequestBuilder.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ContentDisposition.h
  ${CMAKE_CURRENT_SOURCE_DIR}/ContentDisposition.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ServerText.h
  ${CMAKE_CURRENT_SOURCE_DIR}/ServerText.cpp
)
