# CTest's limits on the tests grow with the run's time scale (TAVLIN_TEST_TIME_SCALE, see
# TestTime.h), as the bounds inside the tests do. CTest reads a test's limit from the folder that
# adds it, before the scale is known; so each test folder lists its tests' limits as configured
# (tavlin_list_test_timeouts), and support/timeouts, the folder CTest reads after every test folder,
# sets them again from that list multiplied by the scale of the run.

# tavlin_list_test_timeouts(): at the end of the current folder, its tests' TIMEOUTs join the list.
function(tavlin_list_test_timeouts)
  get_directory_property(listed _TAVLIN_TIMEOUTS_LISTED)
  if(NOT listed)
    set_directory_properties(PROPERTIES _TAVLIN_TIMEOUTS_LISTED ON)
    cmake_language(DEFER CALL _tavlin_list_folder_timeouts)
  endif()
endfunction()

function(_tavlin_list_folder_timeouts)
  get_directory_property(tests TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT timeout)
    if(timeout)
      set_property(GLOBAL APPEND PROPERTY TAVLIN_TEST_TIMEOUTS "${test}=${timeout}")
    endif()
  endforeach()
endfunction()
