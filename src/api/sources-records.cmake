# Wire records of the cloud API and their coding.
list(APPEND TAVLIN_API_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/PatchField.h
  ${CMAKE_CURRENT_SOURCE_DIR}/RecordCoding.h
  ${CMAKE_CURRENT_SOURCE_DIR}/RecordCoding.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/GeneratedAPIAccount.h
  ${CMAKE_CURRENT_SOURCE_DIR}/GeneratedAPIAccount.cpp
)
