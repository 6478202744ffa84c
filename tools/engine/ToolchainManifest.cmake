# Writes toolchain-manifest.json over the engine and its two audio tools in the resource folder.
# Run with cmake -P and these variables:
#   RESOURCE_DIR       the folder holding engine, bin/ffmpeg and bin/ffprobe
#   SOURCE_ROOT        the repository
#   ENGINE_SOURCES     the engine's source files, relative to SOURCE_ROOT, separated by "|"
#   QT_VERSION, COMPILER, LANGUAGE_LEVEL, DEPLOYMENT_TARGET, SDK_VERSION, SDK_BUILD_VERSION,
#   BUILD_TOOL_VERSION the build's identity
cmake_minimum_required(VERSION 3.25)

set(engine_design "cpp-qtcore-elf")

function(json_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# The processor an ELF executable is built for, by the names of `uname -m`.
function(elf_architecture out path)
  file(READ "${path}" header OFFSET 0 LIMIT 20 HEX)
  string(SUBSTRING "${header}" 0 8 magic)
  string(SUBSTRING "${header}" 10 2 data)
  string(SUBSTRING "${header}" 36 4 machine)
  if(NOT magic STREQUAL "7f454c46" OR NOT data STREQUAL "01")
    message(FATAL_ERROR "${path} is not a little-endian ELF executable")
  endif()
  if(machine STREQUAL "3e00")
    set(${out} "x86_64" PARENT_SCOPE)
  elseif(machine STREQUAL "b700")
    set(${out} "aarch64" PARENT_SCOPE)
  else()
    message(FATAL_ERROR "${path} is built for an unsupported processor (e_machine ${machine})")
  endif()
endfunction()

foreach(variable RESOURCE_DIR SOURCE_ROOT ENGINE_SOURCES QT_VERSION COMPILER LANGUAGE_LEVEL
                 DEPLOYMENT_TARGET SDK_VERSION SDK_BUILD_VERSION BUILD_TOOL_VERSION)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "ToolchainManifest.cmake needs ${variable}")
  endif()
endforeach()

# Each executable's evidence; names in ascending byte order.
set(files_json "")
set(lock_text "")
set(identity_text "")
foreach(name bin/ffmpeg bin/ffprobe engine)
  set(path "${RESOURCE_DIR}/${name}")
  if(NOT EXISTS "${path}" OR IS_SYMLINK "${path}" OR IS_DIRECTORY "${path}")
    message(FATAL_ERROR "${path} is missing or not a regular file")
  endif()
  file(SHA256 "${path}" digest)
  elf_architecture(architecture "${path}")
  if(files_json)
    string(APPEND files_json ",")
  endif()
  string(APPEND files_json "\"${name}\":{\"architectures\":[\"${architecture}\"],\"sha256\":\"${digest}\"}")
  string(APPEND identity_text "${architecture} ${digest} ${name}\n")
  if(NOT name STREQUAL "engine")
    string(APPEND lock_text "${digest} ${name}\n")
  endif()
endforeach()

string(REPLACE "|" ";" sources "${ENGINE_SOURCES}")
list(SORT sources)
set(sources_json "")
foreach(source IN LISTS sources)
  file(SHA256 "${SOURCE_ROOT}/${source}" digest)
  json_string(key "${source}")
  if(sources_json)
    string(APPEND sources_json ",")
  endif()
  string(APPEND sources_json "${key}:\"${digest}\"")
endforeach()

string(SHA256 artifact_lock "${lock_text}")
string(SHA256 requirements "Qt6::Core ${QT_VERSION}\n")
foreach(value QT_VERSION COMPILER LANGUAGE_LEVEL DEPLOYMENT_TARGET SDK_VERSION SDK_BUILD_VERSION
              BUILD_TOOL_VERSION engine_design)
  json_string(${value}_json "${${value}}")
endforeach()

# The build identity in canonical form: keys sorted, no whitespace, "/" unescaped.
set(toolchain
    "{\"clang_version\":${COMPILER_json},\"deployment_floor\":${DEPLOYMENT_TARGET_json},\"sdk_build_version\":${SDK_BUILD_VERSION_json},\"sdk_version\":${SDK_VERSION_json},\"xcode_version\":${BUILD_TOOL_VERSION_json}}")
set(identity
    "{\"artifact_lock_sha256\":\"${artifact_lock}\",\"deployment_target\":${DEPLOYMENT_TARGET_json},\"engine_design\":${engine_design_json},\"pyinstaller_version\":${QT_VERSION_json},\"python_version\":${LANGUAGE_LEVEL_json},\"requirements_sha256\":\"${requirements}\",\"source_files\":{${sources_json}},\"toolchain\":${toolchain}}")
string(SHA256 identity_digest "${identity}\n")
string(SHA256 architecture_identity "${identity_text}")
string(SHA256 engine_manifest "{${sources_json}}\n")

set(manifest
    "{\"engine_build_identity\":${identity},\"engine_build_identity_sha256\":\"${identity_digest}\",\"files\":{${files_json}},\"schema_version\":1,\"t2_universal_identity_sha256\":\"${architecture_identity}\",\"t3_engine_manifest_sha256\":\"${engine_manifest}\"}\n")
set(target "${RESOURCE_DIR}/toolchain-manifest.json")
file(WRITE "${target}.partial" "${manifest}")
file(RENAME "${target}.partial" "${target}")
