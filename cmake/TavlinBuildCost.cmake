# What a build costs: the CI build type, unity batches and the linker.
#
# CI is the build type scripts/test makes: it builds only to run the tests, so it compiles
# without optimisation and without debug information, and NDEBUG and QT_NO_DEBUG stay defined as
# in the release types so the tests check the same code. The benchmarks and the engine they
# measure keep -O2 (bench/), the fuzz targets their own -O1 and sanitizers (fuzz/).
add_compile_options($<$<CONFIG:CI>:-O0>)
add_compile_definitions($<$<CONFIG:CI>:NDEBUG>)
set(CMAKE_MAP_IMPORTED_CONFIG_CI Release RelWithDebInfo None "")
# For what must stay optimised in the CI build type: the benchmarks and the engine they measure.
set(TAVLIN_OPTIMISED_FLAGS "$<$<CONFIG:CI>:-O2>")

# The application's hot loop, the generation event-stream reader, compiles at -O3 where the
# product is optimised (its loops over the bytes and the members gain about a tenth), and so do
# the benchmarks' copies of it (bench/).
# A source with options of its own compiles outside the unity batches, so the unoptimised build
# types leave these sources in their batches.
set(TAVLIN_HOT_FLAGS -O3)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
  set(TAVLIN_HOT_BUILD ON)
else()
  set(TAVLIN_HOT_BUILD OFF)
endif()
# tavlin_hot_sources(<target> <source>...): the target's sources (paths from the current folder)
# compiled with TAVLIN_HOT_FLAGS in the optimised build types, and listed for the benchmarks'
# copies.
function(tavlin_hot_sources target)
  foreach(source IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE path)
    set_property(GLOBAL APPEND PROPERTY TAVLIN_HOT_SOURCES "${path}")
    if(TAVLIN_HOT_BUILD)
      set_property(SOURCE "${path}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${TAVLIN_HOT_FLAGS})
    endif()
  endforeach()
endfunction()

# Unity batches: most of a translation unit's time is reading the same Qt and standard headers,
# so a batch of sources read them once. auto means on in the CI build type.
set(TAVLIN_UNITY_BUILD "auto" CACHE STRING "Compile each target's sources in batches: ON, OFF or auto")
set_property(CACHE TAVLIN_UNITY_BUILD PROPERTY STRINGS auto ON OFF)
if(TAVLIN_UNITY_BUILD STREQUAL "auto")
  if(CMAKE_BUILD_TYPE STREQUAL "CI")
    set(CMAKE_UNITY_BUILD ON)
  else()
    set(CMAKE_UNITY_BUILD OFF)
  endif()
else()
  set(CMAKE_UNITY_BUILD ${TAVLIN_UNITY_BUILD})
endif()
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A batch includes its sources, so GCC takes their file-local types for types of a header.
  add_compile_options(-Wno-subobject-linkage)
endif()

# tavlin_unity_by_folder(<target> <size> [ALONE <regex>]): batches of <size> sources that never
# mix folders, so a file-local name needs to be unique only among the sources of its own folder.
# Sources whose path matches ALONE compile one by one.
function(tavlin_unity_by_folder target size)
  cmake_parse_arguments(U "" "ALONE" "" ${ARGN})
  get_target_property(sources ${target} SOURCES)
  list(REMOVE_DUPLICATES sources)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    if(U_ALONE AND source MATCHES "${U_ALONE}")
      set_source_files_properties("${source}" TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    get_filename_component(folder "${source}" DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR batch "${count_${key}} / ${size}")
    set_source_files_properties("${source}" TARGET_DIRECTORY ${target}
      PROPERTIES UNITY_GROUP "${key}_${batch}")
    math(EXPR count_${key} "${count_${key}} + 1")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# Precompiled headers: the Qt, QCoro and standard headers that nearly every source of a library
# reads, compiled once. On by default with the unity batches (whose sources already see each
# other's includes); a build without either still finds every missing include.
set(TAVLIN_PRECOMPILE_HEADERS "auto" CACHE STRING "Precompile the common headers: ON, OFF or auto (with the unity batches)")
set_property(CACHE TAVLIN_PRECOMPILE_HEADERS PROPERTY STRINGS auto ON OFF)
if(TAVLIN_PRECOMPILE_HEADERS STREQUAL "auto")
  set(TAVLIN_PCH ${CMAKE_UNITY_BUILD})
else()
  set(TAVLIN_PCH ${TAVLIN_PRECOMPILE_HEADERS})
endif()
set(TAVLIN_PCH_QT_HEADERS
  <QByteArray> <QDateTime> <QDir> <QFile> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList>
  <QObject> <QPointer> <QSet> <QString> <QStringList> <QStringView> <QUrl> <QUuid>
  <algorithm> <expected> <functional> <memory> <optional> <stop_token> <variant> <vector>)
set(TAVLIN_PCH_CORE_HEADERS ${TAVLIN_PCH_QT_HEADERS} <QCoro/QCoroTask>)
set(TAVLIN_PCH_UI_HEADERS ${TAVLIN_PCH_CORE_HEADERS}
  <QAbstractListModel> <QColor> <QPainter> <QQuickItem> <QQuickPaintedItem> <QQuickWindow> <QTimer>
  <QVariant> <QVariantList> <QVariantMap> <QtQmlIntegration/qqmlintegration.h>)
set(TAVLIN_PCH_TEST_HEADERS ${TAVLIN_PCH_CORE_HEADERS}
  <QCoreApplication> <QEventLoop> <QSignalSpy> <QTemporaryDir> <QTest>)

# tavlin_precompile_headers(<target> QT|CORE|UI|TEST [REUSE_FROM <target>]): gives <target> the
# precompiled headers of Qt Core, of the core library (with QCoro), of the presentation (with Qt
# Quick) or of the tests (with Qt Test), or those of a target compiled with the same flags.
function(tavlin_precompile_headers target kind)
  cmake_parse_arguments(P "" "REUSE_FROM" "" ${ARGN})
  if(NOT TAVLIN_PCH)
    return()
  endif()
  if(P_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${P_REUSE_FROM})
  else()
    target_precompile_headers(${target} PRIVATE ${TAVLIN_PCH_${kind}_HEADERS})
  endif()
endfunction()

# lld links the test executables against the big static core library several times faster.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" TAVLIN_HAVE_LLD)
if(TAVLIN_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Each function and object in a section of its own, and the link drops the sections nothing
# reaches: a program links only the code it calls from the static libraries, not every source of
# a unity batch that holds one function it calls.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(LINKER:--gc-sections)
endif()
