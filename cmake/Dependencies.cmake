# Every library comes from Debian (scripts/install-deps is the one list of packages).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(BZip2 REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(box2d REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(JSONC REQUIRED IMPORTED_TARGET json-c)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(TREMOR REQUIRED IMPORTED_TARGET vorbisidec)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

add_library(vh_deps INTERFACE)
target_link_libraries(vh_deps INTERFACE
  Threads::Threads ZLIB::ZLIB BZip2::BZip2 PNG::PNG JPEG::JPEG GIF::GIF
  OpenGL::OpenGL OpenGL::EGL box2d::box2d
  PkgConfig::SDL2 PkgConfig::JSONC PkgConfig::LIBZIP PkgConfig::FREETYPE PkgConfig::TREMOR
  PkgConfig::UTF8PROC PkgConfig::IMGUI ${CMAKE_DL_LIBS})
# libcurl's header only: the networking area opens the library when it is first used
# (runner/net/curl_library.h), so its TLS and directory libraries stay out of start-up.
target_include_directories(vh_deps INTERFACE ${CURL_INCLUDE_DIRS})
