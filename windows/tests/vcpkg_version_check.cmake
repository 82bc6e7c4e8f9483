# vcpkg.json names the version that project() in CMakeLists.txt writes.
# It is checked here rather than generated: vcpkg and Visual Studio read the
# manifest from the source folder before CMake configures anything.
#   cmake -DCASE=... -DVERSION=<project version> -DMANIFEST=<vcpkg.json> -DWORK=<scratch dir> -P vcpkg_version_check.cmake
#   CASE=project   the project's own manifest: passes when the versions agree
#   CASE=differs   a made-up manifest with another version: refused
#   CASE=missing   a made-up manifest without one: refused
cmake_minimum_required(VERSION 3.25)

if(NOT CASE STREQUAL "project")
  set(MANIFEST ${WORK}/${CASE}/vcpkg.json)
  set(versions [[, "version": "0.9.0.1"]])
  if(CASE STREQUAL "missing")
    set(versions "")
  endif()
  file(WRITE ${MANIFEST} "{\"name\": \"vandrel\"${versions}, \"dependencies\": [\"fmt\"]}\n")
endif()

file(READ ${MANIFEST} manifest)
string(JSON manifest_version ERROR_VARIABLE error GET "${manifest}" version)
if(error)
  message(FATAL_ERROR "${MANIFEST} names no version; write \"version\": \"${VERSION}\", the one in project() of CMakeLists.txt")
endif()
if(NOT manifest_version STREQUAL VERSION)
  message(FATAL_ERROR "${MANIFEST} names version ${manifest_version}, project() in CMakeLists.txt ${VERSION}; write ${VERSION} into the manifest")
endif()
message(STATUS "${CASE}: vcpkg.json names version ${VERSION}, as project() does")
