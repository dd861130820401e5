# The Debian package (scripts/package.sh): CPack's DEB generator over the install rules, so
# what the package holds is exactly what `cmake --install` puts under the prefix.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SORVANE_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "The Sorvane developers")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://sorvane.org/")
set(SORVANE_PACKAGE_MAINTAINER "The Sorvane developers <developers@sorvane.org>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${SORVANE_PACKAGE_MAINTAINER})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The synopsis is the project's description; this is the extended one (CPack indents it).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Sorvane finds a Wi-Fi camera on the camera's own network, brings it into
remote shooting and shows its live view full screen. From there it releases
the shutter, zooms and changes exposure mode, exposure compensation, ISO and
white balance; it shoots on an interval timer, in exposure or ISO brackets or
whenever something moves, and shows each picture just taken.
.
The package also holds sorvane-watch, a window that plays a smart watch's part
for the smart-watch mode, and sorvane-camsim, a simulated camera for demos.")
# Libraries come from the programs themselves (dpkg-shlibdeps). What they load by name at
# run time, the linker never sees: the QML modules whose qmldir files and plugins the
# screens load (QML_IMPORT_TRACE and QT_DEBUG_PLUGINS list them), the SVG plugin that
# draws the icon.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qml6-module-qtqml, qml6-module-qtqml-models, \
qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-controls, \
qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-window, \
libqt6svg6")
# A Wayland session runs it natively with the Wayland plugin, and the desktop's own camera
# (the capture modes) needs GStreamer's video4linux source.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, gstreamer1.0-plugins-good")

include(CPack)
