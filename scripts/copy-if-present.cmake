# Copies SOURCE to DEST when SOURCE exists; a missing source is left to the
# program to report at run time.
if(EXISTS "${SOURCE}")
  file(COPY_FILE "${SOURCE}" "${DEST}" ONLY_IF_DIFFERENT)
else()
  message(WARNING "${SOURCE} is missing: the bundle has no CMYK profile")
endif()
