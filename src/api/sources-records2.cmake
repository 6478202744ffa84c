# Wire records of the timeline, file and materials endpoints.
list(APPEND TAVLIN_API_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/GeneratedAPITimeline.h
  ${CMAKE_CURRENT_SOURCE_DIR}/GeneratedAPITimeline.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/GeneratedAPIFiles.h
  ${CMAKE_CURRENT_SOURCE_DIR}/GeneratedAPIFiles.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/GeneratedAPIMaterials.h
  ${CMAKE_CURRENT_SOURCE_DIR}/GeneratedAPIMaterials.cpp
)
