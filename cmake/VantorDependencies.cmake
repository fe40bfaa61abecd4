# Finds the installed Debian packages Vantor builds on; nothing is downloaded.
include(GNUInstallDirs)
find_package(PkgConfig REQUIRED)
find_package(XercesC 3.2 REQUIRED)

pkg_check_modules(VANTOR_GMP REQUIRED IMPORTED_TARGET gmp)
pkg_check_modules(VANTOR_MPFR REQUIRED IMPORTED_TARGET mpfr)
pkg_check_modules(VANTOR_UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
pkg_check_modules(VANTOR_YAJL REQUIRED IMPORTED_TARGET yajl)
add_library(Vantor::gmp ALIAS PkgConfig::VANTOR_GMP)
add_library(Vantor::mpfr ALIAS PkgConfig::VANTOR_MPFR)
add_library(Vantor::utf8proc ALIAS PkgConfig::VANTOR_UTF8PROC)
add_library(Vantor::yajl ALIAS PkgConfig::VANTOR_YAJL)

find_package(BISON 3.8 REQUIRED)
find_package(FLEX 2.6 REQUIRED)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} ${CCACHE_PROGRAM})
endif()
