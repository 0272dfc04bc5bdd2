# Mirrors a small source folder into a built one that holds stale, changed and generated
# files, twice, and checks the result is exactly the source plus the generated files.
# Run as: cmake -DMIRROR=<MirrorContent.cmake> -DWORK=<scratch dir> -P this file.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
set(src ${WORK}/src)
set(dst ${WORK}/dst)
file(WRITE ${src}/project.json "new")
file(WRITE ${src}/scenes/A.json "a")
file(WRITE ${src}/.hidden "h")
file(WRITE ${dst}/project.json "old")                # changed in the source
file(WRITE ${dst}/scenes/Deleted.json "stale")       # deleted from the source
file(WRITE ${dst}/gone/deep/x.json "stale")          # a whole folder deleted
file(WRITE ${dst}/art/player.png "generated")        # written by the build, not in the source
file(WRITE ${WORK}/keep.txt "art/player.png\n")

function(check_mirror)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${src} -DDEST=${dst} -DKEEP=${WORK}/keep.txt
                  -P ${MIRROR} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "mirror failed: ${rc}")
  endif()
  file(GLOB_RECURSE got RELATIVE ${dst} LIST_DIRECTORIES true ${dst}/*)
  list(SORT got)
  set(want .hidden art art/player.png project.json scenes scenes/A.json)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "built folder holds [${got}], want [${want}]")
  endif()
  file(READ ${dst}/project.json text)
  if(NOT text STREQUAL "new")
    message(FATAL_ERROR "project.json not updated: ${text}")
  endif()
endfunction()

check_mirror()
check_mirror()  # a second run changes nothing
file(REMOVE_RECURSE ${WORK})
