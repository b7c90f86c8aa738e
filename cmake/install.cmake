# Install rules: the binary where a Debian games package keeps it, the generated data in the
# shared games folder, found again from the binary's own location (../share/games/pelmarix/).
install(TARGETS pelmarix RUNTIME DESTINATION games)
install(DIRECTORY ${PELMARIX_GAME_DIR}/data ${PELMARIX_GAME_DIR}/stage ${PELMARIX_GAME_DIR}/music
                  ${PELMARIX_GAME_DIR}/wall
        DESTINATION share/games/pelmarix)
