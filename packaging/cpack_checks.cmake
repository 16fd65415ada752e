# Read by cpack before it makes a package. The Debian package's Depends
# come from dpkg-shlibdeps, which needs file: without them CPack would make
# a package that names no dependency, and the installed game could not
# start. Stop here instead, naming what to install.
if(CPACK_GENERATOR STREQUAL "DEB")
  # Only PATH, as a shell would find them.
  find_program(FERIX_DPKG_SHLIBDEPS dpkg-shlibdeps PATHS ENV PATH NO_DEFAULT_PATH NO_CACHE)
  find_program(FERIX_FILE file PATHS ENV PATH NO_DEFAULT_PATH NO_CACHE)
  set(missing "")
  if(NOT FERIX_DPKG_SHLIBDEPS)
    string(APPEND missing " dpkg-dev")
  endif()
  if(NOT FERIX_FILE)
    string(APPEND missing " file")
  endif()
  if(missing)
    message(FATAL_ERROR "The Debian package needs dpkg-shlibdeps and file to work out its dependencies.\n"
                        "Install them with: sudo apt-get install${missing}  (or: tools/deps.sh package)")
  endif()
endif()
