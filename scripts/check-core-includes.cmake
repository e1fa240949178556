# cmake -DROOT=<source folder> -P check-core-includes.cmake
# Fails when a file under core/ includes a header of db/ (the account template
# and the routines that stand in for stored procedures). The core is shared by
# both programs and sits below db/, which builds on it; an include the other
# way round would tie the till's core to the back office's account template.
file(GLOB_RECURSE files "${ROOT}/core/*.h" "${ROOT}/core/*.cpp")
set(bad "")
foreach(f IN LISTS files)
  file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" header "${line}")
    if(header MATCHES "^(\\.\\./)*db/")
      file(RELATIVE_PATH rel "${ROOT}" "${f}")
      string(APPEND bad "\n  ${rel}: ${header}")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "core/ must not include headers of db/:${bad}")
endif()
