# Copies the installation data of the source tree into the build tree's share/halvane, beside
# the generated previews and documents, leaving out what is installed elsewhere (desktop
# integration, manual pages). Run with -DSOURCE=<data folder> -DDEST=<staging folder>.
file(MAKE_DIRECTORY "${DEST}")
file(COPY "${SOURCE}/" DESTINATION "${DEST}"
     PATTERN "linux" EXCLUDE
     PATTERN "man" EXCLUDE)
