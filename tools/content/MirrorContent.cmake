# Makes DEST a mirror of SOURCE: copies new and changed files, and removes every file that is
# not in SOURCE, except the generated ones listed (one path relative to DEST a line) in KEEP,
# so a file deleted from the source does not linger in the built content.
# Run as: cmake -DSOURCE=<dir> -DDEST=<dir> -DKEEP=<file> -P MirrorContent.cmake
cmake_minimum_required(VERSION 3.25)
foreach(arg SOURCE DEST KEEP)
  if(NOT DEFINED ${arg})
    message(FATAL_ERROR "MirrorContent.cmake needs -D${arg}=...")
  endif()
endforeach()

file(STRINGS ${KEEP} keep)
file(GLOB_RECURSE sources RELATIVE ${SOURCE} LIST_DIRECTORIES false ${SOURCE}/*)
file(GLOB_RECURSE present RELATIVE ${DEST} LIST_DIRECTORIES false ${DEST}/*)

foreach(file ${present})
  if(NOT file IN_LIST sources AND NOT file IN_LIST keep)
    file(REMOVE ${DEST}/${file})
  endif()
endforeach()

foreach(file ${sources})
  get_filename_component(dir ${DEST}/${file} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${SOURCE}/${file} ${DEST}/${file} ONLY_IF_DIFFERENT)
endforeach()

# Folders left empty by the removals go too, deepest first.
file(GLOB_RECURSE dirs LIST_DIRECTORIES true ${DEST}/*)
list(SORT dirs ORDER DESCENDING)
foreach(dir ${dirs})
  if(IS_DIRECTORY ${dir})
    file(GLOB entries ${dir}/*)
    if(NOT entries)
      file(REMOVE_RECURSE ${dir})
    endif()
  endif()
endforeach()
