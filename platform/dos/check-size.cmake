# Copy IMAGE to OUTPUT if it is at most MAX_BYTES long; fail otherwise, leaving no OUTPUT.
# Silent when it fits: the size report (size-report.sh, make bench) says where the bytes go.
file(SIZE ${IMAGE} bytes)
get_filename_component(name ${OUTPUT} NAME)
if(bytes GREATER MAX_BYTES)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${name} would be ${bytes} bytes, more than its ${MAX_BYTES}")
endif()
file(COPY_FILE ${IMAGE} ${OUTPUT})
