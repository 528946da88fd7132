# `make package`: a Debian package of what `cmake --install` installs. Its
# library dependencies are read from the binaries; the archiver is a program
# the generator starts, which no binary links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "The Corvane project")
set(CPACK_PACKAGE_CONTACT "The Corvane project <corvane@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Corvane makes a WordPress plugin from a folder of image folders:\n\
the plugin offers the images in the classic editor, the Classic block and the\n\
block editor. It comes as a desktop window (corvane) and a command-line\n\
program (corvane-cli).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "p7zip-full")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
# The window's fonts: it falls back to the system's font without them. The
# image-format plugins read WebP sources for small previews; without them such
# an image's menu entry shows the image itself. xdg-open (xdg-utils) shows the
# images and output folders in the desktop's file browser; without it the
# window names the folder to open by hand.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-open-sans, fonts-wine, qt6-image-formats-plugins, xdg-utils")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
include(CPack)
