# Run by CPack over its staging folder before it packs: the application's own tree, which holds
# programs in its resource folder, moves from /usr to /usr/lib/tavlin, where programs belong, and
# /usr/bin/Tavlin becomes a link to it. The application finds its resources beside the real
# executable, and moving keeps every file's bytes, so the recorded digests still hold.
cmake_minimum_required(VERSION 3.25)

set(usr "${CPACK_TEMPORARY_DIRECTORY}/usr")
if(NOT EXISTS "${usr}/bin/Tavlin" OR NOT IS_DIRECTORY "${usr}/share/tavlin")
  message(FATAL_ERROR "PackageLayout.cmake: ${usr} holds no installed Tavlin")
endif()
set(application "${usr}/lib/tavlin")
file(MAKE_DIRECTORY "${application}/bin" "${application}/share")
file(RENAME "${usr}/bin/Tavlin" "${application}/bin/Tavlin")
file(RENAME "${usr}/share/tavlin" "${application}/share/tavlin")
file(CREATE_LINK "../lib/tavlin/bin/Tavlin" "${usr}/bin/Tavlin" SYMBOLIC)
