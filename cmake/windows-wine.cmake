# Windows programs built here run under Wine: CTest starts every test program
# through tests/windows/wine-run.sh, which gives it a private Wine prefix in
# the build folder and finds the Qt and MinGW runtime DLLs for it, and 7za.exe
# on the PATH as 7za is on Linux.
find_program(CORVANE_WINE wine REQUIRED)

get_filename_component(CORVANE_QT_WINDOWS_PREFIX "${Qt6_DIR}/../../.." ABSOLUTE)
if(NOT EXISTS "${CORVANE_QT_WINDOWS_PREFIX}/bin/Qt6Core.dll")
    # Qt6_DIR is found later; the toolchain file names the prefix first.
    get_filename_component(CORVANE_QT_WINDOWS_PREFIX "${CMAKE_TOOLCHAIN_FILE}/../../../.." ABSOLUTE)
endif()
if(NOT EXISTS "${CORVANE_QT_WINDOWS_PREFIX}/bin/Qt6Core.dll")
    message(FATAL_ERROR "No Qt for Windows at ${CORVANE_QT_WINDOWS_PREFIX} (scripts/build-qt-windows.sh)")
endif()

# The MinGW runtime DLLs (libstdc++, libgcc, winpthreads) that every program loads.
set(CORVANE_MINGW_DLL_DIRS)
foreach(dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not find ${dll}")
    endif()
    get_filename_component(dir "${found}" DIRECTORY)
    list(APPEND CORVANE_MINGW_DLL_DIRS "${dir}")
endforeach()
list(REMOVE_DUPLICATES CORVANE_MINGW_DLL_DIRS)
list(JOIN CORVANE_MINGW_DLL_DIRS ":" CORVANE_MINGW_DLL_PATH)

set(CORVANE_7ZA_EXE "${PROJECT_SOURCE_DIR}/desktop/windows/7zip/node_modules/7zip-bin/win/x64/7za.exe"
    CACHE FILEPATH "7za.exe shipped beside the executables (npm package 7zip-bin)")
if(NOT EXISTS "${CORVANE_7ZA_EXE}")
    message(FATAL_ERROR "${CORVANE_7ZA_EXE} is missing: scripts/install-deps.sh windows "
                        "runs npm ci in desktop/windows/7zip")
endif()
get_filename_component(CORVANE_7ZA_DIR "${CORVANE_7ZA_EXE}" DIRECTORY)

set(CORVANE_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefixes")
configure_file("${PROJECT_SOURCE_DIR}/tests/windows/wine-run.sh.in"
               "${CMAKE_BINARY_DIR}/wine-run.sh" @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/wine-run.sh")
