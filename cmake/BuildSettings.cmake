# Build settings of a release: identifiers and addresses that differ per publisher
# account. They are compiled into a generated header; none of them is ever logged.
set(CURBSIDE_PACKAGE_ID "com.curbside.parking" CACHE STRING "Application package identifier")
set(CURBSIDE_DISPLAY_APP_ID "sim-display-app" CACHE STRING "Display network application id")
set(CURBSIDE_DISPLAY_BANNER_ID "sim-display-banner" CACHE STRING "Display network banner unit id")
set(CURBSIDE_DISPLAY_INTERSTITIAL_ID "sim-display-interstitial" CACHE STRING "Display network interstitial unit id")
set(CURBSIDE_DISPLAY_REWARDED_ID "sim-display-rewarded" CACHE STRING "Display network rewarded unit id")
set(CURBSIDE_VIDEO_GAME_ID "sim-video-game" CACHE STRING "Video network game id (empty: the network stays off)")
set(CURBSIDE_MEDIATION_APP_KEY "sim-mediation-key" CACHE STRING "Mediation SDK application key")
# The default key only opens the simulated network of desktop builds.
set(CURBSIDE_EXCHANGE_SDK_KEY "curbside-desktop-simulation-key_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQR"
    CACHE STRING "Exchange network SDK key (86 characters, issued by the network)")
# Every address the game reaches; each one is replaced at start by the environment
# variable of the same name when that is set (empty there: the address is off).
set(CURBSIDE_REMOTE_CONFIG_URL "" CACHE STRING "Address of the remote settings (empty: defaults only)")
set(CURBSIDE_PROMO_URL "" CACHE STRING "Descriptor of the cross-promotion pop-up (empty: cache only)")
set(CURBSIDE_NATIVE_ADS_URL "" CACHE STRING "Descriptor of the garage's native ad card (empty: cache only)")
set(CURBSIDE_MORE_APPS_URL "" CACHE STRING "Descriptor of the main menu's more-apps list (empty: cache only)")
set(CURBSIDE_ANALYTICS_URL "" CACHE STRING "Collector the analytics events are posted to (empty: the local file only)")
set(CURBSIDE_DEVELOPER_PAGE_URL "https://play.google.com/store/apps/developer?id=Curbside+Games" CACHE STRING "Developer page opened by more games")
set(CURBSIDE_STORE_PAGE_URL "https://play.google.com/store/apps/details?id=" CACHE STRING "Store web page of an app, ends in id=")
set(CURBSIDE_MORE_GAME_LINKS "https://play.google.com/store/apps/details?id=com.curbside.towtruck https://play.google.com/store/apps/details?id=com.curbside.harbour https://play.google.com/store/apps/details?id=com.curbside.citybus"
    CACHE STRING "Pages of the pause menu's more-games buttons, separated by spaces (at most three are shown)")

# The installed content sits at this path relative to the installed binary; the game
# finds it from its own location, so no build or source path is compiled in.
include(GNUInstallDirs)
set(CURBSIDE_INSTALL_CONTENT_DIR ${CMAKE_INSTALL_DATADIR}/curbside)
file(RELATIVE_PATH CURBSIDE_CONTENT_FROM_BINARY ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/curbside)

set(CURBSIDE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildSettings.h.in ${CURBSIDE_GENERATED_DIR}/BuildSettings.h @ONLY)
