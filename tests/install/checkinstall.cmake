# Installs the build tree into PREFIX (emptied first) and checks that it holds
# exactly the files a desktop needs, no test or benchmark among them, and
# that each PNG icon is as large as its folder says.
# cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -P checkinstall.cmake

foreach(variable BUILD_DIR PREFIX APP_ID)
  if(NOT ${variable})
    message(FATAL_ERROR "checkinstall.cmake needs -D${variable}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(icon_sizes 16 24 32 48 64 128 256)
set(expected
  bin/velmora
  share/applications/${APP_ID}.desktop
  share/metainfo/${APP_ID}.metainfo.xml
  share/mime/packages/velmora.xml
  share/icons/hicolor/scalable/apps/${APP_ID}.svg
  share/man/man1/velmora.1.gz
  share/doc/velmora/copyright
  share/doc/velmora/changelog.gz
)
foreach(size IN LISTS icon_sizes)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
set(missing ${expected})
list(REMOVE_ITEM missing ${installed})
set(unexpected ${installed})
list(REMOVE_ITEM unexpected ${expected})
set(problems)
foreach(file IN LISTS missing)
  string(APPEND problems "\n  missing: ${file}")
endforeach()
foreach(file IN LISTS unexpected)
  string(APPEND problems "\n  not expected: ${file}")
endforeach()

# A PNG's width and height are the two big-endian words after its 8-byte
# signature and the header chunk's length and name.
foreach(size IN LISTS icon_sizes)
  set(png "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
  if(NOT EXISTS "${png}")
    continue()
  endif()
  file(READ "${png}" signature HEX LIMIT 8)
  file(READ "${png}" dimensions HEX OFFSET 16 LIMIT 8)
  string(SUBSTRING "${dimensions}" 0 8 width)
  string(SUBSTRING "${dimensions}" 8 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
    string(APPEND problems "\n  ${size}x${size} icon is no PNG of that size (${width}x${height})")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "The install tree in ${PREFIX} is not as expected:${problems}")
endif()
list(LENGTH installed count)
message(STATUS "${count} files installed in ${PREFIX}, as expected")
