# The Windows build's application folder and its two packages:
#   build/Corvane/7za.exe                    7-Zip beside the executables (every build)
#   <package dir>/Corvane-<v>-windows-x64.zip   the portable application folder
#   <package dir>/Corvane-<v>-setup.exe         the per-user installer (NSIS)
# (target windows_packages; `make windows` builds it).
set(CORVANE_WINDOWS_PACKAGE_DIR "${CMAKE_BINARY_DIR}/packages"
    CACHE PATH "Where the ZIP and the installer are written")

add_custom_command(
    OUTPUT "${CORVANE_APP_DIR}/7za.exe"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CORVANE_7ZA_EXE}" "${CORVANE_APP_DIR}/7za.exe"
    DEPENDS "${CORVANE_7ZA_EXE}"
    VERBATIM)
add_custom_target(corvane_windows_archiver ALL DEPENDS "${CORVANE_APP_DIR}/7za.exe")

find_program(CORVANE_MAKENSIS makensis)
find_program(CORVANE_MINGW_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
find_program(CORVANE_MINGW_STRIP x86_64-w64-mingw32-strip REQUIRED)
find_program(CORVANE_HOST_7ZA 7za)
set(zip "${CORVANE_WINDOWS_PACKAGE_DIR}/Corvane-${PROJECT_VERSION}-windows-x64.zip")
set(setup "${CORVANE_WINDOWS_PACKAGE_DIR}/Corvane-${PROJECT_VERSION}-setup.exe")
set(executables $<TARGET_FILE:corvane-cli>)
if(TARGET corvane)
    list(PREPEND executables $<TARGET_FILE:corvane>)
endif()
add_custom_target(windows_packages
    COMMAND bash "${PROJECT_SOURCE_DIR}/desktop/windows/make-packages.sh"
            --version "${PROJECT_VERSION}"
            --app-folder "${CORVANE_APP_DIR}"
            --qt "${CORVANE_QT_WINDOWS_PREFIX}"
            --dll-path "${CORVANE_MINGW_DLL_PATH}"
            --objdump "${CORVANE_MINGW_OBJDUMP}"
            --strip "${CORVANE_MINGW_STRIP}"
            --makensis "${CORVANE_MAKENSIS}"
            --7za "${CORVANE_HOST_7ZA}"
            --icon "${PROJECT_SOURCE_DIR}/desktop/icons/${CORVANE_APP_ID}.ico"
            --licence "${PROJECT_SOURCE_DIR}/LICENSE"
            --nsis-script "${PROJECT_SOURCE_DIR}/desktop/windows/installer.nsi"
            --work "${CMAKE_BINARY_DIR}/package-work"
            --zip "${zip}" --setup "${setup}"
            ${executables}
    DEPENDS corvane-cli corvane_app_folder corvane_windows_archiver
    BYPRODUCTS "${zip}" "${setup}"
    VERBATIM)
if(TARGET corvane)
    add_dependencies(windows_packages corvane)
endif()
